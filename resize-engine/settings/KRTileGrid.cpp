/*
 * Cuts an image into overlapping tiles: it counts the tiles needed along a side and places a tile
 * by its column and row. Tiles start tile minus overlap apart, and the count and both placements
 * share that step.
 */
#include <ResizeSettings/KRTileGrid.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int32_t Edge(double value) { return static_cast<int32_t>(std::clamp<int64_t>(VTNearest64(value), INT32_MIN, INT32_MAX)); }

int TileCount(double side, double tile, double overlap) {
  const double step = tile - overlap;
  // Written as negations so that a NaN also ends in one tile.
  if (!(step > 0) || !(step <= side)) return 1;
  // The cap keeps the cast to int defined when the step is tiny. Side 1100, tile 300, overlap 50:
  // step 250, q 4.4, a rest of 100 pixels, so 5 tiles; side 1000.5 leaves 0.5 and stays at 4.
  const double q = std::min(side / step, double(INT_MAX));
  const double whole = std::trunc(q);
  // A rest of less than a pixel needs no tile of its own.
  return static_cast<int>((q - whole) * step >= 1.0 ? std::ceil(q) : whole);
}

}  // namespace

int KRTileGrid::getHorizontalTileCount(double side, double tile, double overlap) { return TileCount(side, tile, overlap); }

int KRTileGrid::getVerticalTileCount(double side, double tile, double overlap) { return TileCount(side, tile, overlap); }

ZRRect KRTileGrid::getTileZRRect(int column, int row, double tileWidth, double tileHeight, double overlap) {
  const float x0 = static_cast<float>((tileWidth - overlap) * column);
  const float y0 = static_cast<float>((tileHeight - overlap) * row);
  const int32_t left = Edge(x0), top = Edge(y0);
  // The far edges are converted from their own positions, and the size is the difference, so it
  // can vary by a pixel between tiles.
  const int32_t right = Edge(static_cast<float>(tileWidth) + x0), bottom = Edge(static_cast<float>(tileHeight) + y0);
  return ZRRect{left, top, static_cast<int32_t>(int64_t(right) - left), static_cast<int32_t>(int64_t(bottom) - top)};
}

VTRect KRTileGrid::getTileVRect(int column, int row, double tileWidth, double tileHeight, double overlap) {
  const VTScene scene{1.0f,
                      1.0f,
                      static_cast<float>((tileWidth - overlap) * column),
                      static_cast<float>((tileHeight - overlap) * row),
                      static_cast<float>(tileWidth),
                      static_cast<float>(tileHeight)};
  return scene.getVRect();
}
