// The integer bicubic scale copiers: their weights, both forms of each pass, the exact
// 2x route and the cases their description works out.
#include "BicubicReference.h"

#include "IntegerFilterScaleCopierTemplate.h"
#include "ScaleImageCopierFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bicubic8 = IntegerBicubicScaleCopierTemplate<unsigned char, short>;
using Fast8 = IntegerFastBicubicScaleCopierTemplate<unsigned char, short>;

KWAVControlCenter VectorSetting(bool on) {
  KWAVControlCenter settings;
  settings.UseVectorUnit = on ? 1 : 0;
  return settings;
}

// Scales with a copier of the kind under the vector setting given.
std::vector<int64_t> Scale(EScaleCopierType type, const Planes& source, uint32_t wd, uint32_t hd, bool vector) {
  std::unique_ptr<ImageCopier> copier(
      ScaleImageCopierFactory::Create(type, source.Store()->ComponentSizeInBytes()));
  const KWAVControlCenter settings = VectorSetting(vector);
  ScaleSettingsHolder::Lend(copier.get(), &settings);
  Planes destination(wd, hd, 1, source.Store()->ComponentSize());
  EXPECT_EQ((*copier)(source.View(), destination.View()), 0u);
  return destination.Samples();
}

TEST(IntegerCopiers, WeightsOfTheMidpoint) {
  // At a fraction of 0.5 the bicubic weights are exactly -1/8, 5/8, 5/8, -1/8.
  Bicubic8 bicubic;
  Planes one(1, 1), two(2, 2);
  ASSERT_EQ(bicubic(one.View(), two.View()), 0u);  // sizes the coefficient store
  short lo = -1, hi = 2;
  bicubic.ComputeCoefficients(lo, hi, 0.5f, 1.0f);
  ASSERT_EQ(lo, -1);
  ASSERT_EQ(hi, 2);
  EXPECT_EQ(bicubic.Coefficient(-1), -512);
  EXPECT_EQ(bicubic.Coefficient(0), 2560);
  EXPECT_EQ(bicubic.Coefficient(1), 2560);
  EXPECT_EQ(bicubic.Coefficient(2), -512);

  // The fast kernel's weights always sum to 4096: the remainder goes to the last tap.
  Fast8 fast;
  ASSERT_EQ(fast(one.View(), two.View()), 0u);
  for (float frac : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f}) {
    lo = -2, hi = 2;
    fast.ComputeCoefficients(lo, hi, frac, 0.8f);
    int sum = 0;
    for (int i = lo; i <= hi; ++i) sum += fast.Coefficient(i);
    EXPECT_EQ(sum, 4096) << frac;
  }
  // The whole weight lands on the last tap when the kernel sums to 0 (all taps outside).
  lo = 2, hi = 2;
  fast.ComputeCoefficients(lo, hi, 0.0f, 1.0f);
  EXPECT_EQ(fast.Coefficient(2), 4096);
}

struct SizeCase {
  uint32_t ws, hs, wd, hd;
};

const SizeCase kSizes[] = {{12, 9, 30, 20}, {37, 21, 15, 8}, {20, 13, 8, 5}, {64, 40, 26, 16},
                           {7, 11, 7, 23},  {5, 5, 5, 5},   {9, 9, 13, 9}, {3, 4, 8, 9}};

TEST(IntegerCopiers, BothFormsMatchTheArithmeticAwayFromExact2x) {
  for (EScaleCopierType type : {IntegerBicubicScaler, IntegerFastBicubicScaler}) {
    for (short componentSize : {8, 16}) {
      for (const SizeCase& size : kSizes) {
        Planes source(size.ws, size.hs, 1, componentSize);
        source.Randomise(size.ws + 7 * size.hd, 0, componentSize == 8 ? 255 : 65535);
        const auto expected =
            reference::IntegerBicubic(source, size.wd, size.hd, type == IntegerFastBicubicScaler);
        for (bool vector : {false, true}) {
          EXPECT_EQ(Scale(type, source, size.wd, size.hd, vector), expected)
              << type << " " << componentSize << " " << size.ws << "x" << size.hs << " vector " << vector;
        }
      }
    }
  }
}

TEST(IntegerCopiers, EqualSizesCopyTheSource) {
  Planes source(17, 9);
  source.Randomise(5, 0, 255);
  for (bool vector : {false, true}) {
    EXPECT_EQ(Scale(IntegerBicubicScaler, source, 17, 9, vector), source.Samples());
    EXPECT_EQ(Scale(IntegerFastBicubicScaler, source, 17, 9, vector), source.Samples());
  }
}

TEST(IntegerCopiers, ExactDoublingOfAHardEdge) {
  // 0, 0, 0, 255, 255, 255 doubled: the interior odd samples are -32, 128 and 287 before
  // clamping; the vertical pass stores them as 0, 128 and 255. The integer bicubic copier
  // gives the same line in both forms.
  Planes source(6, 1);
  for (uint32_t x = 3; x < 6; ++x) source.Set(x, 0, 0, 255);
  const std::vector<int64_t> expected = {0, 0, 0, 0, 0, 128, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(Scale(IntegerBicubicScaler, source, 12, 1, false), expected);
  EXPECT_EQ(Scale(IntegerBicubicScaler, source, 12, 1, true), expected);
}

TEST(IntegerCopiers, ExactDoublingOfShortLines) {
  Planes one(1, 1);
  one.Set(0, 0, 0, 77);
  EXPECT_EQ(Scale(IntegerBicubicScaler, one, 2, 1, false), (std::vector<int64_t>{77, 77}));

  // s0, the mean rounded half up, s1, and the extrapolation (-1024 s0 + 5120 s1 + 2048) >> 12.
  Planes two(2, 1);
  two.Set(0, 0, 0, 10);
  two.Set(1, 0, 0, 21);
  EXPECT_EQ(Scale(IntegerBicubicScaler, two, 4, 1, false), (std::vector<int64_t>{10, 16, 21, 24}));
  // Going down: the extrapolation is clamped.
  Planes column(1, 2);
  column.Set(0, 0, 0, 250);
  column.Set(0, 1, 0, 5);
  EXPECT_EQ(Scale(IntegerBicubicScaler, column, 1, 4, false), (std::vector<int64_t>{250, 128, 5, 0}));
}

TEST(IntegerCopiers, Exact2xRouteAgreesWithTheGeneralFormulaForBicubic) {
  for (const SizeCase& size : {SizeCase{9, 7, 18, 14}, SizeCase{4, 3, 8, 6}, SizeCase{3, 5, 6, 10}}) {
    for (short componentSize : {8, 16}) {
      Planes source(size.ws, size.hs, 1, componentSize);
      source.Randomise(11, 0, componentSize == 8 ? 255 : 65535);
      EXPECT_EQ(Scale(IntegerBicubicScaler, source, size.wd, size.hd, false),
                Scale(IntegerBicubicScaler, source, size.wd, size.hd, true))
          << size.ws << "x" << size.hs << " " << componentSize;
    }
  }
}

TEST(IntegerCopiers, FastCopierAtExact2xDependsOnTheForm) {
  // The 2x route weighs the interior odd samples with the fixed bicubic weights, the
  // vector form with the fast kernel (a plain mean at the midpoint).
  Planes source(8, 1);
  const int64_t line[8] = {10, 100, 200, 40, 90, 30, 220, 60};
  for (uint32_t x = 0; x < 8; ++x) source.Set(x, 0, 0, line[x]);
  const auto route = Scale(IntegerFastBicubicScaler, source, 16, 1, false);
  const auto vector = Scale(IntegerFastBicubicScaler, source, 16, 1, true);
  EXPECT_EQ(route[3], (4 - 10 + 5 * 100 + 5 * 200 - 40) >> 3);
  EXPECT_EQ(vector[3], (100 + 200) / 2);
  EXPECT_EQ(vector, reference::IntegerBicubic(source, 16, 1, true));
}

TEST(IntegerCopiers, FlatWhiteStaysWhiteDespiteFlooredWeights) {
  Planes source(10, 10);
  source.View().Fill(255);
  for (bool vector : {false, true}) {
    for (int64_t v : Scale(IntegerBicubicScaler, source, 27, 23, vector)) ASSERT_EQ(v, 255);
  }
}

TEST(IntegerCopiers, NoFourByteMembers) {
  EXPECT_EQ(ScaleImageCopierFactory::Create(IntegerBicubicScaler, 4), nullptr);
  EXPECT_EQ(ScaleImageCopierFactory::Create(IntegerFastBicubicScaler, 4), nullptr);
}

}  // namespace
