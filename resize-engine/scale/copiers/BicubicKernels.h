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

// The window of a position given as its integer part f and fraction frac (0 <= frac < 1).
template <typename T>
inline TapWindow<T> WindowAt(int32_t f, T frac, T bounds, uint32_t n) {
  TapWindow<T> w;
  w.f = f;
  w.frac = frac;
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

template <typename T>
inline TapWindow<T> Window(T p, T bounds, uint32_t n) {
  const T fl = std::floor(p);
  return WindowAt(static_cast<int32_t>(fl), p - fl, bounds, n);
}

// The window of destination pixel j of a placed view: its whole-image position
// (destinationStart + j) * step less the source view's start. The integer part and the
// fraction are taken in double before the fraction is rounded to T, so they depend only
// on the whole-image pixel, never on where the views begin.
template <typename T>
inline TapWindow<T> PlacedWindow(int64_t destinationStart, int64_t j, int64_t sourceStart, double step, T bounds,
                                 uint32_t n) {
  const double whole = static_cast<double>(destinationStart + j) * step;
  const double fl = std::floor(whole);
  T frac = static_cast<T>(whole - fl);
  int64_t f = static_cast<int64_t>(fl) - sourceStart;
  if (frac >= T(1)) {  // a fraction just below 1 that rounds up to it in T
    frac = T(0);
    ++f;
  }
  return WindowAt(static_cast<int32_t>(f), frac, bounds, n);
}

}  // namespace bicubic
