// The tiled record: its grid, native tiles, residency, re-bounding and first-touch memory.
#include "CImageTileHeap.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using imagetest::ImageStoreTest;
using imagetest::MakeTiled;

// Fixture for the tiled record. Make builds an image and notes it in mMade, and TearDown gives up
// the reference, so a test must not release such an image itself. Tests that call MakeTiled
// directly do their own Release.
class TiledImageTest : public ImageStoreTest {
 protected:
  // Runs after a failed ASSERT too, so images are released however the test ends, and before the
  // base fixture's own teardown.
  void TearDown() override {
    for (CImageRec* image : mMade) image->Release();
    ImageStoreTest::TearDown();
  }
  CImageRecFile* Make(ZRRect bounds, int32_t depth = 8, int32_t planes = 1) {
    CImageRecFile* image = MakeTiled(bounds, depth, planes);
    // A failed creation is not noted, so TearDown never calls Release through null. The caller
    // gets the null and has to check it.
    if (image) mMade.push_back(image);
    return image;
  }
  std::vector<CImageRec*> mMade;
};

TEST_F(TiledImageTest, GridCoversTheBoundsWithFullSizeTiles) {
  CImageRecFile* image = Make(ZRRect{0, 0, 1000, 500}, 8, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetDataSourceType(), kZRImageDataSourceTiled);
  // Tile counts round up: 500 rows fit in one tile of 512, while 1000 columns need two.
  EXPECT_EQ(image->GetTileRows(), 1);
  EXPECT_EQ(image->GetTileCols(), 2);
  EXPECT_EQ(image->GetTileCount(), 2);
  CImageTile* tile = nullptr;
  ASSERT_EQ(image->GetNativeTile(0, 1, 0, tile), 0);
  ASSERT_NE(tile, nullptr);
  // x 512 .. 1023: 24 columns beyond the bounds; 12 rows below them.
  EXPECT_EQ(tile->GetX(), 512);
  EXPECT_EQ(tile->GetWidth(), 512);
  EXPECT_EQ(tile->GetHeight(), 512);
  EXPECT_EQ(tile->GetColBytes(), 4);
  EXPECT_EQ(tile->GetParent(), image);
  EXPECT_EQ(tile->GetRow(), 0);
  EXPECT_EQ(tile->GetCol(), 1);
  EXPECT_EQ(tile->GetAllocSize(), 512 * 512 * 4);
  // GetNativeTile hands the tile out in use. The lock word and TileInUse show this until
  // ReleaseUse, which must follow each successful call.
  EXPECT_NE(tile->GetLockWord(), 0);
  EXPECT_TRUE(image->TileInUse());
  tile->ReleaseUse();
  EXPECT_FALSE(image->TileInUse());
  for (std::pair<int32_t, int32_t> outside : {std::pair{0, 2}, std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, -1}}) {
    // The pointer starts as a non-null dummy, so the null check below proves that the failing call
    // itself clears the out parameter.
    tile = reinterpret_cast<CImageTile*>(1);
    EXPECT_EQ(image->GetNativeTile(outside.first, outside.second, 0, tile), kZRNoTileErr);
    EXPECT_EQ(tile, nullptr);
  }
}

TEST_F(TiledImageTest, TileArithmeticWorksInBoundsCoordinatesWithNegativeOrigins) {
  CImageRecFile* image = Make(ZRRect{-700, -300, 1500, 1100});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetTileRows(), 3);
  EXPECT_EQ(image->GetTileCols(), 3);
  ZRRect rect;
  // Tile (2, 1) starts two tiles down and one across from the bounds' origin: x = -700 + 512 =
  // -188, y = -300 + 1024 = 724.
  image->GetRectForTile(2, 1, rect);
  EXPECT_EQ(rect.x, -700 + 512);
  EXPECT_EQ(rect.y, -300 + 1024);
  // The last row and column are inclusive. A rect is first taken relative to the origin: x -189
  // with width 2 covers offsets 511 and 512, hence columns 0 to 1, and {0, 0, 100, 100} starts at
  // offset (700, 300), which lies in column 1 of row 0.
  const struct {
    ZRRect rect;
    int32_t firstRow, firstCol, lastRow, lastCol;
  } cases[] = {
      {{-700, -300, 1, 1}, 0, 0, 0, 0},
      {{-189, -300, 2, 1}, 0, 0, 0, 1},    // the last column of tile 0 and the first of tile 1
      {{-188, 211, 1, 1}, 0, 1, 0, 1},     // tile (0, 1): its first column, row 0's last row
      {{-700, 212, 1, 1}, 1, 0, 1, 0},
      {{-700, -300, 1500, 1100}, 0, 0, 2, 2},
      {{0, 0, 100, 100}, 0, 1, 0, 1},
  };
  for (const auto& c : cases) {
    int32_t firstRow, firstCol, lastRow, lastCol;
    image->GetTileRange(c.rect, firstRow, firstCol, lastRow, lastCol);
    EXPECT_EQ(firstRow, c.firstRow) << c.rect.x << "," << c.rect.y;
    EXPECT_EQ(firstCol, c.firstCol) << c.rect.x << "," << c.rect.y;
    EXPECT_EQ(lastRow, c.lastRow) << c.rect.x << "," << c.rect.y;
    EXPECT_EQ(lastCol, c.lastCol) << c.rect.x << "," << c.rect.y;
  }
  // Pixel (x, y) lives in the tile that covers x - bounds.x, y - bounds.y.
  const uint8_t value = 77;
  // Offsets from the origin are 512 across and 513 down, so the pixel is column 0 of row 1 inside
  // tile (1, 1). At one byte per pixel that is byte 1 * 512 + 0 of the tile.
  ASSERT_EQ(image->Write(ZRRect{-188, 213, 1, 1}, 0, -1, &value, 0, 0), 0);
  CImageTile* tile = nullptr;
  ASSERT_EQ(image->GetNativeTile(1, 1, 0, tile), 0);
  EXPECT_EQ(tile->GetDataPtr()[1 * 512 + 0], 77);
  EXPECT_TRUE(tile->GetDirty());
  tile->ReleaseUse();
}

TEST_F(TiledImageTest, NewTilesAndEdgePixelsBeyondTheBoundsReadAsZero) {
  CImageRecFile* image = Make(ZRRect{0, 0, 600, 10}, 16, 3);
  ASSERT_NE(image, nullptr);
  // Prefilled with 0xffff, so a Read that succeeded without storing anything would fail the
  // comparison with zeros.
  std::vector<uint16_t> row(600 * 3, 0xffff);
  ASSERT_EQ(image->Read(ZRRect{0, 9, 600, 1}, 0, -1, reinterpret_cast<uint8_t*>(row.data()), 0, 0), 0);
  EXPECT_EQ(row, std::vector<uint16_t>(600 * 3, 0));
  CImageTile* tile = nullptr;
  ASSERT_EQ(image->GetNativeTile(0, 1, 0, tile), 0);
  const uint8_t* pixels = tile->GetDataPtr();
  // Only 88 columns and 10 rows of tile (0, 1) lie within the bounds. The loop goes over the whole
  // allocation, so the part no Read can reach is checked as well.
  bool allZero = true;
  for (int64_t index = 0; index < tile->GetAllocSize(); ++index) allZero = allZero && pixels[index] == 0;
  EXPECT_TRUE(allZero);
  tile->ReleaseUse();
}

TEST_F(TiledImageTest, OnlyAWriteOfWholePixelsThatCoversItsTilesLeavesThemUnclearedAndOnlyInsideTheBounds) {
  // Tiles of 512 from (-20, 10); the bounds end 188 columns into the second column of
  // tiles and 18 rows into the second row. The tiles get blocks the heap had cached,
  // filled here with 0xa5, so what a first touch did not zero shows.
  const ZRRect bounds{-20, 10, 700, 530};
  const size_t tileBytes = static_cast<size_t>(imagetest::TileBytes(16, 3));
  // The writes flagged as covering their tiles deliberately fall short, for instance 8 rows of
  // 512, because only pixels left unwritten can show whether the block was cleared. An empty kept
  // rect means that everything unwritten must be zero. That holds without the flag, and also when
  // hi is 1, since the third plane's bytes would otherwise stay unset.
  const struct {
    const char* name;
    ZRImageIOFlags flags;
    int32_t hi;
    ZRRect write;
    int32_t row, col;
    ZRRect kept;  // in tile pixels: left as it was
  } cases[] = {
      {"promised, whole pixels", kZRImageIOWriteCoversTiles, -1, {-20, 10, 512, 8}, 0, 0, {0, 0, 512, 512}},
      {"promised, every plane named", kZRImageIOWriteCoversTiles, 2, {-20, 10, 512, 8}, 0, 0, {0, 0, 512, 512}},
      {"promised, the corner tile", kZRImageIOWriteCoversTiles, -1, {492, 522, 188, 4}, 1, 1, {0, 0, 188, 18}},
      {"promised, a part of an edge tile", kZRImageIOWriteCoversTiles | kZRImageIOSwapBytes, -1, {600, 30, 20, 20}, 0, 1,
       {0, 0, 188, 512}},
      {"promised, some planes only", kZRImageIOWriteCoversTiles, 1, {-20, 10, 512, 8}, 0, 0, {0, 0, 0, 0}},
      {"no promise", 0, -1, {-20, 10, 512, 8}, 0, 0, {0, 0, 0, 0}},
      {"no promise, the corner tile", 0, -1, {492, 522, 188, 4}, 1, 1, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CImageTileHeap::Trim();
    std::vector<void*> blocks;
    // All four blocks, one for each tile of the 2 by 2 grid, are taken before any is given back.
    // Taking and giving one at a time could yield the same block each time and leave the others
    // unfilled.
    for (int index = 0; index < 4; ++index) blocks.push_back(CImageTileHeap::Take(tileBytes));
    for (void* block : blocks) {
      ASSERT_NE(block, nullptr);
      std::memset(block, 0xa5, tileBytes);
    }
    for (void* block : blocks) CImageTileHeap::Give(block, tileBytes);
    // Made with MakeTiled rather than Make, because the image is released at the end of each pass
    // and TearDown would release it a second time.
    CImageRecFile* image = MakeTiled(bounds, 16, 3);
    ASSERT_NE(image, nullptr);
    // Both bytes of a sample are 0x01, so the case that swaps bytes expects the same memory as the
    // others.
    const std::vector<uint16_t> samples(size_t(c.write.width) * c.write.height * 3, 0x0101);
    EXPECT_EQ(image->Write(c.write, 0, c.hi, reinterpret_cast<const uint8_t*>(samples.data()), 0, c.flags), 0);
    CImageTile* tile = nullptr;
    ASSERT_EQ(image->GetNativeTile(c.row, c.col, 0, tile), 0);
    const uint8_t* pixels = tile->GetDataPtr();
    // The written rect in tile pixels. For the write at (600, 30), tile (0, 1) starts at (492,
    // 10), which gives (108, 20).
    const ZRRect written{c.write.x - tile->GetX(), c.write.y - tile->GetY(), c.write.width, c.write.height};
    // Bytes written per pixel of 6: all of them for hi -1 or 2, but only the first 4 for hi 1, as
    // planes 0 to 2 take two bytes each.
    const int32_t writtenBytes = c.hi == -1 ? 6 : (c.hi + 1) * 2;
    auto inside = [](const ZRRect& r, int32_t x, int32_t y) {
      return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    // Mismatches are counted and checked once, since a tile has 512 * 512 * 6 = 1572864 bytes and
    // an expectation on each could flood the output.
    int64_t wrong = 0;
    for (int32_t y = 0; y < 512; ++y) {
      for (int32_t x = 0; x < 512; ++x) {
        for (int32_t b = 0; b < 6; ++b) {
          // Written bytes take precedence, then the kept area with its old 0xa5, and the rest must
          // be zero. Within a written pixel, a plane that was not named falls through to the later
          // two choices.
          const uint8_t expected = inside(written, x, y) && b < writtenBytes ? 0x01 : inside(c.kept, x, y) ? 0xa5 : 0;
          wrong += pixels[(size_t(y) * 512 + x) * 6 + b] != expected;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    tile->ReleaseUse();
    image->Release();
  }
  CImageTileHeap::Trim();
}

TEST_F(TiledImageTest, DoNotLoadHandsTheTileOutLockedWithoutMemory) {
  CImageRecFile* image = Make(ZRRect{0, 0, 100, 100});
  ASSERT_NE(image, nullptr);
  // Compared again after the release: a tile handed out without memory must not enter the
  // manager's list of loaded tiles.
  const int32_t listed = Manager()->GetLoadedTileCount();
  CImageTile* tile = nullptr;
  ASSERT_EQ(image->GetNativeTile(0, 0, kZRNativeTileDoNotLoad, tile), 0);
  EXPECT_EQ(tile->GetDataPtr(), nullptr);
  EXPECT_NE(tile->GetLockWord(), 0);
  // The use is held even though there is no memory, so it has to be given back like any other.
  tile->ReleaseUse();
  EXPECT_EQ(Manager()->GetLoadedTileCount(), listed);
  EXPECT_FALSE(image->GetTileLoaded(0, 0));
}

TEST_F(TiledImageTest, KeepResidentLoadsEveryTileAndThePurgePassesItOver) {
  Manager()->SetCacheMemAbsolute(0);
  CImageRecFile* resident = Make(ZRRect{0, 0, 1100, 600});
  ASSERT_NE(resident, nullptr);
  // Nothing has touched the image yet, so the tiles found loaded below, 2 rows of 3, were loaded
  // by this call.
  ASSERT_EQ(resident->SetKeepResident(1), 0);
  EXPECT_TRUE(resident->GetKeepResident());
  for (int32_t row = 0; row < resident->GetTileRows(); ++row)
    for (int32_t col = 0; col < resident->GetTileCols(); ++col) EXPECT_TRUE(resident->GetTileLoaded(row, col));
  // Loading another image's tiles with a budget of 0 purges everything else, not these.
  CImageRecFile* other = Make(ZRRect{0, 0, 1024, 512});
  ASSERT_NE(other, nullptr);
  const uint8_t value = 1;
  ASSERT_EQ(other->Write(ZRRect{0, 0, 1, 1}, 0, -1, &value, 0, 0), 0);
  // x 600 falls in the second tile. Loading it under the zero budget is what pushes out tile (0,
  // 0), written just before.
  ASSERT_EQ(other->Write(ZRRect{600, 0, 1, 1}, 0, -1, &value, 0, 0), 0);
  EXPECT_FALSE(other->GetTileLoaded(0, 0));
  for (int32_t row = 0; row < resident->GetTileRows(); ++row)
    for (int32_t col = 0; col < resident->GetTileCols(); ++col) EXPECT_TRUE(resident->GetTileLoaded(row, col));
  ASSERT_EQ(resident->SetKeepResident(0), 0);
}

TEST_F(TiledImageTest, AdjustBoundsKeepsPixelsForANewOriginAndDropsThemForANewSize) {
  CImageRecFile* image = Make(ZRRect{0, 0, 700, 300}, 16, 3);
  ASSERT_NE(image, nullptr);
  // Columns 500 to 529 straddle the tile edge at 512, so the pixels that must survive come from
  // two tiles.
  const ZRRect rect{500, 100, 30, 30};
  const std::vector<uint16_t> written = imagetest::PatternRect(rect, 3);
  ASSERT_EQ(image->Write(rect, 0, -1, reinterpret_cast<const uint8_t*>(written.data()), 0, 0), 0);
  ASSERT_EQ(image->Purge(), 0);  // some pixels in the store, to see the file go with a new size
  // Same size, new origin: the pixels move with it.
  ASSERT_EQ(image->AdjustBounds(ZRRect{-100, 50, 700, 300}, 0, 2), 0);
  std::vector<uint16_t> back(written.size());
  // The origin moved by (-100, +50), so the block written at (500, 100) is now found at (400,
  // 150).
  ASSERT_EQ(image->Read(ZRRect{400, 150, 30, 30}, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0), 0);
  EXPECT_EQ(back, written);
  // AdjustOrigin moves them the same way.
  image->AdjustOrigin(ZRPoint{0, 0});
  ASSERT_EQ(image->Read(rect, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0), 0);
  EXPECT_EQ(back, written);
  // A new size rebuilds the grid: the pixels are gone.
  ASSERT_EQ(image->AdjustBounds(ZRRect{0, 0, 1200, 300}, 0, 2), 0);
  EXPECT_EQ(image->GetTileCols(), 3);
  ASSERT_EQ(image->Read(rect, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0), 0);
  // The rect still lies inside the new bounds, so the read succeeds and gives the zeros of
  // untouched tiles.
  EXPECT_EQ(back, std::vector<uint16_t>(back.size(), 0));
}

TEST_F(TiledImageTest, FillSetsWholeTilesAndMarksThemDirty) {
  CImageRecFile* image = Make(ZRRect{0, 0, 513, 2}, 8, 1);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->Fill(0xa5), 0);
  for (int32_t col = 0; col < 2; ++col) {
    CImageTile* tile = nullptr;
    ASSERT_EQ(image->GetNativeTile(0, col, 0, tile), 0);
    EXPECT_TRUE(tile->GetDirty());
    // The last byte of the block is outside the 513 by 2 bounds in both tiles, which shows that
    // the fill is not clipped to the image.
    EXPECT_EQ(tile->GetDataPtr()[512 * 512 - 1], 0xa5);
    tile->ReleaseUse();
  }
}

TEST_F(TiledImageTest, TilePadIsAMemoryImageOfOneTile) {
  CImageRecFile* image = Make(ZRRect{0, 0, 10, 10}, 16, 4);
  ASSERT_NE(image, nullptr);
  CImageRec* pad = nullptr;
  ASSERT_EQ(image->GetTilePad(pad), 0);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->GetDataSourceType(), kZRImageDataSourceMemory);
  // The pad has the size of a tile, not of the 10 by 10 image, and the image's pixel format: 4
  // planes of 2 bytes make 8 bytes per pixel.
  EXPECT_EQ(pad->GetWidth(), 512);
  EXPECT_EQ(pad->GetColBytes(), 8);
  EXPECT_NE(pad->LockBuffer(), nullptr);
  CImageRec* again = nullptr;
  ASSERT_EQ(image->GetTilePad(again), 0);
  // A second request returns the same pad instead of making another. The test releases neither
  // pointer.
  EXPECT_EQ(again, pad);
}

// Collects the lines the log manager hands to an external logger.
struct LogLines {
  std::vector<std::string> lines;
  __ZRLogger* logger = ZRLoggerCreate();
  LogLines() {
    // The callback captures nothing, as it must to become a plain function pointer, and reaches
    // this object through refcon. The object therefore has to stay at its address while the logger
    // is registered.
    static const ZRLoggerProcs procs = {
        [](void* refcon, CFStringRef line) {
          char text[512] = {};
          CFStringGetCString(line, text, sizeof text, kCFStringEncodingUTF8);
          static_cast<LogLines*>(refcon)->lines.push_back(text);
        },
        nullptr, nullptr};
    ZRLoggerSetProcs(logger, &procs, this);
    ZRLogAddLogger(logger);
  }
  ~LogLines() {
    // Unregistered before its release, so that no later log line is delivered to an object that is
    // gone.
    ZRLogRemoveLogger(logger);
    ZRLoggerRelease(logger);
  }
};

TEST_F(TiledImageTest, CoherenceMapShowsEachTilesNewestCopy) {
  CImageRecFile* image = Make(ZRRect{0, 0, 1536, 1024});
  ASSERT_NE(image, nullptr);
  const uint8_t value = 1;
  ASSERT_EQ(image->Write(ZRRect{0, 0, 1, 1}, 0, -1, &value, 0, 0), 0);  // (0,0): RAM newest
  const struct {
    int32_t row, col;
    uint32_t state;
  } states[] = {{0, 1, kZRCoherenceVRAMNewest}, {1, 2, kZRCoherenceCoherent}, {1, 0, 0x12345678}};
  for (const auto& s : states) {
    CImageTile* tile = nullptr;
    // Fetched without loading, so that only the state set here, and no first load, decides what
    // the map shows for the tile.
    ASSERT_EQ(image->GetNativeTile(s.row, s.col, kZRNativeTileDoNotLoad, tile), 0);
    tile->SetCoherenceState(s.state);
    tile->ReleaseUse();
  }
  std::vector<std::string> map;
  {
    // The inner scope unregisters the logger before the checks, so only lines logged during the
    // dump are collected.
    LogLines log;
    image->DumpCoherenceStateTileMap();
    for (const std::string& line : log.lines)
      if (line.find("Coherence state") != std::string::npos || (!line.empty() && line[0] == '+')) map.push_back(line);
  }
  // Title, border, one line for each of the 2 tile rows, border. It is an ASSERT because the lines
  // are indexed below.
  ASSERT_EQ(map.size(), 5u);
  // Only the start is compared, as the address that follows differs from run to run.
  EXPECT_EQ(map[0].rfind("Coherence state for image 0x", 0), 0u) << map[0];
  EXPECT_EQ(map[1], "+++++\n");
  // Tiles (0, 0) to (0, 2): written in RAM, newest in VRAM, never touched. In the next row the
  // unknown state 0x12345678 shows as '?', the untouched tile as a blank and the coherent one as
  // 'C'. The legend shares these lines.
  EXPECT_EQ(map[2], "+sv +   ' ' = tile not yet accessed\n");
  EXPECT_EQ(map[3], "+? C+   's' = tile's RAM representation most recent\n");
  EXPECT_EQ(map[4], "+++++\n");
}

TEST_F(TiledImageTest, SmallerTileSizeForStagingImages) {
  auto* image = new CImageRecFile();
  // Noted before Initialize, so that TearDown releases the image even if the ASSERT below ends the
  // test.
  mMade.push_back(image);
  // Set before Initialize, which lays out the grid from it: 600 by 300 pixels in tiles of 256 need
  // 3 columns and 2 rows.
  image->SetTileSize(256);
  ASSERT_EQ(image->Initialize(ZRRect{0, 0, 600, 300}, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiledDefault, false), 0);
  EXPECT_EQ(image->GetDataSourceType(), kZRImageDataSourceTiledDefault);
  EXPECT_EQ(image->GetTileCols(), 3);
  EXPECT_EQ(image->GetTileRows(), 2);
  CImageTile* tile = nullptr;
  ASSERT_EQ(image->GetNativeTile(1, 2, 0, tile), 0);
  EXPECT_EQ(tile->GetAllocSize(), 256 * 256 * 3);
  tile->ReleaseUse();
}

}  // namespace
