// The dirty-tile tracker: which tiles a rectangle touches, and up-to-date states kept per
// (row, column, level).
#include <ResizeSettings/KRTileTracker.h>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

struct TrackerHolder {
  KRTileTracker* tracker = new KRTileTracker();
  ~TrackerHolder() { tracker->Release(); }
};

TEST(TileTrackerTest, TheTilesARectangleTouches) {
  struct Case {
    ZRRect rect;
    std::vector<std::pair<int, int>> tiles;  // (column, row)
  };
  const Case cases[] = {
      {{-10, -10, 20, 20}, {{0, 0}}},
      {{0, 0, 512, 512}, {{0, 0}}},
      {{0, 0, 513, 512}, {{0, 0}, {1, 0}}},
      {{511, 1023, 2, 2}, {{0, 1}, {1, 1}, {0, 2}, {1, 2}}},
      {{1024, 0, 0, 10}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " " + std::to_string(c.rect.width));
    std::vector<ZRPoint> tiles;
    KRTileTracker::TilesIntersectingRect(c.rect, &tiles);
    std::vector<std::pair<int, int>> got;
    for (const ZRPoint& p : tiles) got.emplace_back(p.x, p.y);
    EXPECT_EQ(c.tiles, got);
  }
  const ZRRect bounds = KRTileTracker::TileBounds(2, 3);
  EXPECT_EQ(1536, bounds.x);
  EXPECT_EQ(1024, bounds.y);
  EXPECT_EQ(512, bounds.width);
  const ZRPoint coords = KRTileTracker::TileCoords(ZRRect{1600, 600, 1, 1});
  EXPECT_EQ(3, coords.x);
  EXPECT_EQ(1, coords.y);
}

TEST(TileTrackerTest, LevelsAreIndependentAndClearMakesEverythingDirty) {
  TrackerHolder holder;
  KRTileTracker& tracker = *holder.tracker;
  EXPECT_TRUE(tracker.IsTileDirty(0, 0, 0));
  tracker.SetTilesDirtyInRect(ZRRect{0, 0, 1024, 1024}, 1, false);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column) {
      EXPECT_FALSE(tracker.IsTileDirty(row, column, 1));
      EXPECT_TRUE(tracker.IsTileDirty(row, column, 0)) << "the same tile at level 0 is still dirty";
    }
  std::deque<ZRRect> dirty;
  tracker.GetDirtyTilesInRectAtMip(ZRRect{0, 0, 1536, 512}, 1, &dirty);
  ASSERT_EQ(1u, dirty.size());
  EXPECT_EQ(1024, dirty.front().x);
  tracker.SetTileDirty(1, 1, 1, true);
  EXPECT_TRUE(tracker.IsTileDirty(1, 1, 1));
  tracker.Clear();
  EXPECT_TRUE(tracker.IsTileDirty(0, 0, 1));
}

TEST(TileTrackerTest, ATileComputedBeforeAChangeStaysDirty) {
  // A drawing thread notes the generation, computes, and marks the tile: a clear or a dirty
  // mark that came in between wins; marking clean tiles does not count as a change.
  struct Case {
    const char* name;
    void (*between)(KRTileTracker&);
    bool upToDate;
  };
  const Case cases[] = {
      {"nothing in between", [](KRTileTracker&) {}, true},
      {"another tile marked clean", [](KRTileTracker& t) { t.SetTileDirty(3, 3, 0, false); }, true},
      {"the tracker cleared", [](KRTileTracker& t) { t.Clear(); }, false},
      {"a tile marked dirty", [](KRTileTracker& t) { t.SetTileDirty(7, 7, 2, true); }, false},
      {"a rectangle marked dirty", [](KRTileTracker& t) { t.SetTilesDirtyInRect(ZRRect{0, 0, 10, 10}, 5, true); }, false},
  };
  for (const Case& c : cases) {
    TrackerHolder holder;
    KRTileTracker& tracker = *holder.tracker;
    const uint64_t generation = tracker.Generation();
    c.between(tracker);
    EXPECT_EQ(c.upToDate, tracker.SetTileUpToDate(0, 1, 1, generation)) << c.name;
    EXPECT_EQ(!c.upToDate, tracker.IsTileDirty(0, 1, 1)) << c.name;
  }
}

TEST(TileTrackerTest, DistinctTilesNeverShareAState) {
  // Every other tile of a 128 × 128 grid on 20 levels up to date. Among 327,680 tiles a
  // 32-bit hash of the triple collides about a dozen times, and colliding tiles would answer
  // for each other.
  TrackerHolder holder;
  KRTileTracker& tracker = *holder.tracker;
  for (int level = 0; level < 20; ++level)
    for (int row = 0; row < 128; ++row)
      for (int column = 0; column < 128; ++column)
        if ((row + column + level) % 2 == 0) tracker.SetTileDirty(row, column, level, false);
  int wrong = 0;
  for (int level = 0; level < 20; ++level)
    for (int row = 0; row < 128; ++row)
      for (int column = 0; column < 128; ++column)
        wrong += tracker.IsTileDirty(row, column, level) != ((row + column + level) % 2 != 0);
  EXPECT_EQ(0, wrong);
  // Negative and far coordinates are tiles of their own too.
  tracker.SetTileDirty(-1, 5, 0, false);
  EXPECT_TRUE(tracker.IsTileDirty(5, -1, 0));
  EXPECT_TRUE(tracker.IsTileDirty(-1, 5, 1));
}

}  // namespace
