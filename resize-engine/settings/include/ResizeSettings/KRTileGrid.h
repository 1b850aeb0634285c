// The geometry of a tile grid: how many equal, overlapping tiles cover a side, and where
// each tile lies. The settings model sizes its tiling with it and the tiling output cuts the
// result with it; the tiling output class (KRTileImage) derives from this one.
#pragma once

#include <ResizeEngine/VTScene.h>

#include <ZRCore/ZRGeometry.h>

class KRTileGrid {
 public:
  KRTileGrid() = delete;

  // Tiles of `tile` pixels overlapping by `overlap` along a side of `side` pixels: one when
  // the step (tile − overlap) is not positive or longer than the side; else the whole steps
  // in the side, one more when the rest is a pixel or longer.
  static int getHorizontalTileCount(double side, double tile, double overlap);
  static int getVerticalTileCount(double side, double tile, double overlap);
  // The tile at column and row, edges rounded from single precision.
  static ZRRect getTileZRRect(int column, int row, double tileWidth, double tileHeight, double overlap);
  // The same as the rectangle of a scene of magnification 1 at the tile's place.
  static VTRect getTileVRect(int column, int row, double tileWidth, double tileHeight, double overlap);
};
