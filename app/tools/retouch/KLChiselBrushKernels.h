// The chisel brush's arithmetic: a running minimum or maximum over a line (the square
// neighbourhood of the erosion or growth, one direction at a time) and the fractional step
// that moves each sample part of the way towards its smaller (or larger) neighbour. Over
// samples of 8 bits, 16 bits or float, along a line laid out at any step in a buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <type_traits>
#include <vector>

namespace klchisel {

// The full value of a mask sample.
template <typename T>
constexpr T fullValue() {
  if constexpr (std::is_floating_point_v<T>)
    return T(1);
  else
    return std::numeric_limits<T>::max();
}

// Replaces each of the n samples from `line` (at `step`) by the minimum (or, with
// `maximum`, the maximum) of the 2k + 1 samples centred on it, the line being extended by
// the k samples from `left` and the k samples from `right` (each at `step`). k >= 1.
template <typename T>
void runningExtremum(bool maximum, T* line, int64_t n, int64_t step, int32_t k, const T* left, const T* right) {
  if (n <= 0 || k < 1) return;
  std::vector<T> extended;
  extended.reserve(static_cast<size_t>(n + 2 * k));
  for (int32_t i = 0; i < k; ++i) extended.push_back(left[i * step]);
  for (int64_t i = 0; i < n; ++i) extended.push_back(line[i * step]);
  for (int32_t i = 0; i < k; ++i) extended.push_back(right[i * step]);
  auto better = [maximum](T a, T b) { return maximum ? a >= b : a <= b; };
  // Indexes of the extended line whose values are the candidates, best at the front.
  std::deque<int64_t> candidates;
  const int64_t window = 2 * int64_t{k} + 1;
  for (int64_t i = 0; i < static_cast<int64_t>(extended.size()); ++i) {
    while (!candidates.empty() && better(extended[size_t(i)], extended[size_t(candidates.back())])) candidates.pop_back();
    candidates.push_back(i);
    if (candidates.front() <= i - window) candidates.pop_front();
    const int64_t centre = i - k;
    if (centre >= k && centre < n + k) line[(centre - k) * step] = extended[size_t(candidates.front())];
  }
}

// Moves each of the n samples from `line` (at `step`) towards the smaller (the larger, with
// `maximum`) of its two neighbours by fraction / 256 of the difference, from the values
// before the pass; `left` and `right` stand beside the first and the last sample. Integer
// samples move by whole steps (the part of the difference, truncated).
template <typename T>
void fractionalStep(bool maximum, T* line, int64_t n, int64_t step, T left, T right, int32_t fraction) {
  if (n <= 0 || fraction <= 0) return;
  std::vector<T> before(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) before[size_t(i)] = line[i * step];
  for (int64_t i = 0; i < n; ++i) {
    const T a = i == 0 ? left : before[size_t(i - 1)];
    const T b = i == n - 1 ? right : before[size_t(i + 1)];
    const T s = before[size_t(i)];
    const T m = maximum ? std::max(a, b) : std::min(a, b);
    if constexpr (std::is_floating_point_v<T>) {
      const T d = maximum ? m - s : s - m;
      if (d > 0) line[i * step] = maximum ? s + d * T(fraction) / T(256) : s - d * T(fraction) / T(256);
    } else {
      // After the running extremum a sample is never beyond both neighbours.
      if (maximum ? m > s : s > m) {
        const int64_t d = maximum ? int64_t{m} - s : int64_t{s} - m;
        const int64_t move = (int64_t{fraction} * d) / 256;
        line[i * step] = static_cast<T>(maximum ? s + move : s - move);
      }
    }
  }
}

}  // namespace klchisel
