/*
 * Each stage has mZoomer double the current view into mScratch and mReducer shrink that result
 * into the destination, whose top-left corner then feeds the next stage. Control enters through
 * Scale2xLoop, which calls Allocate itself when an inner copier is missing and takes its stage
 * sizes from Factor and Map. Both inner copiers come from ScaleImageCopierFactory as raw pointers,
 * so Deallocate must run before they are dropped.
 */
#include "ReductionCopierTemplate.h"

#include "ScaleBuffers.h"
#include "ScaleImageCopierFactory.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cmath>

template <typename T>
ReductionCopierTemplate<T>::~ReductionCopierTemplate() {
  ReductionCopierTemplate::Deallocate();
}

template <typename T>
float ReductionCopierTemplate<T>::Factor(uint32_t substeps) {
  static const float kFactors[4] = {1.0f, 0.70710677f, 0.62996054f, 0.59460354f};
  return substeps >= 1 && substeps <= 4 ? kFactors[substeps - 1] : 0.0f;
}

template <typename T>
uint32_t ReductionCopierTemplate<T>::Map(uint32_t value, float factor) {
  const double f = static_cast<double>(factor);
  const double v = static_cast<double>(value);
  // Shrinking maps the centre of a sample, growing rounds to nearest: with f = 0.70710677, 200
  // gives trunc(200.5 x f) = 141; with f = 1 it stays 200.
  return static_cast<uint32_t>(factor >= 1.0f ? std::trunc(v * f + 0.5) : std::trunc((v + 0.5) * f));
}

template <typename T>
void ReductionCopierTemplate<T>::SetSettings(const KWAVControlCenter* settings) {
  Scale2xImageCopier::SetSettings(settings);
  ScaleSettingsHolder::Lend(mZoomer, settings);
  ScaleSettingsHolder::Lend(mReducer, settings);
}

template <typename T>
uint32_t ReductionCopierTemplate<T>::Allocate(const GRectangle& in, const GRectangle& out) {
  // A copier that already exists is kept, so a repeated call only sizes it again. A new one is
  // lent the current settings, because SetSettings may have run before it existed.
  if (mZoomer == nullptr) {
    mZoomer = ScaleImageCopierFactory::Create(FractalScaler, sizeof(T));
    if (mZoomer == nullptr) {
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
    ScaleSettingsHolder::Lend(mZoomer, mSettings);
  }
  if (mReducer == nullptr) {
    mReducer = ScaleImageCopierFactory::Create(IntegerFastBicubicScaler, sizeof(T));
    if (mReducer == nullptr) {
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
    ScaleSettingsHolder::Lend(mReducer, mSettings);
  }
  // GRectangle takes bottom before right, so the height comes first. This is the enlarged area
  // between the two copiers: output of the zoomer and input of the reducer.
  const GRectangle big(0, 0, static_cast<int32_t>(std::ceil(static_cast<float>(out.Height()) * 1.4117647f)),
                       static_cast<int32_t>(std::ceil(static_cast<float>(out.Width()) * 1.4117647f)));
  uint32_t status = ErrorNone;
  if (mReducer->DoAllocate()) {
    status = mReducer->Allocate(big, out);
  }
  if (status == ErrorNone && mZoomer->DoAllocate()) {
    status = mZoomer->Allocate(GRectangle(0, 0, big.Bottom() / 2, big.Right() / 2), big);
  }
  if (status == ErrorNone) {
    mScratch.SetComponentSize(static_cast<short>(8 * sizeof(T)));
    status = mScratch.Allocate(big);
  }
  if (status != ErrorNone) {
    // Releasing everything leaves both pointers null, so the next Scale2xLoop allocates afresh.
    Deallocate();
    ENGINE_LOG_ERROR(status);
  }
  return status;
}

template <typename T>
void ReductionCopierTemplate<T>::Deallocate() {
  scale::ReleaseCopier(mZoomer);
  scale::ReleaseCopier(mReducer);
  mScratch.Deallocate();
}

template <typename T>
uint32_t ReductionCopierTemplate<T>::Scale2xLoop(const ImageView& source, const ImageView& destination,
                                                 short doublings) {
  // Taken before the settings are read, so a plain copy succeeds whatever ReductionSubsteps holds.
  if (doublings == 0) {
    return destination.Copy(source);
  }
  const uint32_t sw = source.Width(), sh = source.Height();
  if (mZoomer == nullptr || mReducer == nullptr) {
    // Allocate can fail after making only the zoomer; clearing first drops such a half-made pair.
    Deallocate();
    const uint32_t status =
        Allocate(GRectangle(0, 0, static_cast<int32_t>(sh), static_cast<int32_t>(sw)),
                 GRectangle(0, 0, static_cast<int32_t>(destination.Height()), static_cast<int32_t>(destination.Width())));
    if (status != ErrorNone) {
      return status;
    }
  }
  const uint32_t k = CurrentSettings().ReductionSubsteps;
  const float f = Factor(k);
  if (f == 0.0f) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  // The element size follows the source's storage here, replacing the one Allocate set from
  // sizeof(T).
  mScratch.SetComponentSize(source.Storage()->ComponentSize());
  uint32_t status = mScratch.Allocate(GRectangle(0, 0, static_cast<int32_t>(2 * Map(destination.Height(), f)),
                                                 static_cast<int32_t>(2 * Map(destination.Width(), f))));
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return status;
  }
  // One 2x zoom of current into the scratch store, then a resampling of the scratch into
  // the top-left width x height of the destination component.
  auto stage = [&](const ImageView& current, const ImageView& target, uint32_t width, uint32_t height,
                   ImageView& result) -> uint32_t {
    const GRectangle zoomed(0, 0, static_cast<int32_t>(2 * current.Height()), static_cast<int32_t>(2 * current.Width()));
    uint32_t code = mScratch.Allocate(zoomed);
    if (code != ErrorNone) return code;
    const ImageView scratch(zoomed, &mScratch);
    code = (*mZoomer)(current, scratch);
    if (code != ErrorNone) return code;
    // The zoomer has finished reading current by now, so the reducer may overwrite the same
    // destination pixels. Callers also pass one view as both current and result, so current must
    // not be read after this assignment.
    result = target.SubView(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)));
    return (*mReducer)(scratch, result);
  };
  for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
    mZoomer->mComponentIndex = c;
    mReducer->mComponentIndex = c;
    const ImageView src(source, 1, &c);
    const ImageView dst(destination, 1, &c);
    for (short i = 0; i < doublings; ++i) {
      // The first doubling reads the source; later ones read the corner of the destination that
      // the previous doubling filled, sw 2^i by sh 2^i.
      ImageView current = (i == 0 ? src : dst)
                              .SubView(GRectangle(0, 0, static_cast<int32_t>(sh << i), static_cast<int32_t>(sw << i)));
      // Runs k - 1 times, so not at all for k = 1. A width of 100 with k = 3 goes to Map(200) =
      // 126, then Map(252) = 159, and the stage after the loop ends at 200.
      for (uint32_t s = 1; s < k; ++s) {
        const uint32_t width = Map(2 * current.Width(), f), height = Map(2 * current.Height(), f);
        status = stage(current, dst, width, height, current);
        if (status != ErrorNone) {
          ENGINE_LOG_ERROR(status);
          return status;
        }
      }
      // The size comes from sw and sh, not from the rounded current size, so rounding in the
      // sub-steps never carries into the next doubling.
      status = stage(current, dst, sw << (i + 1), sh << (i + 1), current);
      if (status != ErrorNone) {
        ENGINE_LOG_ERROR(status);
        return status;
      }
    }
  }
  return ErrorNone;
}

// The member definitions are in this file, so the types the header declares extern have to be
// instantiated here.
template class ReductionCopierTemplate<unsigned char>;
template class ReductionCopierTemplate<unsigned short>;
template class ReductionCopierTemplate<int>;
