#include "CImageTile.h"
#include "CImageTileHeap.h"
#include "CMemPool.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"
#include "ZRUtils.h"

#include <gtest/gtest.h>

#include <CoreFoundation/CFNumber.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using imagetest::FileExists;
using imagetest::FileSize;

TEST(CImageTile, LayoutComesFromPlanesAndDepthAndMemoryFromRealloc) {
  CImageTile tile(0, 0, 512, 512, 4, 16);
  tile.SetMemKind(CImageTile::kMemoryHeap);
  EXPECT_EQ(tile.GetColBytes(), 8);
  EXPECT_EQ(tile.GetRowBytes(), 4096);
  EXPECT_EQ(tile.GetAllocSize(), 0);
  EXPECT_EQ(tile.GetDataPtr(), nullptr);
  EXPECT_EQ(tile.GetStoreSlot(), -1);
  EXPECT_EQ(tile.GetRow(), -1);
  ASSERT_EQ(tile.Realloc(), 0);
  EXPECT_EQ(tile.GetAllocSize(), 2097152);
  uint8_t* first = tile.GetDataPtr();
  ASSERT_NE(first, nullptr);
  // Unchanged layout: nothing to do, same buffer.
  EXPECT_EQ(tile.Realloc(), 0);
  EXPECT_EQ(tile.GetDataPtr(), first);
}

TEST(CImageTile, EveryMemoryKindAllocatesAndGivesBack) {
  CMemPool* pool = CMemPool::GetSharedInstance();
  for (int32_t kind : {CImageTile::kMemoryData, CImageTile::kMemoryHeap, CImageTile::kMemoryVirtual,
                       CImageTile::kMemoryPool}) {
    SCOPED_TRACE(kind);
    const int64_t poolUsedBefore = pool->GetUsedBytes();
    CImageTile tile(0, 0, 64, 32, 3, 8);
    tile.SetMemKind(kind);
    ASSERT_EQ(tile.Realloc(), 0);
    EXPECT_EQ(tile.GetAllocSize(), 64 * 32 * 3);
    uint8_t* pixels = tile.GetDataPtr();
    ASSERT_NE(pixels, nullptr);
    std::memset(pixels, 0x5a, 64 * 32 * 3);  // the whole size is writable
    EXPECT_EQ(tile.GetData() != nullptr, kind == CImageTile::kMemoryData);
    if (kind == CImageTile::kMemoryPool) {
      EXPECT_EQ(pool->GetUsedBytes(), poolUsedBefore + 64 * 32 * 3);
    }
    tile.Free();
    EXPECT_EQ(tile.GetDataPtr(), nullptr);
    EXPECT_EQ(tile.GetAllocSize(), 0);
    EXPECT_EQ(pool->GetUsedBytes(), poolUsedBefore);
  }
}

TEST(CImageTileHeap, BigBlocksComeBackForTheSameSizeWithinTheBounds) {
  CImageTileHeap::Trim();
  const size_t big = 512 * 512 * 6;
  void* block = CImageTileHeap::Take(big);
  ASSERT_NE(block, nullptr);
  CImageTileHeap::Give(block, big);
  EXPECT_EQ(CImageTileHeap::GetCachedBytes(), big);
  // Another size is not served by the cached block.
  void* other = CImageTileHeap::Take(big - 4096);
  EXPECT_NE(other, block);
  std::memset(block, 0xff, big);
  void* again = CImageTileHeap::TakeZeroed(big);
  EXPECT_EQ(again, block);
  EXPECT_EQ(static_cast<uint8_t*>(again)[big - 1], 0);
  EXPECT_EQ(CImageTileHeap::GetCachedBytes(), 0u);
  // Small blocks are not kept; the cache stops at its block count and byte bounds.
  void* small = CImageTileHeap::Take(1024);
  CImageTileHeap::Give(small, 1024);
  EXPECT_EQ(CImageTileHeap::GetCachedBytes(), 0u);
  std::vector<void*> blocks;
  for (int index = 0; index < CImageTileHeap::kMaxCachedBlocks + 4; ++index) blocks.push_back(CImageTileHeap::Take(big));
  for (void* each : blocks) CImageTileHeap::Give(each, big);
  const size_t kept = std::min<size_t>(CImageTileHeap::kMaxCachedBlocks, CImageTileHeap::kMaxCachedBytes / big);
  EXPECT_EQ(CImageTileHeap::GetCachedBytes(), kept * big);
  CImageTileHeap::Trim();
  EXPECT_EQ(CImageTileHeap::GetCachedBytes(), 0u);
  CImageTileHeap::Give(again, big);
  CImageTileHeap::Give(other, big - 4096);
  CImageTileHeap::Trim();
}

TEST(CImageTile, ACoveredReallocZeroesOnlyWhatLiesOutsideTheCoveredPart) {
  // 128 x 96 pixels of 16-bit RGB at (100, 50): a block the heap caches, so the tile gets
  // back the block filled here and what was not zeroed shows as 0xa5.
  constexpr int32_t kX = 100, kY = 50, kWidth = 128, kHeight = 96, kColBytes = 6;
  constexpr size_t kSize = size_t{kWidth} * kHeight * kColBytes;
  static_assert(kSize >= CImageTileHeap::kMinCachedBytes);
  const struct {
    const char* name;
    ZRRect covered;
    ZRRect kept;  // in tile pixels: what must still hold the old bytes
  } cases[] = {
      {"the whole tile", {kX, kY, kWidth, kHeight}, {0, 0, kWidth, kHeight}},
      {"more than the tile", {0, 0, 1000, 1000}, {0, 0, kWidth, kHeight}},
      {"a part inside", {kX + 10, kY + 7, 20, 30}, {10, 7, 20, 30}},
      {"past the left and top", {kX - 10, kY - 10, 50, 20}, {0, 0, 40, 10}},
      {"bounds ending inside the tile", {0, 0, kX + 70, kY + 41}, {0, 0, 70, 41}},
      {"one column at the right", {kX + kWidth - 1, kY, 1, kHeight}, {kWidth - 1, 0, 1, kHeight}},
      {"beside the tile", {kX + kWidth, kY, 10, kHeight}, {0, 0, 0, 0}},
      {"empty", {kX, kY, 0, kHeight}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CImageTileHeap::Trim();
    void* old = CImageTileHeap::Take(kSize);
    ASSERT_NE(old, nullptr);
    std::memset(old, 0xa5, kSize);
    CImageTileHeap::Give(old, kSize);
    CImageTile tile(kX, kY, kWidth, kHeight, 3, 16);
    tile.SetMemKind(CImageTile::kMemoryHeap);
    ASSERT_EQ(tile.ReallocCovered(c.covered), 0);
    ASSERT_EQ(tile.GetDataPtr(), old);
    const uint8_t* pixels = tile.GetDataPtr();
    int64_t wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const bool kept = x >= c.kept.x && x < c.kept.x + c.kept.width && y >= c.kept.y && y < c.kept.y + c.kept.height;
        for (int32_t b = 0; b < kColBytes; ++b)
          wrong += pixels[(size_t(y) * kWidth + x) * kColBytes + b] != (kept ? 0xa5 : 0);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // A tile that stands for one colour starts as that colour, covered or not.
  CImageTile solid(kX, kY, kWidth, kHeight, 3, 16);
  solid.SetMemKind(CImageTile::kMemoryHeap);
  const uint8_t pixel[kColBytes] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(solid.SetSolidPixel(pixel, kColBytes), 0);
  ASSERT_EQ(solid.ReallocCovered({kX, kY, 10, 10}), 0);
  int64_t wrong = 0;
  for (size_t at = 0; at < kSize; ++at) wrong += solid.GetDataPtr()[at] != pixel[at % kColBytes];
  EXPECT_EQ(wrong, 0);
  CImageTileHeap::Trim();
}

TEST(CImageTile, SizesBeyondThe32BitLayoutAreRefusedWithNoMemory) {
  CImageTile tile(0, 0, 1, 4, 1, 8);
  tile.SetMemKind(CImageTile::kMemoryHeap);
  tile.SetRowBytes(1 << 30);
  EXPECT_EQ(tile.Realloc(), kZRNoMemoryErr);
  EXPECT_EQ(tile.GetDataPtr(), nullptr);
  EXPECT_EQ(tile.GetAllocSize(), 0);
}

TEST(CImageTile, DirtyFlagsSetTheCoherenceStateAndFreeResetsIt) {
  CImageTile tile(0, 0, 4, 4, 1, 8);
  EXPECT_EQ(tile.GetCoherenceState(), kZRCoherenceNotAccessed);
  tile.SetDirty(true);
  EXPECT_EQ(tile.GetCoherenceState(), ZRFourCharCode("dbMr"));
  tile.SetDirty(false);
  EXPECT_FALSE(tile.GetDirty());
  EXPECT_EQ(tile.GetCoherenceState(), ZRFourCharCode("dbMr"));
  tile.SetTextureDirty(true);
  EXPECT_EQ(tile.GetCoherenceState(), ZRFourCharCode("tiMr"));
  tile.SetTextureDirty(false);
  EXPECT_EQ(tile.GetCoherenceState(), ZRFourCharCode("tiMr"));
  ASSERT_EQ(tile.Realloc(), 0);
  tile.Free();
  EXPECT_EQ(tile.GetCoherenceState(), kZRCoherenceNotAccessed);
}

CFMutableDictionaryRef MakeInfo(int32_t width, int32_t height, int32_t rowBytes, CFDataRef raw) {
  CFMutableDictionaryRef info = ZRUtilsCFDictionaryCreateMutable2();
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_width"), width);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_height"), height);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_x"), 10);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("tile_y"), -20);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("depth"), 8);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("rowbytes"), rowBytes);
  ZRUtilsCFDictionarySetValueInt(info, CFSTR("colbytes"), 4);
  if (raw) CFDictionarySetValue(info, CFSTR("raw"), raw);
  return info;
}

TEST(CImageTile, TransferDictionaryWithoutRawGivesNoMemory) {
  CFMutableDictionaryRef info = MakeInfo(256, 256, 1024, nullptr);
  CImageTile tile(info);
  CFRelease(info);
  EXPECT_EQ(tile.GetBounds().x, 10);
  EXPECT_EQ(tile.GetBounds().y, -20);
  EXPECT_EQ(tile.GetRowBytes(), 1024);
  EXPECT_EQ(tile.GetNumPlanes(), 0);
  EXPECT_EQ(tile.GetDataPtr(), nullptr);
  ASSERT_EQ(tile.Realloc(), 0);
  EXPECT_EQ(CFDataGetLength(tile.GetData()), 256 * 1024);
}

TEST(CImageTile, TransferDictionaryRawIsSharedAndReplacedByTheNextRealloc) {
  const UInt8 bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  CFDataRef raw = CFDataCreate(nullptr, bytes, sizeof bytes);  // received data: immutable
  CFMutableDictionaryRef info = MakeInfo(2, 2, 8, raw);
  CImageTile tile(info);
  CFRelease(info);
  EXPECT_EQ(tile.GetAllocSize(), 0);
  EXPECT_EQ(tile.GetData(), raw);
  ASSERT_NE(tile.GetDataPtr(), nullptr);
  EXPECT_EQ(std::memcmp(tile.GetDataPtr(), bytes, sizeof bytes), 0);
  EXPECT_EQ(tile.GetMemorySize(), 16);
  ASSERT_EQ(tile.Realloc(), 0);
  EXPECT_NE(tile.GetData(), raw);
  EXPECT_EQ(CFDataGetLength(tile.GetData()), 16);
  CFRelease(raw);
}

TEST(CImageTile, InfoCopyCarriesRawOnlyForDataMemory) {
  CImageTile heap(3, 4, 256, 256, 4, 8);
  heap.SetMemKind(CImageTile::kMemoryHeap);
  ASSERT_EQ(heap.Realloc(), 0);
  CFMutableDictionaryRef heapInfo = heap.GetInfoCopy();
  EXPECT_FALSE(CFDictionaryContainsKey(heapInfo, CFSTR("raw")));
  EXPECT_EQ(ZRUtilsCFDictionaryGetValueInt(heapInfo, CFSTR("rowbytes")), 1024);
  CFRelease(heapInfo);

  CImageTile data(3, 4, 256, 256, 4, 8);
  ASSERT_EQ(data.Realloc(), 0);
  CFMutableDictionaryRef info = data.GetInfoCopy();
  const auto raw = static_cast<CFDataRef>(CFDictionaryGetValue(info, CFSTR("raw")));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(CFDataGetLength(raw), 262144);
  // The dictionary makes the same tile again.
  CImageTile copy(info);
  EXPECT_EQ(copy.GetBounds().x, 3);
  EXPECT_EQ(copy.GetBounds().y, 4);
  EXPECT_EQ(copy.GetWidth(), 256);
  EXPECT_EQ(copy.GetColBytes(), 4);
  EXPECT_EQ(copy.GetData(), raw);
  CFRelease(info);
}

TEST(CImageTile, DumpNamesTheFileAfterItsLayoutInsideTheFolder) {
  const std::string folder = imagetest::MakeTempFolder("tile-dump");
  CFURLRef url = CTileStoreFolders::CreateURL(folder, true);
  struct Case {
    int32_t planes;
    const char* file;
  } cases[] = {{4, "/t-CMYK4x2x8bit.raw"}, {3, "/t-RGB4x2x8bit.raw"}, {1, "/t-GRAY4x2x8bit.raw"},
               {2, "/t-4x2x8bit.raw"}};
  for (const Case& c : cases) {
    CImageTile tile(0, 0, 4, 2, c.planes, 8);
    ASSERT_EQ(tile.Realloc(), 0);
    tile.Dump(CFSTR("t"), url);
    EXPECT_EQ(FileSize(folder + c.file), 4 * 2 * c.planes) << c.file;
  }
  // A name that would leave the folder writes nothing.
  CImageTile tile(0, 0, 4, 2, 1, 8);
  ASSERT_EQ(tile.Realloc(), 0);
  tile.Dump(CFSTR("../escape"), url);
  EXPECT_FALSE(FileExists(imagetest::TestRoot() + "/escape-GRAY4x2x8bit.raw"));
  CFRelease(url);
}

TEST(CImageTile, UseLockExcludesASecondUserUntilReleased) {
  CImageTile tile(0, 0, 4, 4, 1, 8);
  tile.AcquireUse();
  EXPECT_NE(tile.GetLockWord(), 0);
  EXPECT_FALSE(tile.TryAcquireUse());
  std::atomic<bool> released{false};
  std::atomic<bool> sawRelease{false};
  std::thread waiter([&] {
    tile.AcquireUse();
    sawRelease = released.load();
    tile.ReleaseUse();
  });
  // The waiter marks the word contended (2) once it sleeps on it.
  while (tile.GetLockWord() != 2) std::this_thread::yield();
  released = true;
  tile.ReleaseUse();
  waiter.join();
  EXPECT_TRUE(sawRelease);
  EXPECT_EQ(tile.GetLockWord(), 0);
  EXPECT_TRUE(tile.TryAcquireUse());
  tile.ReleaseUse();
}

}  // namespace
