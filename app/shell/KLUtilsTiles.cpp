/*
 * Cuts an area into the cells of a square grid laid from 0,0, listed row by row from the top.
 */
#include "KLUtils.h"

#include <algorithm>

namespace {

// The grid cell index that holds `v` (floor division, so negative coordinates fall in the
// cell to their left).
int64_t cellOf(int64_t v, int64_t size) { return v >= 0 ? v / size : -((-v + size - 1) / size); }

}  // namespace

QList<ZRRect> KLUtils::getIntersectedTiles(const ZRRect& area, const ZRRect& bounds, int size) {
  QList<ZRRect> tiles;
  if (size < 1 || area.width <= 0 || area.height <= 0 || bounds.width <= 0 || bounds.height <= 0) return tiles;
  const int64_t s = size;
  // The - 1 takes the last pixel inside, so an area that ends on a grid line does not reach the
  // next cell. With size 256, x -10 and width 300 run from cell -1 to cell 1 (pixel 289). The sums
  // are made in 64 bits, where they cannot overflow.
  const int64_t left = cellOf(area.x, s), right = cellOf(int64_t{area.x} + area.width - 1, s);
  const int64_t top = cellOf(area.y, s), bottom = cellOf(int64_t{area.y} + area.height - 1, s);
  const int64_t bx0 = bounds.x, by0 = bounds.y;
  const int64_t bx1 = bx0 + bounds.width, by1 = by0 + bounds.height;
  for (int64_t row = top; row <= bottom; ++row) {
    for (int64_t column = left; column <= right; ++column) {
      // Cells are clipped to `bounds`, not to `area`, so a tile may reach beyond the area; one
      // wholly outside the bounds is skipped.
      const int64_t x0 = std::max(column * s, bx0), y0 = std::max(row * s, by0);
      const int64_t x1 = std::min((column + 1) * s, bx1), y1 = std::min((row + 1) * s, by1);
      if (x1 <= x0 || y1 <= y0) continue;
      tiles.append(ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                          static_cast<int32_t>(y1 - y0)});
    }
  }
  return tiles;
}
