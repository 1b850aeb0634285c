// The fractal 2x zoom: its tables, search order, variance test and penalty, block writing
// (placement, mean and gradient correction, the gradient rule, the triangulation), the
// paths of small images, and its zoom copier.
#include "ScaleTestSupport.h"

#include "FloatPassesAvx2.h"
#include "FractalZoomTemplate.h"
#include "ZOOM.h"

#include <ResizeEngine/EngineErrors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Zoom8 = ZOOM<unsigned char>;

TEST(FractalZoom, TablesCoverTheSampleRange) {
  Zoom8 zoom(OptimumLocalSearchMethod, 0);
  ASSERT_EQ(zoom.AllocateTables(0, 255), 0);
  EXPECT_EQ(zoom.TableBits(), 8);
  EXPECT_EQ(zoom.TruncHalf(), 512);
  zoom.MakePTable(0.875f);
  EXPECT_EQ(zoom.PTable(255), 223);
  EXPECT_EQ(zoom.PTable(3), 3);  // 2.625 + 0.5 floors to 3
  EXPECT_EQ(zoom.Trunc(-5), 0);
  EXPECT_EQ(zoom.Trunc(300), 255);
  EXPECT_EQ(zoom.Trunc(-512), 0);
  EXPECT_EQ(zoom.Trunc(511), 255);
  EXPECT_EQ(zoom.Square(-7), 49u);
  // A narrower range keeps the tables, a wider one rebuilds them.
  ASSERT_EQ(zoom.AllocateTables(0, 100), 0);
  EXPECT_EQ(zoom.MaximumValue(), 255);
  ASSERT_EQ(zoom.AllocateTables(0, 1023), 0);
  EXPECT_EQ(zoom.TableBits(), 10);
  EXPECT_EQ(zoom.MaximumValue(), 1023);

  ZOOM<int> deep(OptimumLocalSearchMethod, 0);
  ASSERT_EQ(deep.AllocateTables(-65535, 65535), 0);
  EXPECT_EQ(deep.TableBits(), 17);
  deep.MakePTable(0.875f);
  EXPECT_EQ(deep.PTable(-65535), -57343);  // floor(-57343.125 + 0.5)
  EXPECT_EQ(deep.Trunc(-70000), -65535);
  EXPECT_EQ(deep.Square(-200000), 40000000000u);  // beyond 32 bits
}

TEST(FractalZoom, SearchOffsetsNearestFirstClockwise) {
  const int32_t(*table)[2] = Zoom8::LocTab();
  const int32_t first[8][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-2, 0}, {-1, 1}, {0, 2}, {1, 1}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(table[k][0], first[k][0]) << k;
    EXPECT_EQ(table[k][1], first[k][1]) << k;
  }
  EXPECT_EQ(table[63][0], -3);  // the coarse search's last: (-3, 3)
  EXPECT_EQ(table[63][1], 3);
  EXPECT_EQ(table[112][0], -8);  // ring 8 begins straight up
  EXPECT_EQ(table[127][0], 7);   // and the main search ends at (7, 1)
  EXPECT_EQ(table[127][1], 1);
}

TEST(FractalZoom, SmallSourcesAndUncoverableRanges) {
  // A smaller side of 16 or less is doubled bilinearly (1: replicated) without tables.
  {
    Planes source(2, 2), destination(4, 4);
    const int64_t values[4] = {0, 10, 20, 30};
    for (uint32_t i = 0; i < 4; ++i) source.Set(i % 2, i / 2, 0, values[i]);
    Zoom8 zoom(OptimumLocalSearchMethod, 0);
    ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
    EXPECT_EQ(destination.Samples(), (std::vector<int64_t>{0, 5, 10, 10, 10, 15, 20, 20, 20, 25, 30, 30, 20, 25, 30, 30}));
    EXPECT_EQ(zoom.TableBits(), 0);
    Planes big(40, 16), doubled(80, 32);
    big.Randomise(2, 0, 255);
    ASSERT_EQ(zoom.Zoom2X(big.View(), doubled.View()), 0);
    EXPECT_EQ(zoom.TableBits(), 0);
    Planes seventeen(17, 17), twice(34, 34);
    ASSERT_EQ(zoom.Zoom2X(seventeen.View(), twice.View()), 0);
    EXPECT_EQ(zoom.TableBits(), 8);  // the fractal path
  }
  for (auto size : {std::pair<uint32_t, uint32_t>{1, 1}, {1, 30}, {30, 1}}) {
    Planes source(size.first, size.second), destination(2 * size.first, 2 * size.second);
    source.Randomise(4, 0, 255);
    Zoom8 zoom(OptimumLocalSearchMethod, 0);
    ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
    for (uint32_t y = 0; y < destination.Height(); ++y)
      for (uint32_t x = 0; x < destination.Width(); ++x) ASSERT_EQ(destination.Get(x, y), source.Get(x / 2, y / 2));
  }
  // Samples the tables cannot index (20-bit) are refused before anything is written.
  Planes wide(20, 20, 1, 20), out(40, 40, 1, 20);
  out.View().Fill(7);
  ZOOM<int> zoom(OptimumLocalSearchMethod, 0);
  EXPECT_EQ(zoom.Zoom2X(wide.View(), out.View()), static_cast<int32_t>(ErrorBadArgument));
  EXPECT_EQ(out.Get(0, 0), 7);
}

// A flat 24 x 24 image of 100 with one brighter sample: with the markers of unsearched
// blocks on, the blocks that hold it are searched only when their variance passes 25.
TEST(FractalZoom, BlocksAtOrBelowTheVarianceLimitAreNotSearched) {
  KWAVControlCenter settings;
  settings.ZoomMarkFlat = 1;
  for (int bright : {120, 121}) {
    Planes source(24, 24), destination(48, 48);
    source.View().Fill(100);
    source.Set(11, 11, 0, bright);  // 15 x 100 and the bright one in every block holding it
    Zoom8 zoom(OptimumLocalSearchMethod, 0);
    zoom.SetSettings(settings);
    ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
    int marked = 0, blocks = 0;
    for (uint32_t y = 0; y + 3 < 24; y += 2)
      for (uint32_t x = 0; x + 3 < 24; x += 2, ++blocks) marked += destination.Get(2 * x + 2, 2 * y + 2) == 128 ? 1 : 0;
    // Variance (15 + 19^2 + 8) >> 4 = 24 for 120: every block unsearched; 26 for 121: the
    // four blocks holding the sample are searched.
    EXPECT_EQ(marked, bright == 120 ? blocks : blocks - 4) << bright;
  }
}

// A random image in which the 8 x 8 domain eight rows above one block holds that block's
// samples, each as a 2 x 2 cell, 7 brighter: compared at range size it matches exactly,
// so the search settles on it, and the block's enlargement is the domain's middle.
TEST(FractalZoom, AnExactDomainIsFoundAndCopied) {
  const uint32_t by = 16, bx = 12;  // the block; its domain lies at (8, 12)
  Planes source(32, 32);
  source.Randomise(21, 20, 200);
  for (uint32_t i = 0; i < 8; ++i)
    for (uint32_t j = 0; j < 8; ++j) source.Set(bx + j, by - 8 + i, 0, source.Get(bx + j / 2, by + i / 2) + 7);
  for (auto [method, mapped] : {std::pair<EFractalSearchMethod, unsigned char>{OptimumLocalSearchMethod, 0},
                                 {OptimumLocalSearchMethod, 1},
                                 {ReferencedLocalSearchMethod, 0}}) {
    KWAVControlCenter settings;
    settings.ZoomMappedCopy = mapped;  // off: the domain copied as it is
    settings.ZoomSmoothing = 0;        // no corrections afterwards
    settings.ZoomErrorCorrect = 0;
    Planes destination(64, 64);
    Zoom8 zoom(method, 0);
    zoom.SetSettings(settings);
    ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c) {
        const int64_t domain = source.Get(bx + 2 + c, by - 8 + 2 + r);
        // Mapped: the contrast table, then the offset m - M = -7.
        const int64_t expected = mapped ? static_cast<int64_t>(std::floor(domain * 0.875f + 0.5f)) - 7 : domain;
        EXPECT_EQ(destination.Get(2 * bx + 2 + c, 2 * by + 2 + r), expected) << r << "," << c << " mapped " << int(mapped)
                                                                     << " method " << method;
      }
  }
}

TEST(FractalZoom, PenaltySaturatesInsteadOfWrapping) {
  // A 16-bit checkerboard of the extremes: every 2 x 2 average is the middle, so the
  // range-sized samples see nothing of the full-resolution extremes.
  Planes source(8, 8, 1, 16);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x) source.Set(x, y, 0, ((x + y) & 1) ? 65535 : 0);
  ZOOM<unsigned short> zoom(OptimumLocalSearchMethod, 1);
  ASSERT_EQ(zoom.MakeRange(source.View()), 0);
  ASSERT_EQ(zoom.MakeMean(8), 0);
  ASSERT_EQ(zoom.MakePenalty(source.View()), 0);
  const uint16_t* penalty = static_cast<const uint16_t*>(zoom.PenaltyScreen().GetComponentBuffer(0));
  EXPECT_EQ(penalty[0], 65535);  // (32767 or 32768)^2, far beyond 16 bits
  // A flat domain's extremes are its samples: penalty 0.
  Planes flat(8, 8, 1, 16);
  flat.View().Fill(1234);
  ASSERT_EQ(zoom.MakeRange(flat.View()), 0);
  ASSERT_EQ(zoom.MakeMean(8), 0);
  ASSERT_EQ(zoom.MakePenalty(flat.View()), 0);
  EXPECT_EQ(static_cast<const uint16_t*>(zoom.PenaltyScreen().GetComponentBuffer(0))[0], 0);
}

TEST(FractalZoom, MeanCorrectionPullsAQuadToItsSourceSample) {
  KWAVControlCenter settings;
  settings.ZoomErrorCorrect = 0;
  Zoom8 zoom(OptimumLocalSearchMethod, 0);
  zoom.SetSettings(settings);
  ASSERT_EQ(zoom.AllocateTables(0, 255), 0);
  // The four centres are 100; each one's 3 x 3 neighbourhood spans 90 to 110.
  const unsigned char block[16] = {90, 110, 110, 90, 90, 100, 100, 110, 110, 100, 100, 90, 90, 110, 90, 110};
  const unsigned char low[16] = {90, 100, 100, 90, 90, 100, 100, 100, 100, 100, 100, 90, 90, 100, 90, 100};
  struct Case {
    const unsigned char* source;
    unsigned char before, after;
  } const cases[] = {{block, 97, 100}, {block, 103, 101}, {low, 103, 100}};
  for (const Case& c : cases) {
    unsigned char out[16];
    std::fill(out, out + 16, c.before);
    zoom.Filter4x4(c.source, 4, out, 4);
    for (unsigned char v : out) EXPECT_EQ(v, c.after) << int(c.before);
  }
}

TEST(FractalZoom, WeakenedMeanCorrection) {
  // At half strength (factor 0.5) a quad of 90s under a source sample of 100 climbs by
  // 5, 3, 1 and 1 to 100; a quad of 103s is lowered by 1 only (-1.5 + 0.5 truncates to -1,
  // then -1 + 0.5 to 0), where full strength gives 101.
  KWAVControlCenter settings;
  settings.ZoomErrorCorrect = 0;
  settings.ZoomFilterWeight = 50;
  Zoom8 zoom(OptimumLocalSearchMethod, 0);
  zoom.SetSettings(settings);
  ASSERT_EQ(zoom.AllocateTables(0, 255), 0);
  const unsigned char block[16] = {90, 110, 110, 90, 90, 100, 100, 110, 110, 100, 100, 90, 90, 110, 90, 110};
  for (auto [before, after] : {std::pair<int, int>{90, 100}, {103, 102}}) {
    unsigned char out[16];
    std::fill(out, out + 16, static_cast<unsigned char>(before));
    zoom.Filter4x4(block, 4, out, 4);
    for (unsigned char v : out) EXPECT_EQ(v, after) << before;
  }
}

// The 2 x 2 correction against the source gradient across the centre sample: a quad that
// slopes against it is flattened by half its slope, a flatter one steepened by an eighth of
// the shortfall, a steeper one given back half the excess; a flat quad counts as rising.
TEST(FractalZoom, GradientCorrectionOfAQuad) {
  struct Case {
    int left, right, up, down;  // the centre's neighbours
    int quad[4];                // d00, d01, d10, d11 before
    int expected[4];
  } const cases[] = {
      {90, 110, 100, 100, {110, 90, 110, 90}, {100, 100, 100, 100}},    // against: h = -10
      {90, 110, 100, 100, {100, 100, 100, 100}, {98, 102, 98, 102}},    // flatter: h = -(20 >> 3)
      {90, 117, 100, 100, {100, 100, 100, 100}, {97, 103, 97, 103}},    // 27 >> 3 = 3
      {90, 110, 100, 100, {80, 120, 80, 120}, {90, 110, 90, 110}},      // steeper: h = (40 - 20) >> 1
      {100, 100, 110, 90, {100, 100, 100, 100}, {100, 100, 100, 100}},  // flat, falling source: kept
      {100, 100, 90, 110, {100, 100, 100, 100}, {98, 98, 102, 102}},    // flat, rising down: v = -2
      {50, 150, 100, 100, {250, 255, 250, 255}, {239, 255, 239, 255}},  // h = -(95 >> 3), clamped
  };
  Zoom8 zoom(OptimumLocalSearchMethod, 0);
  ASSERT_EQ(zoom.AllocateTables(0, 255), 0);
  for (const Case& c : cases) {
    const unsigned char around[9] = {0, static_cast<unsigned char>(c.up), 0, static_cast<unsigned char>(c.left), 100,
                                     static_cast<unsigned char>(c.right), 0, static_cast<unsigned char>(c.down), 0};
    unsigned char q[4];
    for (int k = 0; k < 4; ++k) q[k] = static_cast<unsigned char>(c.quad[k]);
    zoom.ErrorCorrect2x2(around + 4, 3, &q[0], &q[1], &q[2], &q[3]);
    EXPECT_EQ(std::vector<int>(q, q + 4), std::vector<int>(c.expected, c.expected + 4))
        << c.left << " " << c.right << " " << c.up << " " << c.down << " / " << c.quad[0] << " " << c.quad[1];
  }
}

TEST(FractalZoom, GradientRuleAndTriangulation) {
  Zoom8 zoom(OptimumLocalSearchMethod, 0);
  ASSERT_EQ(zoom.AllocateTables(0, 255), 0);
  // Sample 100 with left 92, right 108, up 96, down 104 and shift 3.
  unsigned char patch[16];
  std::fill(patch, patch + 16, 100);
  patch[1] = 96;
  patch[4] = 92;
  patch[6] = 108;
  patch[9] = 104;
  unsigned char out[16] = {};
  zoom.Quad2x2(patch + 5, 4, out, 4);
  EXPECT_EQ(std::vector<int>({out[0], out[1], out[4], out[5]}), (std::vector<int>{97, 101, 99, 103}));

  // P(r, c) = 100 + 10 (c - r) with the lower right corner of the middle cell raised:
  // most cells fall, so the cell splits along Q00-Q11.
  unsigned char falling[16];
  for (int k = 0; k < 16; ++k) falling[k] = static_cast<unsigned char>(100 + 10 * (k % 4 - k / 4));
  falling[10] = 160;
  unsigned char cell[16];
  Zoom8::InterpolateDDTEx(Patch<const unsigned char>{falling, 4, 4}, Patch<unsigned char>{cell, 4, 4});
  EXPECT_EQ(cell[0], 100);
  EXPECT_EQ(cell[15], 160);
  EXPECT_EQ(cell[1 * 4 + 2], 123);  // (300 + 2 x 10 + 1 x 50) / 3; the other split gives 103
  EXPECT_EQ(cell[1 * 4 + 0], 96);   // (300 - 10) / 3 truncated
  // Its mirror rises everywhere and splits along Q01-Q10.
  unsigned char rising[16];
  for (int k = 0; k < 16; ++k) rising[k] = static_cast<unsigned char>(100 + 10 * (k % 4 + k / 4));
  rising[10] = 200;
  Zoom8::InterpolateDDTEx(Patch<const unsigned char>{rising, 4, 4}, Patch<unsigned char>{cell, 4, 4});
  EXPECT_EQ(cell[2 * 4 + 2], 153);  // (130 + 130 + 200) / 3; the other split gives 173
  // Flat in, flat out.
  unsigned char flat[16];
  std::fill(flat, flat + 16, 77);
  Zoom8::InterpolateDDTEx(Patch<const unsigned char>{flat, 4, 4}, Patch<unsigned char>{cell, 4, 4});
  for (unsigned char v : cell) EXPECT_EQ(v, 77);
}

TEST(FractalZoom, EveryPathKeepsAFlatImageAndStaysInRange) {
  for (short bits : {8, 16, -17}) {
    for (auto size : {std::pair<uint32_t, uint32_t>{17, 17}, {19, 23}, {40, 33}}) {
      Planes flat(size.first, size.second, 1, bits), flatOut(2 * size.first, 2 * size.second, 1, bits);
      Planes noisy(size.first, size.second, 1, bits), noisyOut(2 * size.first, 2 * size.second, 1, bits);
      const int64_t top = bits == 8 ? 255 : 65535, bottom = bits < 0 ? -65535 : 0;
      flat.View().Fill(bits < 0 ? static_cast<unsigned int>(-1000) : 1000u % static_cast<unsigned>(top + 1));
      noisy.Randomise(9, bottom, top);
      for (int variant = 0; variant < 4; ++variant) {
        const signed char penalty = variant & 1;
        const EFractalSearchMethod method = variant < 2 ? OptimumLocalSearchMethod : ReferencedLocalSearchMethod;
        auto run = [&](const Planes& in, const Planes& out) {
          if (bits == 8) return Zoom8(method, penalty).Zoom2X(in.View(), out.View());
          if (bits == 16) return ZOOM<unsigned short>(method, penalty).Zoom2X(in.View(), out.View());
          return ZOOM<int>(method, penalty).Zoom2X(in.View(), out.View());
        };
        ASSERT_EQ(run(flat, flatOut), 0);
        const int64_t value = flat.Get(0, 0);
        for (int64_t v : flatOut.Samples()) ASSERT_EQ(v, value) << bits << " bits";
        ASSERT_EQ(run(noisy, noisyOut), 0);
        for (int64_t v : noisyOut.Samples()) {
          ASSERT_GE(v, bottom);
          ASSERT_LE(v, top);
        }
      }
    }
  }
}

TEST(FractalZoom, SamplesBeyondTheStoresRangeStayInsideTheTables) {
  // A 12-bit channel straight from a caller may hold any 16-bit value; the tables are
  // indexed by samples, so they must reach over all of them (the sanitizer build checks
  // every access) while their clamps stay the store's range.
  Planes source(40, 40, 1, 12), destination(80, 80, 1, 12);
  source.Randomise(17, 0, 65535);
  for (unsigned char mapped : {0, 1}) {
    KWAVControlCenter settings;
    settings.ZoomMappedCopy = mapped;
    settings.ZoomFlatBlocks = 1;
    ZOOM<unsigned short> zoom(OptimumLocalSearchMethod, 1);
    zoom.SetSettings(settings);
    ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
    EXPECT_GE(int64_t{1} << zoom.TableBits(), 65536);
    EXPECT_EQ(zoom.MaximumValue(), 4095);
  }
}

TEST(FractalZoom, SignedSamplesBeyondTheStoresRangeAreHeldToIt) {
  // A signed 17-bit channel straight from a caller may hold any 32-bit value, which no
  // table reaches over: such samples count as the nearest value of the range (the sanitizer
  // build checks every table access), and the caller's samples stay as they are.
  Planes source(40, 40, 1, -17), held(40, 40, 1, -17);
  source.Randomise(23, -1000000, 1000000);
  for (uint32_t y = 0; y < 40; ++y)
    for (uint32_t x = 0; x < 40; ++x) held.Set(x, y, 0, std::clamp<int64_t>(source.Get(x, y), -65535, 65535));
  const std::vector<int64_t> before = source.Samples();
  for (unsigned char mapped : {0, 1}) {
    for (bool wide : {false, true}) {
      avx2::Allow(wide);
      KWAVControlCenter settings;
      settings.ZoomMappedCopy = mapped;
      Planes wild(80, 80, 1, -17), tame(80, 80, 1, -17);
      ZOOM<int> zoom(OptimumLocalSearchMethod, 1), reference(OptimumLocalSearchMethod, 1);
      zoom.SetSettings(settings);
      reference.SetSettings(settings);
      ASSERT_EQ(zoom.Zoom2X(source.View(), wild.View()), 0);
      ASSERT_EQ(reference.Zoom2X(held.View(), tame.View()), 0);
      EXPECT_EQ(wild.Samples(), tame.Samples()) << "mapped " << int(mapped) << ", wide " << wide;
    }
  }
  avx2::Allow(true);
  EXPECT_EQ(source.Samples(), before);
}

TEST(FractalZoom, TheCopierTellsTheKernelTheComponent) {
  // Three identical gentle ramps (every block under the variance limit, so the gradient
  // rule writes them): a steeper shift for component 0 only changes component 0.
  Planes source(24, 24, 3), destination(48, 48, 3);
  for (unsigned short c = 0; c < 3; ++c)
    for (uint32_t y = 0; y < 24; ++y)
      for (uint32_t x = 0; x < 24; ++x) source.Set(x, y, c, 60 + x + y);
  KWAVControlCenter settings;
  settings.ZoomQuadShift = 5;
  settings.ZoomQuadShiftAlt = 3;
  FractalZoomTemplate<unsigned char> copier(0);
  copier.SetSettings(&settings);
  ASSERT_EQ(copier.Allocate(source.View(), destination.View()), 0u);
  ASSERT_EQ(copier(source.View(), destination.View()), 0u);
  EXPECT_EQ(destination.Samples(1), destination.Samples(2));
  EXPECT_NE(destination.Samples(0), destination.Samples(1));
  // Shift 3 on a ramp of 1 per sample: each sub-sample a quarter sample off the centre.
  // Sample (10, 10) = 80: gx = gy = 2 << 3 = 16, so 80 - 0.5 rounds to 80, 80 and 81.
  EXPECT_EQ(destination.Get(20, 20, 1), 80);
  EXPECT_EQ(destination.Get(21, 20, 1), 80);
  EXPECT_EQ(destination.Get(21, 21, 1), 81);
  copier.Deallocate();
}

// A source sample covers output samples 2i and 2i + 1, as an area halving does: on a plane
// O(X, Y) halved that way, the enlargement must give O back rather than O moved by half an
// output sample (a corner-aligned grid would add half the slope per output step).
TEST(FractalZoom, TheEnlargementSitsOnTheSourcesPixelGrid) {
  struct Case {
    short bits;
    int64_t slope;  // of O per output sample in x and y; 2 or more makes every block searched
    signed char penalty;
  } const cases[] = {{8, 1, 0}, {8, 1, 1}, {16, 4, 0}, {16, 4, 1}, {-17, 4, 1}};
  for (const Case& c : cases) {
    const uint32_t n = 40;
    Planes source(n, n, 1, c.bits), destination(2 * n, 2 * n, 1, c.bits);
    // The mean of O over output samples 2i, 2i + 1 (and rows alike).
    for (uint32_t y = 0; y < n; ++y)
      for (uint32_t x = 0; x < n; ++x) source.Set(x, y, 0, c.slope * (2 * x + 2 * y + 1) + 10);
    int32_t status;
    if (c.bits == 8) {
      status = Zoom8(OptimumLocalSearchMethod, c.penalty).Zoom2X(source.View(), destination.View());
    } else if (c.bits == 16) {
      status = ZOOM<unsigned short>(OptimumLocalSearchMethod, c.penalty).Zoom2X(source.View(), destination.View());
    } else {
      status = ZOOM<int>(OptimumLocalSearchMethod, c.penalty).Zoom2X(source.View(), destination.View());
    }
    ASSERT_EQ(status, 0);
    // Inside the bilinear frame (8 output samples wide), which is corner-aligned.
    int64_t sum = 0, worst = 0, count = 0;
    for (uint32_t y = 8; y < 2 * n - 8; ++y)
      for (uint32_t x = 8; x < 2 * n - 8; ++x) {
        const int64_t error = destination.Get(x, y) - (c.slope * (static_cast<int64_t>(x) + y) + 10);
        sum += error;
        worst = std::max(worst, std::abs(error));
        ++count;
      }
    // Moved by half an output sample, every error would be about +slope.
    EXPECT_LT(std::abs(static_cast<double>(sum) / static_cast<double>(count)), 0.25 * static_cast<double>(c.slope))
        << c.bits << " bits, penalty " << int(c.penalty);
    EXPECT_LE(worst, 2 * c.slope) << c.bits << " bits, penalty " << int(c.penalty);
  }
}

// A straight edge is its own enlargement: the domain twice the block's size that the edge
// crosses at the same place holds the block's sharp detail. Rendered finely, halved by area
// and enlarged again, the edge must come back far closer to the original than the gradient
// rule alone brings it (every block at or below the variance limit), and every enlarged
// 2 x 2 block must average back to its source sample.
TEST(FractalZoom, AStraightEdgeComesBackSharpAndAveragesToTheSource) {
  struct Case {
    short bits;
    double angle;  // of the edge's normal, radians
    signed char penalty;
  } const cases[] = {{8, 0.35, 1}, {8, 1.1, 0}, {8, 2.0, 1}, {16, 0.7, 1}, {16, 2.6, 0}};
  const uint32_t n = 48, size = 2 * n;
  for (const Case& c : cases) {
    const int64_t dark = c.bits == 8 ? 40 : 40 * 257, light = c.bits == 8 ? 200 : 200 * 257;
    // The original at output size: each sample the share of 8 x 8 points on the light side.
    std::vector<int64_t> original(size * size);
    const double nx = std::cos(c.angle), ny = std::sin(c.angle), middle = 0.5 * size * (nx + ny) + 0.3;
    for (uint32_t y = 0; y < size; ++y)
      for (uint32_t x = 0; x < size; ++x) {
        int light64 = 0;
        for (int i = 0; i < 8; ++i)
          for (int j = 0; j < 8; ++j) light64 += (x + (j + 0.5) / 8) * nx + (y + (i + 0.5) / 8) * ny < middle;
        original[y * size + x] = dark + ((light - dark) * light64 + 32) / 64;
      }
    Planes source(n, n, 1, c.bits);
    auto sourceSample = [&](uint32_t x, uint32_t y) {
      const int64_t* o = &original[2 * y * size + 2 * x];
      return (o[0] + o[1] + o[size] + o[size + 1] + 2) >> 2;
    };
    for (uint32_t y = 0; y < n; ++y)
      for (uint32_t x = 0; x < n; ++x) source.Set(x, y, 0, sourceSample(x, y));
    auto enlarge = [&](uint32_t varianceLimit) {
      Planes destination(size, size, 1, c.bits);
      KWAVControlCenter settings;
      settings.ZoomSearchLimit = varianceLimit;
      int32_t status;
      if (c.bits == 8) {
        Zoom8 zoom(OptimumLocalSearchMethod, c.penalty);
        zoom.SetSettings(settings);
        status = zoom.Zoom2X(source.View(), destination.View());
      } else {
        ZOOM<unsigned short> zoom(OptimumLocalSearchMethod, c.penalty);
        zoom.SetSettings(settings);
        status = zoom.Zoom2X(source.View(), destination.View());
      }
      EXPECT_EQ(status, 0);
      return destination;
    };
    // Inside the bilinear frame and the last blocks' reach.
    const uint32_t first = 12, last = size - 12;
    auto squaredError = [&](const Planes& enlarged) {
      double sum = 0;
      for (uint32_t y = first; y < last; ++y)
        for (uint32_t x = first; x < last; ++x) {
          const double e = static_cast<double>(enlarged.Get(x, y) - original[y * size + x]);
          sum += e * e;
        }
      return sum;
    };
    const Planes fractal = enlarge(KWAVControlCenter().ZoomSearchLimit), gradient = enlarge(1u << 30);
    const std::string what = std::to_string(c.bits) + " bits, angle " + std::to_string(c.angle);
    EXPECT_LT(squaredError(fractal) * 8, squaredError(gradient)) << what;
    const int64_t unit = c.bits == 8 ? 1 : 257;
    int64_t worst = 0;
    for (uint32_t y = first / 2; y < last / 2; ++y)
      for (uint32_t x = first / 2; x < last / 2; ++x) {
        const int64_t back = (fractal.Get(2 * x, 2 * y) + fractal.Get(2 * x + 1, 2 * y) + fractal.Get(2 * x, 2 * y + 1) +
                              fractal.Get(2 * x + 1, 2 * y + 1) + 2) >> 2;
        worst = std::max(worst, std::abs(back - source.Get(x, y)));
      }
    // A quad left one above its sample (a correction of -1/2 truncates to 0) rounds up once more.
    EXPECT_LE(worst, 2 * unit) << what;
  }
}

// The searches, the block corrections and the 8- and 16-bit mean and penalty screens have
// wide vector forms where the processor has them; both forms must give the same screens
// and the same enlargement, at the source's edges (where the window of candidates is moved
// inside) as well as inside, and for the extremes of the sample range (the largest errors
// and penalties).
template <typename T>
void ExpectWideAndOneByOneAgree(short bits, int64_t bottom, int64_t top) {
  struct Size {
    uint32_t w, h;
  } const sizes[] = {{23, 17}, {24, 20}, {25, 31}, {40, 33}, {71, 29}, {64, 48}};
  enum Picture { kNoise, kSmooth, kExtremes };
  for (const Size& size : sizes) {
    for (Picture picture : {kNoise, kSmooth, kExtremes}) {
      Planes source(size.w, size.h, 1, bits);
      if (picture == kNoise) {
        source.Randomise(size.w * 7 + size.h, bottom, top);
      } else {
        std::mt19937 random(size.w + 3 * size.h);
        const double scale = static_cast<double>(top - bottom) / 255.0;
        for (uint32_t y = 0; y < size.h; ++y)
          for (uint32_t x = 0; x < size.w; ++x) {
            const double smooth = 128 + 90 * std::sin(x * 0.4) * std::cos(y * 0.3) + static_cast<double>(random() % 13) - 6;
            const int64_t extreme = (random() % 3 == 0) ? top : ((x / 3 + y / 2) % 2 ? top : bottom);
            const int64_t level = bottom + static_cast<int64_t>(smooth * scale);
            source.Set(x, y, 0, picture == kSmooth ? std::clamp<int64_t>(level, bottom, top) : extreme);
          }
      }
      for (signed char penalty : {0, 1}) {
        std::vector<int64_t> outputs[2], means[2], penalties[2];
        for (int wide = 0; wide < 2; ++wide) {
          avx2::Allow(wide == 1);
          Planes destination(2 * size.w, 2 * size.h, 1, bits);
          ZOOM<T> zoom(OptimumLocalSearchMethod, penalty);
          ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
          outputs[wide] = destination.Samples();
          // The screens where they are defined (domains at y <= h - 8, x <= w - 8).
          const T* mean = static_cast<const T*>(zoom.MeanScreen().GetComponentBuffer(0));
          const uint16_t* cost =
              penalty ? static_cast<const uint16_t*>(zoom.PenaltyScreen().GetComponentBuffer(0)) : nullptr;
          for (uint32_t y = 0; y + 8 <= size.h; ++y)
            for (uint32_t x = 0; x + 8 <= size.w; ++x) {
              means[wide].push_back(mean[y * size.w + x]);
              if (cost != nullptr) penalties[wide].push_back(cost[y * size.w + x]);
            }
        }
        avx2::Allow(true);
        const std::string what = std::to_string(bits) + " bits, " + std::to_string(size.w) + " x " +
                                 std::to_string(size.h) + ", picture " + std::to_string(picture) + ", penalty " +
                                 std::to_string(penalty);
        EXPECT_EQ(means[0], means[1]) << what;
        EXPECT_EQ(penalties[0], penalties[1]) << what;
        EXPECT_EQ(outputs[0], outputs[1]) << what;
      }
    }
  }
}

// The block corrections on random quads that lie far outside their source samples' limits
// (so that the last round's clamping moves their means), with and without the gradient
// correction, and within a narrower sample range than the samples' own.
template <typename T>
void ExpectBlockCorrectionsAgree(int64_t minimum, int64_t maximum) {
  for (int variant = 0; variant < 3; ++variant) {
    KWAVControlCenter settings;
    settings.ZoomErrorCorrect = variant == 1 ? 0 : 1;
    ZOOM<T> zoom(OptimumLocalSearchMethod, 0);
    zoom.SetSettings(settings);
    const int64_t top = variant == 2 ? maximum * 4 / 5 : maximum;
    ASSERT_EQ(zoom.AllocateTables(static_cast<int32_t>(minimum), static_cast<int32_t>(top)), 0);
    std::mt19937 random(5 + variant);
    std::uniform_int_distribution<int64_t> pick(minimum, maximum);
    for (int n = 0; n < 2000; ++n) {
      T block[16], quads[2][16];
      for (int k = 0; k < 16; ++k) {
        block[k] = static_cast<T>(pick(random));
        quads[0][k] = quads[1][k] = static_cast<T>(pick(random));
      }
      for (int wide = 0; wide < 2; ++wide) {
        avx2::Allow(wide == 1);
        zoom.Filter4x4(block, 4, quads[wide], 4);
      }
      avx2::Allow(true);
      ASSERT_EQ(std::vector<int64_t>(quads[0], quads[0] + 16), std::vector<int64_t>(quads[1], quads[1] + 16))
          << sizeof(T) << "-byte samples, variant " << variant << ", block " << n;
    }
  }
}

// The placement of a domain through the contrast product, for contrast factors whose
// products stay inside the sample range and go beyond it (stored as samples, they wrap),
// and offsets to both ends of it.
template <typename T>
void ExpectPlacementsAgree(short bits, int64_t maximum) {
  for (const float factor : {0.875f, 1.0f, 1.75f}) {
    KWAVControlCenter settings;
    settings.ZoomMappedCopy = 1;
    ZOOM<T> zoom(OptimumLocalSearchMethod, 0);
    zoom.SetSettings(settings);
    ASSERT_EQ(zoom.AllocateTables(0, static_cast<int32_t>(maximum)), 0);
    zoom.MakePTable(factor);
    std::mt19937 random(11 + bits);
    std::uniform_int_distribution<int64_t> sample(0, maximum), offset(-maximum, maximum);
    for (int n = 0; n < 2000; ++n) {
      T source[16], placed[2][16];
      for (int k = 0; k < 16; ++k) source[k] = static_cast<T>(sample(random));
      const int32_t o = static_cast<int32_t>(n % 7 == 0 ? (n % 2 ? maximum : -maximum) : offset(random));
      for (int wide = 0; wide < 2; ++wide) {
        avx2::Allow(wide == 1);
        zoom.CopyPXPQ4x4(source, 4, placed[wide], 4, o);
      }
      avx2::Allow(true);
      ASSERT_EQ(std::vector<int64_t>(placed[0], placed[0] + 16), std::vector<int64_t>(placed[1], placed[1] + 16))
          << bits << " bits, factor " << factor << ", offset " << o;
    }
  }
}

TEST(FractalZoom, WideAndOneByOneFormsAgree) {
  avx2::Allow(true);
  if (!avx2::Available()) {
    GTEST_SKIP() << "no wide forms on this processor";
  }
  ExpectWideAndOneByOneAgree<unsigned char>(8, 0, 255);
  ExpectWideAndOneByOneAgree<unsigned short>(16, 0, 65535);
  ExpectWideAndOneByOneAgree<int>(-17, -65535, 65535);

  // The block corrections on their own.
  ExpectBlockCorrectionsAgree<unsigned char>(0, 255);
  ExpectBlockCorrectionsAgree<unsigned short>(0, 65535);
  ExpectBlockCorrectionsAgree<int>(-65535, 65535);

  // The placement on its own.
  ExpectPlacementsAgree<unsigned short>(16, 65535);
}

}  // namespace
