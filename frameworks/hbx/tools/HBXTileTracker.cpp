/*
 * Maps pixel rectangles onto a fixed grid of square tiles that stays regular across the origin.
 */
#include <HBX/HBXTileTracker.h>

namespace {

// Floor division, so that tiles left of or above the origin are numbered -1, -2, ...
int32_t tileIndex(int64_t coordinate) {
  const int64_t size = HBXTileTracker::kTileSize;
  // C++ division truncates toward zero, so negatives are rounded away from it by hand: -1 and
  // -kTileSize both give tile -1, and -kTileSize - 1 gives -2.
  return int32_t(coordinate >= 0 ? coordinate / size : -((-coordinate + size - 1) / size));
}

}  // namespace

std::vector<ZRPoint> HBXTileTracker::TilesIntersectingRect(ZRRect rect) {
  std::vector<ZRPoint> tiles;
  if (rect.width <= 0 || rect.height <= 0) return tiles;
  const int32_t firstColumn = tileIndex(rect.x);
  // The last pixel lies at x + width - 1, so a rectangle ending exactly on a tile border does not
  // take in the next tile. The sum is 64-bit because x + width may exceed int32_t.
  const int32_t lastColumn = tileIndex(int64_t(rect.x) + rect.width - 1);
  const int32_t firstRow = tileIndex(rect.y);
  const int32_t lastRow = tileIndex(int64_t(rect.y) + rect.height - 1);
  // Tiles come out row by row, with the column as the point's first member.
  for (int32_t row = firstRow; row <= lastRow; ++row)
    for (int32_t column = firstColumn; column <= lastColumn; ++column) tiles.push_back(ZRPoint{column, row});
  return tiles;
}

ZRRect HBXTileTracker::TileBounds(int32_t row, int32_t column) {
  return ZRRect{column * kTileSize, row * kTileSize, kTileSize, kTileSize};
}

ZRRect HBXTileTracker::TileAlignedRect(ZRRect rect) {
  if (rect.width <= 0 || rect.height <= 0) return rect;
  const int32_t left = tileIndex(rect.x);
  const int32_t top = tileIndex(rect.y);
  // One past the last tile: x 0 and width kTileSize give left 0 and right 1, one tile wide.
  const int32_t right = tileIndex(int64_t(rect.x) + rect.width - 1) + 1;
  const int32_t bottom = tileIndex(int64_t(rect.y) + rect.height - 1) + 1;
  return ZRRect{left * kTileSize, top * kTileSize, (right - left) * kTileSize, (bottom - top) * kTileSize};
}
