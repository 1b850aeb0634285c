// Edgers, extenders and the partition image master.
#include <ResizeEngine/ImageExtender.h>
#include <ResizeEngine/ImageMaster.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each inner sample becomes (left + 2 * own + right + 2) >> 2, and a neighbour beyond the end
// counts as 0. For 4, 4, 4 that gives (8 + 4 + 2) >> 2 = 3 at the ends and (4 + 8 + 4 + 2) >> 2 =
// 4 in the middle. Create takes the bytes per sample; the call takes the source, the destination,
// the count and the step in bytes.
TEST(ImageAverageEdger, SmoothsALineAndMayOverwriteIt) {
  uint8_t line[3] = {4, 4, 4};
  uint8_t out[3] = {};
  (*ImageAverageEdgerFactory::Create(1))(line, out, 3, 1);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 4);
  EXPECT_EQ(out[2], 3);
  (*ImageAverageEdgerFactory::Create(1))(line, line, 3, 1);  // in place
  EXPECT_EQ(line[0], 3);
  EXPECT_EQ(line[2], 3);
  int16_t single = 9;
  (*ImageAverageEdgerFactory::Create(2))(&single, &single, 1, 2);
  EXPECT_EQ(single, 5);  // (2 * 9 + 2) >> 2
  int32_t backwards[3] = {100, -40, 8};
  int32_t result[3] = {};
  (*ImageAverageEdgerFactory::Create(4))(backwards + 2, result + 2, 3, -4);  // read right to left
  // The shift rounds negative sums down: (16 - 40 + 2) >> 2 is -22 >> 2 = -6.
  EXPECT_EQ(result[2], (2 * 8 - 40 + 2) >> 2);
  EXPECT_EQ(result[0], (-40 + 200 + 2) >> 2);
}

// Each valid pixel holds 10 * row + column + 1, so a copied value tells where it came from: 25 is
// row 2, column 4. No valid pixel is 0, which marks the pixels still to be extended.
TestImage Numbered(uint32_t width, uint32_t height, uint32_t validWidth, uint32_t validHeight) {
  TestImage image(width, height, 1, 8);
  for (uint32_t y = 0; y < validHeight; ++y)
    for (uint32_t x = 0; x < validWidth; ++x) image.Set(x, y, 0, 10 * y + x + 1);
  return image;
}

TEST(FoldoutExtender, MirrorsAndMirrorsOfMirrors) {
  TestImage image = Numbered(8, 8, 5, 3);
  ASSERT_EQ((*ImageExtenderFactory::Create(FoldoutExtender))(5, 3, image.View()), 0u);
  const uint32_t column[8] = {0, 1, 2, 3, 4, 4, 3, 2};  // columns 5, 6, 7 repeat 4, 3, 2
  const uint32_t row[8] = {0, 1, 2, 2, 1, 0, 0, 1};     // rows 3, 4, 5 repeat 2, 1, 0; 6, 7 repeat 5, 4
  // The far corner checks both axes at once: pixel (7, 7) repeats row 1, column 2, and so holds
  // 13.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(image.Get(x, y), 10 * row[y] + column[x] + 1) << x << "," << y;
}

TEST(FoldoutExtender, OneColumnDoublesUntilItCoversTheView) {
  // With one valid column the extender has to build on its own output: one column becomes two,
  // then four.
  TestImage image = Numbered(4, 2, 1, 2);
  ASSERT_EQ((*ImageExtenderFactory::Create(FoldoutExtender))(1, 2, image.View()), 0u);
  for (uint32_t x = 0; x < 4; ++x) {
    EXPECT_EQ(image.Get(x, 0), 1);
    EXPECT_EQ(image.Get(x, 1), 11);
  }
}

// An empty valid area has nothing to extend from: the view is zeroed, without looping and
// without reading outside it. A valid area larger than the view counts as the whole view.
TEST(Extenders, EmptyAndOversizedValidAreas) {
  for (ImageExtenderType type : {FoldoutExtender, SaidAverageExtender}) {
    for (auto valid : {std::pair<uint32_t, uint32_t>{0, 3}, {3, 0}, {0, 0}}) {
      TestImage image(4, 4, 1, 8);
      // 77 differs from the expected 0, so a pixel the extender skipped would show up.
      image.Store()->Fill(77);
      ASSERT_EQ((*ImageExtenderFactory::Create(type))(valid.first, valid.second, image.View()), 0u);
      for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(image.Get(x, y), 0) << type;
    }
    TestImage image(4, 4, 1, 8);
    image.Store()->Fill(77);
    // A valid area of 9 by 9 is cut to the 4 by 4 view, which leaves nothing to extend, so the 77s
    // must survive.
    ASSERT_EQ((*ImageExtenderFactory::Create(type))(9, 9, image.View()), 0u);
    EXPECT_EQ(image.Get(3, 3), 77);
  }
}

TEST(ValueExtenders, FillTheOutsideWhateverTheWidth) {
  // Gray is 128 at each of the tested sizes; it does not grow to half the range of a 16-bit
  // component.
  const struct {
    ImageExtenderType type;
    short size;
    int64_t value;
  } cases[] = {{BlackExtender, 8, 0}, {GrayExtender, 8, 128}, {GrayExtender, 16, 128}, {GrayExtender, -17, 128},
               {WhiteExtender, 8, 255}};
  for (const auto& c : cases) {
    TestImage image(5, 4, 2, c.size);
    image.Store()->Fill(3);
    ASSERT_EQ((*ImageExtenderFactory::Create(c.type))(2, 3, image.View()), 0u);
    for (unsigned short k = 0; k < 2; ++k) {
      // (1, 2) is the last pixel of the valid 2 by 3 area. The next three lie to its right, below
      // it and in the far corner.
      EXPECT_EQ(image.Get(1, 2, k), 3);
      EXPECT_EQ(image.Get(2, 0, k), c.value);
      EXPECT_EQ(image.Get(0, 3, k), c.value);
      EXPECT_EQ(image.Get(4, 3, k), c.value);
    }
  }
}

TEST(SaidAverageExtender, ContinuesTheLastColumnThenTheLastRow) {
  TestImage image(4, 3, 1, 16, true);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 2; ++x) image.Set(x, y, 0, 100);
  // Rows stored bottom-up: the extender follows image order all the same.
  const ImageView inverted(GRectangle(0, 0, 3, 4), image.Store(), 8, 3, 1);
  // Clears the same store through a view in default row order, so the pixels outside the valid 2
  // by 2 area start at 0.
  ImageView(GRectangle(0, 0, 3, 4), image.Store()).Fill(0);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) {
      const uint16_t v = static_cast<uint16_t>(100 + 10 * y);
      std::memcpy(inverted.PixelAddress(0, x, y), &v, 2);
    }
  ASSERT_EQ((*ImageExtenderFactory::Create(SaidAverageExtender))(2, 2, inverted), 0u);
  auto at = [&](int32_t x, int32_t y) {
    uint16_t v;
    std::memcpy(&v, inverted.PixelAddress(0, x, y), 2);
    return v;
  };
  // Column 2 from column 1 (100, 110): (2*100 + 110 + 2) >> 2 = 78, (100 + 2*110 + 2) >> 2 = 80.
  EXPECT_EQ(at(2, 0), 78);
  EXPECT_EQ(at(2, 1), 80);
  // Column 3 is smoothed from the new column 2, not from the last valid one: (156 + 80 + 2) >> 2 =
  // 59.
  EXPECT_EQ(at(3, 0), (2 * 78 + 80 + 2) >> 2);
  // Row 2 from row 1 across the whole width.
  EXPECT_EQ(at(0, 2), (2 * 110 + 110 + 2) >> 2);
  // The columns have to be extended before the rows, because row 2 reads the extended part of row
  // 1. With 80 and 60 at columns 2 and 3 this is (80 + 120 + 2) >> 2 = 50.
  EXPECT_EQ(at(3, 2), (at(2, 1) + 2 * at(3, 1) + 2) >> 2);
}

TEST(PartitionImageMaster, BandsFollowTheRowsOfPartitions) {
  PartitionImageMaster master;
  master.mNumComponents = 2;
  master.SetComponentSize(8);
  // These sizes give two rows of two partitions. The vertical band is 2 wide and as high as a
  // partition; the horizontal band is 3 high and spans all 20 columns.
  master.mTotalWidth = 20;
  master.mTotalHeight = 10;
  master.mMaxPartitionWidth = 10;
  master.mMaxPartitionHeight = 5;
  master.mBandWidth = 2;
  master.mBandHeight = 3;
  ASSERT_EQ(master.Allocate(), 0u);
  EXPECT_EQ(master.VerticalBand(0).Height(), 0u);  // before any partition

  // 9 marks both stores, so the checks below can tell cleared elements from untouched ones.
  master.mVerticalBandStore->Fill(9);
  master.mHorizontalBandStore->Fill(9);
  master.SetupPartition(GRectangle(0, 0, 5, 10), 0);  // first: both bands of component 0 cleared
  ImageView vertical = master.VerticalBand(0);
  EXPECT_EQ(vertical, GRectangle(0, 0, 5, 2));
  EXPECT_EQ(*vertical.PixelAddress(0, 1, 4), 0);
  EXPECT_EQ(*vertical.PixelAddress(1, 1, 4), 9);  // component 1 untouched
  // Column 19 lies beyond the first partition's 10 columns, so this shows that the clearing covers
  // the full image width.
  EXPECT_EQ(*master.HorizontalBand(0).PixelAddress(0, 19, 2), 0);

  vertical.Fill(5);
  master.SetupPartition(GRectangle(0, 10, 5, 20), 0);  // same row: kept
  EXPECT_EQ(*master.VerticalBand(0).PixelAddress(0, 0, 0), 5);
  EXPECT_EQ(master.HorizontalBand(0), GRectangle(0, 10, 3, 20));
  // Marks only columns 10 to 19, the part of the band under the second partition.
  master.HorizontalBand(0).Fill(6);
  master.SetupPartition(GRectangle(5, 0, 10, 10), 0);  // next row: vertical cleared, horizontal kept
  EXPECT_EQ(*master.VerticalBand(0).PixelAddress(0, 0, 0), 0);
  // Column 0 is 0 because the first partition cleared it and nothing has written there since; the
  // next check finds the 6 from the second partition.
  EXPECT_EQ(*master.HorizontalBand(0).PixelAddress(0, 0, 0), 0);
  EXPECT_EQ(*master.HorizontalBand(0).SubView(GRectangle(0, 0, 3, 10)).PixelAddress(0, 15, 0), 6);
}

TEST(PartitionImageMasterDeathTest, SizesAndPartitionsAreChecked) {
  PartitionImageMaster master;
  master.mNumComponents = 1;
  master.SetComponentSize(8);
  // The second argument is matched against the failure message, so it pins which check stops the
  // process. Here no size has been set yet.
  EXPECT_DEATH(master.Allocate(), "mTotalWidth != 0");
  master.mTotalWidth = master.mTotalHeight = 10;
  master.mMaxPartitionWidth = master.mMaxPartitionHeight = 5;
  master.mBandWidth = master.mBandHeight = 1;
  ASSERT_EQ(master.Allocate(), 0u);
  // The partition is 5 by 5 and so within the partition limits, but its right edge 11 passes the
  // image width of 10.
  EXPECT_DEATH(master.SetupPartition(GRectangle(0, 6, 5, 11), 0), "mTotalWidth");
}

}  // namespace
