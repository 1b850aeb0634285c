// The image pool: images of one parameter set made ahead, resident and filled with 255,
// handed out oldest first.
#include "ImagePool.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"
#include "ZRImage.h"
#include "ZRImagePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using imagetest::ImageStoreTest;

const ZRRect kBounds{0, 0, 600, 300};  // two by one 512-pixel tiles

class ImagePoolTest : public ImageStoreTest {
 protected:
  void SetUp() override {
    ImageStoreTest::SetUp();
    mPool = ZRImagePoolCreate();
    ASSERT_NE(mPool, nullptr);
  }
  void TearDown() override {
    for (__ZRImage* image : mAcquired) ZRImageRelease(image);
    if (mPool) ZRImagePoolRelease(mPool);
    ImageStoreTest::TearDown();
  }

  // The next image of the pool (the test keeps it until the end).
  __ZRImage* Acquire() {
    __ZRImage* image = nullptr;
    EXPECT_EQ(ZRImagePoolAcquire(mPool, &image), 0);
    if (image) mAcquired.push_back(image);
    return image;
  }

  // Whether every tile of the image has memory.
  static bool AllTilesLoaded(CImageRecFile* image) {
    for (int32_t row = 0; row < image->GetTileRows(); ++row)
      for (int32_t col = 0; col < image->GetTileCols(); ++col)
        if (!image->GetTileLoaded(row, col)) return false;
    return true;
  }

  static bool EveryByteIs(__ZRImage* image, uint8_t value) {
    std::vector<uint8_t> pixels(static_cast<size_t>(ZRImageGetWidth(image)) * ZRImageGetHeight(image) *
                                ZRImageGetColBytes(image));
    EXPECT_EQ(image->Read(ZRImageGetBounds(image), 0, -1, pixels.data(), 0, 0), 0);
    return std::all_of(pixels.begin(), pixels.end(), [&](uint8_t byte) { return byte == value; });
  }

  __ZRImagePool* mPool = nullptr;
  std::vector<__ZRImage*> mAcquired;
};

TEST_F(ImagePoolTest, ANewPoolIsEmptyWithZeroParameters) {
  EXPECT_EQ(mPool->GetRefCount(), 1);
  EXPECT_EQ(mPool->waitingCount(), 0);
  EXPECT_TRUE(ZRRectEqual(mPool->getBounds(), (ZRRect{0, 0, 0, 0})));
  EXPECT_EQ(mPool->getDepth(), 0);
  EXPECT_EQ(mPool->getPlanes(), 0);
  EXPECT_EQ(ZRImagePoolRetain(mPool), mPool);
  EXPECT_EQ(mPool->GetRefCount(), 2);
  ZRImagePoolRelease(mPool);
  EXPECT_EQ(mPool->GetRefCount(), 1);
}

TEST_F(ImagePoolTest, UpdateMakesResidentImagesOfEveryByte255AndReusesThem) {
  ASSERT_EQ(ZRImagePoolUpdate(mPool, 3, kBounds, 16, 4, kZRColorSpaceRGB, 1), 0);
  ASSERT_EQ(mPool->waitingCount(), 3);

  // The same parameters again: nothing is made, the same images wait.
  const int32_t alive = CImageRecMgr::GetSharedInstance()->GetImageCount();
  ASSERT_EQ(ZRImagePoolUpdate(mPool, 3, kBounds, 16, 4, kZRColorSpaceRGB, 1), 0);
  EXPECT_EQ(mPool->waitingCount(), 3);
  EXPECT_EQ(CImageRecMgr::GetSharedInstance()->GetImageCount(), alive);

  // Handed out oldest first, each no longer resident, with the pool's parameters.
  std::vector<__ZRImage*> before;
  for (int32_t index = 0; index < 3; ++index) {
    __ZRImage* probe = Acquire();
    ASSERT_NE(probe, nullptr);
    before.push_back(probe);
    auto* tiled = static_cast<CImageRecFile*>(probe);
    EXPECT_TRUE(AllTilesLoaded(tiled));
    EXPECT_TRUE(EveryByteIs(probe, 255));
    EXPECT_FALSE(tiled->GetKeepResident());
    EXPECT_EQ(probe->GetRefCount(), 1);  // the caller holds the only reference
    EXPECT_TRUE(ZRRectEqual(ZRImageGetBounds(probe), kBounds));
    EXPECT_EQ(ZRImageGetDepth(probe), 16);
    EXPECT_EQ(ZRImageGetNumPlanes(probe), 4);
    EXPECT_EQ(ZRImageGetColorSpaceType(probe), kZRColorSpaceRGB);
    EXPECT_EQ(ZRImageGetTransparency(probe), 1);
    EXPECT_EQ(ZRImageGetDataSourceType(probe), kZRImageDataSourceTiled);
    EXPECT_EQ(mPool->waitingCount(), 2 - index);
  }
  EXPECT_LT(before[0]->GetInternalID(), before[1]->GetInternalID());
  EXPECT_LT(before[1]->GetInternalID(), before[2]->GetInternalID());
}

TEST_F(ImagePoolTest, WaitingImagesAreHandedOutInTheOrderTheyWereMade) {
  ASSERT_EQ(ZRImagePoolUpdate(mPool, 2, kBounds, 8, 1, kZRColorSpaceGray, 0), 0);
  ASSERT_EQ(ZRImagePoolUpdate(mPool, 3, kBounds, 8, 1, kZRColorSpaceGray, 0), 0);  // tops up one
  std::vector<int32_t> ids;
  for (int32_t index = 0; index < 3; ++index) ids.push_back(ZRImageGetInternalID(Acquire()));
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(mPool->waitingCount(), 0);
}

TEST_F(ImagePoolTest, AnyChangedParameterDropsTheWaitingImages) {
  const struct {
    const char* name;
    ZRRect bounds;
    int32_t depth, planes;
    ZRColorSpaceType space;
    int32_t transparency;
  } changes[] = {
      {"bounds", {1, 0, 600, 300}, 8, 3, kZRColorSpaceRGB, 0},
      {"depth", kBounds, 16, 3, kZRColorSpaceRGB, 0},
      {"planes", kBounds, 8, 4, kZRColorSpaceRGB, 0},
      {"colour space", kBounds, 8, 3, kZRColorSpaceGray, 0},
      {"transparency", kBounds, 8, 3, kZRColorSpaceRGB, 1},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ZRImagePoolUpdate(mPool, 2, kBounds, 8, 3, kZRColorSpaceRGB, 0), 0);
    ASSERT_EQ(mPool->waitingCount(), 2);
    const int32_t alive = CImageRecMgr::GetSharedInstance()->GetImageCount();
    // Count 0: nothing new is made, so every image that goes was dropped.
    ASSERT_EQ(ZRImagePoolUpdate(mPool, 0, c.bounds, c.depth, c.planes, c.space, c.transparency), 0);
    EXPECT_EQ(mPool->waitingCount(), 0);
    EXPECT_EQ(CImageRecMgr::GetSharedInstance()->GetImageCount(), alive - 2);
    EXPECT_EQ(mPool->getDepth(), c.depth);
    EXPECT_EQ(mPool->getPlanes(), c.planes);
  }
}

TEST_F(ImagePoolTest, AcquireOnAnEmptyPoolMakesAFreshImage) {
  ASSERT_EQ(ZRImagePoolUpdate(mPool, 0, kBounds, 8, 2, kZRColorSpaceGray, 1), 0);
  __ZRImage* image = Acquire();
  ASSERT_NE(image, nullptr);
  auto* tiled = static_cast<CImageRecFile*>(image);
  EXPECT_FALSE(tiled->GetKeepResident());
  // Never written: no tile has been given memory.
  for (int32_t col = 0; col < tiled->GetTileCols(); ++col) EXPECT_FALSE(tiled->GetTileLoaded(0, col));
  EXPECT_EQ(ZRImageGetNumPlanes(image), 2);
  EXPECT_EQ(mPool->waitingCount(), 0);
}

TEST_F(ImagePoolTest, AnAcquiredImageMayBePurgedUnderMemoryPressure) {
  ASSERT_EQ(ZRImagePoolUpdate(mPool, 2, kBounds, 8, 1, kZRColorSpaceGray, 0), 0);
  __ZRImage* taken = Acquire();
  ASSERT_NE(taken, nullptr);
  auto* tiled = static_cast<CImageRecFile*>(taken);
  ASSERT_TRUE(AllTilesLoaded(tiled));
  // With no budget, loading any other tile purges every tile that is not resident: the
  // acquired image's go, the one still waiting keeps its own.
  Manager()->SetCacheMemAbsolute(0);
  CImageRecFile* other = imagetest::MakeTiled(ZRRect{0, 0, 10, 10}, 8, 1);
  ASSERT_NE(other, nullptr);
  CImageTile* tile = nullptr;
  ASSERT_EQ(other->GetNativeTile(0, 0, 0, tile), 0);
  tile->ReleaseUse();
  EXPECT_FALSE(tiled->GetTileLoaded(0, 0));
  EXPECT_FALSE(tiled->GetTileLoaded(0, 1));
  // Acquiring loads nothing, so the waiting image's tiles are still those it kept.
  __ZRImage* waiting = Acquire();
  ASSERT_NE(waiting, nullptr);
  EXPECT_TRUE(AllTilesLoaded(static_cast<CImageRecFile*>(waiting)));
  // The purged pixels come back from the cache.
  EXPECT_TRUE(EveryByteIs(taken, 255));
  other->Release();
}

TEST_F(ImagePoolTest, FailuresComeBackAndNothingBadIsKept) {
  // An empty size cannot be made: the refill ends with the creation's result.
  EXPECT_EQ(ZRImagePoolUpdate(mPool, 2, ZRRect{0, 0, 0, 10}, 8, 1, kZRColorSpaceGray, 0), kZRBadArgumentErr);
  EXPECT_EQ(mPool->waitingCount(), 0);
  __ZRImage* image = reinterpret_cast<__ZRImage*>(1);
  EXPECT_EQ(ZRImagePoolAcquire(mPool, &image), kZRBadArgumentErr);
  EXPECT_EQ(image, nullptr);

  // Null handles and out pointers.
  EXPECT_EQ(ZRImagePoolUpdate(nullptr, 1, kBounds, 8, 1, 1, 0), kZRBadArgumentErr);
  EXPECT_EQ(ZRImagePoolAcquire(nullptr, &image), kZRBadArgumentErr);
  EXPECT_EQ(ZRImagePoolAcquire(mPool, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRImagePoolRetain(nullptr), nullptr);
  ZRImagePoolRelease(nullptr);
}

}  // namespace
