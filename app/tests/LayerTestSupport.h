// Shared by the layer-model tests: owned images and layers, pixel reads and fills.
#pragma once

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>

#include <gtest/gtest.h>

#include <CoreFoundation/CFString.h>

#include <utility>
#include <vector>

namespace layertest {

// The core's holders of an image and a layer.
using Image = ZRHeld<__ZRImage, ZRImageRelease>;
using Layer = ZRHeld<__ZRLayer, ZRLayerRelease>;

// The count of planes includes the transparency plane. Four planes with transparency leave 3
// colours and make an RGB image; two planes with transparency leave 1 and make a gray one.
inline Image makeImage(ZRRect bounds, int32_t depth, int32_t planes, int32_t transparency = 0) {
  Image image;
  const int32_t colors = planes - (transparency ? 1 : 0);
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, colors >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray,
                                        transparency, kZRImageDataSourceTiled, image.out()));
  return image;
}

// The samples of a pixel lie side by side and rows follow without padding. An image 4 wide and 2
// high with 3 planes gives 24 floats, with 12 from one row to the next.
inline std::vector<float> readAll(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(bounds) * planes));
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return pixels;
}

// Expects the layout readAll returns, with exactly width times height times planes floats. The
// vector is taken by value because the view needs a pointer to floats it may modify.
inline void writeAll(__ZRImage* image, std::vector<float> pixels) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  ASSERT_EQ(0, zreffects::writePixels(image, view));
}

// A pattern where neighbouring samples differ, so a misplaced tile shows.
inline void fillPattern(__ZRImage* image, int seed) {
  // With seed 0 the first samples are 0, 138/250 and 25/250, since 7919 leaves 138 modulo 251.
  // Values stay within 0 to 1 and repeat only after 251 samples; seed 1 starts at 62/250 instead.
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(bounds) * planes));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<float>((i * 7919 + seed * 104729) % 251) / 250.0f;
  writeAll(image, pixels);
}

// The pixel must hold one value for each plane of the image, transparency included, as it is
// repeated once for every pixel.
inline void fillPixel(__ZRImage* image, std::vector<float> pixel) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<float> pixels;
  for (int64_t i = 0; i < zreffects::pixelCount(bounds); ++i) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  writeAll(image, pixels);
}

// The array of 5 is four characters and the terminating zero, so a literal of any other length
// does not compile.
inline ZRBlendMode key(const char (&text)[5]) { return static_cast<ZRBlendMode>(ZRFourCharCode(text)); }

// An 8-bit RGB document layer at `bounds`, with a transparency channel when asked, its
// image filled with `pixel`.
inline __ZRLayer* makeLayer(ZRRect bounds, std::vector<float> pixel, bool transparency = false, const char* name = "L") {
  // The caller owns the layer returned and must release it, for instance by putting it in a Layer
  // holder.
  CFStringRef text = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  __ZRLayer* layer = ZRLayerCreateWithParams(text, kZRColorSpaceRGB, 8, bounds, transparency ? 1 : 0, 0);
  CFRelease(text);
  EXPECT_EQ(0, ZRLayerCreateImage(layer));
  // If the image could not be created, the failure is already recorded and the layer is returned
  // unfilled.
  if (__ZRImage* image = ZRLayerGetImage(layer)) {
    if (transparency) ZRImageSetTransparency(image, 1);
    fillPixel(image, pixel);
  }
  return layer;
}

}  // namespace layertest
