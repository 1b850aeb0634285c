// The image manager: budget, purge order, reloads, listeners and its reports.
#include "CTileStoreFile.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using imagetest::ImageStoreTest;
using imagetest::MakeTiled;

// What listeners were told, in order.
struct Heard {
  // Copied out of the message while the listener runs, so the tests compare plain values later and
  // need neither the message nor its tile again.
  ZRImageMsgKind kind;
  CImageRec* image;
  int32_t row, col;
  void* value;
};
// Both listeners append to the one vector, so the lock covers writing it here and emptying it in
// TakeHeard.
std::mutex gHeardLock;
std::vector<Heard> gHeard;

void Listen(ZRImageMsg* message) {
  std::lock_guard<std::mutex> guard(gHeardLock);
  gHeard.push_back(Heard{message->kind, message->image, message->tile->GetRow(), message->tile->GetCol(), message->value});
}
// Does the same work under a second function address. Unregistering goes by function, so one
// listener can be removed while the other stays.
void ListenToo(ZRImageMsg* message) { Listen(message); }

// Hands over what was heard since the last call and leaves the vector empty, so each check sees
// only its own messages.
std::vector<Heard> TakeHeard() {
  std::lock_guard<std::mutex> guard(gHeardLock);
  return std::exchange(gHeard, {});
}

class ImageMgrTest : public ImageStoreTest {
 protected:
  void SetUp() override {
    ImageStoreTest::SetUp();
    // The counters belong to the manager, which may already hold something, so later checks
    // compare against these starting values instead of zero.
    mUsedBefore = Manager()->GetCacheMemUsed();
    mListedBefore = Manager()->GetLoadedTileCount();
    TakeHeard();
  }
  void TearDown() override {
    // Listeners go before the images, so the releases below are not recorded. Both calls are made
    // even if the test registered neither, and their results are ignored.
    Manager()->UnregisterMsgListener(Listen);
    Manager()->UnregisterMsgListener(ListenToo);
    for (CImageRec* image : mMade) image->Release();
    // The manager's own counters come back to where they were: nothing leaked in its list.
    EXPECT_EQ(Manager()->GetCacheMemUsed(), mUsedBefore);
    EXPECT_EQ(Manager()->GetLoadedTileCount(), mListedBefore);
    EXPECT_EQ(Manager()->CalcCacheSize(), Manager()->GetCacheMemUsed());
    ImageStoreTest::TearDown();
  }
  // Hands the image to TearDown, which releases it. A test that releases its image itself must
  // call MakeTiled directly, or the record would be released twice.
  CImageRecFile* Make(ZRRect bounds, int32_t depth, int32_t planes) {
    CImageRecFile* image = MakeTiled(bounds, depth, planes);
    if (image) mMade.push_back(image);
    return image;
  }
  // Loads a tile and gives up its use at once, leaving it loaded but free to be purged. A failed
  // ASSERT here leaves only this helper, not the calling test.
  static void Touch(CImageRecFile* image, int32_t row, int32_t col) {
    CImageTile* tile = nullptr;
    ASSERT_EQ(image->GetNativeTile(row, col, 0, tile), 0);
    tile->ReleaseUse();
  }

  std::vector<CImageRec*> mMade;
  int64_t mUsedBefore = 0;
  int32_t mListedBefore = 0;
};

TEST_F(ImageMgrTest, PurgeAndReloadUnderATinyBudgetKeepEveryPixel) {
  const int64_t tileBytes = imagetest::TileBytes(16, 3);
  Manager()->SetCacheMemAbsolute(2 * tileBytes);
  CImageRecFile* image = Make(ZRRect{-100, 40, 2000, 1300}, 16, 3);
  ASSERT_NE(image, nullptr);
  // Written in strips that cross every tile column, so tiles go out and come back often.
  for (int32_t y = 40; y < 1340; y += 100) {
    // Each strip spans all four tile columns while the budget holds two tiles, so a single write
    // already has to purge tiles it has just filled.
    const ZRRect strip{-100, y, 2000, 100};
    const std::vector<uint16_t> pixels = imagetest::PatternRect(strip, 3);
    ASSERT_EQ(image->Write(strip, 0, -1, reinterpret_cast<const uint8_t*>(pixels.data()), 0, 0), 0);
    // The budget holds after each write, also for the strip at y 540: it starts 500 rows into the
    // image, crosses the tile edge at 512 and so touches eight tiles.
    EXPECT_LE(Manager()->GetCacheMemUsed() - mUsedBefore, 2 * tileBytes);
  }
  // Read back in columns: another order than the writes.
  for (int32_t x = -100; x < 1900; x += 250) {
    const ZRRect column{x, 40, 250, 1300};
    std::vector<uint16_t> back(static_cast<size_t>(250) * 1300 * 3);
    ASSERT_EQ(image->Read(column, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0), 0);
    ASSERT_EQ(back, imagetest::PatternRect(column, 3)) << "column at " << x;
  }
  auto* store = static_cast<CTileStoreFile*>(Manager()->GetStore());
  EXPECT_EQ(store->GetFilePath(image), imagetest::StoreFolder() + "/Image-" + std::to_string(image->GetInternalID()));
  // Tiles of 512 by 512 counted from the image's own corner give 4 columns for 2000 pixels and 3
  // rows for 1300, so 12 slots. A tile that goes out again must reuse its slot, or this number
  // would grow.
  EXPECT_EQ(store->GetNextSlot(image), 12);  // every tile saved once, at its own slot
  // Tiles at the right and bottom edges take a full tile in the file too, although the last column
  // is only 2000 - 1536 = 464 pixels wide.
  EXPECT_EQ(imagetest::FileSize(store->GetFilePath(image)), 12 * tileBytes);
}

TEST_F(ImageMgrTest, ATileLoadedAgainDoesNotMoveSoThePurgeFollowsFirstLoading) {
  Manager()->SetCacheMemAbsolute(2 * imagetest::TileBytes(8, 1));
  // One row of four tiles, with room for two of them in the budget.
  CImageRecFile* image = Make(ZRRect{0, 0, 2048, 512}, 8, 1);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(Manager()->RegisterMsgListener(Listen, nullptr), 0);
  Touch(image, 0, 0);  // P
  Touch(image, 0, 1);  // Q
  Touch(image, 0, 0);  // P again: stays the oldest loaded
  Touch(image, 0, 2);  // R: over budget, P goes
  const std::vector<Heard> heard = TakeHeard();
  // Loading and touching send no message; only the purge of P does. One purge is enough, as Q and
  // R together just fit.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].kind, kZRImageMsgTilePurged);
  EXPECT_EQ(heard[0].image, image);
  EXPECT_EQ(heard[0].col, 0);
  EXPECT_FALSE(image->GetTileLoaded(0, 0));
  EXPECT_TRUE(image->GetTileLoaded(0, 1));
  EXPECT_TRUE(image->GetTileLoaded(0, 2));
}

TEST_F(ImageMgrTest, WithABudgetOfZeroEachLoadPurgesEveryOtherTile) {
  Manager()->SetCacheMemAbsolute(0);
  // Three columns by two rows. Index 4, for example, is row 1, column 1.
  CImageRecFile* image = Make(ZRRect{0, 0, 1536, 1024}, 8, 1);
  ASSERT_NE(image, nullptr);
  for (int32_t index = 0; index < image->GetTileCount(); ++index) {
    Touch(image, index / 3, index % 3);
    // The tile just loaded stays although it alone exceeds the budget; otherwise a caller could
    // never get a tile to work on.
    for (int32_t other = 0; other < image->GetTileCount(); ++other)
      EXPECT_EQ(image->GetTileLoaded(other / 3, other % 3), other == index) << index << " " << other;
  }
}

TEST_F(ImageMgrTest, BudgetFromAPercentOfPhysicalMemory) {
  Manager()->SetCacheMemPercent(25);
  // The product is cut to a whole number of bytes, not rounded, so the test converts in the same
  // way.
  EXPECT_EQ(Manager()->GetCacheMem(), static_cast<int64_t>(0.25 * static_cast<double>(Manager()->GetPhysicalMemory())));
  EXPECT_GT(Manager()->GetPhysicalMemory(), 0);
  Manager()->SetCacheMemAbsolute(12345);
  EXPECT_EQ(Manager()->GetCacheMem(), 12345);
}

TEST(CImageRecMgr, PrintCommaGroupsDigitsInThrees) {
  // The cases cover both sides of the first comma (999 and 1000), a value beyond 32 bits, and
  // INT64_MIN, whose positive counterpart does not fit in int64_t.
  const std::pair<int64_t, const char*> cases[] = {
      {1234567, "1,234,567"}, {999, "999"}, {0, "0"}, {1000, "1,000"}, {-1234, "-1,234"},
      {4294967296, "4,294,967,296"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) {
    char buffer[32];
    EXPECT_STREQ(CImageRecMgr::PrintComma(c.first, buffer, sizeof buffer), c.second);
  }
  char small[4];
  // Four bytes hold three characters and the terminator, so the text is cut at its end:
  // "1,234,567" becomes "1,2".
  EXPECT_STREQ(CImageRecMgr::PrintComma(1234567, small, sizeof small), "1,2");
  int64_t counter = 10;
  // The result is the value after the addition, 10 - 3 = 7, not the one before it.
  EXPECT_EQ(CImageRecMgr::AtomicAdd(&counter, -3), 7);
  EXPECT_EQ(counter, 7);
}

TEST_F(ImageMgrTest, ListenersGetTheirValueAndTheTableHoldsTen) {
  int first = 0, second = 0;
  ASSERT_EQ(Manager()->RegisterMsgListener(Listen, &first), 0);
  ASSERT_EQ(Manager()->RegisterMsgListener(ListenToo, &second), 0);
  // The same function may be registered again and takes an entry of its own, so one purged tile
  // now gives three messages in order of registration.
  ASSERT_EQ(Manager()->RegisterMsgListener(Listen, &first), 0);
  CImageRecFile* image = Make(ZRRect{0, 0, 100, 100}, 8, 1);
  ASSERT_NE(image, nullptr);
  Touch(image, 0, 0);
  // A null tile is refused without a message; the count of three below would show one.
  ASSERT_EQ(image->PurgeTile(nullptr), kZRBadArgumentErr);
  ASSERT_EQ(image->Purge(), 0);
  std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].value, &first);
  EXPECT_EQ(heard[1].value, &second);
  EXPECT_EQ(heard[2].value, &first);
  // Unregistering a listener registered twice removes both; the other keeps its place.
  ASSERT_EQ(Manager()->UnregisterMsgListener(Listen), 0);
  Touch(image, 0, 0);
  ASSERT_EQ(image->Purge(), 0);
  heard = TakeHeard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].value, &second);
  // Nine more fill the table; the eleventh is refused and changes nothing.
  for (int index = 0; index < 9; ++index) ASSERT_EQ(Manager()->RegisterMsgListener(Listen, nullptr), 0);
  EXPECT_EQ(Manager()->RegisterMsgListener(Listen, &first), kZRAllocationErr);
  Touch(image, 0, 0);
  ASSERT_EQ(image->Purge(), 0);
  heard = TakeHeard();
  // One entry left from before plus nine new ones. The refused registration had &first as its
  // value, which must not turn up here.
  ASSERT_EQ(heard.size(), 10u);
  EXPECT_EQ(heard[0].value, &second);
  for (size_t index = 1; index < heard.size(); ++index) EXPECT_EQ(heard[index].value, nullptr);
}

TEST_F(ImageMgrTest, FreeingAnImageTellsListenersAboutEveryTile) {
  // Made without the fixture's list because the test releases it. 600 pixels need two tiles each
  // way, so there are four tiles, and none was loaded.
  CImageRecFile* image = MakeTiled(ZRRect{0, 0, 600, 600}, 8, 1);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(Manager()->RegisterMsgListener(Listen, nullptr), 0);
  image->Release();
  const std::vector<Heard> heard = TakeHeard();
  ASSERT_EQ(heard.size(), 4u);
  for (const Heard& h : heard) EXPECT_EQ(h.kind, kZRImageMsgTileFreed);
}

TEST_F(ImageMgrTest, StoreTypeNoneStillKeepsDirtyPixels) {
  Manager()->SetStoreType(CImageRecMgr::kStoreTypeNone);
  Manager()->SetCacheMemAbsolute(0);
  CImageRecFile* image = Make(ZRRect{0, 0, 1024, 512}, 16, 3);
  ASSERT_NE(image, nullptr);
  const ZRRect rect{10, 20, 30, 40};
  const std::vector<uint16_t> written = imagetest::PatternRect(rect, 3);
  ASSERT_EQ(image->Write(rect, 0, -1, reinterpret_cast<const uint8_t*>(written.data()), 0, 0), 0);
  Touch(image, 0, 1);  // purges the dirty tile
  EXPECT_FALSE(image->GetTileLoaded(0, 0));
  std::vector<uint16_t> back(written.size());
  ASSERT_EQ(image->Read(rect, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0), 0);
  EXPECT_EQ(back, written);
  // The store type is a setting of the manager, not of the image, so it is put back before the
  // test ends.
  Manager()->SetStoreType(CImageRecMgr::kStoreTypeFile);
}

TEST_F(ImageMgrTest, AFailedReloadLeavesTheTileWithoutMemoryInsteadOfServingGarbage) {
  Manager()->SetCacheMemAbsolute(0);
  CImageRecFile* image = Make(ZRRect{0, 0, 1024, 512}, 8, 1);
  ASSERT_NE(image, nullptr);
  const uint8_t value = 200;
  ASSERT_EQ(image->Write(ZRRect{0, 0, 1, 1}, 0, -1, &value, 0, 0), 0);
  // With a budget of zero, loading the second tile sends the written one out to the file.
  Touch(image, 0, 1);
  const std::string file = static_cast<CTileStoreFile*>(Manager()->GetStore())->GetFilePath(image);
  // The file still exists but has no bytes left, so the reload comes up short and is reported as
  // EIO.
  ASSERT_EQ(::truncate(file.c_str(), 0), 0);
  uint8_t back = 0;
  EXPECT_EQ(image->Read(ZRRect{0, 0, 1, 1}, 0, -1, &back, 0, 0), EIO);
  EXPECT_FALSE(image->GetTileLoaded(0, 0));
  // The second read must fail like the first: had the failed reload left its memory in place, this
  // one would find a loaded tile and return whatever it held.
  EXPECT_EQ(image->Read(ZRRect{0, 0, 1, 1}, 0, -1, &back, 0, 0), EIO);
  // Failed reads must give back their use of the tile too, or it would stay in use with nobody to
  // release it.
  EXPECT_FALSE(image->TileInUse());
}

TEST_F(ImageMgrTest, DumpInfoListsTheLoadedTiles) {
  CImageRecFile* image = Make(ZRRect{0, 0, 100, 100}, 8, 1);
  ASSERT_NE(image, nullptr);
  Touch(image, 0, 0);
  // DumpInfo prints to standard output, so the text is captured around the call and searched
  // afterwards.
  testing::internal::CaptureStdout();
  Manager()->DumpInfo();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("---------- Begin Dump -----------"), std::string::npos);
  // An image of 100 by 100 still occupies a full tile of 512 * 512 * 1 = 262144 bytes, while the
  // width and height printed are 100.
  EXPECT_NE(out.find("imageid - " + std::to_string(image->GetInternalID()) + " tileid - -1 tilesize 262144 width 100 height 100"),
            std::string::npos);
  EXPECT_NE(out.find("mCacheMem "), std::string::npos);
  EXPECT_NE(out.find("---------- End Dump -----------"), std::string::npos);
}

TEST_F(ImageMgrTest, ImagesAreListedWhileAlive) {
  const int32_t before = Manager()->GetImageCount();
  CImageRecFile* image = MakeTiled(ZRRect{0, 0, 10, 10}, 8, 1);
  EXPECT_EQ(Manager()->GetImageCount(), before + 1);
  image->Release();
  EXPECT_EQ(Manager()->GetImageCount(), before);
}

}  // namespace
