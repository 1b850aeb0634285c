#include "CMemPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(CMemPool, ReusesBlocksOfExactlyTheSameSize) {
  CMemPool pool;
  void* first = pool.GetBlock(100);
  ASSERT_NE(first, nullptr);
  pool.ReleaseBlock(first);
  EXPECT_EQ(pool.GetBlock(100), first);
  void* other = pool.GetBlock(101);
  EXPECT_NE(other, first);
  pool.ReleaseBlock(first);
  // A free block of another size is not handed out for 101 bytes.
  void* again = pool.GetBlock(101);
  EXPECT_NE(again, first);
  EXPECT_NE(again, other);
}

TEST(CMemPool, MostRecentlyReturnedBlockIsReusedFirst) {
  CMemPool pool;
  void* a = pool.GetBlock(64);
  void* b = pool.GetBlock(64);
  pool.ReleaseBlock(a);
  pool.ReleaseBlock(b);
  EXPECT_EQ(pool.GetBlock(64), b);
  EXPECT_EQ(pool.GetBlock(64), a);
}

TEST(CMemPool, CountersAlwaysSumToEveryBlockMade) {
  CMemPool pool;
  int64_t made = 0;
  std::vector<void*> held;
  const uint32_t sizes[] = {10, 20, 10, 4096, 0, 20};
  for (uint32_t size : sizes) {
    held.push_back(pool.GetBlock(size));
    made += size;
    EXPECT_EQ(pool.GetUsedBytes() + pool.GetFreeBytes(), made);
  }
  EXPECT_EQ(pool.GetUsedBytes(), made);
  pool.ReleaseBlock(held[0]);
  pool.ReleaseBlock(held[3]);
  EXPECT_EQ(pool.GetFreeBytes(), 10 + 4096);
  EXPECT_EQ(pool.GetUsedBytes() + pool.GetFreeBytes(), made);
  pool.GetBlock(4096);  // reused: nothing new is made
  EXPECT_EQ(pool.GetFreeBytes(), 10);
  EXPECT_EQ(pool.GetUsedBytes() + pool.GetFreeBytes(), made);
}

TEST(CMemPool, ReleasingNullChangesNothing) {
  CMemPool pool;
  pool.GetBlock(8);
  pool.ReleaseBlock(nullptr);
  EXPECT_EQ(pool.GetUsedBytes(), 8);
  EXPECT_EQ(pool.GetFreeBytes(), 0);
}

TEST(CMemPool, DataIsAlignedAndWritableToItsFullSize) {
  CMemPool pool;
  for (uint32_t size : {1u, 3u, 17u, 1000u}) {
    auto* data = static_cast<unsigned char*>(pool.GetBlock(size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
    std::memset(data, 0xAB, size);
    EXPECT_EQ(CMemPoolItem::FromData(data)->GetSize(), size);
    EXPECT_EQ(CMemPoolItem::FromData(data)->GetData(), data);
  }
}

TEST(CMemPoolItem, WithoutBlockHasNoSizeOrData) {
  CMemPoolItem item;
  EXPECT_EQ(item.GetSize(), 0u);
  EXPECT_EQ(item.GetData(), nullptr);
  void* data = item.Alloc(32);
  EXPECT_EQ(item.GetData(), data);
  EXPECT_EQ(item.GetSize(), 32u);
}

TEST(CMemPool, SharedInstanceIsOneAndSafeUnderConcurrentUse) {
  // Sizes of their own per thread, so that no other test's blocks are involved.
  constexpr uint32_t kBaseSize = 7919;
  constexpr uint32_t kThreads = 8;
  CMemPool* shared = CMemPool::GetSharedInstance();
  // One free block of each size waits before the threads start.
  for (uint32_t t = 0; t < kThreads; ++t) shared->ReleaseBlock(shared->GetBlock(kBaseSize + t));
  const int64_t usedBefore = shared->GetUsedBytes();
  const int64_t totalBefore = usedBefore + shared->GetFreeBytes();

  std::vector<CMemPool*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, t] {
      CMemPool* pool = CMemPool::GetSharedInstance();
      seen[t] = pool;
      for (int i = 0; i < 2000; ++i) pool->ReleaseBlock(pool->GetBlock(kBaseSize + t));
    });
  for (auto& thread : threads) thread.join();

  for (CMemPool* pool : seen) EXPECT_EQ(pool, shared);
  // Every round reused the waiting block of its size: no block was made, none is lost,
  // and the counters did not drift.
  EXPECT_EQ(shared->GetUsedBytes(), usedBefore);
  EXPECT_EQ(shared->GetUsedBytes() + shared->GetFreeBytes(), totalBefore);
}

}  // namespace
