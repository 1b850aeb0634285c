#include <ResizeEngine/VTTileGrid.h>

#include <algorithm>

namespace {

// Tiles of `tile` pixels that cover `side` pixels; counted without adding to the side, so
// a side near the largest number cannot overflow.
int32_t TilesOver(int32_t side, int32_t tile) {
  if (side < 1 || tile < 1) return 0;
  return side / tile + (side % tile != 0 ? 1 : 0);
}

}  // namespace

VTTileGrid::VTTileGrid(int32_t width, int32_t height, int32_t tileSize)
    : mTileSize(tileSize),
      mWidth(std::max(0, width)),
      mHeight(std::max(0, height)),
      mAcross(TilesOver(width, tileSize)),
      mDown(TilesOver(height, tileSize)) {}

VTRect VTTileGrid::tileRect(int32_t column, int32_t row, int64_t width, int64_t height) const {
  VTRect rect;
  rect.top = int64_t{mTileSize} * row;
  rect.left = int64_t{mTileSize} * column;
  rect.bottom = std::max(rect.top, std::min(height, rect.top + mTileSize));
  rect.right = std::max(rect.left, std::min(width, rect.left + mTileSize));
  return rect;
}

VTRect VTTileGrid::tilesUnder(const VTRect& rect) const {
  // A rectangle reaching past the grid keeps to its edge tiles; the callers cut each tile
  // with what they want from it.
  const int64_t side = std::max(1, mTileSize);
  const auto clamp = [](int64_t tile, int32_t last) { return std::max<int64_t>(0, std::min<int64_t>(tile, last)); };
  VTRect tiles;
  tiles.left = clamp(rect.left / side, mAcross - 1);
  tiles.top = clamp(rect.top / side, mDown - 1);
  tiles.right = clamp((rect.right - 1) / side, mAcross - 1);
  tiles.bottom = clamp((rect.bottom - 1) / side, mDown - 1);
  return tiles;
}
