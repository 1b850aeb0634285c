// Interim stand-in for the engine rectangle; removed when the engine base lands on main.
#pragma once
#include <cstdint>

struct GRectangle {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  GRectangle() = default;
  GRectangle(int32_t t, int32_t l, int32_t b, int32_t r) : top(t), left(l), bottom(b), right(r) {}
  int32_t Width() const { return right > left ? right - left : 0; }
  int32_t Height() const { return bottom > top ? bottom - top : 0; }
  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  bool operator==(const GRectangle& o) const {
    return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
  }
};
