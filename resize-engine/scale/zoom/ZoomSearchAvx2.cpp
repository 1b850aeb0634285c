#include "ZoomSearchAvx2.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZOOM_HAVE_AVX2_FORMS 1
#endif

namespace avx2 {

#if ZOOM_HAVE_AVX2_FORMS

// Sixteen neighbouring candidates of one row at a time, one per 16-bit lane. For block
// sample (i, j) and candidate t the difference is (p(i, j) - m) + (M(t) - R(t + (2i, 2j))),
// within +-510; the weighed row sums pair samples 0 with 3 and 1 with 2, which is what
// interleaving those lanes and multiplying-adding them gives (squares summed in 32 bits).
// An 8-bit block's cost stays below 2^22, so cost * 128 + place fits a signed 32-bit key.
__attribute__((target("avx2"))) int32_t ZoomBestDomain8(const uint8_t* block, ptrdiff_t blockPitch, int32_t m,
                                                        const uint8_t* range, const uint8_t* mean,
                                                        const uint16_t* penalty, ptrdiff_t screenPitch, int y, int x,
                                                        int width, int height, const int32_t* indexTable) {
  // The 16 columns looked at: the candidates' -7 .. 8 around x, moved inside the source
  // at its edges (the table marks the columns that are no candidates).
  const int tx0 = std::clamp(x - 7, 0, width - 23);
  const int32_t* columns = indexTable + (tx0 - x + kZoomIndexCentre);
  __m256i centred[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) centred[4 * i + j] = _mm256_set1_epi16(static_cast<int16_t>(block[i * blockPitch + j] - m));
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
  __m256i best = _mm256_set1_epi32(INT32_MAX);
  const int first = std::max(-8, -y), last = std::min(7, height - 8 - y);
  for (int dy = first; dy <= last; ++dy) {
    const ptrdiff_t at = static_cast<ptrdiff_t>(y + dy) * screenPitch + tx0;
    const __m256i means = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mean + at)));
    // Lanes 0-3 and 8-11 in `low`, 4-7 and 12-15 in `high`, as the interleaving leaves them.
    __m256i low = zero, high = zero;
    if (penalty != nullptr) {
      const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(penalty + at));
      low = _mm256_unpacklo_epi16(p, zero);
      high = _mm256_unpackhi_epi16(p, zero);
    }
    for (int i = 0; i < 4; ++i) {
      const uint8_t* r = range + at + 2 * i * screenPitch;
      __m256i d[4];
      for (int j = 0; j < 4; ++j) {
        const __m256i samples = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * j)));
        d[j] = _mm256_add_epi16(centred[4 * i + j], _mm256_sub_epi16(means, samples));
      }
      const __m256i outerLow = _mm256_unpacklo_epi16(d[0], d[3]), outerHigh = _mm256_unpackhi_epi16(d[0], d[3]);
      const __m256i innerLow = _mm256_unpacklo_epi16(d[1], d[2]), innerHigh = _mm256_unpackhi_epi16(d[1], d[2]);
      const __m256i aLow = _mm256_madd_epi16(outerLow, outerLow), aHigh = _mm256_madd_epi16(outerHigh, outerHigh);
      const __m256i bLow = _mm256_madd_epi16(innerLow, innerLow), bHigh = _mm256_madd_epi16(innerHigh, innerHigh);
      if (i == 0 || i == 3) {
        // ((c0 + c3 + 2) >> 2) + ((c1 + c2 + 1) >> 1)
        low = _mm256_add_epi32(low, _mm256_add_epi32(_mm256_srli_epi32(_mm256_add_epi32(aLow, two), 2),
                                                     _mm256_srli_epi32(_mm256_add_epi32(bLow, one), 1)));
        high = _mm256_add_epi32(high, _mm256_add_epi32(_mm256_srli_epi32(_mm256_add_epi32(aHigh, two), 2),
                                                       _mm256_srli_epi32(_mm256_add_epi32(bHigh, one), 1)));
      } else {
        // c1 + c2 + ((c0 + c3 + 1) >> 1)
        low = _mm256_add_epi32(low, _mm256_add_epi32(bLow, _mm256_srli_epi32(_mm256_add_epi32(aLow, one), 1)));
        high = _mm256_add_epi32(high, _mm256_add_epi32(bHigh, _mm256_srli_epi32(_mm256_add_epi32(aHigh, one), 1)));
      }
    }
    const int32_t* places = columns + (dy + 8) * kZoomIndexColumns;
    const __m256i places0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(places));
    const __m256i places1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(places + 8));
    // A column that is no candidate has the place INT32_MAX, which the OR keeps.
    const __m256i keysLow = _mm256_or_si256(_mm256_slli_epi32(low, 7), _mm256_permute2x128_si256(places0, places1, 0x20));
    const __m256i keysHigh = _mm256_or_si256(_mm256_slli_epi32(high, 7), _mm256_permute2x128_si256(places0, places1, 0x31));
    best = _mm256_min_epi32(best, _mm256_min_epi32(keysLow, keysHigh));
  }
  best = _mm256_min_epi32(best, _mm256_permute2x128_si256(best, best, 0x01));
  best = _mm256_min_epi32(best, _mm256_shuffle_epi32(best, 0x4E));
  best = _mm256_min_epi32(best, _mm256_shuffle_epi32(best, 0xB1));
  return _mm256_cvtsi256_si32(best);
}

namespace {

// Eight 16-bit samples widened to 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i Eight(const uint16_t* p) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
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

}  // namespace

// Eight neighbouring candidates at a time, one per 32-bit lane: the differences are within
// +-131070, their squares need 64 bits, so the even candidates are squared in place and the
// odd ones after moving them down (a 64-bit lane holds one of each). Rows near the top and
// bottom of the candidates' diamond are at most 8 wide and take one group of eight.
__attribute__((target("avx2"))) int64_t ZoomBestDomain16(const uint16_t* block, ptrdiff_t blockPitch, int32_t m,
                                                         const uint16_t* range, const uint16_t* mean,
                                                         const uint16_t* penalty, ptrdiff_t screenPitch, int y, int x,
                                                         int width, int height, const int32_t* indexTable) {
  __m256i centred[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) centred[4 * i + j] = _mm256_set1_epi32(int32_t{block[i * blockPitch + j]} - m);
  const __m256i lowHalves = _mm256_set1_epi64x(0xFFFFFFFFLL);
  __m256i best = _mm256_set1_epi64x(INT64_MAX);
  const int first = std::max(-8, -y), last = std::min(7, height - 8 - y);
  for (int dy = first; dy <= last; ++dy) {
    const int reach = dy < 0 ? -dy : dy;
    const bool narrow = reach >= 4;
    const int tx0 = narrow ? std::clamp(x - 3, 0, width - 15) : std::clamp(x - 7, 0, width - 23);
    const int32_t* places = indexTable + (dy + 8) * kZoomIndexColumns + (tx0 - x + kZoomIndexCentre);
    for (int group = 0; group < (narrow ? 1 : 2); ++group) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(y + dy) * screenPitch + tx0 + 8 * group;
      const __m256i means = Eight(mean + at);
      __m256i even = _mm256_setzero_si256(), odd = _mm256_setzero_si256();
      if (penalty != nullptr) {
        const __m256i p = Eight(penalty + at);
        even = _mm256_and_si256(p, lowHalves);
        odd = _mm256_srli_epi64(p, 32);
      }
      for (int i = 0; i < 4; ++i) {
        const uint16_t* r = range + at + 2 * i * screenPitch;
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
      const __m256i groupPlaces = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(places + 8 * group));
      KeepBest(best, even, _mm256_and_si256(groupPlaces, lowHalves));
      KeepBest(best, odd, _mm256_srli_epi64(groupPlaces, 32));
    }
  }
  alignas(32) int64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), best);
  return std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
}

namespace {

// 16 bytes from p widened to 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Wide(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline __m128i Bytes(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The scalar forms of one column x of the rows below, for the columns a vector does not fill.
int32_t MeanAt(const uint8_t* range, ptrdiff_t screenPitch, int x) {
  int32_t sum = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) sum += range[2 * i * screenPitch + x + 2 * j];
  return (sum + 8) >> 4;
}

}  // namespace

// Sixteen columns at a time: a column's four range samples summed down, then four of those
// sums two columns apart summed across (at most 16 x 255, so 16-bit lanes hold them).
__attribute__((target("avx2"))) void ZoomMeanRow8(const uint8_t* range, ptrdiff_t screenPitch, int width,
                                                  uint8_t* mean) {
  int x = 0;
  for (; x + 16 <= width - 7; x += 16) {
    __m256i sum = _mm256_set1_epi16(8);
    for (int i = 0; i < 4; ++i) {
      const uint8_t* r = range + 2 * i * screenPitch + x;
      sum = _mm256_add_epi16(sum, _mm256_add_epi16(_mm256_add_epi16(Wide(r), Wide(r + 2)),
                                                   _mm256_add_epi16(Wide(r + 4), Wide(r + 6))));
    }
    const __m256i m = _mm256_srli_epi16(sum, 4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mean + x),
                     _mm_packus_epi16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1)));
  }
  for (; x <= width - 8; ++x) mean[x] = static_cast<uint8_t>(MeanAt(range, screenPitch, x));
}

__attribute__((target("avx2"))) void ZoomPenaltyRow8(const uint8_t* source, ptrdiff_t sourcePitch,
                                                     const uint8_t* range, const uint8_t* mean,
                                                     ptrdiff_t screenPitch, int width, uint8_t* columnMax,
                                                     uint8_t* columnMin, uint16_t* penalty) {
  // Extremes of the 8 samples down every column.
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x)), lo = hi;
    for (int k = 1; k < 8; ++k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + k * sourcePitch + x));
      hi = _mm256_max_epu8(hi, v);
      lo = _mm256_min_epu8(lo, v);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columnMax + x), hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columnMin + x), lo);
  }
  for (; x < width; ++x) {
    uint8_t hi = source[x], lo = hi;
    for (int k = 1; k < 8; ++k) {
      hi = std::max(hi, source[k * sourcePitch + x]);
      lo = std::min(lo, source[k * sourcePitch + x]);
    }
    columnMax[x] = hi;
    columnMin[x] = lo;
  }
  // Across 8 columns, and the range samples' extremes; the distances from the mean in 16
  // bits. The largest distance of a range sample from the mean is the larger of the range
  // maximum's and minimum's.
  x = 0;
  for (; x + 16 <= width - 7; x += 16) {
    __m128i hi = Bytes(columnMax + x), lo = Bytes(columnMin + x);
    for (int k = 1; k < 8; ++k) {
      hi = _mm_max_epu8(hi, Bytes(columnMax + x + k));
      lo = _mm_min_epu8(lo, Bytes(columnMin + x + k));
    }
    __m128i rangeHi = Bytes(range + x), rangeLo = rangeHi;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const __m128i r = Bytes(range + 2 * i * screenPitch + x + 2 * j);
        rangeHi = _mm_max_epu8(rangeHi, r);
        rangeLo = _mm_min_epu8(rangeLo, r);
      }
    const __m256i m = Wide(mean + x);
    const __m256i extreme = _mm256_max_epi16(_mm256_abs_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(hi), m)),
                                             _mm256_abs_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(lo), m)));
    const __m256i seen = _mm256_max_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(rangeHi), m),
                                          _mm256_sub_epi16(m, _mm256_cvtepu8_epi16(rangeLo)));
    const __m256i spread = _mm256_sub_epi16(extreme, seen);
    // At most 255 squared: the low 16 bits of the product are all of it.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(penalty + x), _mm256_mullo_epi16(spread, spread));
  }
  for (; x <= width - 8; ++x) {
    int32_t hi = columnMax[x], lo = columnMin[x];
    for (int k = 1; k < 8; ++k) {
      hi = std::max<int32_t>(hi, columnMax[x + k]);
      lo = std::min<int32_t>(lo, columnMin[x + k]);
    }
    const int32_t m = mean[x];
    int32_t seen = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) seen = std::max(seen, std::abs(range[2 * i * screenPitch + x + 2 * j] - m));
    const int32_t spread = std::max(std::abs(hi - m), std::abs(lo - m)) - seen;
    penalty[x] = static_cast<uint16_t>(spread * spread);
  }
}

#else

void ZoomMeanRow8(const uint8_t*, ptrdiff_t, int, uint8_t*) {}
int64_t ZoomBestDomain16(const uint16_t*, ptrdiff_t, int32_t, const uint16_t*, const uint16_t*, const uint16_t*,
                         ptrdiff_t, int, int, int, int, const int32_t*) {
  return INT64_MAX;
}
void ZoomPenaltyRow8(const uint8_t*, ptrdiff_t, const uint8_t*, const uint8_t*, ptrdiff_t, int, uint8_t*, uint8_t*,
                     uint16_t*) {}

int32_t ZoomBestDomain8(const uint8_t*, ptrdiff_t, int32_t, const uint8_t*, const uint8_t*, const uint16_t*, ptrdiff_t,
                        int, int, int, int, const int32_t*) {
  return INT32_MAX;
}

#endif

}  // namespace avx2
