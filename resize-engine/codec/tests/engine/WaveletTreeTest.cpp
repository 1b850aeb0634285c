// The coefficient tree over a decomposed plane: levels and bands, scaled magnitudes, sign
// and magnitude updates, subtree maxima, and the orders of its iterators.
#include "WaveletTree.h"

#include <ResizeEngine/PlanarImageStore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Position = std::pair<uint32_t, uint32_t>;

// A plane of random coefficients, small ones mostly, and its tree.
struct Plane {
  Plane(uint32_t w, uint32_t h, uint32_t seed = 1) : store(1, 16, w * h) {
    EXPECT_EQ(store.Allocate(), 0u);
    view = ImageView(GRectangle(0, 0, int32_t(h), int32_t(w)), &store);
    std::mt19937 random(seed);
    auto* samples = static_cast<int16_t*>(store.GetComponentBuffer(0));
    // The values run from -20 to 20. Reducing the raw generator output, instead of using a library
    // distribution, gives the same coefficients for a seed on every platform.
    for (uint32_t i = 0; i < w * h; ++i) samples[i] = int16_t(int(random() % 41) - 20);
    EXPECT_EQ(tree.Init(view, nullptr, nullptr, nullptr), 0u);
  }
  // Reaches the stored plane directly, row after row without padding, so a test can set a
  // coefficient or check an update without relying on the tree.
  int16_t& At(uint32_t x, uint32_t y) {
    return static_cast<int16_t*>(store.GetComponentBuffer(0))[size_t(y) * view.Width() + x];
  }
  // The view is made over the store and the tree over the view, so they are declared in this order
  // and destroyed in reverse.
  PlanarImageStore store;
  ImageView view;
  WaveletTree tree;
};

template <typename Iterator>
std::vector<Position> Walk(Iterator it, const WaveletTreeIterator& end) {
  std::vector<Position> positions;
  for (; it != end; it++) positions.emplace_back(it.X(), it.Y());
  return positions;
}

// The largest scaled magnitude strictly below (x, y), by brute force.
uint32_t BelowMax(const WaveletTree& tree, uint32_t x, uint32_t y, uint32_t limit = UINT32_MAX) {
  uint32_t best = 0;
  // The children of (x, y) are the 2 x 2 block at (2x, 2y), and a position in the outer half of
  // either side has none. Position (0, 0) is its own child and would recurse without end, so
  // callers start outside the low-pass band.
  std::function<void(uint32_t, uint32_t)> visit = [&](uint32_t px, uint32_t py) {
    if (px >= tree.Width() / 2 || py >= tree.Height() / 2) return;
    for (uint32_t dy = 0; dy < 2; ++dy)
      for (uint32_t dx = 0; dx < 2; ++dx) {
        const uint32_t m = tree.GetSPlusPMagnitude(2 * px + dx, 2 * py + dy);
        // A magnitude at or above the limit is left out, but the positions below it are still
        // searched.
        if (m < limit) best = std::max(best, m);
        visit(2 * px + dx, 2 * py + dy);
      }
  };
  visit(x, y);
  return best;
}

TEST(WaveletTree, DetailRootsOfATwoLevelPlane) {
  Plane plane(16, 16);
  EXPECT_EQ(plane.tree.Levels(), 2u);
  // Two levels leave a 4 x 4 low-pass band. The roots are the coarsest detail positions around it:
  // first the 16 below it, then the 32 to its right, whose rows run through two bands.
  std::vector<Position> expected;
  for (uint32_t y = 4; y < 8; ++y)
    for (uint32_t x = 0; x < 4; ++x) expected.emplace_back(x, y);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 4; x < 8; ++x) expected.emplace_back(x, y);
  EXPECT_EQ(Walk(plane.tree.GetDetailRootIterator(), plane.tree.GetDetailRootEndIterator()), expected);
  // A root map selects roots by their index in that order.
  std::vector<uint8_t> map(48, 0);
  // Index 17 is the second root of the right-hand block, (5, 0), and index 47 the last one, (7,
  // 7).
  map[0] = map[17] = map[47] = 1;
  EXPECT_EQ(Walk(plane.tree.GetRootMapIterator(map.data()), plane.tree.GetRootMapEndIterator()),
            (std::vector<Position>{expected[0], expected[17], expected[47]}));
  // With root 0 deselected, the iterator must already stand on the first selected root when it is
  // created.
  map[0] = 0;
  EXPECT_EQ(Walk(plane.tree.GetRootMapIterator(map.data()), plane.tree.GetRootMapEndIterator()),
            (std::vector<Position>{expected[17], expected[47]}));
}

TEST(WaveletTree, LevelsBandsAndShifts) {
  Plane plane(32, 32);
  ASSERT_EQ(plane.tree.Levels(), 3u);
  struct Case {
    uint32_t x, y;
    uint16_t level, band, shift;
  };
  // Level 0 is the finest and level 3 here means the low-pass band. In these cases the shift
  // equals the level in band 3 and is one more elsewhere: (5, 5) has 2, (5, 1) has 2 + 1 = 3.
  for (const Case& c : {Case{0, 0, 3, 0, 4}, Case{3, 3, 3, 0, 4}, Case{5, 1, 2, 1, 3}, Case{1, 5, 2, 2, 3},
                        Case{5, 5, 2, 3, 2}, Case{9, 2, 1, 1, 2}, Case{20, 3, 0, 1, 1}, Case{3, 20, 0, 2, 1},
                        Case{20, 20, 0, 3, 0}}) {
    uint16_t level = 99, band = 99;
    plane.tree.GetLevelAndBand(c.x, c.y, level, band);
    EXPECT_EQ(level, c.level) << c.x << "," << c.y;
    EXPECT_EQ(band, c.band) << c.x << "," << c.y;
    EXPECT_EQ(plane.tree.GetSPlusPShift(c.x, c.y), c.shift) << c.x << "," << c.y;
  }
  plane.At(5, 5) = -7;
  EXPECT_EQ(plane.tree.GetSPlusPMagnitude(5, 5), 28u);
}

TEST(WaveletTree, SignAndMagnitudeUpdates) {
  Plane plane(16, 16);
  WaveletTree& tree = plane.tree;
  struct Case {
    int16_t before;
    int op;  // 0 sign-, 1 sign+, 2 magnitude bit 4, 3 magnitude 9, 4 scaled bit 16 at shift 2
    int16_t after;
  };
  // A minus sign set on 0 is held as -1, and a later magnitude bit takes the place of that 1: bit
  // 4 turns -1 into -4, but -3 into -7 and 1 into 5.
  for (const Case& c : {Case{0, 0, -1}, Case{5, 0, -5}, Case{-5, 0, -5}, Case{-5, 1, 5}, Case{5, 1, 5},
                        Case{-1, 2, -4}, Case{-3, 2, -7}, Case{3, 2, 7}, Case{0, 2, 4}, Case{-2, 3, -9},
                        Case{2, 3, 9}, Case{-1, 4, -4}, Case{1, 4, 5}}) {
    plane.At(12, 12) = c.before;  // finest HH: shift 0
    switch (c.op) {
      case 0: tree.SetSign(12, 12, true); break;
      case 1: tree.SetSign(12, 12, false); break;
      case 2: tree.SetMagnitudeBit(12, 12, 4); break;
      case 3: tree.SetMagnitude(12, 12, 9); break;
      default:
        plane.At(1, 5) = c.before;  // coarsest LH of two levels: shift 2
        ASSERT_EQ(tree.GetSPlusPShift(1, 5), 2u);
        tree.SetSPlusPMagnitudeBit(1, 5, 16);
        EXPECT_EQ(plane.At(1, 5), c.after) << c.before;
        // Skips the common check after the switch, which looks at (12, 12), a position this
        // operation does not change.
        continue;
    }
    EXPECT_EQ(plane.At(12, 12), c.after) << c.before << " op " << c.op;
  }
  plane.At(1, 5) = -3;
  // The magnitude is given scaled: 40 >> 2 = 10 is stored, and the minus sign is kept.
  tree.SetSPlusPMagnitude(1, 5, 40);
  EXPECT_EQ(plane.At(1, 5), -10);
  tree.Clear();
  EXPECT_EQ(plane.At(1, 5), 0);
}

TEST(WaveletTree, DepthFirstOrdersCoverEveryTree) {
  for (const auto& [w, h] : {std::pair{16u, 16u}, std::pair{64u, 32u}, std::pair{24u, 40u}}) {
    Plane plane(w, h, w + h);
    WaveletTree& tree = plane.tree;
    const std::vector<Position> all = Walk(tree.GetExhaustiveIterator(), tree.GetExhaustiveEndIterator());
    // Every position outside the low-pass band once, each parent before its children.
    EXPECT_EQ(all.size(), size_t(w) * h - size_t(tree.LowPassWidth()) * tree.LowPassHeight());
    const std::set<Position> seen(all.begin(), all.end());
    EXPECT_EQ(seen.size(), all.size());
    std::set<Position> before;
    for (const Position& p : all) {
      const Position parent{p.first / 2, p.second / 2};
      // Inside twice the low-pass size, halving a position leads into the low-pass band, which
      // this walk leaves out, so no earlier parent can be expected.
      const bool root = p.first < 2 * tree.LowPassWidth() && p.second < 2 * tree.LowPassHeight();
      if (!root) {
        EXPECT_TRUE(before.count(parent)) << p.first << "," << p.second;
      }
      before.insert(p);
    }
    // The threshold walks depend on the subtree maxima, so these are computed first. Threshold 0
    // then skips no subtree.
    tree.ComputeSubTreeMax();
    tree.mThreshold = 0;
    EXPECT_EQ(Walk(tree.GetThresholdIterator(), tree.GetThresholdEndIterator()), all);
    // This lies above 0xFFFF, the largest maximum the map can hold, so every subtree is skipped
    // and the roots alone remain.
    tree.mThreshold = 1u << 20;
    EXPECT_EQ(Walk(tree.GetThresholdIterator(), tree.GetThresholdEndIterator()),
              Walk(tree.GetDetailRootIterator(), tree.GetDetailRootEndIterator()));
    // A middle threshold skips exactly the subtrees whose maximum stays below it.
    tree.mThreshold = 60;
    for (ThresholdIterator it = tree.GetThresholdIterator(); it != tree.GetThresholdEndIterator(); it++) {
      const bool leaf = it.Depth() + 1 >= tree.Levels();
      if (!leaf) {
        EXPECT_EQ(it.GetSubTreeMax(), std::min<uint32_t>(BelowMax(tree, it.X(), it.Y()), 0xFFFF));
      }
    }
  }
}

TEST(WaveletTree, SubTreeMaximaAndTheirUpdate) {
  Plane plane(32, 32, 9);
  WaveletTree& tree = plane.tree;
  plane.At(9, 2) = 30000;  // HL of level 1: scaled by 4, above what the 16-bit map holds
  tree.ComputeSubTreeMax();
  for (DetailRootIterator root = tree.GetDetailRootIterator(); !root.AtEnd(); root++)
    EXPECT_EQ(tree.SubTreeMax(root.X(), root.Y()), std::min<uint32_t>(BelowMax(tree, root.X(), root.Y()), 0xFFFF));
  // The scaled magnitude is 30000 * 4 = 120000, and (9, 2) halves to (4, 1).
  EXPECT_EQ(tree.SubTreeMax(4, 1), 0xFFFF);  // the root above (9, 2) saturates
  EXPECT_EQ(tree.SubTreeMax(20, 20), 0u);    // outside the map
  tree.mUpdateThreshold = 50;
  // Only magnitudes below 50 count in the updated maxima, so the 120000 drops out and the root
  // above it no longer saturates. No cap at 0xFFFF is needed in the comparison.
  tree.UpdateSubTreeMax();
  for (DetailRootIterator root = tree.GetDetailRootIterator(); !root.AtEnd(); root++)
    EXPECT_EQ(tree.SubTreeMax(root.X(), root.Y()), BelowMax(tree, root.X(), root.Y(), 50)) << root.X() << "," << root.Y();
}

TEST(WaveletTree, LevelOrdersVisitEveryPositionOnce) {
  Plane plane(32, 16);
  WaveletTree& tree = plane.tree;
  ASSERT_EQ(tree.Levels(), 2u);
  const std::vector<Position> raster = Walk(tree.GetRasterIterator(), tree.GetRasterEndIterator());
  ASSERT_EQ(raster.size(), 512u);
  // The 8 x 4 low-pass band fills places 0 to 31, the three coarsest detail bands 32 to 127, and
  // the finest level starts at 128.
  for (auto walk : {Walk(tree.GetLevelIterator(), tree.GetLevelEndIterator()),
                    Walk(tree.GetAlignedLevelIterator(), tree.GetAlignedLevelEndIterator())}) {
    EXPECT_EQ(std::set<Position>(walk.begin(), walk.end()).size(), 512u);
    // The low-pass band first, then the coarsest level before the finest.
    EXPECT_EQ(walk[0], Position(0, 0));
    EXPECT_EQ(walk[31], Position(7, 3));
    EXPECT_EQ(walk[32], Position(0, 4));
    EXPECT_EQ(walk[128], Position(0, 8));
  }
  const auto level = Walk(tree.GetLevelIterator(), tree.GetLevelEndIterator());
  const auto aligned = Walk(tree.GetAlignedLevelIterator(), tree.GetAlignedLevelEndIterator());
  // Coarsest level: LH is 8 x 4 at (0, 4); HL 8 x 4 at (8, 0), walked by columns when aligned.
  EXPECT_EQ(level[64], Position(8, 0));
  EXPECT_EQ(level[65], Position(9, 0));
  EXPECT_EQ(aligned[64], Position(8, 0));
  EXPECT_EQ(aligned[65], Position(8, 1));
  // A column of this band has four rows, so the second column starts four places after the first.
  EXPECT_EQ(aligned[68], Position(9, 0));
  EXPECT_EQ(aligned[96], Position(8, 4));  // then HH row by row
  EXPECT_EQ(Walk(tree.GetLLSubbandIterator(), tree.GetLLSubbandEndIterator()).size(), 32u);
  LevelIterator it = tree.GetLevelIterator();
  // 40 steps pass the 32 low-pass positions and the first row of 8 in LH, which leaves the
  // iterator in level 1.
  for (int i = 0; i < 40; ++i) it++;
  EXPECT_EQ(it.Level(), 1u);
  EXPECT_EQ(it.BandWidth(), 8u);
  EXPECT_EQ(it.Count(), 40u);
}

}  // namespace
