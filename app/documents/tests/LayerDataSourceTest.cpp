// The layer image data source: block grids and edge blocks, the filter's one announcement
// per block until a rebuild touches it, the levels it serves and refuses, flushes under a
// reader, and what rebuilds leave alone.
#include "LayerTestSupport.h"
#include "ZRImageDataSource.h"

#include <ZRImaging/ZRPreviewDataSource.h>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using namespace layertest;

struct CountingSink : ZRImageDataSourceEvents {
  std::map<std::pair<int, int>, int> calls;  // (level, block x) -> announcements
  void WillGetBlock(__ZRImage*, int level, ZRRect rect) override { ++calls[{level, rect.x / 512 + 100 * (rect.y / 512)}]; }
};

struct Source {
  Image image = makeImage({0, 0, 1000, 600}, 8, 3);
  ZRImageDataSource* source = new ZRImageDataSource();
  Source() {
    fillPattern(image.get(), 5);
    EXPECT_EQ(0, source->initialize(kKLDataSourceLayer, nullptr, image.get()));
  }
  ~Source() { source->Release(); }
  std::vector<uint8_t> block(int row, int column, int level = 0) {
    std::vector<uint8_t> pixels(512 * 512 * 3, 0xAB);
    EXPECT_EQ(0, source->GetImageBlock(row, column, 512, level, pixels.data()));
    return pixels;
  }
};

TEST(LayerDataSource, BlockGridsAndEdgeBlocks) {
  Source s;
  int rows = 0, columns = 0;
  s.source->GetBlockGrid(0, rows, columns);
  EXPECT_EQ(2, rows);
  EXPECT_EQ(2, columns);
  __ZRImage* level1 = nullptr;
  ASSERT_EQ(0, s.source->GetImageAtLevel(1, 0, level1));
  EXPECT_EQ(500, ZRImageGetWidth(level1));
  EXPECT_EQ(300, ZRImageGetHeight(level1));
  ZRImageRelease(level1);
  s.source->GetBlockGrid(1, rows, columns);
  EXPECT_EQ(1, rows);
  EXPECT_EQ(1, columns);

  // Block (1, 1): the 488 x 88 remainder at the buffer's top left, zero everywhere else.
  const std::vector<uint8_t> pixels = s.block(1, 1);
  std::vector<uint8_t> expected(488 * 88 * 3);
  ASSERT_EQ(0, ZRImageRead(s.image.get(), {512, 512, 488, 88}, 0, -1, expected.data(), 0));
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      for (int p = 0; p < 3; ++p) {
        const uint8_t got = pixels[size_t((y * 512 + x) * 3 + p)];
        const uint8_t want = (x < 488 && y < 88) ? expected[size_t((y * 488 + x) * 3 + p)] : 0;
        ASSERT_EQ(want, got) << x << "," << y;
      }
    }
  }
}

TEST(LayerDataSource, AFilterHearsOfEachBlockOnceUntilARebuildTouchesIt) {
  Source s;
  CountingSink sink;
  s.source->SetEventSync(&sink);
  s.block(0, 0);
  s.block(0, 0);
  s.block(0, 1);
  EXPECT_EQ(1, (sink.calls[{0, 0}]));
  EXPECT_EQ(1, (sink.calls[{0, 1}]));
  // A 100-pixel rebuild from x 500 crosses into the second column: both announce again.
  s.source->RebuildRectInMips(ZRRect{500, 10, 100, 20});
  EXPECT_FALSE(s.source->GetBlockState(0, 0, 0));
  EXPECT_FALSE(s.source->GetBlockState(0, 0, 1));
  s.block(0, 0);
  s.block(0, 1);
  EXPECT_EQ(2, (sink.calls[{0, 0}]));
  EXPECT_EQ(2, (sink.calls[{0, 1}]));
  // Rows alike: a rectangle ending just past row 0 clears row 1 too.
  s.block(1, 0);
  s.source->RebuildRectInMips(ZRRect{0, 500, 10, 13});
  EXPECT_FALSE(s.source->GetBlockState(0, 1, 0));
  EXPECT_FALSE(s.source->GetBlockState(0, 0, 0));
  // The fast path would hand out tiles the filter never sees.
  __ZRTile* tile = nullptr;
  EXPECT_EQ(1025, s.source->GetImageBlockFast(0, 0, 512, 0, 0, tile));
  s.source->SetEventSync(nullptr);
}

TEST(LayerDataSource, ServesLevelsZeroToNineteenAndRefusesOthers) {
  Source s;
  const int32_t before = ZRImageGetTotalImages();
  struct Case {
    int level;
    int32_t expected;
  };
  for (const Case& c : {Case{0, 0}, Case{19, 0}, Case{20, 1005}, Case{25, 1005}, Case{-1, 1005}}) {
    SCOPED_TRACE(c.level);
    __ZRImage* image = nullptr;
    EXPECT_EQ(c.expected, s.source->GetImageAtLevel(c.level, 0, image));
    EXPECT_EQ(c.expected == 0, image != nullptr);
    if (image) ZRImageRelease(image);
  }
  (void)before;
  // The preview asks for the levels through the table: 0 .. 19, and 20 is not served.
  __ZRPreviewDataSource* preview = s.source->GetPreviewDataSource();
  EXPECT_EQ(0, ZRPreviewDataSourceGetMinMipLevel(preview));
  EXPECT_EQ(19, ZRPreviewDataSourceGetMaxMipLevel(preview));
  __ZRImage* image = nullptr;
  EXPECT_NE(0, ZRPreviewDataSourceGetImageAtMipLevel(preview, 20, &image));
  EXPECT_EQ(nullptr, image);
  EXPECT_EQ(0, ZRPreviewDataSourceGetImageAtMipLevel(preview, 19, &image));
  EXPECT_NE(nullptr, image);
}

TEST(LayerDataSource, FlushesKeepLevelZeroAndNeverPullAnImageFromAReader) {
  Source s;
  __ZRImage* level2 = nullptr;
  ASSERT_EQ(0, s.source->GetImageAtLevel(2, 0, level2));
  const int32_t width = ZRImageGetWidth(level2);
  CountingSink sink;
  s.source->SetEventSync(&sink);
  s.block(0, 0);
  s.source->SetEventSync(nullptr);
  s.source->MarkAllMipsForRebuild();
  EXPECT_TRUE(s.source->IsLevelPresent(0));
  EXPECT_TRUE(s.source->GetBlockState(0, 0, 0));
  EXPECT_FALSE(s.source->IsLevelPresent(2));
  // The reader's level image outlived the flush.
  EXPECT_EQ(width, ZRImageGetWidth(level2));
  std::vector<uint8_t> row(size_t(width) * 3);
  EXPECT_EQ(0, ZRImageRead(level2, {0, 0, width, 1}, 0, -1, row.data(), 0));
  ZRImageRelease(level2);
}

TEST(LayerDataSource, RebuildsReachOnlyTheLevelsAboveAndFollowTheNewPixels) {
  Source s;
  __ZRImage* held[3] = {};
  for (int level = 1; level <= 2; ++level) ASSERT_EQ(0, s.source->GetImageAtLevel(level, 0, held[level]));
  // Paint level 1 white in a corner and rebuild from there: level 2 follows, level 0 not.
  const std::vector<float> before0 = readAll(s.image.get());
  Image white = makeImage({0, 0, 40, 40}, 8, 3);
  fillPixel(white.get(), {1, 1, 1});
  ASSERT_EQ(0, ZRImageBlit(white.get(), {0, 0, 40, 40}, held[1], {0, 0, 40, 40}, kZRBlitModeNearest));
  ASSERT_EQ(0, s.source->RebuildRectInMipsFromMip(ZRRect{0, 0, 40, 40}, 1));
  EXPECT_EQ(before0, readAll(s.image.get()));
  const std::vector<float> level2 = readAll(held[2]);
  EXPECT_FLOAT_EQ(1.0f, level2[0]);
  EXPECT_FLOAT_EQ(1.0f, level2[size_t((19 * ZRImageGetWidth(held[2]) + 19) * 3)]);
  for (int level = 1; level <= 2; ++level) ZRImageRelease(held[level]);
}

TEST(LayerDataSource, ImagesWithoutAPreviewFormatAreRefused) {
  Image greyAlpha;
  ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 4, 4}, 8, 2, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                                        greyAlpha.out()));
  auto* source = new ZRImageDataSource();
  EXPECT_EQ(1020, source->initialize(kKLDataSourceLayer, nullptr, greyAlpha.get()));
  source->Release();
}

}  // namespace
