// The tile grid both scratch stores lay their tiles out with: the count of tiles over an
// image (sides that are no multiple of the tile, empty and nonsensical sides, sides near the
// largest number), each tile's rectangle cut by the image or by a smaller channel, the
// tiles' numbers, and the tiles under a rectangle kept within the grid.
#include <ResizeEngine/VTTileGrid.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

std::vector<int64_t> Edges(const VTRect& r) { return {r.top, r.left, r.bottom, r.right}; }

TEST(TileGrid, TilesCoverTheImageWithTheLastOnesCutByItsEdge) {
  struct Case {
    int32_t width, height, tile;
    int32_t across, down;
  };
  const Case cases[] = {
      {1000, 600, 512, 2, 2},  {512, 512, 512, 1, 1},           {513, 1, 512, 2, 1},
      {1, 1, 512, 1, 1},       {0, 600, 512, 0, 2},             {-1, 600, 512, 0, 2},
      {-600, -512, 512, 0, 0}, {INT32_MAX, 1, 512, 4194304, 1}, {100, 100, 0, 0, 0},
      {100, 30, 10, 10, 3},
  };
  for (const Case& c : cases) {
    const VTTileGrid grid(c.width, c.height, c.tile);
    const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height) + " in " + std::to_string(c.tile);
    EXPECT_EQ(grid.across(), c.across) << name;
    EXPECT_EQ(grid.down(), c.down) << name;
    EXPECT_EQ(grid.contains(c.across - 1, c.down - 1), c.across > 0 && c.down > 0) << name;
    EXPECT_FALSE(grid.contains(c.across, 0)) << name;
    EXPECT_FALSE(grid.contains(0, c.down)) << name;
    EXPECT_FALSE(grid.contains(-1, 0)) << name;
  }
  EXPECT_EQ(VTTileGrid().across(), 0);
  EXPECT_EQ(VTTileGrid(1000, 600).tileSize(), 512);
}

TEST(TileGrid, EachTileLiesInItsSquareCutByTheImage) {
  const VTTileGrid grid(1000, 600);
  struct Case {
    int32_t column, row;
    int64_t width, height;  // the image cutting the tiles; -1: the grid's own
    std::vector<int64_t> edges;  // top, left, bottom, right
  };
  const Case cases[] = {
      {0, 0, -1, -1, {0, 0, 512, 512}},
      {1, 0, -1, -1, {0, 512, 512, 1000}},
      {1, 1, -1, -1, {512, 512, 600, 1000}},
      // A channel smaller than the grid: the tiles past its edge are empty, where they lie.
      {1, 1, 700, 300, {512, 512, 512, 700}},
      {0, 1, 300, 300, {512, 0, 512, 300}},
      {1, 0, 300, 600, {0, 512, 512, 512}},
  };
  for (const Case& c : cases) {
    const VTRect rect = c.width < 0 ? grid.tileRect(c.column, c.row) : grid.tileRect(c.column, c.row, c.width, c.height);
    EXPECT_EQ(Edges(rect), c.edges) << c.column << ", " << c.row << " cut by " << c.width << " x " << c.height;
  }
  // The last tile of the widest image ends at the image's edge: its square's end, one past
  // the largest 32-bit number, does not wrap round.
  const VTRect last = VTTileGrid(INT32_MAX, 1).tileRect(4194303, 0);
  EXPECT_EQ(Edges(last), (std::vector<int64_t>{0, int64_t{4194303} * 512, 1, INT32_MAX}));
}

TEST(TileGrid, TilesAreNumberedRowAfterRow) {
  const VTTileGrid grid(1000, 1200);  // 2 across, 3 down
  EXPECT_EQ(grid.index(0, 0), 0);
  EXPECT_EQ(grid.index(1, 0), 1);
  EXPECT_EQ(grid.index(0, 1), 2);
  EXPECT_EQ(grid.index(1, 2), 5);
  const VTTileGrid wide(INT32_MAX, INT32_MAX);
  EXPECT_EQ(wide.index(0, 4194303), int64_t{4194304} * 4194303) << "no 32-bit overflow";
}

TEST(TileGrid, TheTilesUnderARectangleStayWithinTheGrid) {
  const VTTileGrid grid(1000, 600);  // 2 × 2
  struct Case {
    const char* title;
    VTRect rect;                 // top, left, bottom, right
    std::vector<int64_t> tiles;  // first row, first column, last row, last column
  };
  const Case cases[] = {
      {"inside one tile", {513, 513, 523, 523}, {1, 1, 1, 1}},
      {"across the seam", {0, 500, 100, 600}, {0, 0, 0, 1}},
      {"ending on the seam", {0, 0, 512, 512}, {0, 0, 0, 0}},
      {"starting on the seam", {512, 512, 513, 513}, {1, 1, 1, 1}},
      {"reaching out on the left", {0, -100, 100, 600}, {0, 0, 0, 1}},
      {"reaching past the far edges", {300, 300, 5000, 5000}, {0, 0, 1, 1}},
      {"wholly past the far edges", {4000, 4000, 5000, 5000}, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Edges(grid.tilesUnder(c.rect)), c.tiles) << c.title;
  // A grid without tiles answers its tile 0, which the stores refuse to read.
  EXPECT_EQ(Edges(VTTileGrid(0, 0).tilesUnder(VTRect{0, 0, 10, 10})), (std::vector<int64_t>{0, 0, 0, 0}));
}

}  // namespace
