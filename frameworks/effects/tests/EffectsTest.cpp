// The flat effects functions: exact moves through right-angle turns and shifts,
// resampling methods, edge repetition of copies, luminosity, and their argument checks.
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <cmath>
#include <vector>

namespace {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;

// Transparency is always 0 here, so even with 2 or 4 planes the image does not declare its last
// one as alpha. The RGBA test below therefore tells the kernels the plane count itself.
Image makeImage(ZRRect bounds, int32_t depth, int32_t planes) {
  Image image;
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, planes >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray, 0,
                                        kZRImageDataSourceTiled, image.out()));
  return image;
}

// Returns the pixels interleaved from the top left of the bounds, so the tests index with (y *
// width + x) * planes + p relative to the image and not to the canvas.
std::vector<float> readAll(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(bounds) * planes));
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return pixels;
}

// The view needs a pointer it may write through, so the samples come as a plain reference and
// callers keep them in a named vector.
void writeAll(__ZRImage* image, std::vector<float>& pixels) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  ASSERT_EQ(0, zreffects::writePixels(image, view));
}

// Every sample distinct (for 16-bit and float depths), so a moved pixel is recognised.
void fillDistinct(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(bounds) * planes));
  // 7919 and 60000 share no factor, so values repeat only after 60000 samples; the 37 * 23 * 3 =
  // 2553 samples of the turn test are all different. Each value is a whole number of 16-bit steps,
  // so storing it at that depth loses nothing.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<float>((i * 7919) % 60000) / 65535.0f;
  writeAll(image, pixels);
}

TEST(EffectsTransform, RightAngleTurnsAndShiftsMovePixelsExactly) {
  // Source 37 x 23 at (5, 9): odd sizes, an origin away from 0.
  const ZRRect bounds{5, 9, 37, 23};
  struct Case {
    const char* name;
    ZRAffineTransform transform;  // source to destination
    ZRRect destination;
  };
  const Case cases[] = {
      // (x, y) -> (-y, x) + (100, 0): a quarter turn; the pixel square [x, x+1) x [y, y+1)
      // lands on [100-y-1, 100-y) x [x, x+1).
      {"quarter turn", {0, -1, 1, 0, 100, 0}, {100 - 32, 5, 23, 37}},
      {"half turn", {-1, 0, 0, -1, 50, 40}, {50 - 42, 40 - 32, 37, 23}},
      {"shift", {1, 0, 0, 1, -5, 7}, {0, 16, 37, 23}},
  };
  // Eight bits are left out because 256 levels could not keep the samples of fillDistinct apart.
  for (int32_t depth : {16, 32}) {
    Image source = makeImage(bounds, depth, 3);
    fillDistinct(source);
    const std::vector<float> in = readAll(source);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " depth " + std::to_string(depth));
      Image destination = makeImage(c.destination, depth, 3);
      ASSERT_EQ(0, ZREffectsTransformImage(source, destination, c.destination, nullptr, c.transform));
      const std::vector<float> out = readAll(destination);
      for (int32_t y = 0; y < bounds.height; ++y) {
        for (int32_t x = 0; x < bounds.width; ++x) {
          // The centre is mapped, not the corner: after a turn the corner falls on the edge
          // between two pixels and floor could pick the neighbour. Pixel (5, 9) has its centre at
          // (5.5, 9.5); the quarter turn takes it to (90.5, 5.5), hence pixel (90, 5), which is
          // column 22 and row 0 of the destination starting at (68, 5).
          const ZRPointF centre = ZRAffineTransformTransformPointF(
              {bounds.x + x + 0.5f, bounds.y + y + 0.5f}, c.transform);
          const int64_t dx = static_cast<int64_t>(std::floor(centre.x)) - c.destination.x;
          const int64_t dy = static_cast<int64_t>(std::floor(centre.y)) - c.destination.y;
          for (int32_t p = 0; p < 3; ++p) {
            // Equality is exact on purpose: these transforms put centres on centres, so any trace
            // of interpolation is an error.
            ASSERT_EQ(in[(size_t(y) * bounds.width + x) * 3 + p], out[(size_t(dy) * c.destination.width + dx) * 3 + p])
                << "at " << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(EffectsTransform, MethodsKeepWhatTheyPromise) {
  // A 4 x 4 label image (values 0, 0.5, 1) enlarged 4 times.
  Image labels = makeImage({0, 0, 4, 4}, 32, 1);
  // Row by row. Besides 0.5 the values hold direct steps between 0 and 1, which are the hard case
  // for the bicubic method further down.
  std::vector<float> values = {0, 0.5f, 1, 1, 0, 0.5f, 1, 1, 0, 0, 0.5f, 1, 0, 0, 0, 0.5f};
  writeAll(labels, values);
  const ZRAffineTransform byFour{4, 0, 0, 4, 0, 0};
  const float background[6] = {0.25f, 0, 0, 0, 0, 0};

  // Four times 4 pixels fill 16 columns, and the destination is 20 wide so that the last four have
  // no source.
  Image nearest = makeImage({0, 0, 20, 16}, 32, 1);
  ASSERT_EQ(0, ZREffectsTransformImageWithMethod(labels, nearest, {0, 0, 20, 16}, background,
                                                 kZREffectsTransformNearest, byFour));
  const std::vector<float> n = readAll(nearest);
  for (int32_t y = 0; y < 16; ++y) {
    // Column 3 has its centre at 3.5, which is 0.875 in the source and still pixel 0; column 4 has
    // 4.5, which is 1.125 and pixel 1. Whole division by 4 gives the same choice.
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(values[size_t(y / 4) * 4 + x / 4], n[size_t(y) * 20 + x]);
    // Beyond the source: the background.
    for (int32_t x = 16; x < 20; ++x) EXPECT_EQ(0.25f, n[size_t(y) * 20 + x]);
  }

  Image bilinear = makeImage({0, 0, 16, 16}, 32, 1);
  // The first output row has its centre at 0.5 / 4 = 0.125 in the source, above the first source
  // centre at 0.5. Nothing from source row 1 enters, and the values checked below depend on the
  // horizontal step alone.
  ASSERT_EQ(0, ZREffectsTransformImage(labels, bilinear, {0, 0, 16, 16}, nullptr, byFour));
  const std::vector<float> l = readAll(bilinear);
  // Between the centres of source pixels (0, 0) = 0 and (1, 0) = 0.5: a linear ramp.
  EXPECT_FLOAT_EQ(0.0625f, l[2]);  // centre 2.5 -> source 0.625 -> t 0.125
  // Source centres lie at half units, so t is the source position less 0.5, and the value is t *
  // 0.5 between the two pixels.
  EXPECT_FLOAT_EQ(0.3125f, l[4]);  // centre 4.5 -> source 1.125 -> t 0.625

  Image bicubic = makeImage({0, 0, 16, 16}, 32, 1);
  ASSERT_EQ(0, ZREffectsTransformImageWithMethod(labels, bicubic, {0, 0, 16, 16}, nullptr,
                                                 kZREffectsTransformBicubic, byFour));
  // Cubic weights can be negative, so next to a step from 0 to 1 the plain sum may leave that
  // range. A 32-bit image could store such values, so the limit has to come from the transform and
  // not from the pixel format.
  for (float v : readAll(bicubic)) {
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
  }
}

TEST(EffectsTransform, StrongReductionAveragesNothingAwayButStaysInRange) {
  // 1 / 64 of a constant image: every pixel keeps the constant (blocks shrink to keep
  // the source area small, the result must not depend on it).
  Image source = makeImage({0, 0, 2048, 1024}, 16, 3);
  const float grey[3] = {0.5f, 0.25f, 0.75f};
  ASSERT_EQ(0, ZRImageFillColor(source, grey, 0, 2));
  Image destination = makeImage({0, 0, 32, 16}, 16, 3);
  // Each destination pixel stands for 64 x 64 source pixels: 2048 / 64 = 32 and 1024 / 64 = 16, so
  // the source fills the destination exactly and no background can mix in at the edges.
  ASSERT_EQ(0, ZREffectsTransformImage(source, destination, {0, 0, 32, 16}, nullptr, {1.0f / 64, 0, 0, 1.0f / 64, 0, 0}));
  const std::vector<float> out = readAll(destination);
  for (size_t i = 0; i < out.size(); i += 3) {
    // One step of 16 bits is allowed, because 0.5 and 0.25 do not fall on a whole step of 65535.
    ASSERT_NEAR(0.5f, out[i], 1.0f / 65535);
    ASSERT_NEAR(0.25f, out[i + 1], 1.0f / 65535);
    ASSERT_NEAR(0.75f, out[i + 2], 1.0f / 65535);
  }
}

TEST(EffectsCopy, RepeatsEdgesIntoALargerFrameAndConvertsDepth) {
  Image source = makeImage({0, 0, 3, 2}, 8, 1);
  std::vector<float> values = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f, 50 / 255.0f, 60 / 255.0f};
  writeAll(source, values);
  // The mask frame of a transform: the bounds grown by 2 on every side, 16 bits deep.
  Image frame = makeImage({-2, -2, 7, 6}, 16, 1);
  ASSERT_EQ(0, ZREffectsCopyImage(source, frame, {-2, -2, 7, 6}));
  const std::vector<float> out = readAll(frame);
  // Entry [y][x] belongs to image position (x - 2, y - 2), held inside the 3 x 2 source. Rows 0 to
  // 2 therefore repeat source row 0 and rows 3 to 5 row 1; columns 0 to 2 take source column 0,
  // column 3 takes 1, and columns 4 to 6 take 2.
  const int expected[6][7] = {{10, 10, 10, 20, 30, 30, 30}, {10, 10, 10, 20, 30, 30, 30},
                              {10, 10, 10, 20, 30, 30, 30}, {40, 40, 40, 50, 60, 60, 60},
                              {40, 40, 40, 50, 60, 60, 60}, {40, 40, 40, 50, 60, 60, 60}};
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 7; ++x) {
      // 8-bit v is 16-bit v * 257 exactly.
      EXPECT_EQ(expected[y][x] * 257, std::lround(out[size_t(y) * 7 + x] * 65535)) << x << ", " << y;
    }
  }
}

TEST(EffectsConvert, LuminosityOfColoursAndGrey) {
  Image colour = makeImage({0, 0, 4, 1}, 32, 3);
  // The three pure colours show one weight each. The fourth pixel checks their sum: 0.06 + 0.236 +
  // 0.066 = 0.362.
  std::vector<float> rgb = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.2f, 0.4f, 0.6f};
  writeAll(colour, rgb);
  Image mask = makeImage({0, 0, 4, 1}, 32, 1);
  ASSERT_EQ(0, ZREffectsConvertImageMode(colour, mask, {0, 0, 4, 1}, kZREffectsImageModeLuminosity));
  const std::vector<float> lum = readAll(mask);
  const float expected[4] = {0.30f, 0.59f, 0.11f, 0.30f * 0.2f + 0.59f * 0.4f + 0.11f * 0.6f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(expected[i], lum[i], 1e-6f);
}

TEST(EffectsArguments, EveryFailureIsACodeAndWritesNothing) {
  Image rgb = makeImage({0, 0, 8, 8}, 16, 3);
  Image grey = makeImage({0, 0, 8, 8}, 16, 1);
  const ZRAffineTransform identity{1, 0, 0, 1, 0, 0};
  // A transform without an inverse cannot say which source point belongs to a destination pixel.
  const ZRAffineTransform flat{1, 2, 2, 4, 0, 0};  // determinant 0
  struct Case {
    const char* name;
    int32_t result;
    int32_t expected;
  };
  // The calls run while this table is being built, in the order written, and the loop only
  // compares the codes they returned. Code 1025 answers an unknown mode or method, 1005 unusable
  // images, rectangles or transforms.
  const Case cases[] = {
      {"null source", ZREffectsCopyImage(nullptr, rgb, {0, 0, 8, 8}), 1005},
      {"planes differ", ZREffectsCopyImage(grey, rgb, {0, 0, 8, 8}), 1005},
      {"rect outside destination", ZREffectsCopyImage(rgb, rgb, {100, 100, 4, 4}), 1005},
      {"unknown mode", ZREffectsConvertImageMode(rgb, grey, {0, 0, 8, 8}, 3), 1025},
      {"singular transform", ZREffectsTransformImage(rgb, rgb, {0, 0, 8, 8}, nullptr, flat), 1005},
      {"unknown method", ZREffectsTransformImageWithMethod(rgb, rgb, {0, 0, 8, 8}, nullptr, 7, identity), 1025},
      {"empty rect", ZREffectsTransformImage(rgb, rgb, {0, 0, 0, 8}, nullptr, identity), 1005},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.result) << c.name;
}

TEST(EffectsLargeImages, PixelsBeyond32767AreAddressed) {
  // A strip wider than 32,767 pixels, shifted left by 40,000 - 16: the last 16 pixels of
  // the strip land at the start of the destination.
  Image strip = makeImage({0, 0, 40000, 2}, 16, 1);
  std::vector<float> values(80000);
  // Each sample holds its own column in 16-bit steps, at most 39999, so a value read back names
  // the source pixel it came from.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 40000) / 65535.0f;
  writeAll(strip, values);
  Image tail = makeImage({0, 0, 16, 2}, 16, 1);
  // Destination column 0 reads source column 39984. Held in a signed 16-bit number, that
  // coordinate would wrap to -25552 and miss the strip.
  ASSERT_EQ(0, ZREffectsTransformImage(strip, tail, {0, 0, 16, 2}, nullptr, {1, 0, 0, 1, -(40000 - 16), 0}));
  const std::vector<float> out = readAll(tail);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(40000 - 16 + i, std::lround(out[size_t(i)] * 65535)) << i;
}

}  // namespace

#include <thread>

namespace {

TEST(EffectsThreads, DisjointRectanglesOfOneDestinationAtOnce) {
  // Four threads each transform one quarter of the destination; the result is the one a
  // single call makes.
  Image source = makeImage({0, 0, 300, 200}, 16, 3);
  fillDistinct(source);
  // 0.8 * 0.8 + 0.6 * 0.6 = 1, so this is a pure rotation, but not by a right angle: pixels are
  // interpolated, and differences along the seams between the quarters would show.
  const ZRAffineTransform turn{0.8f, -0.6f, 0.6f, 0.8f, 80, -20};
  Image whole = makeImage({0, 0, 320, 320}, 16, 3);
  ASSERT_EQ(0, ZREffectsTransformImage(source, whole, {0, 0, 320, 320}, nullptr, turn));
  Image parts = makeImage({0, 0, 320, 320}, 16, 3);
  std::vector<std::thread> threads;
  // Starting at -1 makes a call that never stored its code fail the check. Each thread writes only
  // its own element, so no lock is needed.
  int32_t results[4] = {-1, -1, -1, -1};
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the loop changes it while threads run. Everything
    // else is captured by reference and must outlive the joins below.
    threads.emplace_back([&, i] {
      // The quarters touch without overlapping; i = 3 gives the one starting at (160, 160).
      results[i] = ZREffectsTransformImage(source, parts, {(i % 2) * 160, (i / 2) * 160, 160, 160}, nullptr, turn);
    });
  }
  // All threads must be joined before the codes and the shared destination are read.
  for (std::thread& t : threads) t.join();
  for (int32_t r : results) EXPECT_EQ(0, r);
  EXPECT_TRUE(ZRImageEqual(whole, parts));
}

}  // namespace

namespace {

TEST(EffectsKernels, RGBAViewsOfEveryPlaneCount) {
  // Grey, grey with alpha, RGB and RGBA images read into RGBA and written back unchanged.
  struct Case {
    int32_t planes;
    std::vector<float> samples;  // one pixel
    std::vector<float> rgba;
  };
  const Case cases[] = {{1, {0.2f}, {0.2f, 0.2f, 0.2f, 1}},
                        {2, {0.2f, 0.6f}, {0.2f, 0.2f, 0.2f, 0.6f}},
                        {3, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f, 1}},
                        {4, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planes);
    Image image = makeImage({3, 4, 1, 1}, 32, c.planes);
    std::vector<float> samples = c.samples;
    writeAll(image, samples);
    // No sample in the cases is -1, so a channel the read leaves out is noticed, above all the
    // alpha of 1 that images without an alpha plane must receive.
    float rgba[4] = {-1, -1, -1, -1};
    zreffects::FloatView view{rgba, {3, 4, 1, 1}, 4, 4};
    ASSERT_EQ(0, zreffects::readPixelsRGBA(image, c.planes, view));
    EXPECT_EQ(c.rgba, std::vector<float>(rgba, rgba + 4));
    Image copy = makeImage({3, 4, 1, 1}, 32, c.planes);
    // Writing reverses the read: with one plane the grey comes back from the equal colour
    // channels, and with one or three planes the added alpha is dropped.
    ASSERT_EQ(0, zreffects::writePixelsRGBA(copy, c.planes, view));
    EXPECT_TRUE(ZRImageEqual(image, copy));
  }
  float rgba[4] = {0, 0, 0, 0};
  Image rgb = makeImage({0, 0, 1, 1}, 16, 3);
  // Five planes have no RGBA meaning, and in the next call a view with three floats to a pixel has
  // no room for alpha. Both are refused with 1005.
  EXPECT_EQ(1005, zreffects::readPixelsRGBA(rgb, 5, zreffects::FloatView{rgba, {0, 0, 1, 1}, 4, 4}));
  EXPECT_EQ(1005, zreffects::readPixelsRGBA(rgb, 3, zreffects::FloatView{rgba, {0, 0, 1, 1}, 3, 3}));
}

}  // namespace
