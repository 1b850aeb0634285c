// The grid of square tiles laid over an image from its top-left corner: how many tiles
// cover it across and down (the last of a row or column cut by the image's edge), where
// each tile lies, and which tiles a rectangle touches. The scratch tile stores of the
// resize module and of the engine plug-ins lay their tiles out with it, so that a tile's
// number and place mean the same in both. (The tiling of a print into overlapping pieces of
// any size is another grid: KRTileGrid of the settings.)
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/VTScene.h>

#include <cstdint>

class RESIZEENGINE_EXPORT VTTileGrid {
 public:
  static constexpr int32_t kTileSize = 512;

  VTTileGrid() = default;
  // The grid over an image of width × height in tiles of `tileSize` pixels a side. A side
  // below 1 has no tiles; so has a grid of tiles below 1 pixel.
  VTTileGrid(int32_t width, int32_t height, int32_t tileSize = kTileSize);

  int32_t tileSize() const { return mTileSize; }
  int32_t across() const { return mAcross; }
  int32_t down() const { return mDown; }
  bool contains(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < mAcross && row < mDown;
  }
  // The tile's number, row after row from the top-left tile's 0.
  int64_t index(int32_t column, int32_t row) const { return int64_t{mAcross} * row + column; }

  // The tile's square cut by an image of width × height (bottom and right exclusive): the
  // grid's own image, or a smaller one laid over the same grid. A tile past that image's
  // edge is empty (its bottom at its top, its right at its left).
  VTRect tileRect(int32_t column, int32_t row, int64_t width, int64_t height) const;
  VTRect tileRect(int32_t column, int32_t row) const { return tileRect(column, row, mWidth, mHeight); }

  // The tiles a rectangle (bottom and right exclusive) touches, as an inclusive range of
  // columns (left, right) and rows (top, bottom), each kept within the grid.
  VTRect tilesUnder(const VTRect& rect) const;

 private:
  int32_t mTileSize = kTileSize;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mAcross = 0;
  int32_t mDown = 0;
};
