#include "ZRGeometry.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// ---- Layout: the records travel as raw bytes, so field order is part of the interface ----

TEST(GeometryLayout, FieldsAreStoredInDeclaredOrderWithoutPadding) {
  int32_t ints[4];
  const ZRRect rect = ZRRectMake(1, 2, 3, 4);
  std::memcpy(ints, &rect, sizeof rect);
  EXPECT_EQ((std::vector<int32_t>{ints, ints + 4}), (std::vector<int32_t>{1, 2, 3, 4}));

  float floats[7];
  const ZRRectF rectF = ZRRectFMake(1.5f, 2.5f, 3.5f, 4.5f);
  std::memcpy(floats, &rectF, sizeof rectF);
  EXPECT_EQ((std::vector<float>{floats, floats + 4}), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));

  const ZROrientation orientation{1, 2, 3, 4, 5, 6, 7};  // offset, scale, centre, angle
  std::memcpy(floats, &orientation, sizeof orientation);
  EXPECT_EQ((std::vector<float>{floats, floats + 7}), (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));

  const ZRVec4 v4 = ZRVec4Make(9, 8, 7, 6);
  std::memcpy(ints, &v4, sizeof v4);
  EXPECT_EQ((std::vector<int32_t>{ints, ints + 4}), (std::vector<int32_t>{9, 8, 7, 6}));
  const ZRVec3F v3 = ZRVec3FMake(0.25f, 0.5f, 0.75f);
  EXPECT_EQ(v3.x, 0.25f);
  EXPECT_EQ(v3.z, 0.75f);
}

// ---- Edges and corners ----

struct MaxCase {
  ZRRect rect;
  int32_t maxX;
  int32_t maxY;
};

TEST(GeometryEdges, IntegerMaxIsTheLastPixelAndWrapsAround) {
  const MaxCase cases[] = {
      {{5, 0, 10, 1}, 14, 0},
      {{0, 0, 0, 0}, -1, -1},
      {{3, 4, -2, -5}, 0, -2},
      // The last column of a rectangle reaching past INT32_MAX wraps to the negative side.
      {{kIntMax, kIntMax, 2, 3}, kIntMin, kIntMin + 1},
      {{kIntMin, kIntMin, 0, -1}, kIntMax, kIntMax - 1},
  };
  for (const MaxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect);
    EXPECT_EQ(ZRRectGetMaxX(c.rect), c.maxX);
    EXPECT_EQ(ZRRectGetMaxY(c.rect), c.maxY);
    EXPECT_EQ(ZRRectGetMinX(c.rect), c.rect.x);
    EXPECT_EQ(ZRRectGetMinY(c.rect), c.rect.y);
  }
}

TEST(GeometryEdges, FloatMaxIsTheExclusiveEdgeAndCornersFollowIt) {
  const ZRRectF r = ZRRectFMake(5, 0, 10, 1);
  EXPECT_EQ(ZRRectFGetMaxX(r), 15.0f);
  EXPECT_EQ(ZRRectFRight(r), 15.0f);
  EXPECT_EQ(ZRRectFGetMaxY(r), 1.0f);
  EXPECT_EQ(ZRRectFBottom(r), 1.0f);

  const ZRRectF q = ZRRectFMake(1, 2, 3, 4);
  EXPECT_EQ(ZRRectFGetMinX(q), 1.0f);
  EXPECT_EQ(ZRRectFLeft(q), 1.0f);
  EXPECT_EQ(ZRRectFGetMinY(q), 2.0f);
  EXPECT_EQ(ZRRectFTop(q), 2.0f);
  EXPECT_EQ(ZRRectFTopLeft(q), ZRPointFMake(1, 2));
  EXPECT_EQ(ZRRectFTopRight(q), ZRPointFMake(4, 2));
  EXPECT_EQ(ZRRectFBottomRight(q), ZRPointFMake(4, 6));
  EXPECT_EQ(ZRRectFBottomLeft(q), ZRPointFMake(1, 6));
  EXPECT_EQ(ZRRectFCenter(q), ZRPointFMake(2.5f, 4.0f));
}

TEST(GeometryEdges, IntegerCentreRoundsHalvesUpAndTruncatesNegatives) {
  const struct {
    ZRRect rect;
    ZRPoint centre;
  } cases[] = {
      {{0, 0, 5, 5}, {3, 3}},
      {{0, 0, 4, 4}, {2, 2}},
      {{10, 20, 3, 1}, {12, 21}},
      // -2.5 + 0.5 truncates to -2; -0.5 + 0.5 is 0.
      {{0, 0, -5, -1}, {-2, 0}},
      {{-10, -10, 1, 2}, {-9, -9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect);
    EXPECT_EQ(ZRRectGetCenter(c.rect), c.centre);
  }
}

// ---- Tests ----

TEST(GeometryTests, EmptinessDiffersBetweenIntegerAndFloatRectangles) {
  const struct {
    ZRRect rect;
    bool empty;
  } intCases[] = {
      {{0, 0, 0, 5}, true},  {{0, 0, 5, 0}, true},   {{7, 7, 0, 0}, true},
      {{0, 0, -3, 5}, false}, {{0, 0, 1, 1}, false}, {{0, 0, 5, -1}, false},
  };
  for (const auto& c : intCases) {
    SCOPED_TRACE(testing::Message() << c.rect);
    EXPECT_EQ(ZRRectEmpty(c.rect), c.empty);
  }

  const struct {
    ZRRectF rect;
    bool empty;
  } floatCases[] = {
      {{0, 0, -3, 5}, true},
      {{0, 0, 0.00001f, 5}, true},
      {{0, 0, 5, 0.00001f}, true},
      {{0, 0, 0, 0}, true},
      {{0, 0, 0.00002f, 5}, false},
      {{0, 0, 1, 1}, false},
  };
  for (const auto& c : floatCases) {
    SCOPED_TRACE(testing::Message() << c.rect);
    EXPECT_EQ(ZRRectFEmpty(c.rect), c.empty);
  }
}

TEST(GeometryTests, EqualityTolerances) {
  const ZRRectF base = ZRRectFMake(0, 0, 10, 10);
  EXPECT_TRUE(ZRRectFEqual(base, ZRRectFMake(0.0009f, 0, 10, 10)));
  EXPECT_TRUE(ZRRectFEqual(base, ZRRectFMake(0, 0, 10, 9.9991f)));
  EXPECT_FALSE(ZRRectFEqual(base, ZRRectFMake(0.002f, 0, 10, 10)));
  EXPECT_FALSE(ZRRectFEqual(base, ZRRectFMake(0, 0, 10, 10.002f)));

  EXPECT_TRUE(ZRRectFEqual2(base, ZRRectFMake(0.5f, 0.5f, 10.5f, 9.5f), 0.5f));
  EXPECT_FALSE(ZRRectFEqual2(base, ZRRectFMake(0, 0, 10, 10.75f), 0.5f));

  // Strictly less than 0.000001: a difference of exactly that (as a float) is not equal.
  EXPECT_FALSE(ZRPointFEqual(ZRPointFMake(0, 0), ZRPointFMake(0.000001f, 0)));
  EXPECT_FALSE(ZRPointFEqual(ZRPointFMake(0, 0), ZRPointFMake(0, -0.000001f)));
  EXPECT_TRUE(ZRPointFEqual(ZRPointFMake(0, 0), ZRPointFMake(0.0000009f, -0.0000009f)));

  // Inclusive tolerance.
  EXPECT_TRUE(ZRFloatsEqual(1.0f, 1.5f, 0.5f));
  EXPECT_TRUE(ZRFloatsEqual(1.5f, 1.0f, 0.5f));
  EXPECT_FALSE(ZRFloatsEqual(1.0f, 1.5f, 0.25f));

  EXPECT_TRUE(ZRRectEqual(ZRRectMake(1, 2, 3, 4), ZRRectMake(1, 2, 3, 4)));
  EXPECT_FALSE(ZRRectEqual(ZRRectMake(1, 2, 3, 4), ZRRectMake(1, 2, 3, 5)));
  EXPECT_TRUE(ZRSizeEqual(ZRSize{3, 4}, ZRSize{3, 4}));
  EXPECT_FALSE(ZRSizeEqual(ZRSize{3, 4}, ZRSize{4, 3}));
}

TEST(GeometryTests, OrientationsCompareEveryFieldExactly) {
  const ZROrientation a{1, 2, 3, 4, 5, 6, 7};
  ZROrientation b = a;
  EXPECT_TRUE(ZROrientationEqual(&a, &b));
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    float fields[7];
    std::memcpy(fields, &a, sizeof fields);
    fields[i] = std::nextafter(fields[i], 100.0f);
    std::memcpy(&b, fields, sizeof fields);
    EXPECT_FALSE(ZROrientationEqual(&a, &b));
  }
  // Exact comparison, not bitwise: +0 and -0 are equal.
  ZROrientation zero{}, negativeZero{};
  negativeZero.angle = -0.0f;
  EXPECT_TRUE(ZROrientationEqual(&zero, &negativeZero));
  ZROrientation withNaN = a;
  withNaN.angle = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ZROrientationEqual(&withNaN, &withNaN));
}

TEST(GeometryTests, IntegerRectInRectIncludesEdges) {
  const ZRRect outer = ZRRectMake(0, 0, 10, 10);
  const struct {
    ZRRect inner;
    bool inside;
  } cases[] = {
      {{0, 0, 10, 10}, true},
      {{9, 9, 1, 1}, true},
      {{2, 3, 4, 5}, true},
      {{-1, 0, 5, 5}, false},
      {{0, 0, 11, 10}, false},
      {{5, 5, 5, 6}, false},
      // A zero-width rectangle just past the last column: its own last column (9) fits,
      // but its origin lies beyond the outer's last column.
      {{10, 0, 0, 5}, false},
      {{0, 10, 5, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inner);
    EXPECT_EQ(ZRRectInRect(c.inner, outer), c.inside);
  }
}

TEST(GeometryTests, FloatRectInRectUsesInclusiveComparisonsOnExclusiveEdges) {
  const ZRRectF outer = ZRRectFMake(0, 0, 10, 10);
  const struct {
    ZRRectF inner;
    bool inside;
  } cases[] = {
      {{0, 0, 10, 10}, true},
      {{10, 0, 0, 5}, true},  // the far edge itself counts as inside
      {{2.5f, 2.5f, 7.5f, 7.5f}, true},
      {{2.5f, 2.5f, 7.5001f, 7.5f}, false},
      {{-0.0001f, 0, 1, 1}, false},
      {{10.5f, 0, 0, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inner);
    EXPECT_EQ(ZRRectFInRect(c.inner, outer), c.inside);
  }
}

TEST(GeometryTests, PointInRectVariantsDifferAtTheFarEdge) {
  const ZRRect r = ZRRectMake(2, 3, 10, 5);
  EXPECT_TRUE(ZRPointInRect(ZRPointMake(2 + 10 - 1, 3), r));
  EXPECT_FALSE(ZRPointInRect(ZRPointMake(2 + 10, 3), r));
  EXPECT_TRUE(ZRPointInRect(ZRPointMake(2, 3 + 5 - 1), r));
  EXPECT_FALSE(ZRPointInRect(ZRPointMake(2, 3 + 5), r));
  EXPECT_FALSE(ZRPointInRect(ZRPointMake(1, 3), r));

  const ZRRectF f = ZRRectFMake(2, 3, 10, 5);
  EXPECT_TRUE(ZRPointFInRectF(ZRPointFMake(2, 3), f));
  EXPECT_TRUE(ZRPointFInRectF(ZRPointFMake(11.999f, 7.999f), f));
  EXPECT_FALSE(ZRPointFInRectF(ZRPointFMake(12, 3), f));
  EXPECT_FALSE(ZRPointFInRectF(ZRPointFMake(2, 8), f));

  EXPECT_TRUE(ZRPointFInRectFArea(ZRPointFMake(12, 3), f, 0));
  EXPECT_TRUE(ZRPointFInRectFArea(ZRPointFMake(2, 8), f, 0));
  EXPECT_FALSE(ZRPointFInRectFArea(ZRPointFMake(12.5f, 3), f, 0));
  EXPECT_TRUE(ZRPointFInRectFArea(ZRPointFMake(1, 2), f, 1));
  EXPECT_TRUE(ZRPointFInRectFArea(ZRPointFMake(13, 9), f, 1));
  EXPECT_FALSE(ZRPointFInRectFArea(ZRPointFMake(0.5f, 3), f, 1));
}

TEST(GeometryTests, InfinityMarkersMatchOnlyTheirExactBitPatterns) {
  const float halfMaxNeg = std::bit_cast<float>(0xFEFFFFFFu);
  const float maxF = std::bit_cast<float>(0x7F7FFFFFu);
  const float maxNeg = std::bit_cast<float>(0xFF7FFFFFu);
  EXPECT_EQ(halfMaxNeg, -1.7014117e38f);
  EXPECT_EQ(maxF, 3.4028235e38f);

  const ZRRectF infinite = ZRRectFMake(halfMaxNeg, halfMaxNeg, maxF, maxF);
  EXPECT_TRUE(ZRRectFIsInfinite(infinite));
  EXPECT_FALSE(ZRRectFIsAtInfinity(infinite));
  ZRRectF almost = infinite;
  almost.height = std::nextafter(maxF, 0.0f);
  EXPECT_FALSE(ZRRectFIsInfinite(almost));
  EXPECT_FALSE(ZRRectFIsInfinite(ZRRectFMake(0, 0, 10, 10)));

  const ZRRectF atInfinity = ZRRectFMake(maxNeg, maxNeg, 1, 1);
  EXPECT_TRUE(ZRRectFIsAtInfinity(atInfinity));
  EXPECT_FALSE(ZRRectFIsInfinite(atInfinity));
  EXPECT_FALSE(ZRRectFIsAtInfinity(ZRRectFMake(maxNeg, maxNeg, 1, 2)));
  EXPECT_FALSE(ZRRectFIsAtInfinity(ZRRectFMake(maxNeg, halfMaxNeg, 1, 1)));
}

// ---- Combining ----

struct IntersectCase {
  ZRRect a;
  ZRRect b;
  ZRRect expected;
};

TEST(GeometryCombine, IntegerIntersectKeepsTouchingEdgesAndZeroesDisjointOnes) {
  const IntersectCase cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}},
      {{0, 0, 10, 10}, {11, 0, 5, 5}, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {0, 10, 10, 10}, {0, 10, 10, 0}},
      {{0, 0, 10, 10}, {3, 12, 2, 2}, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{-5, -5, 10, 10}, {-10, 0, 8, 20}, {-5, 0, 3, 5}},
  };
  for (const IntersectCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " & " << c.b);
    EXPECT_EQ(ZRRectIntersect(c.a, c.b), c.expected);
    EXPECT_EQ(ZRRectIntersect(c.b, c.a), c.expected);
  }
}

TEST(GeometryCombine, FloatIntersectKeepsTouchingEdgesAndZeroesDisjointOnes) {
  const struct {
    ZRRectF a;
    ZRRectF b;
    ZRRectF expected;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}},
      {{0, 0, 10, 10}, {10.5f, 0, 5, 5}, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {2.5f, -1, 5, 5}, {2.5f, 0, 5, 4}},
      {{0, 0, 10, 10}, {0, 10.25f, 1, 1}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " & " << c.b);
    EXPECT_EQ(ZRRectFIntersect(c.a, c.b), c.expected);
    EXPECT_EQ(ZRRectFIntersect(c.b, c.a), c.expected);
  }
}

TEST(GeometryCombine, SupersectReturnsTheOtherOperandWhenOneIsEmpty) {
  // Empty first: the second comes back unchanged, position included, even when empty.
  EXPECT_EQ(ZRRectSupersect(ZRRectMake(0, 0, 0, 5), ZRRectMake(7, 8, 0, 0)), ZRRectMake(7, 8, 0, 0));
  EXPECT_EQ(ZRRectSupersect(ZRRectMake(0, 0, 0, 5), ZRRectMake(7, 8, 2, 3)), ZRRectMake(7, 8, 2, 3));
  EXPECT_EQ(ZRRectSupersect(ZRRectMake(7, 8, 2, 3), ZRRectMake(100, 100, 5, 0)),
            ZRRectMake(7, 8, 2, 3));
  EXPECT_EQ(ZRRectSupersect(ZRRectMake(0, 0, 10, 10), ZRRectMake(5, 5, 10, 10)),
            ZRRectMake(0, 0, 15, 15));
  EXPECT_EQ(ZRRectSupersect(ZRRectMake(20, -4, 1, 1), ZRRectMake(-3, 6, 2, 2)),
            ZRRectMake(-3, -4, 24, 12));
  // A negative width is not empty: its last column is x - 4.
  EXPECT_EQ(ZRRectSupersect(ZRRectMake(0, 0, -3, 5), ZRRectMake(10, 10, 2, 2)),
            ZRRectMake(0, 0, 12, 12));

  EXPECT_EQ(ZRRectFSupersect(ZRRectFMake(0, 0, 0.00001f, 5), ZRRectFMake(7, 8, 0, 0)),
            ZRRectFMake(7, 8, 0, 0));
  EXPECT_EQ(ZRRectFSupersect(ZRRectFMake(0, 0, -3, 5), ZRRectFMake(7, 8, 1, 1)),
            ZRRectFMake(7, 8, 1, 1));
  EXPECT_EQ(ZRRectFSupersect(ZRRectFMake(7, 8, 1, 1), ZRRectFMake(0, 0, 3, 0)),
            ZRRectFMake(7, 8, 1, 1));
  EXPECT_EQ(ZRRectFSupersect(ZRRectFMake(0, 0, 1, 1), ZRRectFMake(2, 3, 1.5f, 1)),
            ZRRectFMake(0, 0, 3.5f, 4));
}

TEST(GeometryCombine, SupersectWithPointGrowsOnlyNonEmptyRectangles) {
  EXPECT_EQ(ZRRectFSupersectWithPointF(ZRRectFMake(0, 0, 1, 1), ZRPointFMake(3, -2)),
            ZRRectFMake(0, -2, 3, 3));
  EXPECT_EQ(ZRRectFSupersectWithPointF(ZRRectFMake(0, 0, 4, 4), ZRPointFMake(1, 2)),
            ZRRectFMake(0, 0, 4, 4));
  EXPECT_EQ(ZRRectFSupersectWithPointF(ZRRectFMake(5, 5, 0, 0), ZRPointFMake(9, 9)),
            ZRRectFMake(5, 5, 0, 0));
}

TEST(GeometryCombine, InsetOutsetAndScale) {
  EXPECT_EQ(ZRRectInset(ZRRectMake(10, 10, 100, 50), 1, 2, 3, 4), ZRRectMake(11, 12, 96, 44));
  EXPECT_EQ(ZRRectFInset(ZRRectFMake(10, 10, 100, 50), 0.5f, 1, 1.5f, 2),
            ZRRectFMake(10.5f, 11, 98, 47));
  EXPECT_EQ(ZRRectOutset(ZRRectMake(10, 10, 5, 5), 2), ZRRectMake(8, 8, 9, 9));
  EXPECT_EQ(ZRRectOutset(ZRRectMake(10, 10, 5, 5), -2), ZRRectMake(12, 12, 1, 1));
  EXPECT_EQ(ZRRectFOutset(ZRRectFMake(1, 1, 2, 2), 0.5f), ZRRectFMake(0.5f, 0.5f, 3, 3));

  // Every field is scaled and truncated on its own (the width is not derived from edges).
  EXPECT_EQ(ZRRectScale(ZRRectMake(3, 5, 7, -9), 0.5f), ZRRectMake(1, 2, 3, -4));
  EXPECT_EQ(ZRRectScale(ZRRectMake(10, 10, 10, 10), 1.0f / 3.0f), ZRRectMake(3, 3, 3, 3));
  EXPECT_EQ(ZRRectScale(ZRRectMake(1, 1, 3, 3), 3.0f), ZRRectMake(3, 3, 9, 9));
  EXPECT_EQ(ZRRectFScale(ZRRectFMake(1, 2, 3, 4), 2), ZRRectFMake(2, 4, 6, 8));
}

TEST(GeometryCombine, PointSumsWrapAroundAt32Bits) {
  EXPECT_EQ(ZRPointAdd(ZRPointMake(1, 2), ZRPointMake(3, -5)), ZRPointMake(4, -3));
  EXPECT_EQ(ZRPointAdd(ZRPointMake(kIntMax, kIntMin), ZRPointMake(1, -1)),
            ZRPointMake(kIntMin, kIntMax));
  EXPECT_EQ(ZRPointFAdd(ZRPointFMake(0.5f, 1), ZRPointFMake(0.25f, -2)),
            ZRPointFMake(0.75f, -1));
}

TEST(GeometryCombine, ZoomMultipliesBeforeDividing) {
  // 0.1f * 5 / 25 and 0.1f * (5 / 25) differ in the last bit.
  const float productFirst = 0x1.47ae14p-6f;
  EXPECT_EQ(ZRPointFZoom(ZRPointFMake(0.1f, 2), 25, 5), ZRPointFMake(productFirst, 0.4f));
  const ZRSizeF size = ZRSizeFZoom(ZRSizeF{0.1f, 30}, 25, 5);
  EXPECT_EQ(size.width, productFirst);
  EXPECT_EQ(size.height, 6.0f);
  EXPECT_EQ(ZRRectFZoom(ZRRectFMake(0.1f, 10, 20, 30), 25, 5),
            ZRRectFMake(productFirst, 2, 4, 6));
}

// ---- Fitting ----

// The fitting rule evaluated in plain 32-bit arithmetic, valid only where nothing overflows.
ZRRect FitWith32BitArithmetic(ZRRect source, ZRRect bounds) {
  const int32_t w = bounds.height * source.width / source.height;
  if (w <= bounds.width) return {0, 0, w, bounds.height};
  return {0, 0, bounds.width, source.height * bounds.width / source.width};
}

TEST(GeometryFit, ProportionalFitVectors) {
  const struct {
    ZRRect source;
    ZRRect bounds;
    ZRRect expected;
  } cases[] = {
      {{7, 7, 400, 300}, {3, 3, 200, 200}, {0, 0, 200, 150}},
      {{0, 0, 300, 400}, {3, 3, 200, 200}, {0, 0, 150, 200}},
      // Smaller sources grow; quotients truncate.
      {{0, 0, 10, 5}, {0, 0, 512, 512}, {0, 0, 512, 256}},
      {{0, 0, 300000, 100000}, {0, 0, 512, 512}, {0, 0, 512, 170}},
      {{0, 0, 3, 7}, {0, 0, 100, 100}, {0, 0, 42, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " into " << c.bounds);
    EXPECT_EQ(ZRRectFitInRectProportional(c.source, c.bounds), c.expected);
  }
}

TEST(GeometryFit, LargeImagesDoNotOverflowTheIntermediateProduct) {
  // 300,000 x 300,000 is 9e10: far beyond 32 bits.
  EXPECT_EQ(ZRRectFitInRectProportional(ZRRectMake(0, 0, 250000, 300000),
                                        ZRRectMake(0, 0, 300000, 300000)),
            ZRRectMake(0, 0, 250000, 300000));
  EXPECT_EQ(ZRRectFitInRectProportional(ZRRectMake(0, 0, 300000, 200000),
                                        ZRRectMake(0, 0, 300000, 300000)),
            ZRRectMake(0, 0, 300000, 200000));
  EXPECT_EQ(ZRRectFitInRectProportional(ZRRectMake(0, 0, 300000, 300000),
                                        ZRRectMake(0, 0, 30000, 20000)),
            ZRRectMake(0, 0, 20000, 20000));
}

TEST(GeometryFit, ZeroSizedSourceGivesTheZeroRectangle) {
  const ZRRect zero = ZRRectMake(0, 0, 0, 0);
  EXPECT_EQ(ZRRectFitInRectProportional(ZRRectMake(5, 5, 100, 0), ZRRectMake(0, 0, 512, 512)), zero);
  EXPECT_EQ(ZRRectFitInRectProportional(ZRRectMake(5, 5, 0, 100), ZRRectMake(0, 0, 512, 512)), zero);
  EXPECT_EQ(ZRRectFitInRectProportional(ZRRectMake(5, 5, 0, 100), ZRRectMake(0, 0, -1, 512)), zero);
  EXPECT_EQ(ZRRectFitInRectProportional(ZRRectMake(0, 0, 0, 0), ZRRectMake(0, 0, 512, 512)), zero);
}

TEST(GeometryFit, SameResultsAs32BitArithmeticWhereItDoesNotOverflow) {
  const int32_t sizes[] = {-300, -7, -1, 0, 1, 2, 3, 7, 100, 299, 300, 512, 4000};
  for (int32_t sw : sizes) {
    for (int32_t sh : sizes) {
      if (sw == 0 || sh == 0) continue;
      for (int32_t bw : sizes) {
        for (int32_t bh : sizes) {
          const ZRRect source = ZRRectMake(0, 0, sw, sh);
          const ZRRect bounds = ZRRectMake(0, 0, bw, bh);
          ASSERT_EQ(ZRRectFitInRectProportional(source, bounds),
                    FitWith32BitArithmetic(source, bounds))
              << source << " into " << bounds;
        }
      }
    }
  }
}

TEST(GeometryFit, FloatProportionalFitAndScaleFactors) {
  EXPECT_EQ(ZRRectFFitInRectProportional(ZRRectFMake(7, 7, 400, 300), ZRRectFMake(3, 3, 200, 200)),
            ZRRectFMake(0, 0, 200, 150));
  EXPECT_EQ(ZRRectFFitInRectProportional(ZRRectFMake(0, 0, 300, 400), ZRRectFMake(3, 3, 200, 200)),
            ZRRectFMake(0, 0, 150, 200));
  EXPECT_EQ(ZRRectFFitInRectProportional(ZRRectFMake(0, 0, 10, 5), ZRRectFMake(0, 0, 3, 3)),
            ZRRectFMake(0, 0, 3, 1.5f));
  // Zero height: IEEE division gives an infinite width, so the second branch answers.
  EXPECT_EQ(ZRRectFFitInRectProportional(ZRRectFMake(0, 0, 400, 0), ZRRectFMake(0, 0, 200, 200)),
            ZRRectFMake(0, 0, 200, 0));

  EXPECT_EQ(ZRRectFCalcScaleFactor(ZRRectFMake(0, 0, 100, 50), ZRRectFMake(0, 0, 400, 400)), 1.0f);
  EXPECT_EQ(ZRRectFCalcScaleFactor(ZRRectFMake(0, 0, 400, 400), ZRRectFMake(0, 0, 100, 50)), 0.125f);
  EXPECT_EQ(ZRRectFCalcScaleFactor(ZRRectFMake(0, 0, 400, 400), ZRRectFMake(0, 0, 50, 100)), 0.125f);
  EXPECT_EQ(ZRRectCalcScaleFactor(ZRRectMake(0, 0, 400, 400), ZRRectMake(0, 0, 100, 50)), 0.125f);
  EXPECT_EQ(ZRRectCalcScaleFactor(ZRRectMake(0, 0, 3, 3), ZRRectMake(9, 9, 1, 2)), 1.0f / 3.0f);
  EXPECT_EQ(ZRRectCalcScaleFactor(ZRRectMake(0, 0, 3, 3), ZRRectMake(0, 0, 3, 3)), 1.0f);
}

// ---- Conversions ----

TEST(GeometryConvert, TruncationRoundingAndRoundOut) {
  EXPECT_EQ(ZRRectFToZRRect(ZRRectFMake(0.9f, -0.9f, 2.99f, 3.5f)), ZRRectMake(0, 0, 2, 3));
  EXPECT_EQ(ZRPointFToZRPoint(ZRPointFMake(-1.7f, 2.9f)), ZRPointMake(-1, 2));
  EXPECT_EQ(ZRPointToZRPointF(ZRPointMake(-3, 16777217)), ZRPointFMake(-3, 16777216.0f));
  EXPECT_EQ(ZRRectToZRRectF(ZRRectMake(1, -2, 3, 4)), ZRRectFMake(1, -2, 3, 4));

  const struct {
    ZRRectF rect;
    ZRRect rounded;
  } roundedCases[] = {
      {{0.5f, 1.49f, 2.5f, -0.7f}, {1, 1, 3, 0}},
      {{-2.7f, -0.5f, -0.49f, 1.5f}, {-2, 0, 0, 2}},
      // Widened before adding 0.5: in float, 0.49999997f + 0.5f would round up to 1.
      {{0.49999997f, 1.49999988f, 0, 0}, {0, 1, 0, 0}},
  };
  for (const auto& c : roundedCases) {
    SCOPED_TRACE(testing::Message() << c.rect);
    EXPECT_EQ(ZRRectFToRoundedZRRect(c.rect), c.rounded);
  }

  const struct {
    ZRRectF rect;
    ZRRect out;
  } outCases[] = {
      {{0.5f, 0.5f, 1.0f, 1.0f}, {0, 0, 2, 2}},
      {{-0.5f, 0, 1, 1}, {-1, 0, 2, 1}},
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{-2.25f, -3.75f, 0.5f, 0.5f}, {-3, -4, 2, 1}},
  };
  for (const auto& c : outCases) {
    SCOPED_TRACE(testing::Message() << c.rect);
    EXPECT_EQ(ZRRectFToRoundOutZRRect(c.rect), c.out);
    EXPECT_EQ(ZRRectFToRoundOutZRRectF(c.rect), ZRRectToZRRectF(c.out));
  }

  EXPECT_EQ(ZRSizeFToZRSize(ZRSizeF{2.0001f, 3.0f}), (ZRSize{3, 3}));
  EXPECT_EQ(ZRSizeFToZRSize(ZRSizeF{-0.5f, -1.5f}), (ZRSize{0, -1}));
}

// ---- Vectors ----

TEST(GeometryVectors, LengthNormDotDeterminant) {
  EXPECT_EQ(ZRVec2FLength(ZRVec2FMake(3, 4)), 5.0f);
  const ZRVec2F unit = ZRVec2FNorm(ZRVec2FMake(3, 4));
  EXPECT_EQ(unit.x, 0.6f);
  EXPECT_EQ(unit.y, 0.8f);
  // Too short to normalise: returned unchanged, up to and including a length of 0.001.
  const ZRVec2F tiny = ZRVec2FNorm(ZRVec2FMake(0.0005f, 0));
  EXPECT_EQ(tiny.x, 0.0005f);
  EXPECT_EQ(tiny.y, 0.0f);
  const ZRVec2F limit = ZRVec2FNorm(ZRVec2FMake(0, -0.001f));
  EXPECT_EQ(limit.y, -0.001f);
  const ZRVec2F justAbove = ZRVec2FNorm(ZRVec2FMake(0, -0.002f));
  EXPECT_EQ(justAbove.y, -1.0f);

  EXPECT_EQ(ZRVec2FDot(ZRVec2FMake(1, 2), ZRVec2FMake(3, 4)), 11.0f);
  EXPECT_EQ(ZRVec2FDeterminant(ZRVec2FMake(1, 2), ZRVec2FMake(3, 4)), -2.0f);
  EXPECT_EQ(ZRVec2FDeterminant(ZRVec2FMake(3, 4), ZRVec2FMake(1, 2)), 2.0f);
}

// ---- Preview scenes ----

ZRPreviewScene MakeScene(ZRRectF rect, float magX, float magY) { return {rect, magX, magY}; }

TEST(GeometryPreviewScene, IdentityAndSetMag) {
  ZRPreviewScene scene = MakeScene(ZRRectFMake(1, 2, 3, 4), 0.25f, 4);
  EXPECT_EQ(ZRPreviewSceneIdentity(&scene), &scene);
  EXPECT_EQ(scene.rect, ZRRectFMake(0, 0, 0, 0));
  EXPECT_EQ(scene.magX, 1.0f);
  EXPECT_EQ(scene.magY, 1.0f);

  scene.rect = ZRRectFMake(1, 2, 3, 4);
  ZRPreviewSceneSetMag(&scene, 0.5f);
  EXPECT_EQ(scene.rect, ZRRectFMake(1, 2, 3, 4));
  EXPECT_EQ(scene.magX, 0.5f);
  EXPECT_EQ(scene.magY, 0.5f);
}

TEST(GeometryPreviewScene, NormalizingKeepsThePixelRectangle) {
  ZRPreviewScene scene = MakeScene(ZRRectFMake(10.2f, 0, 10.2f, 5), 1, 1);
  EXPECT_EQ(ZRPreviewSceneGetLeftCol(&scene), 10);
  EXPECT_EQ(ZRPreviewSceneGetRightCol(&scene), 20);
  EXPECT_EQ(ZRPreviewSceneGetNumCols(&scene), 10);
  EXPECT_EQ(ZRPreviewSceneGetZRRect(&scene), ZRRectMake(10, 0, 10, 5));

  ZRPreviewSceneNormalizeToMag(&scene, 0.5f, 0.5f);
  EXPECT_EQ(scene.rect, ZRRectFMake(20.4f, 0, 20.4f, 10));
  EXPECT_EQ(scene.magX, 0.5f);
  EXPECT_EQ(scene.magY, 0.5f);
  EXPECT_EQ(ZRPreviewSceneGetZRRect(&scene), ZRRectMake(10, 0, 10, 5));

  // Each axis keeps its own magnification.
  ZRPreviewScene skew = MakeScene(ZRRectFMake(8, 6, 4, 2), 0.5f, 2);
  const ZRRect before = ZRPreviewSceneGetZRRect(&skew);
  EXPECT_EQ(before, ZRRectMake(4, 12, 2, 4));
  ZRPreviewSceneNormalizeToMag(&skew, 1, 1);
  EXPECT_EQ(skew.rect, ZRRectFMake(4, 12, 2, 4));
  EXPECT_EQ(ZRPreviewSceneGetZRRect(&skew), before);
}

TEST(GeometryPreviewScene, EdgesUseRuleROnSinglePrecisionValues) {
  // 0x1.eb5554p+7 * 1.5 is 368.49998... exactly, but 368.5 in single precision: rule R takes
  // the single-precision product, so the column is 369.
  ZRPreviewScene left = MakeScene(ZRRectFMake(0x1.eb5554p+7f, 0, 0, 0), 1.5f, 1);
  EXPECT_EQ(ZRPreviewSceneGetLeftCol(&left), 369);
  ZRPreviewScene top = MakeScene(ZRRectFMake(0, 0x1.eb5554p+7f, 0, 0), 1, 1.5f);
  EXPECT_EQ(ZRPreviewSceneGetTopRow(&top), 369);

  // The far edge: x + width in single precision, then times the magnification (340.5 -> 341;
  // exact arithmetic would give 340.49999...).
  ZRPreviewScene right = MakeScene(ZRRectFMake(0x1.0828f6p+5f, 0x1.0828f6p+5f, 0x1.83f5c2p+7f,
                                               0x1.83f5c2p+7f),
                                   1.5f, 1.5f);
  EXPECT_EQ(ZRPreviewSceneGetRightCol(&right), 341);
  EXPECT_EQ(ZRPreviewSceneGetBottomRow(&right), 341);

  // Negative positions truncate after adding 0.5.
  ZRPreviewScene negative = MakeScene(ZRRectFMake(-0.7f, -2.7f, 3, 3), 1, 1);
  EXPECT_EQ(ZRPreviewSceneGetLeftCol(&negative), 0);
  EXPECT_EQ(ZRPreviewSceneGetTopRow(&negative), -2);
  EXPECT_EQ(ZRPreviewSceneGetRightCol(&negative), 2);   // R(2.3)
  EXPECT_EQ(ZRPreviewSceneGetBottomRow(&negative), 0);  // R(0.3)
  EXPECT_EQ(ZRPreviewSceneGetNumCols(&negative), 2);
  EXPECT_EQ(ZRPreviewSceneGetNumRows(&negative), 2);
  EXPECT_EQ(ZRPreviewSceneGetZRRect(&negative), ZRRectMake(0, -2, 2, 2));
}

}  // namespace
