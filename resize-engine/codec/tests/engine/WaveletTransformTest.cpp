// The reversible 2/6 transform, its level rule and the seam filter.
#include "EdgeFilter.h"
#include "WaveletFilter.h"
#include "WaveletTransform.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// The filter puts the averages of the sample pairs into the first half of the result and their
// corrected differences into the second half.
template <typename T>
std::vector<T> ForwardOf(const std::vector<T>& line) {
  std::vector<T> out(line.size());
  TwoSixFilter<T>::Forward(line.data(), out.data(), uint32_t(line.size()));
  return out;
}

// Taken by value because Reverse uncorrects the differences inside its input array, so the
// caller's coefficients stay as they were.
template <typename T>
std::vector<T> ReverseOf(std::vector<T> coefficients) {
  std::vector<T> out(coefficients.size());
  TwoSixFilter<T>::Reverse(coefficients.data(), out.data(), uint32_t(coefficients.size()));
  return out;
}

TEST(TwoSixFilter, KnownLineUsesEndAndInteriorCorrections) {
  // s = 0 0 8 8; d before correction all 0; the interior corrections floor (-7 / 4) = -2.
  const std::vector<short> line = {0, 0, 0, 0, 8, 8, 8, 8};
  EXPECT_EQ(ForwardOf(line), (std::vector<short>{0, 0, 8, 8, 0, 2, 2, 0}));
  // Odd sums floor towards minus infinity; the end corrections add nothing before dividing.
  const std::vector<short> signedLine = {-3, 0, 5, 2, -7, -8, 1, 1};
  // The first pair, -3 and 0, averages to floor (-3 / 2) = -2 and differs by -3. Its end
  // correction is floor ((-2 - 3) / 4) = -2, and -3 + 2 gives the expected -1.
  EXPECT_EQ(ForwardOf(signedLine), (std::vector<short>{-2, 3, -8, 1, -1, 2, 1, 3}));
  EXPECT_EQ(ReverseOf(ForwardOf(signedLine)), signedLine);
}

TEST(TwoSixFilter, RoundTripsEveryWorkingValueExactly) {
  std::mt19937 random(7);
  // 16-bit member: the signed 9-bit chroma range and the 12-bit grey range, lines from 4
  // to 264 samples; 32-bit member: 17-bit samples.
  for (uint32_t n : {4u, 8u, 10u, 64u, 256u, 264u}) {
    for (auto [low, high] : {std::pair{-511, 511}, std::pair{0, 4095}}) {
      std::uniform_int_distribution<int> value(low, high);
      std::vector<short> line(n);
      for (short& v : line) v = short(value(random));
      ASSERT_EQ(ReverseOf(ForwardOf(line)), line) << n;
    }
    // Pair differences reach 262142 here, beyond what a short holds, so these samples need the int
    // filter.
    std::uniform_int_distribution<int> wide(-131071, 131071);
    std::vector<int> line(n);
    for (int& v : line) v = wide(random);
    ASSERT_EQ(ReverseOf(ForwardOf(line)), line) << n;
  }
  // Every 9-bit value at every position of a short line.
  for (int v = -511; v <= 511; ++v)
    for (uint32_t at = 0; at < 8; ++at) {
      // Moving the value through all eight places puts it in either half of a pair and in the
      // first, the interior and the last pairs, so both end corrections and the interior one meet
      // it.
      std::vector<short> line = {17, -3, 255, 0, 100, -255, 7, 9};
      line[at] = short(v);
      ASSERT_EQ(ReverseOf(ForwardOf(line)), line);
    }
}

TEST(TwoSixFilter, StridedLinesAreFilteredInPlace) {
  TwoSixFilter<short> filter;
  ASSERT_EQ(filter.Allocate(8), 0u);
  // Every other sample of a buffer, walked backwards.
  std::vector<short> memory(16, 99);
  const std::vector<short> line = {0, 0, 0, 0, 8, 8, 8, 8};
  for (size_t i = 0; i < 8; ++i) memory[14 - 2 * i] = line[i];
  // The stride is in bytes, here -4, and the pointer names sample 0, which lies at the highest
  // address of the line.
  filter.FilterForward(8, &memory[14], -ptrdiff_t(2 * sizeof(short)));
  const std::vector<short> expected = {0, 0, 8, 8, 0, 2, 2, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(memory[14 - 2 * i], expected[i]);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(memory[15 - 2 * i], 99);  // untouched
  filter.FilterReverse(8, &memory[14], -ptrdiff_t(2 * sizeof(short)));
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(memory[14 - 2 * i], line[i]);
}

TEST(WaveletTransform, LevelRule) {
  // The expected counts fit one pattern: a side is halved while it is even and the result is at
  // least 4, at most six times. 24 gives 12 and 6, and 3 would be too small; 72 gives 36, 18 and
  // 9, which is odd; 4096 stops at the cap.
  const std::pair<uint32_t, uint16_t> cases[] = {{0, 0},  {4, 0},  {7, 0},   {8, 1},   {12, 1},  {16, 2},  {24, 2},
                                                 {32, 3}, {40, 3}, {64, 4},  {72, 3},  {96, 4},  {128, 5}, {136, 3},
                                                 {256, 6}, {4096, 6}, {264, 3}, {88, 3}, {48, 3}};
  for (auto [d, levels] : cases) EXPECT_EQ(WaveletTransform::Levels(d), levels) << d;
  // With two sides the smaller count decides: 256 alone allows 6 levels, 72 only 3.
  EXPECT_EQ(WaveletTransform::Levels(256, 72), 3);
  EXPECT_EQ(WaveletTransform::Levels(264, 264), 3);
}

// A plane of random samples in a planar store of the given component size.
std::unique_ptr<TestImage> RandomPlane(uint32_t w, uint32_t h, short bits, int low, int high, uint32_t seed) {
  auto image = std::make_unique<TestImage>(w, h, 1, bits, true);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(low, high);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) image->Set(x, y, 0, value(random));
  return image;
}

// Widened to 64 bits and listed in picture row order, so planes of either component size can be
// checked with one vector comparison.
std::vector<int64_t> Samples(const TestImage& image, uint32_t w, uint32_t h) {
  std::vector<int64_t> out;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) out.push_back(image.Get(x, y));
  return out;
}

TEST(WaveletTransform, DecomposeThenComposeIsExact) {
  struct Case {
    uint32_t w, h;
    short bits;
    int low, high;
  };
  for (const Case& c : {Case{256, 256, -9, -511, 511}, Case{256, 72, 12, 0, 4095}, Case{264, 264, -9, -255, 255},
                        Case{88, 48, -17, -131071, 131071}, Case{8, 8, -9, -511, 511}}) {
    // Both filters are declared before the transform, which holds a plain pointer to one of them,
    // so they are destroyed after it.
    TwoSixFilter<short> narrow;
    TwoSixFilter<int> wide;
    WaveletTransform transform;
    // 131071 does not fit a short, so the widest case takes the int filter. The cast gives both
    // arms of the conditional one common pointer type.
    transform.mFilter = c.bits == -17 ? static_cast<WaveletFilter*>(&wide) : &narrow;
    ASSERT_EQ(transform.Allocate(c.w, c.h), 0u);
    auto plane = RandomPlane(c.w, c.h, c.bits, c.low, c.high, c.w * 31 + c.h);
    const std::vector<int64_t> before = Samples(*plane, c.w, c.h);
    ASSERT_TRUE(transform.ValidateFilter(plane->View()));
    transform.Decompose(plane->View());
    // A transform that did nothing in both directions would also pass the round trip, so the plane
    // has to change first.
    EXPECT_NE(Samples(*plane, c.w, c.h), before);
    transform.Compose(plane->View());
    EXPECT_EQ(Samples(*plane, c.w, c.h), before) << c.w << "x" << c.h;
  }
}

// Equal samples average to 100 and differ by 0, and between equal averages the interior correction
// is (0 + 0 + 1) >> 2 = 0, so every difference stays 0 at each level.
TEST(WaveletTransform, ConstantPlaneKeepsOnlyTheLowPassBand) {
  TwoSixFilter<short> filter;
  WaveletTransform transform;
  transform.mFilter = &filter;
  ASSERT_EQ(transform.Allocate(256, 256), 0u);
  TestImage plane(256, 256, 1, -9, true);
  plane.View().Fill(100);
  transform.Decompose(plane.View());
  // 6 levels leave a 4 x 4 low-pass band.
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) ASSERT_EQ(plane.Get(x, y), x < 4 && y < 4 ? 100 : 0) << x << "," << y;
}

TEST(WaveletTransform, BottomUpViewGivesTheSameCoefficientsRowForRow) {
  TwoSixFilter<short> filter;
  WaveletTransform transform;
  transform.mFilter = &filter;
  ASSERT_EQ(transform.Allocate(32, 16), 0u);
  auto top = RandomPlane(32, 16, -9, -255, 255, 3);
  TestImage memory(32, 16, 1, -9, true);
  // The same picture stored bottom row first, seen through an inverted view.
  const ImageView bottomUp(GRectangle(0, 0, 16, 32), memory.Store(), 32 * 2, 16, 1);
  // Picture row y goes to memory row 15 - y, so the inverted view shows the same picture as the
  // top-down plane.
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 32; ++x) memory.Set(x, 15 - y, 0, top->Get(x, y));
  transform.Decompose(top->View());
  transform.Decompose(bottomUp);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 32; ++x) ASSERT_EQ(memory.Get(x, 15 - y), top->Get(x, y));
}

TEST(WaveletTransform, ComposeWithoutLevelsChangesNothing) {
  TwoSixFilter<short> filter;
  WaveletTransform transform;
  transform.mFilter = &filter;
  auto plane = RandomPlane(12, 7, -9, -255, 255, 5);
  const std::vector<int64_t> before = Samples(*plane, 12, 7);
  // A side of 7 allows no level and Allocate was not called, so the plane has to come through
  // without any line buffers being needed.
  transform.Compose(plane->View());
  EXPECT_EQ(Samples(*plane, 12, 7), before);
}

TEST(EdgeFilter, SeamArithmeticAndClamping) {
  std::unique_ptr<EdgeFilter> filter(EdgeFilterFactory::Create(1));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->FilterWidth(), 2u);
  filter->SetValueRange(0, 255);
  // Three seams, one row apart; samples one byte apart. The third pushes p3 below 0.
  uint8_t rows[3][4] = {{0, 0, 10, 10}, {7, 7, 7, 7}, {0, 0, 255, 0}};
  (*filter)(rows, 1, 4, 3);
  // delta = 2 * 10 / 5 = 4, e = 10 >> 3 = 1 and half = 2, which gives 0 + 2, 0 + 4 - 1, 10 - 4 + 1
  // and 10 - 2.
  EXPECT_EQ(std::vector<int>(rows[0], rows[0] + 4), (std::vector<int>{2, 3, 7, 8}));
  EXPECT_EQ(std::vector<int>(rows[1], rows[1] + 4), (std::vector<int>{7, 7, 7, 7}));
  EXPECT_EQ(std::vector<int>(rows[2], rows[2] + 4), (std::vector<int>{51, 102, 153, 0}));

  std::unique_ptr<EdgeFilter> wide(EdgeFilterFactory::Create(2));
  wide->SetValueRange(-255, 255);
  // Columns: samples a row apart, seams one sample apart.
  short column[4][2] = {{-250, 0}, {-255, 0}, {255, 0}, {250, 0}};
  (*wide)(&column[0][0], int32_t(sizeof column[0]), int32_t(sizeof(short)), 1);
  // delta = 2 * 510 / 5 = 204, e = 500 >> 3 = 62, half = 102.
  EXPECT_EQ(column[0][0], -148);
  EXPECT_EQ(column[1][0], -113);
  EXPECT_EQ(column[2][0], 113);
  EXPECT_EQ(column[3][0], 148);
  EXPECT_EQ(column[0][1], 0);  // the second column is not a seam of this call

  std::unique_ptr<EdgeFilter> unset(EdgeFilterFactory::Create(4));
  int zeros[4] = {5, 6, 7, 8};
  (*unset)(zeros, int32_t(sizeof(int)), 0, 1);
  EXPECT_EQ(std::vector<int>(zeros, zeros + 4), (std::vector<int>{0, 0, 0, 0}));

  // Width 3 has no filter at all, whereas width 0 gives an object that can be called like the
  // others and touches no samples.
  EXPECT_EQ(EdgeFilterFactory::Create(3), nullptr);
  std::unique_ptr<EdgeFilter> none(EdgeFilterFactory::Create(0));
  EXPECT_EQ(none->FilterWidth(), 0u);
}

}  // namespace
