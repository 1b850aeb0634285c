// Curve tables: resampling and joining by hand, the refusals, and look-ups that hold
// their index inside the table whatever the float.
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsColor.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(effects_curves, ResizeCurveInterpolatesBetweenTheGivenSteps) {
  // Three values at inputs 0, 0.5, 1: entry i of 256 lies at x = i / 255.
  const float three[3] = {0.0f, 0.8f, 1.0f};
  std::vector<float> table(256);
  ASSERT_EQ(0, ZREffectsResizeCurve(3, three, 256, table.data()));
  for (int i = 0; i < 256; ++i) {
    const double x = i / 255.0;
    const double expected = x <= 0.5 ? 0.8 * x / 0.5 : 0.8 + 0.2 * (x - 0.5) / 0.5;
    EXPECT_NEAR(expected, table[size_t(i)], 1e-6) << i;
  }
  // The 210 samples a curve of the panes gives: a straight line stays straight.
  std::vector<float> line(210);
  for (int i = 0; i < 210; ++i) line[size_t(i)] = float(i) / 209.0f;
  ASSERT_EQ(0, ZREffectsResizeCurve(210, line.data(), 256, table.data()));
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(i / 255.0, table[size_t(i)], 1e-6) << i;
  // In place.
  std::vector<float> inPlace(256, 0.0f);
  inPlace[0] = 1.0f, inPlace[1] = 0.0f;
  ASSERT_EQ(0, ZREffectsResizeCurve(2, inPlace.data(), 256, inPlace.data()));
  EXPECT_NEAR(1.0f, inPlace[0], 1e-6);
  EXPECT_NEAR(0.0f, inPlace[255], 1e-6);
  EXPECT_NEAR(1.0f - 128.0f / 255.0f, inPlace[128], 1e-6);
}

TEST(effects_curves, ConcatAppliesTheFirstCurveThenTheSecond) {
  std::vector<float> identity(256), inversion(256), square(256);
  for (int i = 0; i < 256; ++i) {
    const float x = float(i) / 255.0f;
    identity[size_t(i)] = x;
    inversion[size_t(i)] = 1.0f - x;
    square[size_t(i)] = x * x;
  }
  // Three rows, each its own pair: identity then inversion, inversion then identity,
  // inversion then square (the order matters: square(1 - x), not 1 - x^2).
  std::vector<float> first, second;
  for (const auto* row : {&identity, &inversion, &inversion}) first.insert(first.end(), row->begin(), row->end());
  for (const auto* row : {&inversion, &identity, &square}) second.insert(second.end(), row->begin(), row->end());
  std::vector<float> out(3 * 256);
  ASSERT_EQ(0, ZREffectsConcatCurves(3, first.data(), second.data(), out.data()));
  for (int i = 0; i < 256; ++i) {
    const double x = i / 255.0;
    EXPECT_NEAR(1 - x, out[size_t(i)], 1e-6) << i;
    EXPECT_NEAR(1 - x, out[256 + size_t(i)], 1e-6) << i;
    // Between table entries the square is linear: within one step's curvature.
    EXPECT_NEAR((1 - x) * (1 - x), out[512 + size_t(i)], 1e-5) << i;
  }
  // Written over its own first table.
  ASSERT_EQ(0, ZREffectsConcatCurves(1, inversion.data(), inversion.data(), inversion.data()));
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(i / 255.0, inversion[size_t(i)], 1e-6) << i;
}

TEST(effects_curves, TooFewEntriesOrMissingTablesAreRefused) {
  const float one[1] = {0.5f};
  float out[256] = {};
  struct Case {
    const char* name;
    int32_t count;
    const float* values;
    int32_t outCount;
    float* out;
  };
  const Case cases[] = {
      {"one entry", 1, one, 256, out},
      {"no entry", 0, one, 256, out},
      {"negative count", -5, one, 256, out},
      {"one entry out", 1, one, 1, out},
      {"null values", 3, nullptr, 256, out},
      {"null out", 1, one, 256, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    out[0] = 42.0f;
    EXPECT_EQ(kZRBadArgumentErr, ZREffectsResizeCurve(c.count, c.values, c.outCount, c.out));
    EXPECT_EQ(42.0f, out[0]);  // nothing written
  }
  float table[256] = {};
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsConcatCurves(0, table, table, out));
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsConcatCurves(1, nullptr, table, out));
  EXPECT_EQ(kZRBadArgumentErr, ZREffectsConcatCurves(1, table, table, nullptr));
}

TEST(effects_curves, LookupsHoldEveryFloatInsideTheTable) {
  // A table with sentinels around it: a read outside would return them.
  std::vector<float> guarded(2 + 256, 99.0f);
  float* table = guarded.data() + 1;
  for (int i = 0; i < 256; ++i) table[i] = 0.25f + 0.5f * float(i) / 255.0f;
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in, out;
  };
  const Case cases[] = {{-1.0f, 0.25f},  {-inf, 0.25f}, {std::nanf(""), 0.25f}, {-std::nanf(""), 0.25f},
                        {1.5f, 0.75f},   {inf, 0.75f},  {1e30f, 0.75f},        {0.5f, 0.5f},
                        {1.0f, 0.75f},   {0.0f, 0.25f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(c.out, zreffects::curveLookup(table, 256, c.in), 1e-6) << c.in;
  }
  // And through ConcatCurves, where the first table's values become indexes.
  std::vector<float> wild = {std::nanf(""), -3.0f, 7.0f, inf};
  wild.resize(256, 0.5f);
  std::vector<float> out(256);
  ASSERT_EQ(0, ZREffectsConcatCurves(1, wild.data(), table, out.data()));
  EXPECT_NEAR(0.25f, out[0], 1e-6);
  EXPECT_NEAR(0.25f, out[1], 1e-6);
  EXPECT_NEAR(0.75f, out[2], 1e-6);
  EXPECT_NEAR(0.75f, out[3], 1e-6);
}

}  // namespace
