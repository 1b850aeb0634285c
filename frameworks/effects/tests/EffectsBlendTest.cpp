// Blending with opacities and masks, colour fills and composite finishing: the blend
// functions against a hand-checked table, coverage (opacity, alpha, masks, pictures that do
// not reach), dissolve's tile independence and the argument checks.
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;

// Left at kZRColorSpaceNone, the space follows from the planes that remain once alpha is taken
// off: 2 planes with transparency leave 1 and give grey, 4 with transparency leave 3 and give RGB.
// Four planes without transparency would also become RGB, so a CMYK picture has to name its space.
// A failed creation is recorded and the holder still returned, since ASSERT cannot be used in a
// function with a return value.
Image makeImage(ZRRect bounds, int32_t depth, int32_t planes, int32_t transparency = 0,
                ZRColorSpaceType space = kZRColorSpaceNone) {
  if (space == kZRColorSpaceNone) space = planes - (transparency ? 1 : 0) >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray;
  Image image;
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, space, transparency, kZRImageDataSourceTiled,
                                        image.out()));
  return image;
}

// The samples come back interleaved and tightly packed, row by row from the top left of the
// bounds: plane p of pixel i is at i * planes + p, wherever the picture's origin lies. The last
// field of the view is the row step, counted in floats.
std::vector<float> readAll(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(bounds) * planes));
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  EXPECT_EQ(0, zreffects::readPixels(image, view));
  return pixels;
}

// The vector is taken by value so that a test can pass a braced list and the view still gets a
// pointer it may write through. It must hold width * height * planes samples; the length is not
// checked here. A failing ASSERT leaves only this helper, and the calling test goes on.
void writeAll(__ZRImage* image, std::vector<float> pixels) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  zreffects::FloatView view{pixels.data(), bounds, planes, int64_t{bounds.width} * planes};
  ASSERT_EQ(0, zreffects::writePixels(image, view));
}

// The pixel needs exactly one value for each plane of the image, alpha included: with fewer or
// more, the buffer no longer matches the view that writeAll lays over it.
void fill(__ZRImage* image, std::vector<float> pixel) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<float> pixels;
  for (int64_t i = 0; i < zreffects::pixelCount(bounds); ++i) pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  writeAll(image, pixels);
}

// The first character goes into the highest byte, so "norm" becomes 0x6E6F726D. Going through
// uint8_t first keeps a negative char from spreading its sign over the higher bytes. The text
// needs four characters, so the space at the end of "mul " is part of the key.
ZRBlendMode key(const char* text) {
  return static_cast<ZRBlendMode>((uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
                                  (uint32_t(uint8_t(text[2])) << 8) | uint8_t(text[3]));
}

using RGB = std::array<float, 3>;

// Three lower / upper pairs, laid out over the 3 x 3 fixture by column. The third pair
// tells hue and colour apart (the first two clip to the same colour in both).
const RGB kLower[3] = {{0.2f, 0.8f, 0.5f}, {0.9f, 0.1f, 0.4f}, {0.4f, 0.5f, 0.6f}};
// In the third pair the lower colour spans 0.6 - 0.4 = 0.2 and the upper 0.7 - 0.2 = 0.5. Hue
// keeps the lower span (0.5974 down to 0.3974), colour takes the upper one (0.772 down to 0.272),
// and neither result needs clipping.
const RGB kUpper[3] = {{0.6f, 0.25f, 1.0f}, {0.3f, 0.7f, 0.0f}, {0.7f, 0.3f, 0.2f}};

// With both pictures opaque, both opacities 1 and no masks, nothing of the coverage arithmetic
// remains, and each output pixel is the bare blend function of its two inputs.
TEST(EffectsBlend, EveryModeGivesItsBlendFunctionOnOpaquePictures) {
  struct Row {
    const char* mode;
    // One colour for each column of the fixture. In "mul " the first value is 0.2 * 0.6 = 0.12; in
    // "idiv" the second colour starts with 1 - (1 - 0.9) / 0.3 = 0.666667. The "dkCl" and "lgCl"
    // rows choose a whole pixel by luminosity: in the second pair the lower has 0.373 and the
    // upper 0.503, so "dkCl" keeps all three lower values.
    RGB expected[3];
  };
  // Worked out by hand from the usual definitions of the modes (lower cb, upper cs).
  const Row rows[] = {
      {"norm", {{0.600000f, 0.250000f, 1.000000f}, {0.300000f, 0.700000f, 0.000000f}, {0.700000f, 0.300000f, 0.200000f}}},
      {"dark", {{0.200000f, 0.250000f, 0.500000f}, {0.300000f, 0.100000f, 0.000000f}, {0.400000f, 0.300000f, 0.200000f}}},
      {"mul ", {{0.120000f, 0.200000f, 0.500000f}, {0.270000f, 0.070000f, 0.000000f}, {0.280000f, 0.150000f, 0.120000f}}},
      {"idiv", {{0.000000f, 0.200000f, 0.500000f}, {0.666667f, 0.000000f, 0.000000f}, {0.142857f, 0.000000f, 0.000000f}}},
      {"lbrn", {{0.000000f, 0.050000f, 0.500000f}, {0.200000f, 0.000000f, 0.000000f}, {0.100000f, 0.000000f, 0.000000f}}},
      {"dkCl", {{0.600000f, 0.250000f, 1.000000f}, {0.900000f, 0.100000f, 0.400000f}, {0.700000f, 0.300000f, 0.200000f}}},
      {"lite", {{0.600000f, 0.800000f, 1.000000f}, {0.900000f, 0.700000f, 0.400000f}, {0.700000f, 0.500000f, 0.600000f}}},
      {"scrn", {{0.680000f, 0.850000f, 1.000000f}, {0.930000f, 0.730000f, 0.400000f}, {0.820000f, 0.650000f, 0.680000f}}},
      {"div ", {{0.500000f, 1.000000f, 1.000000f}, {1.000000f, 0.333333f, 0.400000f}, {1.000000f, 0.714286f, 0.750000f}}},
      {"lddg", {{0.800000f, 1.000000f, 1.000000f}, {1.000000f, 0.800000f, 0.400000f}, {1.000000f, 0.800000f, 0.800000f}}},
      {"lgCl", {{0.200000f, 0.800000f, 0.500000f}, {0.300000f, 0.700000f, 0.000000f}, {0.400000f, 0.500000f, 0.600000f}}},
      {"over", {{0.240000f, 0.700000f, 1.000000f}, {0.860000f, 0.140000f, 0.000000f}, {0.560000f, 0.300000f, 0.360000f}}},
      {"sLit", {{0.249600f, 0.720000f, 0.707107f}, {0.864000f, 0.178400f, 0.160000f}, {0.492982f, 0.400000f, 0.456000f}}},
      {"hLit", {{0.360000f, 0.400000f, 1.000000f}, {0.540000f, 0.460000f, 0.000000f}, {0.640000f, 0.300000f, 0.240000f}}},
      {"vLit", {{0.250000f, 0.600000f, 1.000000f}, {0.833333f, 0.166667f, 0.000000f}, {0.666667f, 0.166667f, 0.000000f}}},
      {"lLit", {{0.400000f, 0.300000f, 1.000000f}, {0.500000f, 0.500000f, 0.000000f}, {0.800000f, 0.100000f, 0.000000f}}},
      {"pLit", {{0.200000f, 0.500000f, 1.000000f}, {0.600000f, 0.400000f, 0.000000f}, {0.400000f, 0.500000f, 0.400000f}}},
      {"hMix", {{0.000000f, 1.000000f, 1.000000f}, {1.000000f, 0.000000f, 0.000000f}, {1.000000f, 0.000000f, 0.000000f}}},
      {"diff", {{0.400000f, 0.550000f, 0.500000f}, {0.600000f, 0.600000f, 0.400000f}, {0.300000f, 0.200000f, 0.400000f}}},
      {"smud", {{0.560000f, 0.650000f, 0.500000f}, {0.660000f, 0.660000f, 0.400000f}, {0.540000f, 0.500000f, 0.560000f}}},
      {"fsub", {{0.000000f, 0.550000f, 0.000000f}, {0.600000f, 0.000000f, 0.400000f}, {0.000000f, 0.200000f, 0.400000f}}},
      {"fdiv", {{0.333333f, 1.000000f, 0.500000f}, {1.000000f, 0.142857f, 1.000000f}, {0.571429f, 1.000000f, 1.000000f}}},
      {"hue ", {{0.706311f, 0.449333f, 1.000000f}, {0.222465f, 0.519085f, 0.000000f}, {0.597400f, 0.437400f, 0.397400f}}},
      {"sat ", {{0.103250f, 0.853250f, 0.478250f}, {0.834125f, 0.134125f, 0.396625f}, {0.278500f, 0.528500f, 0.778500f}}},
      {"colr", {{0.706311f, 0.449333f, 1.000000f}, {0.222465f, 0.519085f, 0.000000f}, {0.772000f, 0.372000f, 0.272000f}}},
      {"lum ", {{0.050500f, 0.650500f, 0.350500f}, {1.000000f, 0.245541f, 0.528463f}, {0.328000f, 0.428000f, 0.528000f}}},
      // Another spelling, the group pass-through, and dissolve at full coverage.
      {"llit", {{0.4f, 0.3f, 1.0f}, {0.5f, 0.5f, 0.0f}, {0.8f, 0.1f, 0.0f}}},
      {"pass", {kUpper[0], kUpper[1], kUpper[2]}},
      {"diss", {kUpper[0], kUpper[1], kUpper[2]}},
  };
  // The origin is away from 0, so code that confuses image coordinates with buffer offsets shows
  // up.
  const ZRRect bounds{10, 20, 3, 3};
  Image lower = makeImage(bounds, 32, 3), upper = makeImage(bounds, 32, 3);
  std::vector<float> lowerPixels, upperPixels;
  // The picture is three pixels wide, so i % 3 is the column and every row repeats the same three
  // pairs.
  for (int i = 0; i < 9; ++i) {
    lowerPixels.insert(lowerPixels.end(), kLower[i % 3].begin(), kLower[i % 3].end());
    upperPixels.insert(upperPixels.end(), kUpper[i % 3].begin(), kUpper[i % 3].end());
  }
  writeAll(lower.get(), lowerPixels);
  writeAll(upper.get(), upperPixels);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    // A fresh destination for each mode, so that a mode which writes nothing cannot pass on the
    // pixels of the mode before it.
    Image out = makeImage(bounds, 32, 3);
    // The upper picture and its mask come first, then the lower and its mask. The two opacities
    // follow the same order.
    ASSERT_EQ(0, ZREffectsBlendImagesWithOpacitiesAndMasks(upper.get(), nullptr, lower.get(), nullptr, out.get(),
                                                           key(row.mode), 1.0f, 1.0f, bounds));
    // The comparison allows 2e-5 because the table holds six decimals and the blend works in
    // floats.
    const std::vector<float> result = readAll(out.get());
    for (int i = 0; i < 9; ++i)
      for (int p = 0; p < 3; ++p)
        EXPECT_NEAR(row.expected[i % 3][p], result[size_t(i * 3 + p)], 2e-5) << "pixel " << i << " plane " << p;
  }
}

// The upper picture covers a pixel by alpha * opacity * mask, here called s, and the lower by b.
// The result has alpha s + b * (1 - s), and its grey is the mean of both greys weighted by s and b
// * (1 - s). For "alpha times opacity" s = 0.5 * 0.5 = 0.25 and b = 1, so the grey is 0.25 * 0.8 +
// 0.75 * 0.2 = 0.35 and the alpha 1.
TEST(EffectsBlend, CoverageComesFromAlphaOpacityAndMasksAndMissingPixelsAreTransparent) {
  // Grey and alpha pictures, 2 x 1: the lower picture only covers x 0, the upper x 0 .. 1.
  struct Case {
    const char* name;
    // opacity0 belongs to the upper picture and opacity1 to the lower one.
    float upperAlpha, opacity0, maskValue, opacity1;
    bool withMask;
    // Expected grey and alpha at x 0 (both pictures) and x 1 (upper only).
    float grey0, alpha0, grey1, alpha1;
  };
  const float up = 0.8f, low = 0.2f;
  // At x 1 the lower coverage is 0, so the grey stays that of the upper picture however thin it
  // is, and only the alpha carries the coverage: 0.8 with 0.25, not 0.2. In the last case the grey
  // at x 0 is (0.4 + 0.05) / 0.75 = 0.6.
  const Case cases[] = {
      {"opaque upper hides lower", 1.0f, 1.0f, 0, 1.0f, false, up, 1.0f, up, 1.0f},
      {"half opacity mixes", 1.0f, 0.5f, 0, 1.0f, false, 0.5f, 1.0f, up, 0.5f},
      {"alpha times opacity", 0.5f, 0.5f, 0, 1.0f, false, 0.35f, 1.0f, up, 0.25f},
      {"mask hides the upper", 1.0f, 1.0f, 0.0f, 1.0f, true, low, 1.0f, 0.0f, 0.0f},
      {"quarter mask", 1.0f, 1.0f, 0.25f, 1.0f, true, 0.35f, 1.0f, up, 0.25f},
      // A half-covered lower under a half-covered upper: a = 0.5 + 0.5 * 0.5.
      {"lower opacity counts", 1.0f, 0.5f, 0, 0.5f, false, (0.5f * up + 0.25f * low) / 0.75f, 0.75f, up, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lower picture has no alpha plane and so counts as opaque wherever it has pixels.
    Image upper = makeImage({0, 0, 2, 1}, 32, 2, 1), lower = makeImage({0, 0, 1, 1}, 32, 1);
    fill(upper.get(), {up, c.upperAlpha});
    fill(lower.get(), {low});
    // Eight bits cannot hold 0.25: the nearest step is 64 / 255, about 0.251. The wider tolerances
    // below for the grey at x 0 and the alpha at x 1 make room for that.
    Image mask = makeImage({0, 0, 2, 1}, 8, 1);
    fill(mask.get(), {c.maskValue});
    Image out = makeImage({0, 0, 2, 1}, 32, 2, 1);
    ASSERT_EQ(0, ZREffectsBlendImagesWithOpacitiesAndMasks(upper.get(), c.withMask ? mask.get() : nullptr, lower.get(),
                                                           nullptr, out.get(), key("norm"), c.opacity0, c.opacity1,
                                                           {0, 0, 2, 1}));
    const std::vector<float> result = readAll(out.get());
    EXPECT_NEAR(c.grey0, result[0], 3e-3);
    EXPECT_NEAR(c.alpha0, result[1], 1e-5);
    // A pixel with alpha 0 has no meaningful colour, so its grey is left uncompared. That happens
    // at x 1 when the mask hides the upper picture.
    if (c.alpha1 > 0) {
      EXPECT_NEAR(c.grey1, result[2], 1e-5);
    }
    EXPECT_NEAR(c.alpha1, result[3], 2e-3);
  }
}

TEST(EffectsBlend, DestinationWithoutAlphaTakesTheColourOverBlackAndPicturesKeepTheirPlaces) {
  // Upper at (2, 0) of a 4 x 1 destination at 50 %: x 0 .. 1 empty, x 2 .. 3 half grey.
  Image upper = makeImage({2, 0, 2, 1}, 8, 3), out = makeImage({0, 0, 4, 1}, 8, 3);
  fill(upper.get(), {1.0f, 1.0f, 1.0f});
  // Starting from 0.3 shows that the empty pixels are really written: the 0 expected at x 0 cannot
  // be left over from before the call.
  fill(out.get(), {0.3f, 0.3f, 0.3f});
  ASSERT_EQ(0, ZREffectsBlendImagesWithOpacitiesAndMasks(upper.get(), nullptr, nullptr, nullptr, out.get(), key("norm"),
                                                         0.5f, 1.0f, {0, 0, 4, 1}));
  const std::vector<float> result = readAll(out.get());
  EXPECT_FLOAT_EQ(0.0f, result[0]);
  // Half of white over black is 127.5 of 255, stored as 128. With three planes, index 6 is the
  // first sample of x 2 and index 9 that of x 3.
  EXPECT_NEAR(128.0f / 255.0f, result[6], 1e-6);
  EXPECT_NEAR(128.0f / 255.0f, result[9], 1e-6);
}

TEST(EffectsBlend, DissolveShowsWholePixelsAndTilesAgree) {
  const ZRRect bounds{0, 0, 64, 64};
  Image upper = makeImage(bounds, 8, 1), lower = makeImage(bounds, 8, 1);
  fill(upper.get(), {1.0f});
  fill(lower.get(), {0.0f});
  Image whole = makeImage(bounds, 8, 1), tiled = makeImage(bounds, 8, 1);
  ASSERT_EQ(0, ZREffectsBlendImagesWithOpacitiesAndMasks(upper.get(), nullptr, lower.get(), nullptr, whole.get(),
                                                         key("diss"), 0.5f, 1.0f, bounds));
  // Three unequal parts cover the 64 x 64 square once: 17 + 47 columns, and 30 + 34 rows on the
  // right. A pattern started afresh at the corner of each rectangle would differ from the whole
  // picture.
  for (ZRRect part : {ZRRect{0, 0, 17, 64}, ZRRect{17, 0, 47, 30}, ZRRect{17, 30, 47, 34}})
    ASSERT_EQ(0, ZREffectsBlendImagesWithOpacitiesAndMasks(upper.get(), nullptr, lower.get(), nullptr, tiled.get(),
                                                           key("diss"), 0.5f, 1.0f, part));
  const std::vector<float> a = readAll(whole.get()), b = readAll(tiled.get());
  EXPECT_EQ(a, b);
  int shown = 0;
  for (float v : a) {
    // At half opacity a mixing mode would give a middle grey everywhere. Dissolve has to choose
    // one picture for each pixel, so only the 1 of the upper and the 0 of the lower may appear.
    ASSERT_TRUE(v == 0.0f || v == 1.0f) << v;
    shown += v == 1.0f;
  }
  // About half of 4096 pixels: far from none and far from all.
  EXPECT_GT(shown, 1600);
  // The expected count is 4096 * 0.5 = 2048. The limits are wide because the pattern need not hit
  // the half exactly.
  EXPECT_LT(shown, 2500);
}

TEST(EffectsBlend, RefusesWhatItCannotDo) {
  const ZRRect bounds{0, 0, 2, 2};
  Image rgb = makeImage(bounds, 8, 3), grey = makeImage(bounds, 8, 1);
  Image cmyk = makeImage(bounds, 8, 4, 0, kZRColorSpaceCMYK);
  struct Case {
    const char* name;
    __ZRImage* source;
    __ZRImage* destination;
    const char* mode;
    ZRRect rect;
    int32_t expected;
  };
  // Code 1025 stands for a mode that is unknown or does not fit the colour space, 1005 for
  // pictures and rectangles that do not go together. Hue needs red, green and blue, while multiply
  // works plane by plane, so CMYK is refused for the one and accepted for the other.
  const Case cases[] = {
      {"unknown mode", rgb.get(), rgb.get(), "xxxx", bounds, 1025},
      {"colour counts differ", grey.get(), rgb.get(), "norm", bounds, 1005},
      {"hue of CMYK", cmyk.get(), cmyk.get(), "hue ", bounds, 1025},
      {"rectangle outside", rgb.get(), rgb.get(), "norm", {10, 10, 2, 2}, 1005},
      {"no destination", rgb.get(), nullptr, "norm", bounds, 1005},
      {"CMYK separable is fine", cmyk.get(), cmyk.get(), "mul ", bounds, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image out;
    EXPECT_EQ(c.expected, ZREffectsBlendImagesWithOpacitiesAndMasks(c.source, nullptr, nullptr, nullptr, c.destination,
                                                                    key(c.mode), 1.0f, 1.0f, c.rect));
  }
  // The query has to agree with the blend call: "lLit" has a row in the table of modes above, and
  // "xxxx" is refused with 1025.
  EXPECT_TRUE(ZREffectsIsBlendModeSupported(key("lLit")));
  EXPECT_FALSE(ZREffectsIsBlendModeSupported(key("xxxx")));
}

TEST(EffectsFill, FillsTheClippedRectangleByTheImageLayout) {
  const float color[4] = {1.0f, 0.5f, 0.0f, 0.25f};
  struct Case {
    const char* name;
    int32_t planes, transparency;
    std::vector<float> expected;  // the filled pixel
  };
  // The colour is always given as red, green, blue and alpha, and the image takes what its planes
  // can hold. An image without transparency ignores the fourth value; a grey one gets 0.30 * 1 +
  // 0.59 * 0.5 + 0.11 * 0 = 0.595.
  const Case cases[] = {
      {"RGB", 3, 0, {1.0f, 0.5f, 0.0f}},
      {"RGB with alpha", 4, 1, {1.0f, 0.5f, 0.0f, 0.25f}},
      {"grey takes the luminosity", 1, 0, {0.30f + 0.295f}},
      {"grey with alpha", 2, 1, {0.30f + 0.295f, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = makeImage({0, 0, 3, 1}, 32, c.planes, c.transparency);
    fill(image.get(), std::vector<float>(size_t(c.planes), 0.0f));
    // The rectangle reaches above, below and to the right of the 3 x 1 image. Only x 1 and x 2 of
    // row 0 remain after clipping, so pixel 0 must keep its zeros.
    ASSERT_EQ(0, ZREffectsFillColor(image.get(), {1, -5, 10, 10}, color));
    const std::vector<float> result = readAll(image.get());
    for (int32_t p = 0; p < c.planes; ++p) {
      EXPECT_FLOAT_EQ(0.0f, result[size_t(p)]);
      EXPECT_NEAR(c.expected[size_t(p)], result[size_t(c.planes + p)], 1e-6);
      EXPECT_NEAR(c.expected[size_t(p)], result[size_t(2 * c.planes + p)], 1e-6);
    }
  }
  Image cmyk = makeImage({0, 0, 1, 1}, 8, 4, 0, kZRColorSpaceCMYK);
  EXPECT_EQ(1025, ZREffectsFillColor(cmyk.get(), {0, 0, 1, 1}, color));
}

TEST(EffectsComposite, ClearsWhatNoLayerReachesAndMattesAlphaOverWhite) {
  Image image = makeImage({0, 0, 3, 1}, 32, 2, 1);
  // Pairs of grey and alpha for three pixels. The first is half covered and becomes 0.5 * 0.5 + (1
  // - 0.5) = 0.75 over white with its alpha kept; the second is opaque and stays as it is; the
  // third lies outside the rectangle passed below and loses both grey and alpha.
  writeAll(image.get(), {0.5f, 0.5f, 0.2f, 1.0f, 0.7f, 0.4f});
  ASSERT_EQ(0, ZREffectsMakeCompositeImage(image.get(), {0, 0, 2, 1}));
  const std::vector<float> result = readAll(image.get());
  const std::vector<float> expected = {0.5f * 0.5f + 0.5f, 0.5f, 0.2f, 1.0f, 0.0f, 0.0f};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(expected[i], result[i], 1e-6) << i;
}

}  // namespace
