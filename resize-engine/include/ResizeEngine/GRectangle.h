// The engine's integer rectangle: rows mTop to mBottom - 1 and columns mLeft to
// mRight - 1. A negative width or height counts as 0.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

struct RESIZEENGINE_EXPORT GPoint {
  int32_t mX = 0;
  int32_t mY = 0;
};

struct RESIZEENGINE_EXPORT GRectangle {
  int32_t mTop = 0;
  int32_t mLeft = 0;
  int32_t mBottom = 0;
  int32_t mRight = 0;

  constexpr GRectangle() = default;
  constexpr GRectangle(int32_t top, int32_t left, int32_t bottom, int32_t right)
      : mTop(top), mLeft(left), mBottom(bottom), mRight(right) {}

  int32_t Top() const { return mTop; }
  int32_t Left() const { return mLeft; }
  int32_t Bottom() const { return mBottom; }
  int32_t Right() const { return mRight; }
  // Computed in 64 bits: the difference of two 32-bit edges may not fit in 32.
  uint32_t Width() const {
    const int64_t width = static_cast<int64_t>(mRight) - mLeft;
    return width > 0 ? static_cast<uint32_t>(width) : 0;
  }
  uint32_t Height() const {
    const int64_t height = static_cast<int64_t>(mBottom) - mTop;
    return height > 0 ? static_cast<uint32_t>(height) : 0;
  }
  bool IsEmpty() const { return Width() == 0 || Height() == 0; }
  GPoint TopLeft() const { return GPoint{mLeft, mTop}; }
  // The smallest rectangle holding both; the union with an empty rectangle is the other.
  GRectangle Union(const GRectangle& other) const {
    if (other.IsEmpty()) {
      return *this;
    }
    if (IsEmpty()) {
      return other;
    }
    return GRectangle(mTop < other.mTop ? mTop : other.mTop, mLeft < other.mLeft ? mLeft : other.mLeft,
                      mBottom > other.mBottom ? mBottom : other.mBottom,
                      mRight > other.mRight ? mRight : other.mRight);
  }
  bool operator==(const GRectangle& other) const {
    return mTop == other.mTop && mLeft == other.mLeft && mBottom == other.mBottom && mRight == other.mRight;
  }
  bool operator!=(const GRectangle& other) const { return !(*this == other); }
};
