/*
 * Lays image views over the caller's memory so that samples are read and written in place. Build
 * chooses the layout from the converted format: one store for all samples when colour and generic
 * components are both planar or both interleaved, otherwise separate stores. An alpha sample
 * inside the colour buffer becomes the generic view itself if it is the only generic component;
 * with more, a plane owned here stands in for it and the copy methods move it. The views point
 * into stores owned by this object, so Clear and the next Build invalidate them.
 */
#include "CallerViews.h"

#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <algorithm>
#include <new>

namespace {

// Multiplies in 64 bits and caps the count at UINT32_MAX; an increment of 0 counts as 1 to avoid
// dividing by zero. With 100 rows of 1024 bytes and 2-byte samples the result is 51200.
uint32_t Elements(uint32_t height, uint32_t stride, unsigned short increment) {
  const uint64_t elements = uint64_t(height) * stride / (increment ? increment : 1);
  return elements > UINT32_MAX ? UINT32_MAX : uint32_t(elements);
}

}  // namespace

int16_t CallerViews::GenericSampleSize(const STConvertedFormat& format) {
  switch (format.mFormat) {
    case ColorRGB_16:
    case ColorCMYK_16:
    case ColorLab_16:
      return format.mColorSampleSize;
    default:
      return format.mGenericSampleSize;
  }
}

bool CallerViews::GenericLayoutSupported(const STConvertedFormat& format, uint16_t genericCount) {
  // Without generic components, or with separate stores, the two sample sizes need not agree.
  if (genericCount == 0 || format.mColorPlanar != format.mGenericPlanar) return true;
  return GenericSampleSize(format) == format.mColorSampleSize;
}

void CallerViews::Clear() {
  // The views are dropped before the stores they point into.
  mColor = ImageView();
  mGeneric = ImageView();
  mAlpha = ImageView();
  mColorStore.reset();
  mGenericStore.reset();
  mTemporary.reset();
}

uint32_t CallerViews::Build(const STConvertedFormat& f, uint16_t generic, void* const* planes, const uint32_t* strides,
                            uint32_t width, uint32_t height) {
  Clear();
  const GRectangle rect(0, 0, int32_t(height), int32_t(width));
  const uint16_t colors = f.mColorComponents;
  const uint16_t used = uint16_t(colors + generic);
  const int8_t inverted = int8_t(f.mRowInversion);

  if (f.mColorPlanar == f.mGenericPlanar) {
    // One store over the caller's memory for every sample of a pixel: the format's samples
    // (padding included) followed by the generic components.
    uint16_t components = uint16_t(f.mSamplesPerPixel + generic);
    // The component order may name a sample beyond the plain sum, so the store is widened to reach
    // it: 3 samples and 1 generic component make 4, but an order entry of 4 raises that to 5.
    for (uint16_t i = 0; i < used; ++i) components = std::max<uint16_t>(components, uint16_t(f.mComponentOrder[i] + 1));
    if (components == 0) return 0;
    const int16_t size = f.mColorSampleSize;
    const unsigned short bytes = ImageStore::WidthInBytes(size);
    if (f.mColorPlanar) {
      mColorStore.reset(new (std::nothrow) PlanarImageStore(components, size, Elements(height, strides[0], bytes),
                                                            const_cast<void**>(planes)));
    } else {
      mColorStore.reset(new (std::nothrow) ChunkyImageStore(
          components, size, Elements(height, strides[0], uint16_t(bytes * components)), planes[0]));
    }
    if (!mColorStore) return 1;
    const ImageView all(ImageView(rect, mColorStore.get(), strides[0], height, inverted), used, f.mComponentOrder);
    // Both component bounds are inclusive: 3 colours and 1 generic component give 0 to 2 for
    // colour and 3 to 3 for generic.
    if (colors != 0) mColor = all.ComponentView(0, uint16_t(colors - 1));
    if (generic != 0) mGeneric = all.ComponentView(colors, uint16_t(used - 1));
    return 0;
  }

  // Colour interleaved in plane 0, generic components in planes of their own.
  if (f.mColorPlanes != 0) {
    const uint16_t spp = f.mSamplesPerPixel;
    const unsigned short bytes = ImageStore::WidthInBytes(f.mColorSampleSize);
    mColorStore.reset(new (std::nothrow) ChunkyImageStore(spp, f.mColorSampleSize,
                                                          Elements(height, strides[0], uint16_t(bytes * spp)), planes[0]));
    if (!mColorStore) return 1;
    const ImageView samples(rect, mColorStore.get(), strides[0], height, inverted);
    mColor = ImageView(samples, colors, f.mComponentOrder);
    // The order entry right after the colours gives the position of the alpha sample.
    if (f.mAlphaInColor) mAlpha = ImageView(samples, 1, &f.mComponentOrder[colors]);
  }
  if (generic == 0) return 0;
  const int16_t size = GenericSampleSize(f);
  const unsigned short bytes = ImageStore::WidthInBytes(size);
  if (!f.mAlphaInColor) {
    const uint16_t first = f.mColorPlanes;
    mGenericStore.reset(new (std::nothrow) PlanarImageStore(generic, size, Elements(height, strides[first], bytes),
                                                            const_cast<void**>(planes + first)));
    if (!mGenericStore) return 1;
    // One stride serves all the generic planes, namely that of the first.
    mGeneric = ImageView(rect, mGenericStore.get(), strides[first], height, inverted);
    return 0;
  }
  if (generic == 1) {
    // The alpha sample is the whole generic view here, so no copy is needed and mTemporary stays
    // null.
    mGeneric = mAlpha;
    mAlpha = ImageView();
    return 0;
  }
  // The first generic component lives in the colour buffer: a plane of our own stands in
  // for it, the others are the caller's planes from index 1 on.
  const uint64_t temporaryBytes = uint64_t(height) * strides[1];
  mTemporary.reset(new (std::nothrow) uint8_t[temporaryBytes ? temporaryBytes : 1]());
  if (!mTemporary) return 1;
  std::vector<void*> genericPlanes(generic);
  genericPlanes[0] = mTemporary.get();
  for (uint16_t j = 1; j < generic; ++j) genericPlanes[j] = planes[j];
  mGenericStore.reset(new (std::nothrow) PlanarImageStore(generic, size, Elements(height, strides[1], bytes),
                                                          genericPlanes.data()));
  if (!mGenericStore) return 1;
  mGeneric = ImageView(rect, mGenericStore.get(), strides[1], height, inverted);
  return 0;
}

uint32_t CallerViews::CopyAlphaIn() const {
  // Without a temporary plane there is nothing to move, so callers may call this for any layout.
  if (!mTemporary) return 0;
  return mGeneric.ComponentView(0, 0).Copy(mAlpha);
}

uint32_t CallerViews::CopyAlphaOut() const {
  if (!mTemporary) return 0;
  return mAlpha.Copy(mGeneric.ComponentView(0, 0));
}
