// The read-write locker (released on another thread) and the tile grid.
#include <HBX/HBXReadWriteLocker.h>
#include <HBX/HBXTileTracker.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(hbx_tools, WriteLockTakenHereIsReleasedByAWorker) {
  HBXReadWriteLocker lock;
  lock.lockForWrite();
  // Both tries come from the thread that holds the lock, so they also show that the lock does not
  // admit its own holder a second time.
  EXPECT_FALSE(lock.tryLockForRead());
  EXPECT_FALSE(lock.tryLockForWrite());
  // The render's worker ends the write lock; a thread-owned mutex would refuse this.
  std::thread worker([&] { lock.unlockWrite(); });
  worker.join();
  // The join puts the worker's release before this try, so the result does not depend on timing.
  EXPECT_TRUE(lock.tryLockForWrite());
  lock.unlockWrite();
}

TEST(hbx_tools, ReadersShareAndAWriterWaitsForAllOfThem) {
  HBXReadWriteLocker lock;
  lock.lockForRead();
  EXPECT_TRUE(lock.tryLockForRead());
  EXPECT_FALSE(lock.tryLockForWrite());
  std::atomic<bool> written{false};
  std::thread writer([&] {
    lock.lockForWrite();
    written = true;
    lock.unlockWrite();
  });
  lock.unlockRead();
  // One reader is still in, so the flag must be false whether the writer is already waiting or its
  // thread has not started yet.
  EXPECT_FALSE(written.load());
  lock.unlockRead();
  writer.join();
  EXPECT_TRUE(written.load());
}

TEST(hbx_tools, WritersExcludeEachOtherAndReaders) {
  HBXReadWriteLocker lock;
  int shared = 0;
  int torn = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if ((i + t) % 3 == 0) {
          lock.lockForWrite();
          // Two separate steps leave the sum odd in between, which is what a reader let in too
          // early could notice.
          shared += 1;
          shared += 1;
          lock.unlockWrite();
        } else {
          lock.lockForRead();
          if (shared % 2 != 0) ++torn;  // a reader never sees half a write
          lock.unlockRead();
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, torn);
  // The same choice counted without threads: offsets 0 to 3 give 667, 666, 667 and 667 writes,
  // 2667 together, so shared must end at 5334.
  int writes = 0;
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 2000; ++i) writes += (i + t) % 3 == 0;
  EXPECT_EQ(2 * writes, shared);
}

TEST(hbx_tools, TilesOfARectangle) {
  struct Case {
    const char* name;
    ZRRect rect;
    // Row by row, columns ascending; the comparison below depends on this order.
    std::vector<std::pair<int, int>> tiles;  // (column, row)
    ZRRect aligned;
  } cases[] = {
      {"inside one tile", {10, 10, 20, 20}, {{0, 0}}, {0, 0, 512, 512}},
      {"last pixel of a tile", {511, 511, 1, 1}, {{0, 0}}, {0, 0, 512, 512}},
      {"first pixel of the next", {512, 0, 1, 1}, {{1, 0}}, {512, 0, 512, 512}},
      {"across four", {500, 500, 24, 24}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 0, 1024, 1024}},
      {"left of the origin", {-1, 0, 2, 1}, {{-1, 0}, {0, 0}}, {-512, 0, 1024, 512}},
      {"empty", {100, 100, 0, 5}, {}, {100, 100, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<int, int>> tiles;
    // A rectangle starting at x = -1 must begin in column -1, so the tile index has to round down;
    // plain integer division by 512 would give 0.
    for (ZRPoint p : HBXTileTracker::TilesIntersectingRect(c.rect)) tiles.emplace_back(p.x, p.y);
    EXPECT_EQ(c.tiles, tiles);
    const ZRRect aligned = HBXTileTracker::TileAlignedRect(c.rect);
    EXPECT_EQ(c.aligned.x, aligned.x);
    EXPECT_EQ(c.aligned.y, aligned.y);
    EXPECT_EQ(c.aligned.width, aligned.width);
    EXPECT_EQ(c.aligned.height, aligned.height);
  }
  // The row comes first here, unlike in the pairs above: row 2 gives y = 1024 and column 3 gives x
  // = 1536.
  const ZRRect bounds = HBXTileTracker::TileBounds(2, 3);
  EXPECT_EQ(1536, bounds.x);
  EXPECT_EQ(1024, bounds.y);
  EXPECT_EQ(512, bounds.width);
}

}  // namespace
