/*
 * Carries partitions through the scaling stages for one worker. Allocate builds the stores,
 * copiers, filters and translators once, sized for the largest partition; StartScale takes the
 * first partition, and ScaleImage then steps mState through the colour stages and, one channel at
 * a time, the extra channels. NewPartition lays fresh views over the same stores for each
 * partition, so what a stage leaves there is valid only until the next one. Each worker has its
 * own stores and copiers and shares only the manager, whose plan it reads and whose gate it
 * reports to.
 */
#include "SAScaleInstance.h"

#include "ScaleTranslation.h"

#include "AnyScaleImageCopier.h"
#include "FilterCopierFactory.h"
#include "ScaleBuffers.h"
#include "ScaleImageCopierFactory.h"
#include "ScaleSettingsHolder.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cmath>
#include <utility>

namespace {

int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}
#define INSTANCE_FAIL(code) Fail((code), __LINE__)

// Only a translator that reports NonStatic is deleted; any other is just let go. Setting the
// caller's pointer to null makes a second release do nothing.
void Release(ColorTranslator*& translator) {
  if (translator != nullptr && translator->NonStatic()) {
    delete translator;
  }
  translator = nullptr;
}

// A scale copier of the kind, lent the scale's settings and sized for in and out.
int32_t MakeCopier(ImageCopier*& copier, EScaleCopierType type, uint16_t bytes, const GRectangle& in,
                   const GRectangle& out, const KWAVControlCenter* settings) {
  // Stored straight into the instance's member, so DeallocateComponents finds the copier even when
  // a later step here fails. The settings are lent before Allocate, so they are in place when it
  // runs.
  copier = ScaleImageCopierFactory::Create(type, bytes);
  if (copier == nullptr) {
    return INSTANCE_FAIL(kSTOutOfMemory);
  }
  ScaleSettingsHolder::Lend(copier, settings);
  if (copier->DoAllocate()) {
    const uint32_t status = copier->Allocate(in, out);
    if (status != 0) {
      copier->Deallocate();
      return INSTANCE_FAIL(CoreToAPIError(static_cast<int>(status)));
    }
  }
  return 0;
}

int32_t MakeFilter(ImageCopier*& filter, EFilterCopierType kind, uint16_t bytes, const GRectangle& area,
                   const KWAVControlCenter* settings) {
  filter = FilterCopierFactory::Create(kind, bytes);
  if (filter == nullptr) {
    return INSTANCE_FAIL(kSTOutOfMemory);
  }
  ScaleSettingsHolder::Lend(filter, settings);
  if (filter->DoAllocate()) {
    const uint32_t status = filter->Allocate(area, area);
    if (status != 0) {
      return INSTANCE_FAIL(CoreToAPIError(static_cast<int>(status)));
    }
  }
  return 0;
}

int32_t MakeTranslator(ColorTranslator*& translator, EImageColorFormat from, EImageColorFormat to) {
  if (!ColorTranslatorFactory::Supports(from, to)) {
    return INSTANCE_FAIL(kSTColorFormat);
  }
  translator = ColorTranslatorFactory::Create(from, to);
  return translator != nullptr ? 0 : INSTANCE_FAIL(CoreToAPIError(ErrorAllocation));
}

// count planes of bits with room for elements samples each; 0 planes allocate nothing.
int32_t Plan(PlanarImageStore& store, uint16_t count, short bits, uint64_t elements) {
  store.Deallocate();
  store.SetNumComponents(count);
  store.SetComponentSize(bits);
  // A store with 0 components is how an unused stage is marked: StageView answers it with an empty
  // view, and NewPartition picks the store for the extra channels by it.
  if (count == 0) {
    return 0;
  }
  // The buffer size is passed in 32 bits, and a larger count would be cut by the cast: 70000 x
  // 70000 is 4,900,000,000, above 4,294,967,295.
  if (elements > UINT32_MAX) {
    return INSTANCE_FAIL(kSTOutOfMemory);
  }
  store.SetAllBufferSizes(static_cast<uint32_t>(elements));
  return store.Allocate() == 0 ? 0 : INSTANCE_FAIL(kSTOutOfMemory);
}

// The size of a stage output: the size scaled by the factor, rounded up, with room for
// the rounding of a partition's two edges.
uint64_t Scaled(uint64_t size, float factor) {
  // A size of 264 gives 528 + 2 = 530 at factor 2, and ceil(264.5 x 0.5) + 2 = 133 + 2 = 135 at
  // factor 0.5.
  const double f = static_cast<double>(factor);
  const double value = factor >= 1.0f ? std::ceil(static_cast<double>(size) * f)
                                      : std::ceil((static_cast<double>(size) + 0.5) * f);
  return static_cast<uint64_t>(value) + 2;
}

}  // namespace

SAScaleInstance::SAScaleInstance(ScaleManager* manager) : mManager(manager) {}

SAScaleInstance::~SAScaleInstance() { DeallocateComponents(); }

// Needs the manager's plan and partitioner in place. After a failure the parts already made stay
// in the members until DeallocateComponents, which the destructor calls, releases them.
int32_t SAScaleInstance::Allocate() {
  if (mManager == nullptr) {
    return INSTANCE_FAIL(CoreToAPIError(ErrorBadArgument));
  }
  const ScaleManager& m = *mManager;
  const KWAVControlCenter* settings = &m.mSettings;
  const GRectangle largest = m.MaxPartition();
  const uint64_t band = static_cast<uint64_t>(m.mZoomEdgeBand);
  // A partition with its overlap never reaches beyond the input.
  const uint64_t w0 = largest.Width() + band < m.mInputRect.Width() ? largest.Width() + band : m.mInputRect.Width();
  const uint64_t h0 = largest.Height() + band < m.mInputRect.Height() ? largest.Height() + band : m.mInputRect.Height();
  const uint64_t zoomedWidth = w0 << m.mDoublings, zoomedHeight = h0 << m.mDoublings;
  const uint64_t outWidth = Scaled(zoomedWidth, m.mScaleX), outHeight = Scaled(zoomedHeight, m.mScaleY);
  const int32_t path = m.mPath;
  const uint16_t colours = m.mColorBuffers > 0 ? m.mWorkingComponents : 0;
  const bool extras = m.mExtraChannels > 0;
  // Extra channels of the same depth reuse the colour stores and copiers. This works because
  // ScaleImage starts the extra channels only after kTranslateOut has written the partition's
  // colour; starting them earlier would overwrite colour still needed. Separate stores need one
  // component, since the channels go through one by one.
  const bool sharedExtraStores = m.mExtraBits == m.mWorkingBits && colours > 0;
  const uint16_t extraStoreComponents = extras && !sharedExtraStores ? 1 : 0;

  mStageCapacity = path == ScaleManager::kPathEnlargeThenReduce ? zoomedWidth * zoomedHeight : outWidth * outHeight;
  mSquishCapacity = outWidth * outHeight;
  mTranslatedCapacity = w0 * h0;
  // GRectangle is built from int32_t edges, so this check has to stand before the casts below.
  if (outWidth > INT32_MAX || outHeight > INT32_MAX || zoomedWidth > INT32_MAX || zoomedHeight > INT32_MAX) {
    return INSTANCE_FAIL(kSTOutOfMemory);
  }
  const GRectangle in(0, 0, static_cast<int32_t>(h0), static_cast<int32_t>(w0));
  const GRectangle zoomed(0, 0, static_cast<int32_t>(zoomedHeight), static_cast<int32_t>(zoomedWidth));
  const GRectangle out(0, 0, static_cast<int32_t>(outHeight), static_cast<int32_t>(outWidth));

  int32_t status = 0;
  const bool enlarges = path != ScaleManager::kPathReduce;
  const bool reduces = path != ScaleManager::kPathDirect;
  // From here the first failure makes the remaining steps fall through, and its status is
  // returned.
  if (status == 0) status = Plan(mZoomStore, enlarges ? colours : 0, m.mWorkingBits, mStageCapacity);
  if (status == 0) status = Plan(mExtraZoomStore, enlarges ? extraStoreComponents : 0, m.mExtraBits, mStageCapacity);
  if (status == 0) status = Plan(mSharpenStore, m.mSettings.Sharpen ? colours : 0, m.mWorkingBits, mStageCapacity);
  if (status == 0) status = Plan(mGrainStore, m.mSettings.FilmGrain ? colours : 0, m.mWorkingBits, mStageCapacity);
  if (status == 0) status = Plan(mSquishStore, reduces ? colours : 0, m.mWorkingBits, mSquishCapacity);
  if (status == 0) status = Plan(mExtraSquishStore, reduces ? extraStoreComponents : 0, m.mExtraBits, mSquishCapacity);
  if (status != 0) return status;

  if (enlarges) {
    status = MakeCopier(mZoomCopier, m.mPrimaryType, m.mColorBytes, in, path == ScaleManager::kPathDirect ? out : zoomed,
                        settings);
    if (status == 0 && extras) {
      if (sharedExtraStores) {
        mExtraZoomCopier = mZoomCopier;
      } else {
        status = MakeCopier(mExtraZoomCopier, m.mPrimaryType, m.mExtraBytes, in,
                            path == ScaleManager::kPathDirect ? out : zoomed, settings);
      }
    }
  }
  if (status == 0 && reduces) {
    const GRectangle source = path == ScaleManager::kPathReduce ? in : zoomed;
    status = MakeCopier(mSquishCopier, m.mFinalType, m.mColorBytes, source, out, settings);
    if (status == 0 && extras) {
      if (sharedExtraStores) {
        mExtraSquishCopier = mSquishCopier;
      } else {
        status = MakeCopier(mExtraSquishCopier, m.mFinalType, m.mExtraBytes, source, out, settings);
      }
    }
  }
  const GRectangle filtered = path == ScaleManager::kPathEnlargeThenReduce ? zoomed : out;
  // The filters are made whether or not the settings use them. Their stores are planned only when
  // the setting is on, and ScaleImage runs a filter under the same setting.
  if (status == 0) status = MakeFilter(mSharpenFilter, SharpenFilterType, m.mColorBytes, filtered, settings);
  if (status == 0) status = MakeFilter(mGrainFilter, FilmGrainFilterType, m.mColorBytes, filtered, settings);
  if (status != 0) return status;

  if (m.mColorBuffers > 0) {
    if (!m.mTranslateInput) {
      // Without translation the stages work in the external format itself, and this translator,
      // with equal formats on both sides, only carries the cropped result to the output.
      status = MakeTranslator(mOutTranslator, m.mExternalFormat, m.mExternalFormat);
    } else {
      status = Plan(mTranslatedStore, m.mWorkingComponents, m.mWorkingBits, mTranslatedCapacity);
      if (status == 0) status = MakeTranslator(mInTranslator, m.mExternalFormat, m.mWorkingFormat);
      if (status == 0) status = MakeTranslator(mOutTranslator, m.mWorkingFormat, m.mExternalFormat);
      if (status == 0 && (m.mExternalFormat == ColorRGB_Index || m.mExternalFormat == ColorRGB_Index_Dither)) {
        // Each worker has its own copy: the translators build inverse tables in it.
        uint32_t code = mColorTable.Assign(m.mColorTable);
        // The table belongs to the external side: it is the first argument for the translator that
        // reads that format and the second for the one that writes it.
        if (code == 0) code = mInTranslator->SetColorTables(&mColorTable, nullptr);
        if (code == 0) code = mOutTranslator->SetColorTables(nullptr, &mColorTable);
        if (code != 0) status = INSTANCE_FAIL(CoreToAPIError(static_cast<int>(code)));
      }
    }
    if (status != 0) return status;
  }
  if (extras) {
    const EImageColorFormat generic = ScaleManager::GetGenericFormat(m.mExtraBits);
    // The same format on both sides: the translator serves as the copy that stages an extra
    // channel and writes it out.
    status = MakeTranslator(mExtraTranslator, generic, generic);
    if (status == 0 && m.mStageExtras) {
      status = Plan(mExtraStageStore, 1, m.mExtraBits, mTranslatedCapacity);
    }
  }
  return status;
}

void SAScaleInstance::DeallocateComponents() {
  // A shared copier is held by two members; clearing the second one first keeps it from being
  // released twice.
  if (mExtraZoomCopier == mZoomCopier) mExtraZoomCopier = nullptr;
  if (mExtraSquishCopier == mSquishCopier) mExtraSquishCopier = nullptr;
  scale::ReleaseCopier(mZoomCopier);
  scale::ReleaseCopier(mSquishCopier);
  scale::ReleaseCopier(mExtraZoomCopier);
  scale::ReleaseCopier(mExtraSquishCopier);
  scale::ReleaseCopier(mSharpenFilter);
  scale::ReleaseCopier(mGrainFilter);
  Release(mInTranslator);
  Release(mOutTranslator);
  Release(mExtraTranslator);
  for (PlanarImageStore* store : {&mTranslatedStore, &mExtraStageStore, &mZoomStore, &mSquishStore, &mExtraZoomStore,
                                  &mExtraSquishStore, &mSharpenStore, &mGrainStore}) {
    store->Deallocate();
  }
  mColorTable.Deallocate();
  // A ScaleImage call after this reports finished at once and does not touch the released stores.
  mState = kNoPartition;
}

int32_t SAScaleInstance::EndScale() {
  DeallocateComponents();
  return 0;
}

int32_t SAScaleInstance::FirstState() const {
  // With extra channels alone there is nothing to translate, so work starts at the scaling state,
  // whose colour step is then skipped.
  if (mManager->mTranslateInput && mManager->mColorBuffers > 0) return kTranslateIn;
  return mManager->mPath == ScaleManager::kPathReduce ? kReduce : kEnlarge;
}

int32_t SAScaleInstance::StartScale() {
  NewPartition();
  return 0;
}

// Lays a width x height view over the start of a store, so partitions of different sizes reuse the
// same memory. An unused store gives an empty view and counts as success; false means that the
// view would need more samples than were planned.
bool SAScaleInstance::StageView(PlanarImageStore& store, uint64_t capacity, uint32_t width, uint32_t height,
                                ImageView& view) {
  view = ImageView();
  if (store.NumComponents() == 0) {
    return true;
  }
  if (static_cast<uint64_t>(width) * height > capacity) {
    return false;
  }
  view = ImageView(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)), &store);
  return true;
}

void SAScaleInstance::NewPartition() {
  ScaleManager& m = *mManager;
  mExtraIndex = 0;
  for (;;) {
    m.GetNextPartition(mPartition);
    // A stopped gate gives UINT32_MAX, which this test catches for every partition count. The
    // partitioner asked here is still there, because the manager joins the workers before it frees
    // it.
    if (mPartition >= m.NumPartitions()) {
      mState = kNoPartition;
      return;
    }
    GRectangle p = m.Partition(mPartition);
    if (p.IsEmpty()) {
      // The gate counted this partition as taken; without this call waitForBatch would never see
      // the batch done.
      m.FinishPartition();
      continue;
    }
    const GRectangle bounds = m.GetBounds();
    const GRectangle& image = m.mInputRect;
    const bool banded = m.mBanded != 0;
    // An outer edge has no neighbour and needs no overlap. The bounds of an inner band include its
    // overlap: its first partition starts at 2048 while the bounds start at 2040, so the edge
    // counts as inner and the partition reads the overlap.
    const bool leftOuter = p.Left() == bounds.Left() || (banded && p.Left() == image.Left());
    const bool topOuter = p.Top() == bounds.Top() || (banded && p.Top() == image.Top());
    // The bounds get no overlap on the right and bottom, so the last partition of an inner band
    // ends exactly on them although another band follows. When banded, only the image's own edge
    // therefore counts as outer.
    const bool rightOuter = banded ? p.Right() == image.Right() : p.Right() == bounds.Right();
    const bool bottomOuter = banded ? p.Bottom() == image.Bottom() : p.Bottom() == bounds.Bottom();
    const int32_t dimension = m.mZoomEdgeDimension, band = m.mZoomEdgeBand;
    // Each output pixel keeps at least `dimension` input pixels of context on every inner
    // side: the output moves in by that much, the input's left and top out by twice it.
    GRectangle out = p;
    // With a dimension of 4 and a band of 8, an inner partition from 256 to 512 writes the output
    // of 252 to 508 and reads 248 to 512. The next partition's output starts at 508, so the two
    // meet.
    if (!leftOuter) out.mLeft -= dimension;
    if (!topOuter) out.mTop -= dimension;
    if (!rightOuter) out.mRight -= dimension;
    if (!bottomOuter) out.mBottom -= dimension;
    mOutputRect = m.OutputRect(out);
    if (!leftOuter) p.mLeft -= band;
    if (!topOuter) p.mTop -= band;
    mPartitionRect = p;
    const bool translating = m.mTranslateInput && m.mColorBuffers > 0;
    // The translated store holds just this partition and starts at 0, 0; untranslated input is
    // addressed in image coordinates.
    mZoomSourceRect = translating ? GRectangle(0, 0, static_cast<int32_t>(p.Height()), static_cast<int32_t>(p.Width())) : p;

    // The output of the widened partition, overlap included. The stages produce all of it, and
    // mCropRect later cuts it down to mOutputRect.
    const GRectangle scaled = m.OutputRect(p);
    const uint32_t zoomedWidth = static_cast<uint32_t>(static_cast<uint64_t>(p.Width()) << m.mDoublings);
    const uint32_t zoomedHeight = static_cast<uint32_t>(static_cast<uint64_t>(p.Height()) << m.mDoublings);
    const uint32_t sw = scaled.Width(), sh = scaled.Height();
    bool fits = true;
    mZoomView = mSquishView = mExtraZoomView = mExtraSquishView = ImageView();
    // Without a store of their own the extra channels use the colour store, as Allocate decided.
    PlanarImageStore& extraZoom = mExtraZoomStore.NumComponents() > 0 ? mExtraZoomStore : mZoomStore;
    PlanarImageStore& extraSquish = mExtraSquishStore.NumComponents() > 0 ? mExtraSquishStore : mSquishStore;
    ImageView* cropBase = nullptr;
    switch (m.mPath) {
      case ScaleManager::kPathEnlargeThenReduce:
        fits = StageView(mZoomStore, mStageCapacity, zoomedWidth, zoomedHeight, mZoomView) &&
               StageView(extraZoom, mStageCapacity, zoomedWidth, zoomedHeight, mExtraZoomView) &&
               StageView(mSquishStore, mSquishCapacity, sw, sh, mSquishView) &&
               StageView(extraSquish, mSquishCapacity, sw, sh, mExtraSquishView);
        cropBase = &mSquishView;
        break;
      case ScaleManager::kPathReduce:
        fits = StageView(mSquishStore, mSquishCapacity, sw, sh, mSquishView) &&
               StageView(extraSquish, mSquishCapacity, sw, sh, mExtraSquishView);
        cropBase = &mSquishView;
        break;
      default:
        fits = StageView(mZoomStore, mStageCapacity, sw, sh, mZoomView) &&
               StageView(extraZoom, mStageCapacity, sw, sh, mExtraZoomView);
        cropBase = &mZoomView;
        break;
    }
    fits = fits && StageView(mSharpenStore, mStageCapacity, sw, sh, mSharpenView) &&
           StageView(mGrainStore, mStageCapacity, sw, sh, mGrainView) &&
           StageView(mTranslatedStore, mTranslatedCapacity, p.Width(), p.Height(), mTranslatedView) &&
           StageView(mExtraStageStore, mTranslatedCapacity, p.Width(), p.Height(), mExtraStageView);
    // The stores are planned for the largest partition (with room for rounding); a
    // partition that did not fit would be a planning fault: stop rather than write past.
    ENGINE_ASSERT(fits);
    // Without colour stages the crop is taken against the scaled size itself.
    const uint32_t viewWidth = cropBase->Storage() != nullptr ? cropBase->Width() : sw;
    const uint32_t viewHeight = cropBase->Storage() != nullptr ? cropBase->Height() : sh;
    const int64_t top = static_cast<int64_t>(mOutputRect.Top()) - scaled.Top();
    const int64_t left = static_cast<int64_t>(mOutputRect.Left()) - scaled.Left();
    const int64_t bottom = static_cast<int64_t>(mOutputRect.Bottom()) - scaled.Top();
    const int64_t right = static_cast<int64_t>(mOutputRect.Right()) - scaled.Left();
    // The crop is mOutputRect relative to the stage's own origin. At scale 0.5, reading 248 to 512
    // gives the stage 124 to 256, and writing 252 to 508 gives 126 to 254, so the crop runs from 2
    // to 130. The limits keep rounding from pushing it outside the view.
    mCropRect = GRectangle(static_cast<int32_t>(top > 0 ? top : 0), static_cast<int32_t>(left > 0 ? left : 0),
                           static_cast<int32_t>(bottom < viewHeight ? bottom : viewHeight),
                           static_cast<int32_t>(right < viewWidth ? right : viewWidth));
    PlaceCopiers(p, scaled);
    mState = FirstState();
    return;
  }
}

void SAScaleInstance::PlaceCopiers(const GRectangle& partition, const GRectangle& scaled) {
  const ScaleManager& m = *mManager;
  // Each partition's copier puts every output pixel where the whole image's scale puts
  // it; mapping the partition's view onto its rounded output size instead would stretch
  // each partition a little differently and jog the image at every partition edge.
  auto axes = [&](int doublings) {
    const int64_t iw = static_cast<int64_t>(m.mInputRect.Width()) << doublings;
    const int64_t ih = static_cast<int64_t>(m.mInputRect.Height()) << doublings;
    ScaleAxisPlacement across, down;
    across.destinationStart = scaled.Left();
    // Positions count pixels of the doubled image: a partition starting at 248 starts at 496 after
    // one doubling.
    across.sourceStart = static_cast<int64_t>(partition.Left()) * (int64_t{1} << doublings);
    // Source pixels per output pixel over the whole image, the same for each partition: 4000 to
    // 1500 gives about 2.67, and about 5.33 after one doubling.
    across.step = static_cast<double>(iw) / static_cast<double>(m.mOutputRect.Width());
    down.destinationStart = scaled.Top();
    down.sourceStart = static_cast<int64_t>(partition.Top()) * (int64_t{1} << doublings);
    down.step = static_cast<double>(ih) / static_cast<double>(m.mOutputRect.Height());
    return std::pair<ScaleAxisPlacement, ScaleAxisPlacement>(across, down);
  };
  const auto input = axes(0);
  AnyScaleImageCopier::Place(mZoomCopier, input.first, input.second);
  // When the extra channels share the colour copier, this repeats the same placement on it.
  AnyScaleImageCopier::Place(mExtraZoomCopier, input.first, input.second);
  // After an enlargement the reducing copier reads the doubled image, so its start and step must
  // be in doubled pixels; otherwise it reads the input directly.
  const auto reduced = m.mPath == ScaleManager::kPathEnlargeThenReduce ? axes(m.mDoublings) : input;
  AnyScaleImageCopier::Place(mSquishCopier, reduced.first, reduced.second);
  AnyScaleImageCopier::Place(mExtraSquishCopier, reduced.first, reduced.second);
}

ImageView SAScaleInstance::InputZoomView() const {
  if (mManager->mTranslateInput && mManager->mColorBuffers > 0) return mTranslatedView.SubView(mZoomSourceRect);
  return mManager->GetInputColorView(mPartitionRect);
}

ImageView SAScaleInstance::InputSharpenView() const {
  return mManager->mPath == ScaleManager::kPathDirect ? mZoomView : mSquishView;
}

ImageView SAScaleInstance::InputNoiseView() const {
  // Bypasses a sharpen stage that is switched off, whose view is empty.
  return mManager->mSettings.Sharpen ? mSharpenView : InputSharpenView();
}

ImageView SAScaleInstance::InputScaledColorView() const {
  const ImageView last = mManager->mSettings.FilmGrain ? mGrainView : InputNoiseView();
  // The crop comes after the filters, so they still see the overlap around the pixels that are
  // kept.
  return last.SubView(mCropRect);
}

ImageView SAScaleInstance::InputGenericZoomView() const {
  if (mManager->mStageExtras) return mExtraStageView;
  // A one-component view of the channel at mExtraIndex, built anew for each step because the index
  // moves on.
  return ImageView(mManager->GetInputGenericView(mPartitionRect), 1, &mExtraIndex);
}

// The enlarged channel if there is one, else the input. NewPartition leaves mExtraZoomView empty
// on the reduce path, so the reducing copier then reads the input itself.
ImageView SAScaleInstance::InputGenericSquishView() const {
  return mExtraZoomView.Storage() != nullptr ? mExtraZoomView : InputGenericZoomView();
}

ImageView SAScaleInstance::InputScaledGenericView() const {
  const ImageView last = mManager->mPath == ScaleManager::kPathDirect ? InputGenericSquishView() : mExtraSquishView;
  return last.SubView(mCropRect);
}

// Translators are recognised by their type and go through Translate, the one route that takes the
// streaming flag; other copiers are called directly and ignore it. The caller passes its own line,
// so the log names the stage that failed.
int32_t SAScaleInstance::Run(ImageCopier* copier, const ImageView& source, const ImageView& destination, int line,
                             bool streaming) {
  ColorTranslator* translator = dynamic_cast<ColorTranslator*>(copier);
  const uint32_t status =
      translator != nullptr ? Translate(*translator, source, destination, streaming) : (*copier)(source, destination);
  if (status == 0) {
    return 0;
  }
  const int32_t code = CoreToAPIError(static_cast<int>(status));
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}

// Runs stage after stage until the gate ends, the manager stops or a stage fails. mState moves on
// only after a stage succeeds, so after a stop it names the next stage to run. With finished still
// 0, a return of 0 means stopped, not done.
int32_t SAScaleInstance::ScaleImage(signed char& newPartition, signed char& finished) {
  ScaleManager& m = *mManager;
  const bool colour = m.mColorBuffers > 0;
  const bool reducing = m.mPath == ScaleManager::kPathReduce;
  const uint16_t extras = m.mExtraChannels;
  finished = 0;
  newPartition = 0;
  for (;;) {
    int32_t status = 0;
    int32_t next = mState;
    switch (mState) {
      case kTranslateIn:
        // Without colour buffers the colour states do no work and only lead on to the extra
        // channels.
        if (colour) status = Run(mInTranslator, m.GetInputColorView(mPartitionRect), mTranslatedView.SubView(mZoomSourceRect), __LINE__);
        next = reducing ? kReduce : kEnlarge;
        break;
      case kEnlarge:
        if (colour) status = Run(mZoomCopier, InputZoomView(), mZoomView, __LINE__);
        next = m.mPath == ScaleManager::kPathEnlargeThenReduce ? kReduce : kFiltersBegin;
        break;
      case kReduce:
        if (colour) status = Run(mSquishCopier, reducing ? InputZoomView() : mZoomView, mSquishView, __LINE__);
        next = kFiltersBegin;
        break;
      case kFiltersBegin:
        next = kSharpen;
        break;
      case kSharpen:
        if (colour && m.mSettings.Sharpen) status = Run(mSharpenFilter, InputSharpenView(), mSharpenView, __LINE__);
        next = kFilmGrain;
        break;
      case kFilmGrain:
        if (colour && m.mSettings.FilmGrain) status = Run(mGrainFilter, InputNoiseView(), mGrainView, __LINE__);
        next = kTranslateOut;
        break;
      case kTranslateOut:
        if (colour) {
          // The only stage that may stream: the earlier ones write stores that the next stage
          // reads straight back.
          status = Run(mOutTranslator, InputScaledColorView(), m.GetOutputColorView(mOutputRect), __LINE__,
                       m.mStreamOutput);
        }
        next = m.mStageExtras ? kStageExtra : (reducing ? kReduceExtra : kEnlargeExtra);
        break;
      case kStageExtra:
        // Without extra channels the test 0 < 0 fails in each of these states, and the partition
        // passes through to kWriteExtra, which has to be reached because it finishes the
        // partition.
        if (mExtraIndex < extras) {
          status = Run(mExtraTranslator, ImageView(m.GetInputGenericView(mPartitionRect), 1, &mExtraIndex), mExtraStageView,
                       __LINE__);
        }
        next = reducing ? kReduceExtra : kEnlargeExtra;
        break;
      case kEnlargeExtra:
        if (mExtraIndex < extras) status = Run(mExtraZoomCopier, InputGenericZoomView(), mExtraZoomView, __LINE__);
        next = m.mPath == ScaleManager::kPathEnlargeThenReduce ? kReduceExtra : kWriteExtra;
        break;
      case kReduceExtra:
        if (mExtraIndex < extras) status = Run(mExtraSquishCopier, InputGenericSquishView(), mExtraSquishView, __LINE__);
        next = kWriteExtra;
        break;
      case kWriteExtra:
        if (mExtraIndex < extras) {
          status = Run(mExtraTranslator, InputScaledGenericView(),
                       ImageView(m.GetOutputGenericView(mOutputRect), 1, &mExtraIndex), __LINE__);
        }
        if (status == 0) {
          ++mExtraIndex;
          if (mExtraIndex < extras) {
            next = m.mStageExtras ? kStageExtra : (reducing ? kReduceExtra : kEnlargeExtra);
          } else {
            // Must come before NewPartition, which may wait for the next band: that band is pushed
            // only after this partition is finished, so the reverse order would block both sides.
            m.FinishPartition();
            NewPartition();
            newPartition = 1;
            // NewPartition has set mState itself; copying it keeps the assignment below from
            // undoing that.
            next = mState;
          }
        }
        break;
      case kNoPartition:
        finished = 1;
        return 0;
      default:
        return INSTANCE_FAIL(CoreToAPIError(ErrorBadArgument));
    }
    if (status != 0) {
      return status;
    }
    mState = next;
    // The stop request is looked at between stages, so a stage already running is completed first.
    if (m.IncrementStep()) {
      return 0;
    }
  }
}
