// Tile and level arithmetic, rationals, shutter times and GPS coordinates of ZRUtils.
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

bool SameRect(const ZRRect& a, const ZRRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

using zrtest::Utf8;

}  // namespace

TEST(UtilsTiles, PadCount) {
  EXPECT_EQ(ZRUtilsGetPadCount(10, 4), 2u);
  EXPECT_EQ(ZRUtilsGetPadCount(8, 4), 0u);
  EXPECT_EQ(ZRUtilsGetPadCount(0, 4), 0u);
  EXPECT_EQ(ZRUtilsGetPadCount(1, 2), 1u);
  EXPECT_EQ(ZRUtilsGetPadCount((uint64_t{1} << 32) + 1, 4), 3u);  // PSB lengths pass 4 GiB
}

TEST(UtilsTiles, RangesDimensionsAndBoundingRectangles) {
  struct Case {
    ZRRect rect;
    int32_t tileSize;
    ZRRect range;
    int32_t rows, columns;
  };
  const Case cases[] = {
      {{0, 0, 1024, 513}, 512, {0, 0, 2, 2}, 2, 2},
      {{512, 512, 1, 1}, 512, {1, 1, 1, 1}, 1, 1},
      {{511, 0, 2, 512}, 512, {0, 0, 2, 1}, 1, 1},   // two pixels across a tile edge
      {{100, 700, 1000, 10}, 256, {0, 2, 5, 1}, 1, 4},
      // Empty at the origin: (0 + 0 - 1) / 512 truncates to 0, so the range counts one tile
      // while the dimensions count none. Callers test for empty rectangles first.
      {{0, 0, 0, 0}, 512, {0, 0, 1, 1}, 0, 0},
      {{2147483000, 0, 600, 1}, 512, {4194302, 0, 2, 1}, 1, 2},  // x + width passes INT32_MAX
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " " + std::to_string(c.rect.width) +
                 "x" + std::to_string(c.rect.height));
    const ZRRect range = ZRUtilsCalcTileRange(c.rect, c.tileSize);
    EXPECT_TRUE(SameRect(range, c.range)) << range.x << "," << range.y << " " << range.width << "x" << range.height;
    int32_t rows = -1, columns = -1;
    ZRUtilsCalcTileDimensions(c.rect, c.tileSize, rows, columns);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(columns, c.columns);
  }
  const ZRRect covering = ZRUtilsCalcTileBoundingRectangle(ZRRect{100, 700, 1000, 10}, 256);
  EXPECT_TRUE(SameRect(covering, ZRRect{0, 512, 1280, 256}));
}

TEST(UtilsTiles, LevelsAndMagnifications) {
  struct Case {
    float magnification;
    int32_t level;
  };
  const Case cases[] = {{1.0f, 0}, {0.5f, 1}, {0.4f, 1}, {0.25f, 2}, {0.2f, 2}, {2.0f, -1}, {3.0f, -2}, {0.125f, 3}};
  for (const Case& c : cases) EXPECT_EQ(ZRUtilsMagToLevel(c.magnification), c.level) << c.magnification;
  EXPECT_EQ(ZRUtilsMagToLevel(0.0f), INT32_MAX);
  EXPECT_EQ(ZRUtilsMagToLevel(-1.0f), INT32_MAX);

  EXPECT_EQ(ZRUtilsLevelToMag(0), 1.0f);
  EXPECT_EQ(ZRUtilsLevelToMag(2), 0.25f);
  EXPECT_EQ(ZRUtilsLevelToMag(-1), 2.0f);
  for (int32_t level = -4; level <= 12; ++level) EXPECT_EQ(ZRUtilsMagToLevel(ZRUtilsLevelToMag(level)), level);

  EXPECT_TRUE(ZRUtilsIsFloatEqual(1.0f, 1.25f, 0.25f));
  EXPECT_FALSE(ZRUtilsIsFloatEqual(1.0f, 1.26f, 0.25f));
}

TEST(UtilsNumbers, AtomicCountersFromManyThreads) {
  int32_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&counter] {
      for (int i = 0; i < 10000; ++i) {
        ZRUtilsAtomicIncrement32(&counter);
        ZRUtilsAtomicIncrement32(&counter);
        ZRUtilsAtomicDecrement32(&counter);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, 80000);
  EXPECT_EQ(ZRUtilsAtomicIncrement32(&counter), 80001);
  EXPECT_EQ(ZRUtilsAtomicDecrement32(&counter), 80000);
}

TEST(UtilsRationals, FloatToRational) {
  struct Case {
    float value;
    int32_t numerator, denominator;
  };
  const Case cases[] = {
      {1.0f, 1, 1},
      {0.5f, 536870912, 1073741824},
      {-1.0f, -1, 1},
      {100.0f, 100, 1},
      {0.0f, 0, 1},
      {72.0f, 72, 1},
      {-0.5f, -536870912, 1073741824},
      {2.8f, 375809632, 134217728},  // the float nearest 2.8, scaled by 8^9 to pass 2^28
  };
  for (const Case& c : cases) {
    const ZRRational r = ZRUtilsFloatToRational(c.value);
    EXPECT_EQ(r.numerator, c.numerator) << c.value;
    EXPECT_EQ(r.denominator, c.denominator) << c.value;
  }
}

TEST(UtilsRationals, RationalToFloatReadsSignedValues) {
  EXPECT_EQ(ZRUtilsRationalToFloat(ZRRational{-1, 1}), -1.0f);
  EXPECT_EQ(ZRUtilsRationalToFloat(ZRRational{-2, 3}), -2.0f / 3.0f);
  EXPECT_EQ(ZRUtilsRationalToFloat(ZRRational{1, 250}), 0.004f);
  for (float value : {-7.5f, -0.33f, 0.0f, 0.004f, 2.8f, 100.0f}) {
    EXPECT_FLOAT_EQ(ZRUtilsRationalToFloat(ZRUtilsFloatToRational(value)), value) << value;
  }
}

TEST(UtilsRationals, ShutterTimesAreTheLargestRowNotAbove) {
  struct Case {
    float seconds;
    int32_t numerator, denominator;
    const char* display;
  };
  const Case cases[] = {
      {0.0001f, 0, 0, nullptr},   // faster than 1/8000
      {0.000125f, 1, 8000, "0.000125"},
      {0.004f, 1, 250, "0.004000"},
      {0.0045f, 1, 250, "0.004000"},  // not the nearest row (1/200)
      {0.0125f, 1, 80, "0.012500"},
      {0.3f, 1, 4, "0.250000"},
      {0.34f, 10, 30, "0.333333"},  // kept unreduced
      {0.7f, 10, 15, "0.666667"},
      {1.0f, 1, 1, "1.000000"},
      {1.55f, 15, 10, "1.500000"},
      {14.0f, 13, 1, "13.000000"},
      {31.0f, 30, 1, "30.000000"},
      {1999.0f, 30, 1, "30.000000"},
      {2000.0f, 0, 0, nullptr},   // the bounding row is never an answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const ZRRational r = ZRUtilsGetRationalForExposureTime(c.seconds);
    EXPECT_EQ(r.numerator, c.numerator);
    EXPECT_EQ(r.denominator, c.denominator);
    CFStringRef display = ZRUtilsCreateExposureTimeDisplayString(c.seconds);
    if (c.display) {
      EXPECT_EQ(Utf8(display), c.display);
    } else {
      EXPECT_EQ(display, nullptr);
    }
    if (display) CFRelease(display);
  }
}

TEST(UtilsRationals, ShutterTableIsPreparedOnceAcrossThreads) {
  std::vector<std::thread> threads;
  std::vector<ZRRational> results(16);
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([&results, t] { results[t] = ZRUtilsGetRationalForExposureTime(0.004f); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const ZRRational& r : results) {
    EXPECT_EQ(r.numerator, 1);
    EXPECT_EQ(r.denominator, 250);
  }
}

TEST(UtilsRationals, GPSCoordinatesFromDecimalDegrees) {
  struct Case {
    double degrees;
    int32_t d, m, s;
  };
  const Case cases[] = {
      {12.5125, 12, 30, 45},
      {-12.5125, -12, -30, -45},
      {51.5, 51, 30, 0},
      {0.0, 0, 0, 0},
      {48.858222, 48, 51, 29},   // the fraction of a second is dropped
      {-122.4194, -122, -25, -9},
  };
  for (const Case& c : cases) {
    const ZRGPSCoordinate g = ZRUtilsCreateZRGPSCoordinateFromDegrees(c.degrees);
    EXPECT_EQ(g.degrees.numerator, c.d) << c.degrees;
    EXPECT_EQ(g.minutes.numerator, c.m) << c.degrees;
    EXPECT_EQ(g.seconds.numerator, c.s) << c.degrees;
    EXPECT_EQ(g.degrees.denominator, 1);
    EXPECT_EQ(g.minutes.denominator, 1);
    EXPECT_EQ(g.seconds.denominator, 1);
  }
}
