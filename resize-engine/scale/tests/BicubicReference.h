// Straightforward forms of the bicubic copiers' arithmetic, written from their
// description one position and one sample at a time (weights recomputed for every
// position, a transposed intermediate, no blocking), against which the copiers' blocked
// and vectorised passes are checked.
#pragma once

#include "ScaleTestSupport.h"

#include <cmath>
#include <vector>

namespace reference {

// Expects a distance x >= 0. The pieces meet at 0 for x = 1 and reach 0 again at x = 2, with a
// negative lobe between: x = 1.5 gives (7.5 - 2.25 - 8) * 1.5 + 4 = -0.125.
template <typename T>
T Cubic(T x) {
  if (x <= T(1)) return (x * x - T(2) * x) * x + T(1);
  if (x <= T(2)) return (T(5) * x - x * x - T(8)) * x + T(4);
  return T(0);
}

// Same centre piece as Cubic, but the negative lobe is a parabola that ends at 1.5: x = 1.25 gives
// (2.5 - 5) * 1.25 + 3 = -0.125. The lobe is evaluated in double even for float and narrowed once
// at the end, which can change the last bit.
template <typename T>
T FastCubic(T x) {
  if (x <= T(1)) return (x * x - T(2) * x) * x + T(1);
  if (x <= T(1.5)) {
    const double d = x;
    return static_cast<T>((2.0 * d - 5.0) * d + 3.0);
  }
  return T(0);
}

// Taps of position p: first sample, kernel values of the kept offsets, their float sum.
template <typename T>
struct Taps {
  int first = 0;
  std::vector<T> values;
  T sum = 0;
};

// f is the sample at or before the position, frac the rest. With bounds 2 and frac 0.25 the
// offsets run from -1 to 2; with frac 0 and scale 1 they run from -2 to 2, but only offset 0 has
// weight and survives the trim. Offsets outside the image are dropped rather than repeated, so sum
// covers just the samples that exist and dividing by it keeps flat areas flat at the border.
template <typename T>
Taps<T> TapsAt(int f, T frac, T bounds, T scale, uint32_t n, bool fast) {
  Taps<T> taps;
  int lo = -static_cast<int>(std::floor(bounds - frac));
  if (f + lo < 0) lo = -f;
  int hi = static_cast<int>(std::floor(bounds + frac));
  if (f + hi >= static_cast<int>(n)) hi = static_cast<int>(n) - 1 - f;
  std::vector<T> all;
  for (int i = lo; i <= hi; ++i) {
    const T x = std::fabs((static_cast<T>(i) - frac) * scale);
    const T w = fast ? FastCubic(x) : Cubic(x);
    all.push_back(w);
    taps.sum += w;
  }
  // Trim zero weights off both ends, never offset 0.
  int a = lo, b = hi;
  while (a < 0 && a <= hi && all[a - lo] == T(0)) ++a;
  while (b > 0 && b >= lo && all[b - lo] == T(0)) --b;
  taps.first = f + a;
  for (int i = a; i <= b; ++i) taps.values.push_back(all[i - lo]);
  return taps;
}

// The split is done in T, so the rounding a float position has gathered from repeated addition
// carries over into its weights.
template <typename T>
Taps<T> TapsOf(T p, T bounds, T scale, uint32_t n, bool fast) {
  const T fl = std::floor(p);
  return TapsAt<T>(static_cast<int>(fl), p - fl, bounds, scale, n, fast);
}

// Position j * (n / count) of a whole image, taken in double: integer part and fraction.
template <typename T>
Taps<T> TapsOfWholeImage(uint32_t j, uint32_t n, uint32_t count, T bounds, T scale, bool fast) {
  // A product per position does not depend on the positions before it, unlike a running sum: j =
  // 3, n = 10, count = 4 gives 7.5, so f = 7 and frac = 0.5.
  const double p = static_cast<double>(j) * (static_cast<double>(n) / static_cast<double>(count));
  const double fl = std::floor(p);
  T frac = static_cast<T>(p - fl);
  int f = static_cast<int>(fl);
  // A double fraction just below 1 can become exactly 1 when narrowed to float; the position is
  // then the next sample with no fraction.
  if (frac >= T(1)) {
    frac = T(0);
    ++f;
  }
  return TapsAt<T>(f, frac, bounds, scale, n, fast);
}

// Stretches the kernel for reductions: a step of 2.5 scales distances by 0.4, while enlargements
// keep 1.
template <typename T>
T FilterScale(T step) {
  const T inverse = T(1) / step;
  return inverse < T(1) ? inverse : T(1);
}

// Half width of the tap window in source samples. At step 2.5 it is 5, and 5 * 0.4 = 2 is just
// where Cubic ends. The fast form stays at 2, so its stretched kernel is cut off at distance 0.8.
template <typename T>
T BoundsOf(T step, bool fast) {
  if (fast) return T(2);
  return T(2) * step > T(2) ? T(2) * step : T(2);
}

// The floating-point copier (T float for 8-bit samples, double otherwise) on component c.
// wholeImage: positions j * (source size / destination size) in double, as a scale cut
// into partitions places them; else by repeated addition of the step in T.
template <typename T>
std::vector<int64_t> Bicubic(const Planes& source, uint32_t wd, uint32_t hd, bool fast, unsigned short c = 0,
                             bool wholeImage = false) {
  const uint32_t ws = source.Width(), hs = source.Height();
  const T xStep = wholeImage ? static_cast<T>(static_cast<double>(ws) / wd) : static_cast<T>(ws) / static_cast<T>(wd);
  const T yStep = wholeImage ? static_cast<T>(static_cast<double>(hs) / hd) : static_cast<T>(hs) / static_cast<T>(hd);
  const T minimum = static_cast<T>(source.View().MinimumValue()), maximum = static_cast<T>(source.View().MaximumValue());
  // One vector per destination column, holding all source rows. Values stay in T, neither rounded
  // nor clamped, so overshoot from the horizontal pass reaches the vertical one.
  std::vector<std::vector<T>> temp(wd, std::vector<T>(hs));
  T p = 0;
  for (uint32_t j = 0; j < wd; ++j, p += xStep) {
    const Taps<T> taps = wholeImage ? TapsOfWholeImage<T>(j, ws, wd, BoundsOf(xStep, fast), FilterScale(xStep), fast)
                                    : TapsOf<T>(p, BoundsOf(xStep, fast), FilterScale(xStep), ws, fast);
    // Multiplying by a reciprocal can differ in the last bit from dividing, and the tests compare
    // for equality. A zero sum yields 0 instead of a division by zero.
    const T normalize = taps.sum != T(0) ? T(1) / taps.sum : T(0);
    for (uint32_t r = 0; r < hs; ++r) {
      T v = 0;
      for (size_t i = 0; i < taps.values.size(); ++i)
        v += static_cast<T>(source.Get(taps.first + static_cast<uint32_t>(i), r, c)) * taps.values[i];
      temp[j][r] = v * normalize;
    }
  }
  std::vector<int64_t> out(static_cast<size_t>(wd) * hd);
  p = 0;
  for (uint32_t i = 0; i < hd; ++i, p += yStep) {
    const Taps<T> taps = wholeImage ? TapsOfWholeImage<T>(i, hs, hd, BoundsOf(yStep, fast), FilterScale(yStep), fast)
                                    : TapsOf<T>(p, BoundsOf(yStep, fast), FilterScale(yStep), hs, fast);
    const T normalize = taps.sum != T(0) ? T(1) / taps.sum : T(0);
    for (uint32_t j = 0; j < wd; ++j) {
      T v = 0;
      for (size_t k = 0; k < taps.values.size(); ++k) v += taps.values[k] * temp[j][taps.first + k];
      T rounded;
      if (sizeof(T) == 4) {
        // The product is rounded to float first, but 0.5 is added in double: for the float just
        // below 0.5 a float addition would round up to 1, while in double the floor is still 0.
        const float product = static_cast<float>(v * normalize);
        rounded = static_cast<T>(static_cast<float>(std::floor(static_cast<double>(product) + 0.5)));
      } else {
        rounded = static_cast<T>(std::floor(v * normalize + 0.5));
      }
      if (minimum < rounded) {
        rounded = rounded < maximum ? rounded : maximum;
      } else {
        rounded = minimum;
      }
      out[static_cast<size_t>(i) * wd + j] = static_cast<int64_t>(rounded);
    }
  }
  return out;
}

// Integer weights of a position (bicubic: floored; fast: rounded, remainder on the last).
inline std::vector<int32_t> IntegerWeights(const Taps<float>& untrimmed, bool fast) {
  std::vector<int32_t> weights;
  int64_t total = 0;
  for (float w : untrimmed.values) {
    // Weights are in units of 1/4096. Three equal weights give 1365 each, 4095 in all; the fast
    // form adds the missing 1 to the last, while the floored form keeps the shortfall.
    const int32_t q = untrimmed.sum == 0.0f ? 0
                                            : static_cast<int32_t>(std::floor(w / untrimmed.sum * 4096.0f + (fast ? 0.5f : 0.0f)));
    weights.push_back(q);
    total += q;
  }
  if (fast && !weights.empty()) weights.back() += static_cast<int32_t>(4096 - total);
  return weights;
}

// The integer copier's general formula (no exact-2x route) for 8- and 16-bit samples.
inline std::vector<int64_t> IntegerBicubic(const Planes& source, uint32_t wd, uint32_t hd, bool fast) {
  const uint32_t ws = source.Width(), hs = source.Height();
  const float xStep = static_cast<float>(ws) / static_cast<float>(wd);
  const float yStep = static_cast<float>(hs) / static_cast<float>(hd);
  const int64_t minimum = source.View().MinimumValue();
  const int64_t maximum = source.View().MaximumValue();
  const bool bytes = source.Store()->ComponentSizeInBytes() == 1;
  // Integer weights are trimmed after quantising: untrimmed kernel values first.
  auto taps = [&](float p, float step, uint32_t n, int& first) {
    const float bounds = BoundsOf(step, fast);
    const float scale = FilterScale(step);
    const float fl = std::floor(p);
    const int f = static_cast<int>(fl);
    const float frac = p - fl;
    int lo = -static_cast<int>(std::floor(bounds - frac));
    if (f + lo < 0) lo = -f;
    int hi = static_cast<int>(std::floor(bounds + frac));
    if (f + hi >= static_cast<int>(n)) hi = static_cast<int>(n) - 1 - f;
    Taps<float> raw;
    for (int i = lo; i <= hi; ++i) {
      const float w = fast ? FastCubic(std::fabs((static_cast<float>(i) - frac) * scale))
                           : Cubic(std::fabs((static_cast<float>(i) - frac) * scale));
      raw.values.push_back(w);
      raw.sum += w;
    }
    // Quantising changes which weights are zero: a kernel share of 0.0001 floors to 0, and the
    // fast remainder can turn a zero last weight into a nonzero one. Trimming the kernel values
    // instead could therefore select other taps.
    std::vector<int32_t> weights = IntegerWeights(raw, fast);
    int a = lo, b = hi;
    while (a < 0 && weights[a - lo] == 0) ++a;
    while (b > 0 && weights[b - lo] == 0) --b;
    first = f + a;
    return std::vector<int32_t>(weights.begin() + (a - lo), weights.begin() + (b - lo + 1));
  };
  std::vector<std::vector<int32_t>> temp(wd, std::vector<int32_t>(hs));
  float p = 0;
  for (uint32_t j = 0; j < wd; ++j, p += xStep) {
    int first = 0;
    const std::vector<int32_t> w = taps(p, xStep, ws, first);
    for (uint32_t r = 0; r < hs; ++r) {
      int64_t sum = 0;
      for (size_t i = 0; i < w.size(); ++i) sum += source.Get(first + static_cast<uint32_t>(i), r) * w[i];
      // Adding half of 4096 before the shift rounds to the nearest integer. Unlike in the
      // floating-point form, the intermediate is rounded here as well as after the vertical pass,
      // but it is still not clamped and may be negative.
      int32_t v = static_cast<int32_t>(sum + 2048) >> 12;
      if (bytes) v = static_cast<int16_t>(v);
      temp[j][r] = v;
    }
  }
  std::vector<int64_t> out(static_cast<size_t>(wd) * hd);
  p = 0;
  for (uint32_t i = 0; i < hd; ++i, p += yStep) {
    int first = 0;
    const std::vector<int32_t> w = taps(p, yStep, hs, first);
    for (uint32_t j = 0; j < wd; ++j) {
      int64_t sum = 0;
      for (size_t k = 0; k < w.size(); ++k) sum += static_cast<int64_t>(w[k]) * temp[j][first + k];
      // The second rounding, followed by the clamp to the sample range, which takes off the
      // overshoot of both passes.
      int64_t v = static_cast<int32_t>(sum + 2048) >> 12;
      v = v < maximum ? v : maximum;
      if (v <= minimum) v = minimum;
      out[static_cast<size_t>(i) * wd + j] = v;
    }
  }
  return out;
}

}  // namespace reference
