// The floating-point bicubic scale copiers: their blocked passes against the
// straightforward arithmetic, edges, and the cases their description works out.
#include "BicubicReference.h"

#include "FilterScaleCopierTemplate.h"
#include "FloatPassesAvx2.h"
#include "ScaleImageCopierFactory.h"

#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/EngineErrors.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<ImageCopier> Make(EScaleCopierType type, unsigned short bytes) {
  return std::unique_ptr<ImageCopier>(ScaleImageCopierFactory::Create(type, bytes));
}

struct SizeCase {
  uint32_t ws, hs, wd, hd;
};

// Enlargements (2x exactly, odd factors), reductions (0.4x with nine-tap windows),
// mixed, one-pixel sources, sizes that leave partial blocks of rows and columns, and
// destinations wide enough for several blocks of columns at once (with a partial one after).
// The tall sources are more rows than the intermediate's window holds at once, so the
// window moves down them (2x, an odd enlargement, reductions with wide tap windows).
const SizeCase kSizes[] = {
    {12, 9, 24, 18}, {10, 10, 25, 4}, {37, 21, 15, 8}, {1, 7, 5, 7},      {9, 1, 9, 6},
    {20, 13, 8, 5},  {5, 5, 5, 5},    {3, 2, 17, 11}, {64, 40, 26, 16},   {17, 33, 34, 66},
    {101, 45, 41, 18}, {30, 12, 71, 9}, {150, 20, 64, 8}, {23, 150, 46, 300}, {13, 97, 29, 233},
    {19, 211, 11, 83}, {7, 300, 7, 31},
};

template <typename T>
void ExpectMatchesReference(EScaleCopierType type, short componentSize, int64_t maximum) {
  const bool fast = type == FastBicubicScaler;
  const unsigned short bytes = static_cast<unsigned short>(ImageStore::WidthInBytes(componentSize));
  for (const SizeCase& size : kSizes) {
    Planes source(size.ws, size.hs, 1, componentSize);
    source.Randomise(size.ws * 131 + size.hd, 0, maximum);
    Planes destination(size.wd, size.hd, 1, componentSize);
    auto copier = Make(type, bytes);
    ASSERT_TRUE(copier);
    ASSERT_EQ((*copier)(source.View(), destination.View()), 0u);
    EXPECT_EQ(destination.Samples(), reference::Bicubic<T>(source, size.wd, size.hd, fast))
        << size.ws << "x" << size.hs << " -> " << size.wd << "x" << size.hd;
  }
}

TEST(BicubicCopiers, MatchTheirArithmeticForEverySampleWidth) {
  // The 8-bit member has wide vector forms where the processor has them: both must agree.
  for (bool wide : {true, false}) {
    avx2::Allow(wide);
    ExpectMatchesReference<float>(BicubicScaler, 8, 255);
    ExpectMatchesReference<float>(FastBicubicScaler, 8, 255);
  }
  avx2::Allow(true);
  ExpectMatchesReference<double>(BicubicScaler, 16, 65535);
  ExpectMatchesReference<double>(FastBicubicScaler, 12, 4095);
  ExpectMatchesReference<double>(BicubicScaler, -17, 65535);
}

TEST(BicubicCopiers, EqualSizesCopyTheSource) {
  for (EScaleCopierType type : {BicubicScaler, FastBicubicScaler}) {
    Planes source(19, 11, 2);
    source.Randomise(7, 0, 255);
    Planes destination(19, 11, 2);
    ASSERT_EQ((*Make(type, 1))(source.View(), destination.View()), 0u);
    EXPECT_EQ(destination.Samples(0), source.Samples(0));
    EXPECT_EQ(destination.Samples(1), source.Samples(1));
  }
}

TEST(BicubicCopiers, OnePixelWideSourceFillsEveryColumn) {
  Planes source(1, 4);
  for (uint32_t y = 0; y < 4; ++y) source.Set(0, y, 0, 10 + 50 * y);
  Planes destination(7, 4);
  ASSERT_EQ((*Make(BicubicScaler, 1))(source.View(), destination.View()), 0u);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 7; ++x) EXPECT_EQ(destination.Get(x, y), 10 + 50 * y) << x << "," << y;
}

TEST(BicubicCopiers, FlatImagesStayFlatUpToTheBorder) {
  for (const SizeCase& size : kSizes) {
    Planes source(size.ws, size.hs);
    source.View().Fill(201);
    Planes destination(size.wd, size.hd);
    ASSERT_EQ((*Make(BicubicScaler, 1))(source.View(), destination.View()), 0u);
    for (int64_t v : destination.Samples()) ASSERT_EQ(v, 201);
  }
}

TEST(BicubicCopiers, OvershootIsClampedToTheSampleRange) {
  // A hard edge: the negative lobes overshoot on both sides, the vertical pass clamps.
  Planes source(8, 2);
  for (uint32_t x = 4; x < 8; ++x) source.Set(x, 0, 0, 255), source.Set(x, 1, 0, 255);
  Planes destination(16, 2);
  ASSERT_EQ((*Make(BicubicScaler, 1))(source.View(), destination.View()), 0u);
  EXPECT_EQ(destination.Get(6, 0), 0);   // undershoot before the edge
  EXPECT_EQ(destination.Get(7, 0), 128);
  EXPECT_EQ(destination.Get(9, 0), 255);  // overshoot after it
}

TEST(BicubicCopiers, InterleavedSourceGivesThePlanarResult) {
  // Callers' pixels may reach the copier in place: a second component of an interleaved
  // store (pixel step 2) must scale exactly like the same samples in a plane of their own.
  const uint32_t ws = 13, hs = 9, wd = 31, hd = 20;
  Planes planar(ws, hs);
  planar.Randomise(3, 0, 255);
  ChunkyImageStore chunky(2, 8, ws * hs);
  ASSERT_EQ(chunky.Allocate(), 0u);
  const ImageView pair(GRectangle(0, 0, hs, ws), &chunky);
  const unsigned short second = 1;
  const ImageView interleaved(pair, 1, &second);
  for (uint32_t y = 0; y < hs; ++y)
    for (uint32_t x = 0; x < ws; ++x)
      *interleaved.PixelAddress(0, static_cast<int32_t>(x), static_cast<int32_t>(y)) =
          static_cast<uint8_t>(planar.Get(x, y));
  Planes fromPlanar(wd, hd), fromInterleaved(wd, hd);
  ASSERT_EQ((*Make(BicubicScaler, 1))(planar.View(), fromPlanar.View()), 0u);
  ASSERT_EQ((*Make(BicubicScaler, 1))(interleaved, fromInterleaved.View()), 0u);
  EXPECT_EQ(fromInterleaved.Samples(), fromPlanar.Samples());
}

TEST(BicubicCopiers, IntermediateTooLargeIsRefusedWithoutWriting) {
  // 70000 destination columns of 70000 source rows do not fit a 32-bit element count.
  Planes source(1, 70000);
  Planes destination(70000, 1);
  destination.View().Fill(9);
  EXPECT_EQ((*Make(BicubicScaler, 1))(source.View(), destination.View()), static_cast<uint32_t>(ErrorAllocation));
  EXPECT_EQ(destination.Get(0, 0), 9);
  EXPECT_EQ(destination.Get(69999, 0), 9);
}

TEST(BicubicCopiers, LaterCallsReuseTheirBuffers) {
  // The copier is called once per partition; a second call of a different size must not
  // depend on what the first left behind.
  auto copier = Make(FastBicubicScaler, 1);
  Planes big(40, 30), small(7, 5);
  big.Randomise(1, 0, 255);
  small.Randomise(2, 0, 255);
  Planes bigOut(90, 70), smallOut(3, 2);
  ASSERT_EQ((*copier)(big.View(), bigOut.View()), 0u);
  ASSERT_EQ((*copier)(small.View(), smallOut.View()), 0u);
  EXPECT_EQ(smallOut.Samples(), reference::Bicubic<float>(small, 3, 2, true));
}

}  // namespace
