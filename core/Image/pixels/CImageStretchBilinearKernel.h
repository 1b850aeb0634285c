// One destination row of the bilinear stretch, one pixel at a time. With p00, p01 a
// source pixel and its right neighbour on row s0, p10, p11 the same on row s1, and fx, fy
// the weights of the plans, each sample is the mean of a vertical and a horizontal
// interpolation of pixel pairs (not the product form):
//
//   v = trunc((1 - fy)(p00 + p01) + fy(p10 + p11) + (1 - fx)(p00 + p10) + fx(p01 + p11) + 0.5) >> 2
//
// evaluated left to right in `Real`, clamped to 0 .. max for 8 and 16 bits. Float samples
// take the same sum times 0.25, neither rounded nor clamped (they have no fixed range).
//
// When fx and fy are both 0.5 (every ratio that is a power of two along both axes) each
// product is an exact half of an integer and every partial sum is exact, so the integer
// result is (p00 + p01 + p10 + p11) >> 2 exactly: the "half" form.
//
// The vector forms (CImageStretchBilinearVector) compute the very same operations.
#pragma once

#include <stdint.h>

// Per destination pixel: source columns x0, x1 (0-based in the source rectangle), fx and
// 1 - fx; shared by every row of one blit. The source rows handed to the forms start at
// column `origin` (pixel x lies at x - origin) and hold pixels up to column `last`.
template <typename Real>
struct CImageStretchBilinearColumns {
  const int32_t* x0;
  const int32_t* x1;
  const Real* fx;
  const Real* gx;
  int32_t width;  // destination pixels
  int32_t last;   // the last source column in the rows' memory
  int32_t origin;
  // How many pixels from the first read two neighbouring columns (x1 = x0 + 1) evenly
  // spaced (x0[i] = x0[0] + i * (x0[1] - x0[0])): the half form walks those with pointers.
  int32_t evenPairs = 0;

  // Sample offsets of pixel i's two columns in the rows.
  int64_t First(int32_t i, int32_t planes) const { return (static_cast<int64_t>(x0[i]) - origin) * planes; }
  int64_t Second(int32_t i, int32_t planes) const { return (static_cast<int64_t>(x1[i]) - origin) * planes; }
};

template <typename Sample, typename Real, bool IsInteger>
struct CImageStretchBilinearScalar {
  // One pixel, all planes, from its four source pixels.
  static inline void PixelFrom(const Sample* a0, const Sample* b0, const Sample* a1, const Sample* b1, Sample* to,
                               int32_t planes, Real fx, Real gx, Real fy, Real gy, int32_t maxValue) {
    for (int32_t plane = 0; plane < planes; ++plane) {
      if constexpr (IsInteger) {
        const int32_t p00 = a0[plane], p01 = b0[plane], p10 = a1[plane], p11 = b1[plane];
        const Real sum = gy * static_cast<Real>(p00 + p01) + fy * static_cast<Real>(p10 + p11) +
                         gx * static_cast<Real>(p00 + p10) + fx * static_cast<Real>(p01 + p11) + static_cast<Real>(0.5);
        int32_t v = static_cast<int32_t>(sum) >> 2;
        v = v < 0 ? 0 : (v > maxValue ? maxValue : v);
        to[plane] = static_cast<Sample>(v);
      } else {
        const Real p00 = a0[plane], p01 = b0[plane], p10 = a1[plane], p11 = b1[plane];
        to[plane] =
            (gy * (p00 + p01) + fy * (p10 + p11) + gx * (p00 + p10) + fx * (p01 + p11)) * static_cast<Real>(0.25);
      }
    }
  }

  // Pixel i of the row, all planes.
  static inline void Pixel(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                           const CImageStretchBilinearColumns<Real>& columns, int32_t i, Real fy, Real gy,
                           int32_t maxValue) {
    const int64_t a = columns.First(i, planes);
    const int64_t b = columns.Second(i, planes);
    PixelFrom(row0 + a, row0 + b, row1 + a, row1 + b, out + static_cast<int64_t>(i) * planes, planes, columns.fx[i],
              columns.gx[i], fy, gy, maxValue);
  }

  static void Row(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                  const CImageStretchBilinearColumns<Real>& columns, Real fy, int32_t maxValue) {
    const Real gy = static_cast<Real>(1) - fy;
    for (int32_t i = 0; i < columns.width; ++i) Pixel(row0, row1, out, planes, columns, i, fy, gy, maxValue);
  }

  // The half form of one pixel (integer samples, fx = fy = 0.5) from its four source pixels.
  static inline void HalfPixelFrom(const Sample* a0, const Sample* b0, const Sample* a1, const Sample* b1, Sample* to,
                                   int32_t planes) {
    for (int32_t plane = 0; plane < planes; ++plane)
      to[plane] = static_cast<Sample>((static_cast<int32_t>(a0[plane]) + b0[plane] + a1[plane] + b1[plane]) >> 2);
  }

  // The half form of pixel i.
  template <typename Columns>
  static inline void HalfPixel(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                               const Columns& columns, int32_t i) {
    const int64_t a = columns.First(i, planes);
    const int64_t b = columns.Second(i, planes);
    HalfPixelFrom(row0 + a, row0 + b, row1 + a, row1 + b, out + static_cast<int64_t>(i) * planes, planes);
  }
};
