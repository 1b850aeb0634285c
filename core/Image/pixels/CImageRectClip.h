// Clipping of rectangles that come from callers and files against an image's bounds.
#pragma once

#include "ZRGeometry.h"

#include <algorithm>
#include <cstdint>

// The part of `rect` inside `bounds`; width and height 0 (at rect's position) when they do
// not meet. Computed in 64 bits: such rectangles may sit anywhere.
inline ZRRect CImageClipRectToBounds(const ZRRect& rect, const ZRRect& bounds) {
  const int64_t left = std::max<int64_t>(rect.x, bounds.x);
  const int64_t top = std::max<int64_t>(rect.y, bounds.y);
  const int64_t right =
      std::min<int64_t>(static_cast<int64_t>(rect.x) + rect.width, static_cast<int64_t>(bounds.x) + bounds.width);
  const int64_t bottom =
      std::min<int64_t>(static_cast<int64_t>(rect.y) + rect.height, static_cast<int64_t>(bounds.y) + bounds.height);
  if (right <= left || bottom <= top) return ZRRect{rect.x, rect.y, 0, 0};
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}
