// The accumulator walks of the bilinear stretch, one per axis, made once per blit. They
// decide which source pixels each destination pixel mixes and with what weight, and are
// part of what makes results match across the system, so their arithmetic is kept as
// it is: `Real` is float, or double for 8-bit images whose plane count is not 4.
//
// With the ratio r = source size / destination size the accumulator starts at
// (r - 1) * 0.5 (negative when enlarging: the first rows and columns extrapolate); for
// each destination index it is brought to at most 1 by stepping the source index, its
// value is the weight of the second source pixel, and r is added for the next index.
#pragma once

#include <algorithm>
#include <stdint.h>

// Rows: source row s0 of destination row j (0-based in the source rectangle; never past
// the last row but one, so that s1 = min(s0 + 1, last) is the row below), and its weight.
template <typename Real>
void CImageStretchBilinearPlanRows(int32_t sourceCount, int32_t count, int32_t* first, Real* weight) {
  const Real ratio = static_cast<Real>(sourceCount) / static_cast<Real>(count);
  const int32_t last = sourceCount - 1;
  Real accumulator = (ratio - static_cast<Real>(1)) * static_cast<Real>(0.5);
  int32_t row = 0;
  for (int32_t j = 0; j < count; ++j) {
    while (accumulator > static_cast<Real>(1)) {
      if (row + 1 < last) ++row;
      accumulator -= static_cast<Real>(1);
    }
    first[j] = row;
    weight[j] = accumulator;
    accumulator = weight[j] + ratio;
  }
}

// Columns: source column x0 of destination column i (0-based in the source rectangle),
// the weight of its right neighbour x1 (the next column, or x0 itself at the last
// column). The walk does not stop at the last column by itself; the index is held there
// so that rounding in a long walk can never reach past the row.
template <typename Real>
void CImageStretchBilinearPlanColumns(int32_t sourceCount, int32_t count, int32_t* first, int32_t* second,
                                      Real* weight) {
  const Real ratio = static_cast<Real>(sourceCount) / static_cast<Real>(count);
  const int32_t last = sourceCount - 1;
  Real accumulator = (ratio - static_cast<Real>(1)) * static_cast<Real>(0.5);
  int32_t column = 0;
  for (int32_t i = 0; i < count; ++i) {
    while (accumulator > static_cast<Real>(1)) {
      ++column;
      accumulator -= static_cast<Real>(1);
    }
    const int32_t x0 = std::min(column, last);
    first[i] = x0;
    second[i] = x0 < last ? x0 + 1 : x0;
    weight[i] = accumulator;
    accumulator = weight[i] + ratio;
  }
}
