// Eye-colour removal: which pixels it corrects (by the threshold and the reference colour),
// how the coverage and the brightness weigh in, that it writes only where it corrects, and
// its argument checks.
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <vector>

namespace {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;

Image make(int32_t width, int32_t planes, const std::vector<float>& pixels) {
  Image image;
  const ZRRect bounds{0, 0, width, 1};
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, 32, planes, planes >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray, 0,
                                        kZRImageDataSourceTiled, image.out()));
  std::vector<float> copy = pixels;
  zreffects::FloatView view{copy.data(), bounds, planes, int64_t{width} * planes};
  EXPECT_EQ(0, zreffects::writePixels(image.get(), view));
  return image;
}

std::vector<float> read(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(bounds.width * planes));
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return pixels;
}

TEST(effects_RedEye, CorrectsOnlyRedAboveTheThresholdWeightedByCoverage) {
  // Red pupil, skin, a red pupil under half coverage, a red pupil outside the mask.
  const std::vector<float> pixels{0.8f, 0.1f, 0.1f, 0.8f, 0.6f, 0.5f, 0.8f, 0.1f, 0.1f, 0.8f, 0.1f, 0.1f};
  Image image = make(4, 3, pixels);
  Image after = make(4, 3, pixels);
  Image mask = make(4, 1, {1, 1, 0.5f, 0});
  ASSERT_EQ(0, ZREffectsRemoveEyeColor(image.get(), after.get(), mask.get(), ZRRect{0, 0, 4, 1}, nullptr, 1.5f, 1.0f, 0));
  const std::vector<float> out = read(after.get());
  EXPECT_NEAR(0.1f, out[0], 1e-6);    // red takes the mean of green and blue
  EXPECT_FLOAT_EQ(0.1f, out[1]);
  for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(pixels[i], out[i]);  // skin below 1.5
  EXPECT_NEAR(0.45f, out[6], 1e-6);   // half covered: half way
  EXPECT_FLOAT_EQ(0.8f, out[9]);      // not covered

  // Without Protect Skin the skin's red falls to its reference too; a darker pupil.
  Image again = make(4, 3, pixels);
  ASSERT_EQ(0, ZREffectsRemoveEyeColor(image.get(), again.get(), mask.get(), ZRRect{0, 0, 4, 1}, nullptr, 1.0f, 0.5f, 0));
  const std::vector<float> strong = read(again.get());
  EXPECT_NEAR(0.05f, strong[0], 1e-6);
  EXPECT_NEAR(0.55f * 0.5f, strong[3], 1e-6);
}

TEST(effects_RedEye, RefusesWhatItCannotWorkOn) {
  Image rgb = make(2, 3, {0.8f, 0.1f, 0.1f, 0.8f, 0.1f, 0.1f});
  Image grey = make(2, 1, {1, 1});
  const ZRRect rect{0, 0, 2, 1};
  struct Case {
    const char* name;
    __ZRImage *image, *after, *mask;
    float threshold, brightness;
    int32_t index;
  };
  const Case cases[] = {
      {"no image", nullptr, rgb.get(), grey.get(), 1.5f, 1, 0},
      {"no mask", rgb.get(), rgb.get(), nullptr, 1.5f, 1, 0},
      {"one colour plane", grey.get(), grey.get(), grey.get(), 1.5f, 1, 0},
      {"plane counts differ", rgb.get(), grey.get(), grey.get(), 1.5f, 1, 0},
      {"threshold below 1", rgb.get(), rgb.get(), grey.get(), 0.5f, 1, 0},
      {"negative brightness", rgb.get(), rgb.get(), grey.get(), 1.5f, -1, 0},
      {"unknown reference", rgb.get(), rgb.get(), grey.get(), 1.5f, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kZRBadArgumentErr,
              ZREffectsRemoveEyeColor(c.image, c.after, c.mask, rect, nullptr, c.threshold, c.brightness, c.index));
  }
  EXPECT_EQ((std::vector<float>{0.8f, 0.1f, 0.1f, 0.8f, 0.1f, 0.1f}), read(rgb.get()));
}

}  // namespace
