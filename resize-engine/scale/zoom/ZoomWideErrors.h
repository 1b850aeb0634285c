// The 64-bit errors of the fractal zoom's wide searches, shared by the search of every
// sample width: eight candidates at a time, their squares in 64-bit lanes, for samples
// whose differences need more than 16 bits (the 16-bit search takes them for the rows of
// candidates its 16-bit form cannot hold). Only the wide search sources include it.
#pragma once

#include "ZoomSearchAvx2.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <stdint.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZOOM_HAVE_AVX2_FORMS 1
#endif

#if ZOOM_HAVE_AVX2_FORMS

namespace avx2 {

// Eight 16-bit samples widened to 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i Eight(const uint16_t* p) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline __m256i Eight(const int32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Adds one block row's weighed squares (64-bit lanes) to sum: the corner rows
// ((c0 + c3 + 2) >> 2) + ((c1 + c2 + 1) >> 1), the inner rows c1 + c2 + ((c0 + c3 + 1) >> 1).
__attribute__((target("avx2"))) inline void WeighRow(__m256i& sum, const __m256i (&c)[4], bool outer) {
  const __m256i one = _mm256_set1_epi64x(1), two = _mm256_set1_epi64x(2);
  const __m256i a = _mm256_add_epi64(c[0], c[3]), b = _mm256_add_epi64(c[1], c[2]);
  sum = _mm256_add_epi64(sum, outer ? _mm256_add_epi64(_mm256_srli_epi64(_mm256_add_epi64(a, two), 2),
                                                       _mm256_srli_epi64(_mm256_add_epi64(b, one), 1))
                                    : _mm256_add_epi64(b, _mm256_srli_epi64(_mm256_add_epi64(a, one), 1)));
}

// Keeps the smaller of best and the keys cost * 128 + place (64-bit lanes); a column that
// is no candidate has the place INT32_MAX, and its key becomes INT64_MAX.
__attribute__((target("avx2"))) inline void KeepBest(__m256i& best, __m256i cost, __m256i places) {
  const __m256i key = _mm256_or_si256(_mm256_slli_epi64(cost, 7), places);
  const __m256i none = _mm256_srli_epi64(_mm256_cmpeq_epi64(places, _mm256_set1_epi64x(INT32_MAX)), 1);
  const __m256i candidate = _mm256_or_si256(key, none);
  best = _mm256_blendv_epi8(best, candidate, _mm256_cmpgt_epi64(best, candidate));
}


// Eight neighbouring candidates at a time, one per 32-bit lane: the differences are within
// +-131070 for 16-bit samples and +-262140 for the signed 17-bit ones, their squares need
// 64 bits, so the even candidates are squared in place and the odd ones after moving them
// down (a 64-bit lane holds one of each). The eight candidates' domains start at `at`
// (range and mean screens, penalty), their places in the search order at groupPlaces.
template <typename S>
__attribute__((target("avx2"))) inline void KeepBestOfEight(__m256i& best, const __m256i (&centred)[16], const S* range,
                                                            const S* mean, const uint16_t* penalty,
                                                            ptrdiff_t screenPitch, ptrdiff_t at,
                                                            const int32_t* groupPlaces) {
  const __m256i lowHalves = _mm256_set1_epi64x(0xFFFFFFFFLL);
  const __m256i means = Eight(mean + at);
  __m256i even = _mm256_setzero_si256(), odd = _mm256_setzero_si256();
  if (penalty != nullptr) {
    const __m256i p = Eight(penalty + at);
    even = _mm256_and_si256(p, lowHalves);
    odd = _mm256_srli_epi64(p, 32);
  }
  for (int i = 0; i < 4; ++i) {
    const S* r = range + at + 2 * i * screenPitch;
    __m256i evenSquares[4], oddSquares[4];
    for (int j = 0; j < 4; ++j) {
      const __m256i d = _mm256_sub_epi32(_mm256_add_epi32(centred[4 * i + j], means), Eight(r + 2 * j));
      evenSquares[j] = _mm256_mul_epi32(d, d);
      const __m256i down = _mm256_srli_epi64(d, 32);
      oddSquares[j] = _mm256_mul_epi32(down, down);
    }
    WeighRow(even, evenSquares, i == 0 || i == 3);
    WeighRow(odd, oddSquares, i == 0 || i == 3);
  }
  const __m256i places = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groupPlaces));
  KeepBest(best, even, _mm256_and_si256(places, lowHalves));
  KeepBest(best, odd, _mm256_srli_epi64(places, 32));
}

// The block's samples less its mean, one per 32-bit lane of a vector each.
template <typename S>
__attribute__((target("avx2"))) inline void Centre32(const S* block, ptrdiff_t blockPitch, int32_t m,
                                                     __m256i (&centred)[16]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) centred[4 * i + j] = _mm256_set1_epi32(static_cast<int32_t>(block[i * blockPitch + j]) - m);
}

// The start of a row of candidates: rows near the top and bottom of the candidates'
// diamond are at most 8 wide (column offsets -3 .. 4) and take one group of eight from a
// window of eight columns, the others two groups from a window of sixteen (-7 .. 8), each
// window moved inside the source at its edges (the table marks the columns that are no
// candidates).
inline bool NarrowRow(int dy) { return dy <= -4 || dy >= 4; }
inline int RowStart(int dy, int x, int width) {
  return NarrowRow(dy) ? std::clamp(x - 3, 0, width - 15) : std::clamp(x - 7, 0, width - 23);
}

template <typename S>
__attribute__((target("avx2"))) int64_t BestDomainWide(const S* block, ptrdiff_t blockPitch, int32_t m,
                                                       const S* range, const S* mean, const uint16_t* penalty,
                                                       ptrdiff_t screenPitch, int y, int x, int width, int height,
                                                       const int32_t* indexTable) {
  __m256i centred[16];
  Centre32(block, blockPitch, m, centred);
  __m256i best = _mm256_set1_epi64x(INT64_MAX);
  const int first = std::max(-8, -y), last = std::min(7, height - 8 - y);
  for (int dy = first; dy <= last; ++dy) {
    const int tx0 = RowStart(dy, x, width);
    const int32_t* places = indexTable + (dy + 8) * kZoomIndexColumns + (tx0 - x + kZoomIndexCentre);
    for (int group = 0; group < (NarrowRow(dy) ? 1 : 2); ++group) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(y + dy) * screenPitch + tx0 + 8 * group;
      KeepBestOfEight(best, centred, range, mean, penalty, screenPitch, at, places + 8 * group);
    }
  }
  alignas(32) int64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), best);
  return std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
}

}  // namespace avx2

#endif
