/*
 * Blends samples with a mask of random values to give them grain. Filter trims both views to their
 * common area, has a mask of that size drawn into a temporary store, and then walks source,
 * destination and mask in step. The one mask serves each grained component, so the same mask value
 * acts on all of them at a given pixel.
 */
#include "NoiseFilterTemplate.h"

#include "GaussianNoise.h"
#include "ScaleSamples.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/TemporaryImageStore.h>

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The sample range of a store's component size: 0 .. 2^b - 1 for b > 0, and
// 1 - 2^(-b-1) .. 2^(-b-1) - 1 for b <= 0.
void Bounds(const ImageView& view, int64_t& low, int64_t& high) {
  // A view without a store is treated as 8 bits, range 0 to 255.
  const int bits = view.Storage() != nullptr ? view.Storage()->ComponentSize() : 8;
  if (bits > 0) {
    low = 0;
    high = (int64_t{1} << bits) - 1;
  } else {
    // Signed ranges are symmetric: -16 gives -32767 to 32767.
    high = (int64_t{1} << (-bits - 1)) - 1;
    low = -high;
  }
}

inline int64_t Clamp(int64_t v, int64_t low, int64_t high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

template <typename T>
ImageView NoiseFilterTemplate<T>::CreateNoiseMask(const ImageView& destination,
                                                  std::unique_ptr<TemporaryImageStore>& store) {
  // Height goes before width here, since the rectangle is given as top, left, bottom, right.
  const GRectangle area(0, 0, static_cast<int32_t>(destination.Height()), static_cast<int32_t>(destination.Width()));
  store.reset(new (std::nothrow) TemporaryImageStore(static_cast<short>(8 * sizeof(T))));
  if (!store || area.IsEmpty() || store->Allocate(area) != 0) {
    store.reset();
    return ImageView();
  }
  // The view points into the store, so the caller must keep the store for as long as it reads the
  // mask.
  ImageView mask(area, store.get());
  GaussianNoise noise;
  int64_t low, high;
  Bounds(destination, low, high);
  for (uint32_t y = 0; y < mask.Height(); ++y) {
    uint8_t* at = mask.PixelAddress(0, 0, static_cast<int32_t>(y));
    for (uint32_t x = 0; x < mask.Width(); ++x, at += mask.Increment()) {
      const double v = noise.generateNorm();
      // With high = 255, a draw of 0.5 gives 128, while -0.5 gives -127, which the clamp raises to
      // 0 in an unsigned range. Negative draws therefore all end as 0 there.
      const double scaled = std::trunc(v * static_cast<double>(high) + 0.5);
      scale::Store<T>(at, static_cast<T>(Clamp(static_cast<int64_t>(scaled), low, high)));
    }
  }
  return mask;
}

template <typename T>
uint32_t NoiseFilterTemplate<T>::Filter(const ImageView& sourceView, const ImageView& destinationView) {
  int64_t low, high;
  Bounds(destinationView, low, high);
  // Taken from the caller's source before trimming, so a four-component source keeps its limit of
  // 4 even when fewer components are common.
  const unsigned short grained = sourceView.SamplesPerPixel() == 4 ? 4 : 1;
  const CommonArea common = Common(sourceView, destinationView);
  const uint32_t width = common.width, height = common.height;
  const unsigned short n = common.count;
  if (width == 0 || height == 0 || n == 0) {
    return 0;
  }
  const ImageView& source = common.source;
  const ImageView& destination = common.destination;
  std::unique_ptr<TemporaryImageStore> store;
  const ImageView mask = CreateNoiseMask(destination, store);
  if (!store) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  const int32_t amount = static_cast<int32_t>(CurrentSettings().GrainAmount);
  const float g = static_cast<float>(amount) * 0.25f / 100.0f;
  const float keep = 1.0f - g;
  for (unsigned short c = 0; c < n; ++c) {
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* from = source.PixelAddress(c, source.Left(), static_cast<int32_t>(source.Top() + y));
      uint8_t* to = destination.PixelAddress(c, destination.Left(), static_cast<int32_t>(destination.Top() + y));
      // The mask has its own origin at 0, 0 and a single component, whatever c and the views'
      // offsets are.
      const uint8_t* noise = mask.PixelAddress(0, 0, static_cast<int32_t>(y));
      for (uint32_t x = 0; x < width; ++x) {
        const int64_t s = static_cast<int64_t>(scale::Load<T>(from));
        int64_t v = s;
        if (c < grained) {
          const float m = static_cast<float>(scale::Load<T>(noise));
          // With g = 0.1, a sample of 100 and a mask value of 200 give 20 + 90 + 0.5, truncated to
          // 110; a mask value of 0 gives 90.
          const float blended = m * g + static_cast<float>(s) * keep + 0.5f;
          v = Clamp(static_cast<int64_t>(std::trunc(blended)), low, high);
        }
        scale::Store<T>(to, static_cast<T>(v));
        from += source.Increment();
        to += destination.Increment();
        noise += mask.Increment();
      }
    }
  }
  return 0;
}

template class NoiseFilterTemplate<unsigned char>;
template class NoiseFilterTemplate<unsigned short>;
template class NoiseFilterTemplate<int>;
