// The refine matte: unknown pixels take their colour's share between the two sides, known
// pixels and pixels outside the tile keep their values, the combine modes, the colour
// output, both unknown levels the callers write.
#include <ZREffects/ZREffectsKernels.h>
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <vector>

namespace {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;

Image makeImage(ZRRect bounds, int32_t depth, int32_t planes) {
  Image image;
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, planes >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray, 0,
                                        kZRImageDataSourceTiled, image.out()));
  return image;
}

std::vector<float> readAll(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(bounds) * planes));
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return pixels;
}

void writeAll(__ZRImage* image, std::vector<float> pixels) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  ASSERT_EQ(0, zreffects::writePixels(image, view));
}

// 64 x 8: red on the left (x < 30), blue on the right (x > 33), and between them the
// columns 30 .. 33 mixing 80 %, 60 %, 40 % and 20 % red into blue. The trimap knows the
// red side up to x 23 and the blue side from x 40; the rest is unknown at `unknown`. The
// matte starts at 0.5 everywhere.
struct Scene {
  static constexpr int32_t kWidth = 64, kHeight = 8;
  Image photo = makeImage({0, 0, kWidth, kHeight}, 32, 3);
  Image trimap;
  Image matte = makeImage({0, 0, kWidth, kHeight}, 32, 1);

  static float redShare(int32_t x) { return x < 30 ? 1.0f : (x > 33 ? 0.0f : 0.8f - 0.2f * (x - 30)); }

  Scene(int32_t trimapDepth, float unknown) : trimap(makeImage({0, 0, kWidth, kHeight}, trimapDepth, 1)) {
    std::vector<float> rgb, tri, m(kWidth * kHeight, 0.5f);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const float r = redShare(x);
        rgb.insert(rgb.end(), {r, 0.0f, 1.0f - r});
        tri.push_back(x < 24 ? 1.0f : (x >= 40 ? 0.0f : unknown));
      }
    }
    writeAll(photo, rgb);
    writeAll(trimap, tri);
    writeAll(matte, m);
  }
};

TEST(refine_matte, UnknownPixelsTakeTheirShareBetweenTheSidesAndKnownOnesStay) {
  struct Case {
    const char* name;
    int32_t trimapDepth;
    float unknown;
  };
  // The trimask's unknown (128 / 255) and the segmentation's lower one (63 / 255, 0.3).
  for (const Case& c : {Case{"trimask 8-bit", 8, 128.0f / 255.0f}, Case{"segmentation 8-bit", 8, 63.0f / 255.0f},
                        Case{"segmentation float", 32, 0.3f}}) {
    SCOPED_TRACE(c.name);
    Scene scene(c.trimapDepth, c.unknown);
    ASSERT_EQ(0, ZREffectsGenerateMatte(scene.photo, nullptr, scene.trimap, scene.trimap, scene.matte, 0x100,
                                        {0, 0, Scene::kWidth, Scene::kHeight}, nullptr));
    const std::vector<float> m = readAll(scene.matte);
    for (int32_t x = 0; x < Scene::kWidth; ++x) {
      const bool unknown = x >= 24 && x < 40;
      EXPECT_NEAR(unknown ? Scene::redShare(x) : 0.5f, m[size_t(3 * Scene::kWidth + x)], 1e-4f) << "x " << x;
    }
  }
}

TEST(refine_matte, ModesCombineWithTheMatteAndTheTileBoundsTheWrites) {
  struct Case {
    uint32_t flags;
    float at26;  // pure red: 1 refined
    float at32;  // 40 % red
    float at37;  // pure blue: 0 refined
  };
  for (const Case& c : {Case{0, 1.0f, 0.4f, 0.0f}, Case{1, 1.0f, 0.5f, 0.5f}, Case{2, 0.5f, 0.4f, 0.0f}}) {
    SCOPED_TRACE(c.flags);
    Scene scene(8, 128.0f / 255.0f);
    // The tile ends at x 36: x 37 stays, whatever the mode.
    ASSERT_EQ(0, ZREffectsGenerateMatte(scene.photo, nullptr, scene.trimap, scene.trimap, scene.matte, c.flags,
                                        {0, 0, 36, Scene::kHeight}, nullptr));
    const std::vector<float> m = readAll(scene.matte);
    EXPECT_NEAR(c.at26, m[26], 1e-4f);
    EXPECT_NEAR(c.at32, m[32], 1e-4f);
    EXPECT_FLOAT_EQ(0.5f, m[37]);
  }
}

TEST(refine_matte, ColourOutputTakesTheBackgroundOutOfMixedPixels) {
  Scene scene(8, 128.0f / 255.0f);
  Image colour = makeImage({0, 0, Scene::kWidth, Scene::kHeight}, 32, 3);
  writeAll(colour, std::vector<float>(Scene::kWidth * Scene::kHeight * 3, 0.25f));
  ASSERT_EQ(0, ZREffectsGenerateMatte(scene.photo, colour, scene.trimap, scene.trimap, scene.matte, 0x10,
                                      {0, 0, Scene::kWidth, Scene::kHeight}, nullptr));
  const std::vector<float> c = readAll(colour);
  for (int32_t x : {10, 31, 32, 50}) {
    SCOPED_TRACE(x);
    const float* p = &c[size_t(x) * 3];
    // Mixed pixels show the foreground's red; known ones their own colour.
    const float r = x == 50 ? 0.0f : 1.0f;
    EXPECT_NEAR(r, p[0], 1e-4f);
    EXPECT_NEAR(0.0f, p[1], 1e-4f);
    EXPECT_NEAR(1.0f - r, p[2], 1e-4f);
  }
  // Without the flag the colour image is not touched.
  Scene again(8, 128.0f / 255.0f);
  writeAll(colour, std::vector<float>(Scene::kWidth * Scene::kHeight * 3, 0.25f));
  ASSERT_EQ(0, ZREffectsGenerateMatte(again.photo, colour, again.trimap, again.trimap, again.matte, 0,
                                      {0, 0, Scene::kWidth, Scene::kHeight}, nullptr));
  EXPECT_FLOAT_EQ(0.25f, readAll(colour)[31 * 3]);
}

TEST(refine_matte, MissingImagesAreRefused) {
  Scene scene(8, 0.5f);
  const ZRRect tile{0, 0, 8, 8};
  EXPECT_EQ(1005, ZREffectsGenerateMatte(nullptr, nullptr, scene.trimap, scene.trimap, scene.matte, 0, tile, nullptr));
  EXPECT_EQ(1005, ZREffectsGenerateMatte(scene.photo, nullptr, scene.trimap, nullptr, scene.matte, 0, tile, nullptr));
  EXPECT_EQ(1005, ZREffectsGenerateMatte(scene.photo, nullptr, scene.trimap, scene.trimap, nullptr, 0, tile, nullptr));
  // A tile beside the images changes nothing.
  EXPECT_EQ(0, ZREffectsGenerateMatte(scene.photo, nullptr, scene.trimap, scene.trimap, scene.matte, 0,
                                      {100, 100, 8, 8}, nullptr));
}

}  // namespace
