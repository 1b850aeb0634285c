// The two cubic convolution kernels of the scale copiers and the tap window of a sample
// position, shared by the floating-point and the integer copiers. Every expression is
// evaluated in the order written, in the arithmetic type T (float or double), so that
// the weights are the same bit for bit on every build.
#pragma once

#include <cmath>
#include <stdint.h>

namespace bicubic {

// Cubic convolution with a = -1, support 2. An argument that is not a number weighs 0.
template <typename T>
inline T Kernel(T x) {
  if (x <= T(1)) {
    return (x * x - T(2) * x) * x + T(1);
  }
  if (x <= T(2)) {
    return (T(5) * x - x * x - T(8)) * x + T(4);
  }
  return T(0);
}

// The fast kernel, support 1.5: the same inner piece, and an outer piece evaluated in
// double and rounded to T.
template <typename T>
inline T FastKernel(T x) {
  if (x <= T(1)) {
    return (x * x - T(2) * x) * x + T(1);
  }
  if (x <= T(1.5)) {
    const double d = static_cast<double>(x);
    return static_cast<T>((2.0 * d - 5.0) * d + 3.0);
  }
  return T(0);
}

// The argument of the tap at signed offset i for a position with fraction frac.
template <typename T>
inline T Argument(int i, T frac, T scale) {
  return std::fabs((static_cast<T>(i) - frac) * scale);
}

// The taps of position p on an axis of n source samples with half-width bounds: f is
// floor(p), frac = p - f, and the offsets lo..hi (relative to f) are cut to the samples
// that exist, so f + lo >= 0 and f + hi <= n - 1 (hi < lo when there are none).
template <typename T>
struct TapWindow {
  int32_t f;
  T frac;
  int lo;
  int hi;
};

template <typename T>
inline TapWindow<T> Window(T p, T bounds, uint32_t n) {
  TapWindow<T> w;
  const T fl = std::floor(p);
  w.f = static_cast<int32_t>(fl);
  w.frac = p - fl;
  w.lo = -static_cast<int>(std::floor(bounds - w.frac));
  if (static_cast<int64_t>(w.f) + w.lo < 0) {
    w.lo = -w.f;
  }
  w.hi = static_cast<int>(std::floor(bounds + w.frac));
  if (static_cast<int64_t>(w.f) + w.hi >= static_cast<int64_t>(n)) {
    w.hi = static_cast<int>(static_cast<int64_t>(n) - 1 - w.f);
  }
  return w;
}

}  // namespace bicubic
