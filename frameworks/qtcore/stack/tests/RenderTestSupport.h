// Shared pieces of the render tests: photos made in memory, filters from the shared
// registry, renders into float or 16-bit pixels.
#pragma once

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include "StackTestSupport.h"

#include <cmath>
#include <functional>
#include <vector>

namespace rendertest {

using stacktest::Ref;

// Owns one image reference.
class Image {
 public:
  Image() = default;
  explicit Image(__ZRImage* image) : mImage(image) {}
  Image(Image&& other) noexcept : mImage(std::exchange(other.mImage, nullptr)) {}
  Image(const Image&) = delete;
  ~Image() {
    if (mImage) ZRImageRelease(mImage);
  }
  __ZRImage* get() const { return mImage; }
  operator __ZRImage*() const { return mImage; }
  __ZRImage*& out() {
    if (mImage) ZRImageRelease(mImage);
    mImage = nullptr;
    return mImage;
  }

 private:
  __ZRImage* mImage = nullptr;
};

// A photo of `width` x `height` at (0, 0), three planes of `depth` bits, whose sample of
// plane p at (x, y) is value(x, y, p) (0 .. 1).
inline Image makePhoto(int32_t width, int32_t height, int32_t depth,
                       const std::function<float(int32_t, int32_t, int32_t)>& value) {
  Image photo;
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, width, height}, depth, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        &photo.out()));
  std::vector<float> pixels(static_cast<size_t>(int64_t{width} * height * 3));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t p = 0; p < 3; ++p) pixels[(size_t(y) * width + x) * 3 + p] = value(x, y, p);
    }
  }
  zreffects::FloatView view{pixels.data(), {0, 0, width, height}, 3, int64_t{width} * 3};
  EXPECT_EQ(0, zreffects::writePixels(photo, view));
  return photo;
}

// Smooth colour with some fine structure, every sample within 0.05 .. 0.95.
inline float scene(int32_t x, int32_t y, int32_t p) {
  const double v = 0.5 + 0.3 * std::sin(x * 0.013 + p) * std::cos(y * 0.017 - p) + 0.1 * std::sin((x + 2 * y) * 0.21);
  return static_cast<float>(v);
}

inline std::vector<float> readPixels(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(bounds) * planes));
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return pixels;
}

// A new filter of the class from the shared registry.
inline Ref<ZRCoreFilter> makeFilter(const char* className) {
  Ref<ZRCoreFilter> filter;
  EXPECT_EQ(0, ZRCoreFilterMgr::sharedInstance()->createFilter(QString::fromLatin1(className), filter.out()));
  return filter;
}

// The filter's output over `input` at the scale.
inline Ref<ZRCoreImage> apply(ZRCoreFilter* filter, ZRCoreImage* input, float scale = 1.0f) {
  filter->setInputImage(0, input);
  filter->setScale(scale);
  Ref<ZRCoreImage> out;
  EXPECT_EQ(0, filter->createOutputImage(out.out()));
  return out;
}

inline Ref<ZRCoreImage> source(__ZRImage* photo, float magnification = 1.0f) {
  Ref<ZRCoreImage> image;
  EXPECT_EQ(0, ZRCoreImage::createWithImage(photo, magnification, image.out()));
  return image;
}

inline Image render(ZRCoreImage* image, ZRRect rect, int32_t depth = 32, int32_t threads = 1, int32_t tile = 512) {
  ZRCoreContext context;
  context.setDepth(depth);
  context.setThreadCount(threads);
  context.setTileSize(tile);
  Image out;
  EXPECT_EQ(0, context.render(image, rect, out.out()));
  return out;
}

}  // namespace rendertest
