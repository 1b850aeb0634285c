#include "CImageTileArena.h"
#include "CImageTileHeap.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t kTile = 512 * 512 * 3;  // an 8-bit RGB tile

bool AllBytes(const void* block, size_t size, uint8_t value) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  return std::all_of(bytes, bytes + size, [value](uint8_t each) { return each == value; });
}

TEST(CImageTileArena, BlocksOfOneSizeShareArenasWithoutOverlapAndStartAsZeros) {
  CImageTileArena arena;
  const size_t perArena = CImageTileArena::kTargetArenaBytes / kTile;
  std::vector<uint8_t*> blocks;
  // Enough blocks to need a second arena.
  for (size_t index = 0; index < perArena + 2; ++index) {
    auto* block = static_cast<uint8_t*>(arena.Take(kTile, index % 2 == 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % CImageTileArena::kSlotAlignment, 0u);
    EXPECT_TRUE(AllBytes(block, kTile, 0));
    std::memset(block, static_cast<int>(index + 1), kTile);
    blocks.push_back(block);
  }
  EXPECT_EQ(arena.GetArenaCount(), 2u);
  EXPECT_EQ(arena.GetBlocksOut(), blocks.size());
  // Every block kept its own bytes: none overlaps another.
  for (size_t index = 0; index < blocks.size(); ++index)
    EXPECT_TRUE(AllBytes(blocks[index], kTile, static_cast<uint8_t>(index + 1))) << index;
  // Another size gets an arena of its own.
  void* other = arena.Take(kTile * 2, true);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(arena.GetArenaCount(), 3u);
  EXPECT_TRUE(arena.Give(other, kTile * 2));
  EXPECT_EQ(arena.GetArenaCount(), 2u);
  for (uint8_t* block : blocks) EXPECT_TRUE(arena.Give(block, kTile));
  EXPECT_EQ(arena.GetArenaCount(), 0u);
  EXPECT_EQ(arena.GetBlocksOut(), 0u);
}

TEST(CImageTileArena, AGivenBackBlockComesBackZeroed) {
  CImageTileArena arena;
  void* keep = arena.Take(kTile, false);  // keeps the arena mapped
  void* block = arena.Take(kTile, false);
  ASSERT_NE(keep, nullptr);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, kTile);
  EXPECT_TRUE(arena.Give(block, kTile));
  void* again = arena.Take(kTile, true);
  EXPECT_EQ(again, block);
  EXPECT_TRUE(AllBytes(again, kTile, 0));
  arena.Give(again, kTile);
  arena.Give(keep, kTile);
}

TEST(CImageTileArena, ForeignAndRepeatedGivesChangeNothing) {
  CImageTileArena arena;
  std::vector<uint8_t> outside(kTile);
  EXPECT_FALSE(arena.Give(outside.data(), kTile));  // lies in no arena
  EXPECT_TRUE(arena.Give(nullptr, kTile));  // null is taken as nothing to give
  auto* keep = static_cast<uint8_t*>(arena.Take(kTile, false));
  auto* block = static_cast<uint8_t*>(arena.Take(kTile, false));
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(arena.Give(block, kTile));
  // A second give of the same block, a pointer inside a block and a wrong size are ignored:
  // none of them may let one slot be handed out twice.
  EXPECT_TRUE(arena.Give(block, kTile));
  EXPECT_TRUE(arena.Give(keep + 16, kTile));
  EXPECT_TRUE(arena.Give(keep, kTile / 2));
  EXPECT_EQ(arena.GetBlocksOut(), 1u);
  void* first = arena.Take(kTile, true);
  void* second = arena.Take(kTile, true);
  EXPECT_NE(first, second);
  EXPECT_NE(first, keep);
  EXPECT_NE(second, keep);
  arena.Give(first, kTile);
  arena.Give(second, kTile);
  arena.Give(keep, kTile);
  EXPECT_EQ(arena.GetArenaCount(), 0u);
}

TEST(CImageTileArena, ThreadsTakingAndGivingNeverShareABlock) {
  CImageTileArena arena;
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) {
    threads.emplace_back([&arena, &faults, id] {
      const size_t size = 64 * 1024;
      for (int round = 0; round < kRounds; ++round) {
        std::vector<void*> mine;
        for (int count = 0; count < 8; ++count) {
          void* block = arena.Take(size, true);
          if (!block || !AllBytes(block, size, 0)) ++faults[id];
          if (block) std::memset(block, id + 1, size);
          mine.push_back(block);
        }
        for (void* block : mine) {
          if (block && !AllBytes(block, size, static_cast<uint8_t>(id + 1))) ++faults[id];
          arena.Give(block, size);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int id = 0; id < kThreads; ++id) EXPECT_EQ(faults[id], 0) << id;
  EXPECT_EQ(arena.GetBlocksOut(), 0u);
  EXPECT_EQ(arena.GetArenaCount(), 0u);
}

// Blocks kept warm are zeroed outside the arena's lock: a block handed to one thread must
// come back all zeros however many threads take and give kept blocks at the same time,
// and no block may be zeroed while another thread already holds it.
TEST(CImageTileArena, ThreadsTakingKeptBlocksGetThemZeroedAndUnshared) {
  constexpr size_t kSize = 256 * 1024;
  constexpr int kThreads = 6;
  constexpr int kRounds = 60;
  constexpr int kHeld = 4;
  // Every block given back stays warm, so each zeroed take finds a dirty slot.
  CImageTileArena arena(kThreads * kHeld * 2 * kSize);
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int id = 0; id < kThreads; ++id) {
    threads.emplace_back([&arena, &faults, id] {
      for (int round = 0; round < kRounds; ++round) {
        std::vector<uint8_t*> mine;
        for (int count = 0; count < kHeld; ++count) {
          auto* block = static_cast<uint8_t*>(arena.Take(kSize, true));
          if (!block || !AllBytes(block, kSize, 0)) ++faults[id];
          if (block) std::memset(block, id + 1, kSize);
          mine.push_back(block);
        }
        std::this_thread::yield();
        for (uint8_t* block : mine) {
          if (block && !AllBytes(block, kSize, static_cast<uint8_t>(id + 1))) ++faults[id];
          arena.Give(block, kSize);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int id = 0; id < kThreads; ++id) EXPECT_EQ(faults[id], 0) << id;
  EXPECT_EQ(arena.GetBlocksOut(), 0u);
  EXPECT_GT(arena.GetWarmBytes(), 0u) << "the blocks were kept warm, so the takes zeroed them";
}

// Whether every page of the block is in memory.
bool Resident(const void* block, size_t size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> pages((size + page - 1) / page);
  if (mincore(const_cast<void*>(block), size, pages.data()) != 0) return false;
  return std::all_of(pages.begin(), pages.end(), [](unsigned char each) { return (each & 1) != 0; });
}

TEST(CImageTileArena, GivenBackBlocksKeepTheirPagesUpToTheWarmBudget) {
  const size_t stride = (kTile + CImageTileArena::kSlotAlignment - 1) / CImageTileArena::kSlotAlignment *
                        CImageTileArena::kSlotAlignment;
  CImageTileArena arena(2 * stride);
  std::vector<uint8_t*> blocks;
  for (int index = 0; index < 4; ++index) {
    auto* block = static_cast<uint8_t*>(arena.Take(kTile, false));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, kTile);
    blocks.push_back(block);
  }
  // The first two given back stay in memory with their bytes; the budget returns the rest.
  for (uint8_t* block : blocks) EXPECT_TRUE(arena.Give(block, kTile));
  EXPECT_EQ(arena.GetWarmBytes(), 2 * stride);
  EXPECT_TRUE(Resident(blocks[0], kTile));
  EXPECT_TRUE(Resident(blocks[1], kTile));
  EXPECT_FALSE(Resident(blocks[2], kTile));
  // The arena stays mapped for its warm blocks, though none is out.
  EXPECT_EQ(arena.GetArenaCount(), 1u);
  EXPECT_EQ(arena.GetBlocksOut(), 0u);
  // A warm block comes back as it was when its contents do not matter, and as zeros when
  // they do; either way it leaves the warm bytes.
  std::vector<uint8_t*> again;
  for (int index = 0; index < 4; ++index) again.push_back(static_cast<uint8_t*>(arena.Take(kTile, index == 1)));
  EXPECT_EQ(arena.GetWarmBytes(), 0u);
  std::vector<uint8_t*> sorted = again, original = blocks;
  std::sort(sorted.begin(), sorted.end());
  std::sort(original.begin(), original.end());
  EXPECT_EQ(sorted, original) << "the slots given back are the ones handed out again";
  for (int index = 0; index < 4; ++index) {
    const auto at = std::find(blocks.begin(), blocks.end(), again[index]) - blocks.begin();
    const bool kept = at < 2 && index != 1;
    // Kept pages keep their bytes (no fault, no zeroing); returned pages read as zeros.
    EXPECT_TRUE(AllBytes(again[index], kTile, kept ? 0x5A : 0)) << index;
  }
  for (uint8_t* block : again) arena.Give(block, kTile);
  // A trim gives every kept page back and unmaps the arena no block is out of.
  EXPECT_EQ(arena.GetWarmBytes(), 2 * stride);
  arena.Trim();
  EXPECT_EQ(arena.GetWarmBytes(), 0u);
  EXPECT_EQ(arena.GetArenaCount(), 0u);
}

TEST(CImageTileArena, ATrimKeepsTheBlocksThatAreOut) {
  CImageTileArena arena(CImageTileArena::kTargetArenaBytes);
  auto* out = static_cast<uint8_t*>(arena.Take(kTile, false));
  auto* back = static_cast<uint8_t*>(arena.Take(kTile, false));
  ASSERT_NE(out, nullptr);
  ASSERT_NE(back, nullptr);
  std::memset(out, 0x11, kTile);
  std::memset(back, 0x22, kTile);
  arena.Give(back, kTile);
  EXPECT_TRUE(Resident(back, kTile));
  arena.Trim();
  EXPECT_FALSE(Resident(back, kTile));
  EXPECT_EQ(arena.GetArenaCount(), 1u);
  EXPECT_TRUE(AllBytes(out, kTile, 0x11));
  arena.Give(out, kTile);
}

TEST(CImageTileHeap, BlocksTheCacheLetsGoReturnToTheArenas) {
  CImageTileHeap::Trim();
  const size_t before = CImageTileHeap::GetArenaBlocksOut();
  std::vector<void*> blocks;
  for (int index = 0; index < CImageTileHeap::kMaxCachedBlocks + 3; ++index)
    blocks.push_back(CImageTileHeap::TakeZeroed(kTile));
  EXPECT_EQ(CImageTileHeap::GetArenaBlocksOut(), before + blocks.size());
  for (void* block : blocks) CImageTileHeap::Give(block, kTile);
  // The cache keeps its share; the rest went back at once, and the cache's share on a trim.
  EXPECT_EQ(CImageTileHeap::GetArenaBlocksOut(), before + CImageTileHeap::kMaxCachedBlocks);
  CImageTileHeap::Trim();
  EXPECT_EQ(CImageTileHeap::GetArenaBlocksOut(), before);
  EXPECT_EQ(CImageTileHeap::GetArenaWarmBytes(), 0u) << "a trim keeps no pages warm";
  // Small blocks never come from an arena.
  void* small = CImageTileHeap::Take(1024);
  EXPECT_EQ(CImageTileHeap::GetArenaBlocksOut(), before);
  CImageTileHeap::Give(small, 1024);
}

}  // namespace
