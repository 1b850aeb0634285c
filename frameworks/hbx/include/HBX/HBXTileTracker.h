// HBXTileTracker: the 512 x 512 tile grid of the framework's images (the native tiles of the
// core image store), anchored at (0, 0). Tiles are named by column (x) and row (y).
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/ZRGeometry.h>

#include <vector>

class HBX_EXPORT HBXTileTracker {
 public:
  static constexpr int32_t kTileSize = 512;

  // The tiles that share at least one pixel with the rectangle, row by row; none for an
  // empty rectangle. Each point is (column, row).
  static std::vector<ZRPoint> TilesIntersectingRect(ZRRect rect);
  // The pixels of the tile at (row, column).
  static ZRRect TileBounds(int32_t row, int32_t column);
  // The rectangle grown outwards to whole tiles; empty stays empty.
  static ZRRect TileAlignedRect(ZRRect rect);
};
