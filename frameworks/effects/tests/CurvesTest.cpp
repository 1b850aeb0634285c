// Curve tables: resampling by hand, concatenation order, and lookups that can never read
// outside a table (float inputs past the ends or not numbers).
#include <ZREffects/ZREffectsCurves.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(EffectsCurves, ResizeInterpolatesBetweenEntries) {
  // Three entries stand for inputs 0, 0.5 and 1; five outputs fall on 0, .25, .5, .75, 1.
  const float in[3] = {0.0f, 0.8f, 1.0f};
  float out[5] = {};
  ASSERT_EQ(0, ZREffectsResizeCurve(3, in, 5, out));
  const float expected[5] = {0.0f, 0.4f, 0.8f, 0.9f, 1.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(expected[i], out[i], 1e-6f) << i;

  // In place, with a shrinking count, reads the original entries.
  float same[5] = {0.0f, 0.1f, 0.2f, 0.3f, 1.0f};
  ASSERT_EQ(0, ZREffectsResizeCurve(5, same, 3, same));
  EXPECT_NEAR(0.0f, same[0], 1e-6f);
  EXPECT_NEAR(0.2f, same[1], 1e-6f);
  EXPECT_NEAR(1.0f, same[2], 1e-6f);
}

TEST(EffectsCurves, ConcatAppliesTheFirstTableFirst) {
  std::vector<float> identity(256), inversion(256), lift(256);
  for (int i = 0; i < 256; ++i) {
    const float x = i / 255.0f;
    identity[i] = x;
    inversion[i] = 1.0f - x;
    lift[i] = 0.5f + 0.5f * x;
  }
  std::vector<float> out(256);
  ASSERT_EQ(0, ZREffectsConcatCurves(256, identity.data(), inversion.data(), out.data()));
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(inversion[i], out[i], 1e-5f) << i;
  // lift then inversion: 1 - (0.5 + 0.5 x); inversion then lift: 0.5 + 0.5 (1 - x).
  ASSERT_EQ(0, ZREffectsConcatCurves(256, lift.data(), inversion.data(), out.data()));
  EXPECT_NEAR(0.5f, out[0], 1e-5f);
  EXPECT_NEAR(0.0f, out[255], 1e-5f);
  ASSERT_EQ(0, ZREffectsConcatCurves(256, inversion.data(), lift.data(), out.data()));
  EXPECT_NEAR(1.0f, out[0], 1e-5f);
  EXPECT_NEAR(0.5f, out[255], 1e-5f);
}

TEST(EffectsCurves, LookupsHoldTheInputToTheTable) {
  const float table[3] = {0.25f, 0.5f, 0.75f};
  const struct {
    float x;
    float expected;
  } cases[] = {
      {-3.0f, 0.25f},
      {std::numeric_limits<float>::quiet_NaN(), 0.25f},
      {0.25f, 0.375f},
      {1.0f, 0.75f},
      {7.0f, 0.75f},
      {std::numeric_limits<float>::infinity(), 0.75f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(c.expected, ZREffectsCurveLookup(3, table, c.x)) << c.x;
}

TEST(EffectsCurves, RefusesTablesTooSmallToInterpolate) {
  const float one[1] = {0.5f};
  float out[4] = {9, 9, 9, 9};
  EXPECT_EQ(1005, ZREffectsResizeCurve(1, one, 4, out));
  EXPECT_EQ(1005, ZREffectsResizeCurve(2, nullptr, 4, out));
  EXPECT_EQ(1005, ZREffectsConcatCurves(1, one, one, out));
  EXPECT_EQ(9.0f, out[0]);  // nothing written
}

}  // namespace
