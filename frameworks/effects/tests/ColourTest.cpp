// Colour functions: white-balance presets and the grey point measured neutral in Lab,
// refusals that write nothing, averages over clipped squares, colour-range components
// and reversed blend modes.
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsColor.h>
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;

// Lab (D50) of a working-space colour: gamma 2.2 off, ProPhoto primaries to XYZ.
void toLab(const float rgb[3], double lab[3]) {
  double lin[3];
  // Negative channels are cut to 0 first, because a negative base with a fractional exponent gives
  // NaN.
  for (int i = 0; i < 3; ++i) lin[i] = std::pow(std::max(0.0, double(rgb[i])), 2.2);
  const double X = 0.7976749 * lin[0] + 0.1351917 * lin[1] + 0.0313534 * lin[2];
  const double Y = 0.2880402 * lin[0] + 0.7118741 * lin[1] + 0.0000857 * lin[2];
  const double Z = 0.8252100 * lin[2];
  // The cube root and the straight part meet at the threshold: both give 24 / 116 there, so the
  // curve has no jump for dark colours.
  const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  // Dividing by the white point brings equal red, green and blue to a and b close to 0, which is
  // what the tests take as neutral.
  const double fx = f(X / 0.9642), fy = f(Y / 1.0), fz = f(Z / 0.8249);
  lab[0] = 116 * fy - 16, lab[1] = 500 * (fx - fy), lab[2] = 200 * (fy - fz);
}

// The colour after the white balance of (temperature, tint), as the filters apply it:
// gains in linear light.
void applyBalance(const float in[3], float temperature, float tint, float out[3]) {
  float gains[3];
  zreffects::whiteBalanceGains(temperature, tint, gains);
  // The gain belongs to linear light while the values are gamma encoded, so it is applied as its 1
  // / 2.2 power: (v * g^(1/2.2))^2.2 = v^2.2 * g. A gain of 2 multiplies the encoded value by
  // about 1.37.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(double(in[i]) * std::pow(double(gains[i]), 1 / 2.2));
}

// Closes the loop: asks for the temperature and tint of a tinted grey, applies the resulting gains
// to that same colour and measures in Lab that the cast is gone. Both halves must therefore agree
// on the sign and scale of the two values.
TEST(effects_colour, GreyPointAnswerNeutralisesTheCast) {
  const float casts[][3] = {{0.6f, 0.5f, 0.4f}, {0.4f, 0.5f, 0.6f}, {0.5f, 0.6f, 0.5f}, {0.35f, 0.3f, 0.3f}};
  for (const auto& cast : casts) {
    SCOPED_TRACE(testing::Message() << cast[0] << " " << cast[1] << " " << cast[2]);
    double before[3];
    toLab(cast, before);
    ASSERT_GT(std::hypot(before[1], before[2]), 5.0);  // a real cast
    // 99 lies outside the allowed range, so a call that succeeds without writing fails the limit
    // checks below.
    float temperature = 99, tint = 99;
    // The colour filter's own limits, given a, b, a, b.
    ASSERT_EQ(0, ZREffectsTemperatureAndTintForGrayWithRanges(cast[0], cast[1], cast[2], -4, 4, -4, 4, &temperature,
                                                              &tint));
    EXPECT_LE(std::fabs(temperature), 4.0f);
    EXPECT_LE(std::fabs(tint), 4.0f);
    float balanced[3];
    applyBalance(cast, temperature, tint, balanced);
    double lab[3];
    toLab(balanced, lab);
    EXPECT_LT(std::fabs(lab[1]), 0.5);
    EXPECT_LT(std::fabs(lab[2]), 0.5);
  }
  // A warm cast asks for a cooler rendering, a green one for magenta (positive tint takes
  // green away).
  float t = 0, n = 0;
  // Red above blue is the warm cast and needs a negative temperature. The next call, with green on
  // top, needs a positive tint.
  ASSERT_EQ(0, ZREffectsTemperatureAndTintForGrayWithRanges(0.6f, 0.5f, 0.4f, -4, 4, -4, 4, &t, &n));
  EXPECT_LT(t, 0.0f);
  ASSERT_EQ(0, ZREffectsTemperatureAndTintForGrayWithRanges(0.5f, 0.6f, 0.5f, -4, 4, -4, 4, &t, &n));
  EXPECT_GT(n, 0.0f);
  // The ranges bound the answer: a narrow range gives its edge.
  ASSERT_EQ(0, ZREffectsTemperatureAndTintForGrayWithRanges(0.6f, 0.5f, 0.4f, -1, 1, -0.1f, 0.1f, &t, &n));
  // The answer for this cast lies below -1, so the temperature must stop exactly at the edge of
  // the range.
  EXPECT_EQ(-1.0f, t);
}

TEST(effects_colour, GreyPointWithoutAnAnswerWritesNothing) {
  const float nan = std::nanf("");
  // Each colour has a channel at or below 0, at or above 1, or NaN.
  const float colours[][3] = {{0, 0, 0}, {1, 0, 1}, {0.5f, 0, 0.5f}, {1, 1, 1},
                              {0.5f, 0.5f, 1.0f}, {nan, 0.5f, 0.5f}, {-0.2f, 0.5f, 0.5f}};
  for (const auto& c : colours) {
    SCOPED_TRACE(testing::Message() << c[0] << " " << c[1] << " " << c[2]);
    // Both values are exact in binary, so the equality checks below can tell an untouched output
    // from a rewritten one.
    float temperature = 1.25f, tint = -0.75f;  // what the pane holds
    EXPECT_EQ(kZRNoResultErr,
              ZREffectsTemperatureAndTintForGrayWithRanges(c[0], c[1], c[2], -4, 4, -4, 4, &temperature, &tint));
    EXPECT_EQ(1.25f, temperature);
    EXPECT_EQ(-0.75f, tint);
  }
  float t = 0;
  // A missing output pointer is an argument error, a different code from a colour that has no
  // answer.
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsTemperatureAndTintForGrayWithRanges(0.5f, 0.5f, 0.5f, -4, 4, -4, 4, &t, nullptr));
}

TEST(effects_colour, WhiteBalancePresets) {
  struct Case {
    int32_t mode;
    int32_t temperatureSign;  // against daylight; 2: the values given stay
    int32_t tintSign;
  };
  // The rows give mode, temperature sign and tint sign. Modes 1 and 8 succeed but must leave the
  // caller's values alone, which is what the 2 stands for; modes 0 and 7 must write zeros over
  // them.
  const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 0, 1}, {3, 1, 1}, {4, 1, 1}, {5, -1, 0}, {6, -1, 1}, {7, 0, 0}, {8, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Neither start value is 0, so a preset that should write zeros but writes nothing is caught
    // by the sign checks.
    float temperature = 0.7f, tint = -0.3f;
    ASSERT_EQ(0, ZREffectsWhiteBalanceTemperatureAndTint(nullptr, c.mode, &temperature, &tint));
    if (c.temperatureSign == 2) {
      EXPECT_EQ(0.7f, temperature);
      EXPECT_EQ(-0.3f, tint);
      continue;
    }
    // The small dead zone lets a value that is zero but for rounding count as 0.
    const auto sign = [](float v) { return v > 1e-6f ? 1 : (v < -1e-6f ? -1 : 0); };
    EXPECT_EQ(c.temperatureSign, sign(temperature));
    EXPECT_EQ(c.tintSign, sign(tint));
    EXPECT_LE(std::fabs(temperature), 4.0f);  // inside the colour filter's range
  }
  // Shade is warmer than cloudy, tungsten cooler than fluorescent.
  float shade = 0, cloudy = 0, tungsten = 0, fluorescent = 0, unused = 0;
  // Signs alone cannot order presets on the same side of daylight, so these calls compare their
  // temperatures. The tint goes to a variable that is not looked at.
  ZREffectsWhiteBalanceTemperatureAndTint(nullptr, 4, &shade, &unused);
  ZREffectsWhiteBalanceTemperatureAndTint(nullptr, 3, &cloudy, &unused);
  ZREffectsWhiteBalanceTemperatureAndTint(nullptr, 5, &tungsten, &unused);
  ZREffectsWhiteBalanceTemperatureAndTint(nullptr, 6, &fluorescent, &unused);
  EXPECT_GT(shade, cloudy);
  EXPECT_LT(tungsten, fluorescent);
  // Modes just below and just above the valid 0 to 8, and one far away, are refused with the
  // outputs left as they were.
  for (int32_t mode : {-1, 9, 1000}) {
    float temperature = 0.7f, tint = -0.3f;
    EXPECT_EQ(kZRBadArgumentErr, ZREffectsWhiteBalanceTemperatureAndTint(nullptr, mode, &temperature, &tint));
    EXPECT_EQ(0.7f, temperature);
    EXPECT_EQ(-0.3f, tint);
  }
}

// Builds an image from packed samples that begin at the corner of bounds, not at 0, 0. The samples
// are copied because FloatView takes a writable pointer.
Image makeImage(ZRRect bounds, int32_t depth, int32_t planes, const std::vector<float>& pixels) {
  Image image;
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, planes >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray, 0,
                                        kZRImageDataSourceTiled, image.out()));
  std::vector<float> copy = pixels;
  zreffects::FloatView view{copy.data(), bounds, planes, int64_t{bounds.width} * planes};
  EXPECT_EQ(0, zreffects::writePixels(image, view));
  return image;
}

TEST(effects_colour, AverageOfAClippedSquare) {
  // 4 x 3 at (10, 20): red rises along x, green along y, blue constant.
  std::vector<float> px;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) px.insert(px.end(), {0.1f * float(x), 0.2f * float(y), 0.5f});
  Image image = makeImage({10, 20, 4, 3}, 32, 3, px);
  float rgba[4] = {}, weight = -1;
  // The 3 x 3 square at the top-left corner of the pressed pixel (10, 20): only (10 .. 11)
  // x (20 .. 21) lies inside.
  ASSERT_EQ(0, ZREffectsGetAvgColor(image, nullptr, {9, 19, 3, 3}, rgba, &weight));
  // The columns 10 and 11 hold red 0 and 0.1, mean 0.05; the rows 20 and 21 hold green 0 and 0.2,
  // mean 0.1. The image has no alpha plane, and alpha is expected as 1.
  EXPECT_NEAR(0.05f, rgba[0], 1e-6);
  EXPECT_NEAR(0.1f, rgba[1], 1e-6);
  EXPECT_NEAR(0.5f, rgba[2], 1e-6);
  EXPECT_NEAR(1.0f, rgba[3], 1e-6);
  // The weight refers to the clipped part, so four pixels out of four give 1, not 4 / 9 of the
  // square that was asked for.
  EXPECT_EQ(1.0f, weight);
  // Wholly outside: weight 0 and a code.
  weight = -1;
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsGetAvgColor(image, nullptr, {100, 100, 3, 3}, rgba, &weight));
  // Unlike the grey point, this function does write on failure: the weight must be 0 and not the
  // -1 set before the call.
  EXPECT_EQ(0.0f, weight);
  // A mask that counts only the right column; one that counts nothing.
  std::vector<float> right, none(12, 0.0f);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) right.push_back(x == 3 ? 1.0f : 0.0f);
  Image rightMask = makeImage({10, 20, 4, 3}, 8, 1, right);
  Image noneMask = makeImage({10, 20, 4, 3}, 8, 1, none);
  ASSERT_EQ(0, ZREffectsGetAvgColor(image, rightMask, {10, 20, 4, 3}, rgba, &weight));
  // Only the column with red 0.3 counts. Its green values 0, 0.2 and 0.4 average to 0.2, and 3 of
  // 12 pixels give a weight of 0.25.
  EXPECT_NEAR(0.3f, rgba[0], 1e-6);
  EXPECT_NEAR(0.2f, rgba[1], 1e-6);
  EXPECT_NEAR(0.25f, weight, 1e-6);
  weight = -1;
  // The rectangle is valid but the mask leaves nothing to average, so the code differs from that
  // of a rectangle outside the image.
  EXPECT_EQ(kZRNoResultErr, ZREffectsGetAvgColor(image, noneMask, {10, 20, 4, 3}, rgba, &weight));
  EXPECT_EQ(0.0f, weight);
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsGetAvgColor(nullptr, nullptr, {10, 20, 4, 3}, rgba, &weight));
}

int32_t largest(const float* components, int32_t n) {
  int32_t index = -1;
  float best = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (components[i] > best) best = components[i], index = i;
  }
  return best < 0.01f ? -1 : index;
}

TEST(effects_colour, ComponentsNameTheColourRange) {
  struct Case {
    const char* name;
    float rgba[4];
    int32_t six, nine;  // -1: no colour
  };
  // The two index columns differ because the nine ranges add orange, purple and skin: orange and
  // skin fall back to red, index 0, among the six, and purple to blue, index 4.
  const Case cases[] = {
      {"red", {1, 0, 0, 1}, 0, 0},          {"orange", {1, 0.5f, 0, 1}, 0, 1},
      {"yellow", {1, 1, 0, 1}, 1, 2},       {"green", {0, 1, 0, 1}, 2, 3},
      {"aqua", {0, 1, 1, 1}, 3, 4},         {"blue", {0, 0, 1, 1}, 4, 5},
      {"purple", {0.5f, 0, 1, 1}, 4, 6},    {"magenta", {1, 0, 1, 1}, 5, 7},
      {"skin", {0.85f, 0.65f, 0.52f, 1}, 0, 8},
      {"grey", {0.5f, 0.5f, 0.5f, 1}, -1, -1}, {"near grey", {0.502f, 0.5f, 0.5f, 1}, -1, -1},
      {"black", {0, 0, 0, 1}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float six[6], nine[9];
    ASSERT_EQ(0, ZREffectsGetColorComponents(c.rgba, 1.0f, six));
    ASSERT_EQ(0, ZREffectsGetColorComponentsForTuneColors(c.rgba, 1.0f, nine));
    EXPECT_EQ(c.six, largest(six, 6));
    EXPECT_EQ(c.nine, largest(nine, 9));
  }
  // Nothing sampled: a code, nothing written.
  float six[6] = {7, 7, 7, 7, 7, 7};
  // A valid colour with weight 0, so the refusal can only come from the weight. The 7 in the array
  // shows that the components are not touched.
  const float red[4] = {1, 0, 0, 1};
  EXPECT_EQ(kZRNoResultErr, ZREffectsGetColorComponents(red, 0.0f, six));
  EXPECT_EQ(7.0f, six[0]);
}

TEST(effects_colour, ReversedBlendModeGivesTheSameResultWithTheLayersExchanged) {
  using zreffects::fourCC;
  const int32_t modes[] = {fourCC("over"), fourCC("hLit"), fourCC("mul "), fourCC("scrn"), fourCC("dark"),
                           fourCC("lite"), fourCC("diff"), fourCC("smud"), fourCC("lddg")};
  // Pins one pair by name in both directions; the loop below checks the other modes by their
  // results alone.
  EXPECT_EQ(fourCC("hLit"), ZREffectsGetReverseBlendMode(fourCC("over")));
  EXPECT_EQ(fourCC("over"), ZREffectsGetReverseBlendMode(fourCC("hLit")));
  const float samples[] = {0.0f, 0.1f, 0.35f, 0.5f, 0.65f, 0.9f, 1.0f};
  for (int32_t mode : modes) {
    const int32_t reverse = ZREffectsGetReverseBlendMode(mode);
    // The reverse has to be a mode that blendRGB knows before its result means anything.
    ASSERT_TRUE(zreffects::isBlendMode(reverse));
    for (float a : samples) {
      for (float b : samples) {
        // The channels differ on purpose: a = 0.9 and b = 0.1 give base (0.9, 0.1, 0.5) and top
        // (0.1, 0.3, 0.9), so each layer is the brighter one in some channel. That makes an
        // exchange of the layers visible in modes that are not symmetric.
        const float base[3] = {a, b, 0.5f * (a + b)}, top[3] = {b, 0.3f, a};
        float one[3], other[3];
        zreffects::blendRGB(mode, base, top, one);
        zreffects::blendRGB(reverse, top, base, other);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(one[i], other[i], 1e-6) << mode << " " << a << " " << b;
      }
    }
  }
}

}  // namespace
