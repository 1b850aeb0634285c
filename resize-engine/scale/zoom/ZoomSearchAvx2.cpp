#include "ZoomSearchAvx2.h"
#include "ZoomWideErrors.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace avx2 {

#if ZOOM_HAVE_AVX2_FORMS

namespace {

// Sixteen 8-bit samples widened to 16-bit lanes: sixteen neighbours from p, or (kPaired)
// eight from p and eight from p + step.
template <bool kPaired>
__attribute__((target("avx2"), always_inline)) inline __m256i Sixteen8(const uint8_t* p, ptrdiff_t step) {
  if (!kPaired) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + step))));
}

// The same for 16-bit samples.
template <bool kPaired>
__attribute__((target("avx2"), always_inline)) inline __m256i Sixteen16(const uint16_t* p, ptrdiff_t step) {
  if (!kPaired) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + step)), 1);
}

// Keeps the smaller of best and the keys of sixteen 8-bit candidates: their costs (low:
// lanes 0-3 and 8-11 of the row, high: 4-7 and 12-15, as the interleaving leaves them)
// times 128 plus their places, in the same order. A column that is no candidate has the
// place INT32_MAX, which the OR keeps.
__attribute__((target("avx2"), always_inline)) inline void KeepBest8(__m256i& best, __m256i low, __m256i high,
                                                                    __m256i placesLow, __m256i placesHigh) {
  const __m256i keysLow = _mm256_or_si256(_mm256_slli_epi32(low, 7), placesLow);
  const __m256i keysHigh = _mm256_or_si256(_mm256_slli_epi32(high, 7), placesHigh);
  best = _mm256_min_epi32(best, _mm256_min_epi32(keysLow, keysHigh));
}

// The costs of sixteen 8-bit candidates whose domains start at `at` (kPaired: eight of
// them at `at` and eight at `at + step`, which may be the same). For block sample (i, j) and candidate t
// the difference is (p(i, j) - m) + (M(t) - R(t + (2i, 2j))), within +-510; the weighed row
// sums pair samples 0 with 3 and 1 with 2, which is what interleaving those lanes and
// multiplying-adding them gives (squares summed in 32 bits).
template <bool kPaired>
__attribute__((target("avx2"), always_inline)) inline void CostsOfRow8(const __m256i (&centred)[16], const uint8_t* range,
                                                                      const uint8_t* mean, const uint16_t* penalty,
                                                                      ptrdiff_t screenPitch, ptrdiff_t at,
                                                                      ptrdiff_t step, __m256i& low, __m256i& high) {
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
  const __m256i means = Sixteen8<kPaired>(mean + at, step);
  low = zero;
  high = zero;
  if (penalty != nullptr) {
    const __m256i p = Sixteen16<kPaired>(penalty + at, step);
    low = _mm256_unpacklo_epi16(p, zero);
    high = _mm256_unpackhi_epi16(p, zero);
  }
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const uint8_t* r = range + at + 2 * i * screenPitch;
    const __m256i d0 = _mm256_add_epi16(centred[4 * i], _mm256_sub_epi16(means, Sixteen8<kPaired>(r, step)));
    const __m256i d1 = _mm256_add_epi16(centred[4 * i + 1], _mm256_sub_epi16(means, Sixteen8<kPaired>(r + 2, step)));
    const __m256i d2 = _mm256_add_epi16(centred[4 * i + 2], _mm256_sub_epi16(means, Sixteen8<kPaired>(r + 4, step)));
    const __m256i d3 = _mm256_add_epi16(centred[4 * i + 3], _mm256_sub_epi16(means, Sixteen8<kPaired>(r + 6, step)));
    const __m256i outerLow = _mm256_unpacklo_epi16(d0, d3), outerHigh = _mm256_unpackhi_epi16(d0, d3);
    const __m256i innerLow = _mm256_unpacklo_epi16(d1, d2), innerHigh = _mm256_unpackhi_epi16(d1, d2);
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
}

}  // namespace

// The rows 3 or less away, sixteen candidates each (column offsets -7 .. 8), then the rows
// 4 or more away, which hold at most 8 candidates (column offsets -3 .. 4), two of them at
// a time; each window of columns moved inside the source at its edges (the table marks
// the columns that are no candidates). An 8-bit block's cost stays below 2^22, so
// cost * 128 + place fits a signed 32-bit key.
__attribute__((target("avx2"))) int32_t ZoomBestDomain8(const uint8_t* block, ptrdiff_t blockPitch, int32_t m,
                                                        const uint8_t* range, const uint8_t* mean,
                                                        const uint16_t* penalty, ptrdiff_t screenPitch, int y, int x,
                                                        int width, int height, const int32_t* indexTable) {
  __m256i centred[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) centred[4 * i + j] = _mm256_set1_epi16(static_cast<int16_t>(block[i * blockPitch + j] - m));
  __m256i best = _mm256_set1_epi32(INT32_MAX);
  const int first = std::max(-8, -y), last = std::min(7, height - 8 - y);
  const int tx0 = std::clamp(x - 7, 0, width - 23);
  const int32_t* columns = indexTable + (tx0 - x + kZoomIndexCentre);
  for (int dy = std::max(first, -3); dy <= std::min(last, 3); ++dy) {
    __m256i low, high;
    CostsOfRow8<false>(centred, range, mean, penalty, screenPitch, static_cast<ptrdiff_t>(y + dy) * screenPitch + tx0,
                       0, low, high);
    const int32_t* places = columns + (dy + 8) * kZoomIndexColumns;
    const __m256i places0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(places));
    const __m256i places1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(places + 8));
    KeepBest8(best, low, high, _mm256_permute2x128_si256(places0, places1, 0x20),
              _mm256_permute2x128_si256(places0, places1, 0x31));
  }
  int narrow[9], count = 0;
  for (int dy = first; dy <= last; ++dy) {
    if (dy <= -4 || dy >= 4) narrow[count++] = dy;
  }
  const int narrowX0 = std::clamp(x - 3, 0, width - 15);
  const int32_t* narrowColumns = indexTable + (narrowX0 - x + kZoomIndexCentre);
  for (int k = 0; k < count; k += 2) {
    // An odd row left over is paired with itself: its keys come twice.
    const int a = narrow[k], b = narrow[k + 1 < count ? k + 1 : k];
    __m256i low, high;
    CostsOfRow8<true>(centred, range, mean, penalty, screenPitch, static_cast<ptrdiff_t>(y + a) * screenPitch + narrowX0,
                      static_cast<ptrdiff_t>(b - a) * screenPitch, low, high);
    const __m128i* pa = reinterpret_cast<const __m128i*>(narrowColumns + (a + 8) * kZoomIndexColumns);
    const __m128i* pb = reinterpret_cast<const __m128i*>(narrowColumns + (b + 8) * kZoomIndexColumns);
    KeepBest8(best, low, high, _mm256_set_m128i(_mm_loadu_si128(pb), _mm_loadu_si128(pa)),
              _mm256_set_m128i(_mm_loadu_si128(pb + 1), _mm_loadu_si128(pa + 1)));
  }
  best = _mm256_min_epi32(best, _mm256_permute2x128_si256(best, best, 0x01));
  best = _mm256_min_epi32(best, _mm256_shuffle_epi32(best, 0x4E));
  best = _mm256_min_epi32(best, _mm256_shuffle_epi32(best, 0xB1));
  return _mm256_cvtsi256_si32(best);
}



int64_t ZoomBestDomain32(const int32_t* block, ptrdiff_t blockPitch, int32_t m, const int32_t* range,
                         const int32_t* mean, const uint16_t* penalty, ptrdiff_t screenPitch, int y, int x, int width,
                         int height, const int32_t* indexTable) {
  return BestDomainWide(block, blockPitch, m, range, mean, penalty, screenPitch, y, x, width, height, indexTable);
}

namespace {

// Each of the four values in four neighbouring 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i FourTimes(const int16_t (&a)[4]) {
  return _mm256_setr_epi16(a[0], a[0], a[0], a[0], a[1], a[1], a[1], a[1], a[2], a[2], a[2], a[2], a[3], a[3], a[3],
                           a[3]);
}

// x with the 16-bit lanes of every group of four (one quad) reordered by kOrder (the shuffle
// instructions take their order as an immediate, so it is a template argument).
template <int kOrder>
__attribute__((target("avx2"))) inline __m256i InQuads(__m256i x) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, kOrder), kOrder);
}

// One term of the 2 x 2 correction for every lane: from the source gradient g and the quad's
// difference second - first, half the difference against the gradient, an eighth of the
// shortfall of a flatter quad, half the excess of a steeper one.
__attribute__((target("avx2"))) inline __m256i CorrectionTerms(__m256i g, __m256i first, __m256i second) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i difference = _mm256_sub_epi16(second, first);
  const __m256i falling = _mm256_cmpgt_epi16(zero, difference);
  const __m256i a = _mm256_abs_epi16(difference), magnitude = _mm256_abs_epi16(g);
  const __m256i against = _mm256_xor_si256(falling, _mm256_cmpgt_epi16(zero, g));
  const __m256i flatter = _mm256_andnot_si256(against, _mm256_cmpgt_epi16(magnitude, a));
  const __m256i size = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_srai_epi16(_mm256_sub_epi16(a, magnitude), 1),
                         _mm256_srai_epi16(_mm256_sub_epi16(magnitude, a), 3), flatter),
      _mm256_srai_epi16(a, 1), against);
  // The quad's own direction, turned round for a flatter quad.
  const __m256i negative = _mm256_xor_si256(falling, flatter);
  return _mm256_sub_epi16(_mm256_xor_si256(size, negative), negative);
}

}  // namespace

// All four quads in one vector, quad q in lanes 4q .. 4q + 3, moved together round by round,
// each until its own last round.
__attribute__((target("avx2"))) void ZoomCorrectBlock8(const uint8_t* block, ptrdiff_t blockPitch,
                                                       uint8_t* destination, ptrdiff_t destinationPitch,
                                                       bool gradient, int32_t minimum, int32_t maximum) {
  int32_t rows[4];
  for (int r = 0; r < 4; ++r) std::memcpy(&rows[r], destination + r * destinationPitch, 4);
  // Row-major bytes to quad-major (and back).
  const __m128i toQuads = _mm_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15);
  __m256i v = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(_mm_setr_epi32(rows[0], rows[1], rows[2], rows[3]), toQuads));
  int16_t centre[4], lo[4], hi[4];
  for (int q = 0; q < 4; ++q) {
    const uint8_t* c = block + (1 + (q >> 1)) * blockPitch + 1 + (q & 1);
    uint8_t low = *c, high = *c;
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) {
        low = std::min(low, c[i * blockPitch + j]);
        high = std::max(high, c[i * blockPitch + j]);
      }
    centre[q] = *c;
    lo[q] = low;
    hi[q] = high;
  }
  if (gradient) {
    int16_t across[4], down[4];
    for (int q = 0; q < 4; ++q) {
      const uint8_t* c = block + (1 + (q >> 1)) * blockPitch + 1 + (q & 1);
      across[q] = static_cast<int16_t>(c[1] - c[-1]);
      down[q] = static_cast<int16_t>(c[blockPitch] - c[-blockPitch]);
    }
    const __m256i one = _mm256_set1_epi16(1);
    // Lanes d00, d01, d10, d11: the column means (left, right, left, right) and the row
    // means (top, top, bottom, bottom), each rounded half up.
    const __m256i columns = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(v, InQuads<0x4E>(v)), one), 1);
    const __m256i rowMeans = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(v, InQuads<0xB1>(v)), one), 1);
    const __m256i h = CorrectionTerms(FourTimes(across), InQuads<0x00>(columns), InQuads<0x55>(columns));
    const __m256i w = CorrectionTerms(FourTimes(down), InQuads<0x00>(rowMeans), InQuads<0xAA>(rowMeans));
    // d00 + h + w, d01 - h + w, d10 + h - w, d11 - h - w, held to the sample range.
    const __m256i acrossSigns = _mm256_setr_epi16(1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1);
    const __m256i downSigns = _mm256_setr_epi16(1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1);
    v = _mm256_add_epi16(v, _mm256_add_epi16(_mm256_sign_epi16(h, acrossSigns), _mm256_sign_epi16(w, downSigns)));
    v = _mm256_max_epi16(_mm256_set1_epi16(static_cast<int16_t>(minimum)),
                         _mm256_min_epi16(_mm256_set1_epi16(static_cast<int16_t>(maximum)), v));
  }
  const __m256i centres = FourTimes(centre), lows = FourTimes(lo), highs = FourTimes(hi);
  const __m256i zero = _mm256_setzero_si256(), two = _mm256_set1_epi16(2);
  // Each quad's sum from the two pairwise additions, back into its four lanes.
  const __m256i sums = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3,
                                        2, 3, 2, 3, 2, 3);
  // The lanes of the quads still moving: a quad stops after its first round with a move of
  // 0 (which may still have pulled samples inside its limits, and so changed its mean).
  __m256i active = _mm256_cmpeq_epi16(zero, zero);
  for (int round = 0; round < 10; ++round) {
    const __m256i pairs = _mm256_hadd_epi16(v, v);
    const __m256i total = _mm256_shuffle_epi8(_mm256_hadd_epi16(pairs, pairs), sums);
    const __m256i delta = _mm256_sub_epi16(centres, _mm256_srai_epi16(_mm256_add_epi16(total, two), 2));
    const __m256i move = _mm256_sub_epi16(delta, _mm256_cmpgt_epi16(zero, delta));  // below 0: delta + 1
    const __m256i moved = _mm256_max_epi16(lows, _mm256_min_epi16(highs, _mm256_add_epi16(v, move)));
    v = _mm256_blendv_epi8(v, moved, active);
    active = _mm256_andnot_si256(_mm256_cmpeq_epi16(move, zero), active);
    if (_mm256_testz_si256(active, active)) {
      break;
    }
  }
  const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  const __m128i back = _mm_shuffle_epi8(bytes, toQuads);  // the order is its own inverse
  alignas(16) uint8_t out[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(out), back);
  for (int r = 0; r < 4; ++r) std::memcpy(destination + r * destinationPitch, out + 4 * r, 4);
}

namespace {

// a in the four 32-bit lanes of the low half, b in those of the high half.
__attribute__((target("avx2"))) inline __m256i Halves(int32_t a, int32_t b) {
  return _mm256_setr_epi32(a, a, a, a, b, b, b, b);
}

// CorrectionTerms on 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i CorrectionTerms32(__m256i g, __m256i first, __m256i second) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i difference = _mm256_sub_epi32(second, first);
  const __m256i falling = _mm256_cmpgt_epi32(zero, difference);
  const __m256i a = _mm256_abs_epi32(difference), magnitude = _mm256_abs_epi32(g);
  const __m256i against = _mm256_xor_si256(falling, _mm256_cmpgt_epi32(zero, g));
  const __m256i flatter = _mm256_andnot_si256(against, _mm256_cmpgt_epi32(magnitude, a));
  const __m256i size = _mm256_blendv_epi8(
      _mm256_blendv_epi8(_mm256_srai_epi32(_mm256_sub_epi32(a, magnitude), 1),
                         _mm256_srai_epi32(_mm256_sub_epi32(magnitude, a), 3), flatter),
      _mm256_srai_epi32(a, 1), against);
  const __m256i negative = _mm256_xor_si256(falling, flatter);
  return _mm256_sub_epi32(_mm256_xor_si256(size, negative), negative);
}

// The corrections of ZoomCorrectBlock8 for the two quads of one quad row (pair 0: the top
// ones), each quad in one 128-bit half, its samples d00, d01, d10, d11 in 32-bit lanes.
template <typename S>
__attribute__((target("avx2"))) void CorrectQuadPair(const S* block, ptrdiff_t blockPitch, S* destination,
                                                     ptrdiff_t destinationPitch, int pair, bool gradient,
                                                     int32_t minimum, int32_t maximum) {
  S* d = destination + 2 * pair * destinationPitch;
  const ptrdiff_t p = destinationPitch;
  __m256i v = _mm256_setr_epi32(d[0], d[1], d[p], d[p + 1], d[2], d[3], d[p + 2], d[p + 3]);
  const S* c[2] = {block + (1 + pair) * blockPitch + 1, block + (1 + pair) * blockPitch + 2};
  int32_t lo[2], hi[2];
  for (int q = 0; q < 2; ++q) {
    lo[q] = hi[q] = c[q][0];
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) {
        lo[q] = std::min<int32_t>(lo[q], c[q][i * blockPitch + j]);
        hi[q] = std::max<int32_t>(hi[q], c[q][i * blockPitch + j]);
      }
  }
  if (gradient) {
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i columns = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_shuffle_epi32(v, 0x4E)), one), 1);
    const __m256i rowMeans = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_shuffle_epi32(v, 0xB1)), one), 1);
    const __m256i across = Halves(int32_t{c[0][1]} - int32_t{c[0][-1]}, int32_t{c[1][1]} - int32_t{c[1][-1]});
    const __m256i down = Halves(int32_t{c[0][blockPitch]} - int32_t{c[0][-blockPitch]},
                                int32_t{c[1][blockPitch]} - int32_t{c[1][-blockPitch]});
    const __m256i h = CorrectionTerms32(across, _mm256_shuffle_epi32(columns, 0x00), _mm256_shuffle_epi32(columns, 0x55));
    const __m256i w = CorrectionTerms32(down, _mm256_shuffle_epi32(rowMeans, 0x00), _mm256_shuffle_epi32(rowMeans, 0xAA));
    const __m256i acrossSigns = _mm256_setr_epi32(1, -1, 1, -1, 1, -1, 1, -1);
    const __m256i downSigns = _mm256_setr_epi32(1, 1, -1, -1, 1, 1, -1, -1);
    v = _mm256_add_epi32(v, _mm256_add_epi32(_mm256_sign_epi32(h, acrossSigns), _mm256_sign_epi32(w, downSigns)));
    v = _mm256_max_epi32(_mm256_set1_epi32(minimum), _mm256_min_epi32(_mm256_set1_epi32(maximum), v));
  }
  const __m256i centres = Halves(c[0][0], c[1][0]), lows = Halves(lo[0], lo[1]), highs = Halves(hi[0], hi[1]);
  const __m256i zero = _mm256_setzero_si256(), two = _mm256_set1_epi32(2);
  __m256i active = _mm256_cmpeq_epi32(zero, zero);
  for (int round = 0; round < 10; ++round) {
    const __m256i pairs = _mm256_hadd_epi32(v, v);
    const __m256i total = _mm256_hadd_epi32(pairs, pairs);  // each quad's sum in its four lanes
    const __m256i delta = _mm256_sub_epi32(centres, _mm256_srai_epi32(_mm256_add_epi32(total, two), 2));
    const __m256i move = _mm256_sub_epi32(delta, _mm256_cmpgt_epi32(zero, delta));
    const __m256i moved = _mm256_max_epi32(lows, _mm256_min_epi32(highs, _mm256_add_epi32(v, move)));
    v = _mm256_blendv_epi8(v, moved, active);
    active = _mm256_andnot_si256(_mm256_cmpeq_epi32(move, zero), active);
    if (_mm256_testz_si256(active, active)) {
      break;
    }
  }
  alignas(32) int32_t out[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(out), v);
  d[0] = static_cast<S>(out[0]);
  d[1] = static_cast<S>(out[1]);
  d[p] = static_cast<S>(out[2]);
  d[p + 1] = static_cast<S>(out[3]);
  d[2] = static_cast<S>(out[4]);
  d[3] = static_cast<S>(out[5]);
  d[p + 2] = static_cast<S>(out[6]);
  d[p + 3] = static_cast<S>(out[7]);
}

}  // namespace

namespace {

// The four 16-bit samples of a row, widened to 32-bit lanes.
__attribute__((target("avx2"), always_inline)) inline __m128i Row4(const uint16_t* p) {
  return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Lanes a, a, a, a, b, b, b, b of the four 32-bit lanes of x.
template <int kA, int kB>
__attribute__((target("avx2"), always_inline)) inline __m256i Spread2(__m128i x) {
  return _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(x), _mm256_setr_epi32(kA, kA, kA, kA, kB, kB, kB, kB));
}

// What the corrections of one quad row (pair 0: the top one) need: its two quads'
// samples, their centres' 3 x 3 extremes and, with the gradient, their centres' gradients
// across and down; each quad in one 128-bit half, its samples d00, d01, d10, d11.
struct QuadRow {
  __m256i v, centres, lows, highs, across, down;
};

// The quad row around samples v already in quad order.
template <int kPair>
__attribute__((target("avx2"), always_inline)) inline QuadRow QuadRowAround(const uint16_t* block, ptrdiff_t blockPitch,
                                                                           __m256i v) {
  QuadRow q;
  q.v = v;
  // The centres lie on block row 1 + kPair, columns 1 and 2; their neighbourhoods on the
  // rows kPair .. kPair + 2 and the columns 0 .. 2 and 1 .. 3.
  const __m128i above = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + kPair * blockPitch));
  const __m128i middle = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + (kPair + 1) * blockPitch));
  const __m128i below = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block + (kPair + 2) * blockPitch));
  const __m128i columnHigh = _mm_max_epu16(above, _mm_max_epu16(middle, below));
  const __m128i columnLow = _mm_min_epu16(above, _mm_min_epu16(middle, below));
  const __m128i high = _mm_max_epu16(columnHigh, _mm_max_epu16(_mm_srli_si128(columnHigh, 2), _mm_srli_si128(columnHigh, 4)));
  const __m128i low = _mm_min_epu16(columnLow, _mm_min_epu16(_mm_srli_si128(columnLow, 2), _mm_srli_si128(columnLow, 4)));
  q.highs = Spread2<0, 1>(_mm_cvtepu16_epi32(high));
  q.lows = Spread2<0, 1>(_mm_cvtepu16_epi32(low));
  const __m128i centreRow = _mm_cvtepu16_epi32(middle);
  q.centres = Spread2<1, 2>(centreRow);
  q.across = _mm256_sub_epi32(Spread2<2, 3>(centreRow), Spread2<0, 1>(centreRow));
  q.down = Spread2<1, 2>(_mm_sub_epi32(_mm_cvtepu16_epi32(below), _mm_cvtepu16_epi32(above)));
  return q;
}

template <int kPair>
__attribute__((target("avx2"), always_inline)) inline QuadRow LoadQuadRow(const uint16_t* block, ptrdiff_t blockPitch,
                                                                         const uint16_t* destination,
                                                                         ptrdiff_t destinationPitch) {
  const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(destination + 2 * kPair * destinationPitch));
  const __m128i bottom =
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(destination + (2 * kPair + 1) * destinationPitch));
  return QuadRowAround<kPair>(block, blockPitch, _mm256_cvtepu16_epi32(_mm_unpacklo_epi32(top, bottom)));
}

template <int kPair>
__attribute__((target("avx2"), always_inline)) inline void StoreQuadRow(__m256i v, uint16_t* destination,
                                                                       ptrdiff_t destinationPitch) {
  // Back from quad order (top, top, bottom, bottom of each quad) to the two rows.
  const __m128i packed = _mm_shuffle_epi32(_mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)), 0xD8);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + 2 * kPair * destinationPitch), packed);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + (2 * kPair + 1) * destinationPitch), _mm_srli_si128(packed, 8));
}

// The gradient correction of CorrectQuadPair on a loaded quad row.
__attribute__((target("avx2"), always_inline)) inline __m256i GradientCorrected(const QuadRow& q, int32_t minimum,
                                                                               int32_t maximum) {
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i v = q.v;
  const __m256i columns = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_shuffle_epi32(v, 0x4E)), one), 1);
  const __m256i rowMeans = _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(v, _mm256_shuffle_epi32(v, 0xB1)), one), 1);
  const __m256i h = CorrectionTerms32(q.across, _mm256_shuffle_epi32(columns, 0x00), _mm256_shuffle_epi32(columns, 0x55));
  const __m256i w = CorrectionTerms32(q.down, _mm256_shuffle_epi32(rowMeans, 0x00), _mm256_shuffle_epi32(rowMeans, 0xAA));
  const __m256i acrossSigns = _mm256_setr_epi32(1, -1, 1, -1, 1, -1, 1, -1);
  const __m256i downSigns = _mm256_setr_epi32(1, 1, -1, -1, 1, 1, -1, -1);
  const __m256i moved =
      _mm256_add_epi32(v, _mm256_add_epi32(_mm256_sign_epi32(h, acrossSigns), _mm256_sign_epi32(w, downSigns)));
  return _mm256_max_epi32(_mm256_set1_epi32(minimum), _mm256_min_epi32(_mm256_set1_epi32(maximum), moved));
}

// One round of the mean correction of CorrectQuadPair; clears the lanes of the quads that
// stop after it from active.
__attribute__((target("avx2"), always_inline)) inline __m256i MeanRound(__m256i v, const QuadRow& q, __m256i& active) {
  const __m256i zero = _mm256_setzero_si256(), two = _mm256_set1_epi32(2);
  // Each quad's sum in its four lanes: neighbours swapped and added, then pairs.
  const __m256i pairs = _mm256_add_epi32(v, _mm256_shuffle_epi32(v, 0xB1));
  const __m256i total = _mm256_add_epi32(pairs, _mm256_shuffle_epi32(pairs, 0x4E));
  const __m256i delta = _mm256_sub_epi32(q.centres, _mm256_srai_epi32(_mm256_add_epi32(total, two), 2));
  const __m256i move = _mm256_sub_epi32(delta, _mm256_cmpgt_epi32(zero, delta));
  const __m256i moved = _mm256_max_epi32(q.lows, _mm256_min_epi32(q.highs, _mm256_add_epi32(v, move)));
  const __m256i result = _mm256_blendv_epi8(v, moved, active);
  active = _mm256_andnot_si256(_mm256_cmpeq_epi32(move, zero), active);
  return result;
}

}  // namespace

// The corrections of CorrectQuadPair for all four quads at once, the two quad rows side by
// side, their rows and extremes read with vector loads.
namespace {

__attribute__((target("avx2"), always_inline)) inline void CorrectQuadRows(const QuadRow& upper, const QuadRow& lower,
                                                                          uint16_t* destination,
                                                                          ptrdiff_t destinationPitch, bool gradient,
                                                                          int32_t minimum, int32_t maximum) {
  __m256i a = gradient ? GradientCorrected(upper, minimum, maximum) : upper.v;
  __m256i b = gradient ? GradientCorrected(lower, minimum, maximum) : lower.v;
  __m256i activeA = _mm256_set1_epi32(-1), activeB = activeA;
  for (int round = 0; round < 10; ++round) {
    a = MeanRound(a, upper, activeA);
    b = MeanRound(b, lower, activeB);
    const __m256i active = _mm256_or_si256(activeA, activeB);
    if (_mm256_testz_si256(active, active)) {
      break;
    }
  }
  StoreQuadRow<0>(a, destination, destinationPitch);
  StoreQuadRow<1>(b, destination, destinationPitch);
}

}  // namespace

__attribute__((target("avx2"))) void ZoomCorrectBlock16(const uint16_t* block, ptrdiff_t blockPitch,
                                                        uint16_t* destination, ptrdiff_t destinationPitch,
                                                        bool gradient, int32_t minimum, int32_t maximum) {
  CorrectQuadRows(LoadQuadRow<0>(block, blockPitch, destination, destinationPitch),
                  LoadQuadRow<1>(block, blockPitch, destination, destinationPitch), destination, destinationPitch,
                  gradient, minimum, maximum);
}

namespace {

// Two rows r and r + 1 of four of a placed domain, in 32-bit lanes (row r first), the
// products made as the table's are: the sample times the factor in single precision, plus
// a half, floored, as a 16-bit sample; then the offset added and held to the range.
__attribute__((target("avx2"), always_inline)) inline __m256i PlacedRows(const uint16_t* source, ptrdiff_t sourcePitch,
                                                                        int r, int32_t offset, float factor,
                                                                        int32_t minimum, int32_t maximum) {
  const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + r * sourcePitch));
  const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + (r + 1) * sourcePitch));
  const __m256 samples = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_unpacklo_epi64(top, bottom)));
  const __m256 product = _mm256_floor_ps(_mm256_add_ps(_mm256_mul_ps(samples, _mm256_set1_ps(factor)), _mm256_set1_ps(0.5f)));
  const __m256i products = _mm256_and_si256(_mm256_cvttps_epi32(product), _mm256_set1_epi32(0xFFFF));
  return _mm256_max_epi32(_mm256_set1_epi32(minimum),
                          _mm256_min_epi32(_mm256_set1_epi32(maximum), _mm256_add_epi32(products, _mm256_set1_epi32(offset))));
}

}  // namespace

__attribute__((target("avx2"))) void ZoomMappedCopy16(const uint16_t* source, ptrdiff_t sourcePitch,
                                                      uint16_t* destination, ptrdiff_t destinationPitch, int32_t offset,
                                                      float factor, int32_t minimum, int32_t maximum) {
  for (int r = 0; r < 4; r += 2) {
    const __m256i v = PlacedRows(source, sourcePitch, r, offset, factor, minimum, maximum);
    const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + r * destinationPitch), packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + (r + 1) * destinationPitch), _mm_srli_si128(packed, 8));
  }
}

// The placement and the corrections in one: the placed rows go to the corrections in
// registers ([row r, row r + 1] reordered to [quad 0, quad 1]: 64-bit units 0, 2, 1, 3).
__attribute__((target("avx2"))) void ZoomPlaceAndCorrect16(const uint16_t* domain, ptrdiff_t sourcePitch,
                                                           const uint16_t* block, uint16_t* destination,
                                                           ptrdiff_t destinationPitch, int32_t offset, float factor,
                                                           bool gradient, int32_t minimum, int32_t maximum) {
  const __m256i top = _mm256_permute4x64_epi64(PlacedRows(domain, sourcePitch, 0, offset, factor, minimum, maximum), 0xD8);
  const __m256i bottom =
      _mm256_permute4x64_epi64(PlacedRows(domain, sourcePitch, 2, offset, factor, minimum, maximum), 0xD8);
  CorrectQuadRows(QuadRowAround<0>(block, sourcePitch, top), QuadRowAround<1>(block, sourcePitch, bottom), destination,
                  destinationPitch, gradient, minimum, maximum);
}

void ZoomCorrectBlock32(const int32_t* block, ptrdiff_t blockPitch, int32_t* destination, ptrdiff_t destinationPitch,
                        bool gradient, int32_t minimum, int32_t maximum) {
  for (int pair = 0; pair < 2; ++pair)
    CorrectQuadPair(block, blockPitch, destination, destinationPitch, pair, gradient, minimum, maximum);
}

namespace {

// 16 bytes from p widened to 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Wide(const uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline __m128i Bytes(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The scalar forms of one column x of the rows below, for the columns a vector does not
// fill; 8- and 16-bit samples alike.
template <typename S>
int32_t MeanOf(const S* range, ptrdiff_t screenPitch, int x) {
  int32_t sum = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) sum += range[2 * i * screenPitch + x + 2 * j];
  return (sum + 8) >> 4;
}

// The extremes of the 8 samples down column x.
template <typename S>
void ColumnExtremesAt(const S* source, ptrdiff_t sourcePitch, int x, S* columnMax, S* columnMin) {
  S hi = source[x], lo = hi;
  for (int k = 1; k < 8; ++k) {
    hi = std::max(hi, source[k * sourcePitch + x]);
    lo = std::min(lo, source[k * sourcePitch + x]);
  }
  columnMax[x] = hi;
  columnMin[x] = lo;
}

// The penalty of the block at column x, held to 65535 (8-bit penalties never reach it).
template <typename S>
uint16_t PenaltyAt(const S* range, const S* mean, ptrdiff_t screenPitch, int x, const S* columnMax,
                   const S* columnMin) {
  int32_t hi = columnMax[x], lo = columnMin[x];
  for (int k = 1; k < 8; ++k) {
    hi = std::max<int32_t>(hi, columnMax[x + k]);
    lo = std::min<int32_t>(lo, columnMin[x + k]);
  }
  const int32_t m = mean[x];
  int32_t seen = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) seen = std::max(seen, std::abs(range[2 * i * screenPitch + x + 2 * j] - m));
  const int64_t spread = std::max(std::abs(hi - m), std::abs(lo - m)) - seen;
  return static_cast<uint16_t>(std::min<int64_t>(spread * spread, 65535));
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
  for (; x <= width - 8; ++x) mean[x] = static_cast<uint8_t>(MeanOf(range, screenPitch, x));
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
  for (; x < width; ++x) ColumnExtremesAt(source, sourcePitch, x, columnMax, columnMin);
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
  for (; x <= width - 8; ++x) penalty[x] = PenaltyAt(range, mean, screenPitch, x, columnMax, columnMin);
}

namespace {

__attribute__((target("avx2"))) inline __m128i Words(const uint16_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Eight non-negative 32-bit lanes (at most 65535) stored as 16-bit samples.
__attribute__((target("avx2"))) inline void StoreWords(uint16_t* p, __m256i v) {
  const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}

}  // namespace

__attribute__((target("avx2"))) void ZoomMeanRow16(const uint16_t* range, ptrdiff_t screenPitch, int width,
                                                   uint16_t* mean) {
  int x = 0;
  for (; x + 8 <= width - 7; x += 8) {
    __m256i sum = _mm256_set1_epi32(8);
    for (int i = 0; i < 4; ++i) {
      const uint16_t* r = range + 2 * i * screenPitch + x;
      sum = _mm256_add_epi32(sum, _mm256_add_epi32(_mm256_add_epi32(Eight(r), Eight(r + 2)),
                                                   _mm256_add_epi32(Eight(r + 4), Eight(r + 6))));
    }
    StoreWords(mean + x, _mm256_srli_epi32(sum, 4));
  }
  for (; x <= width - 8; ++x) mean[x] = static_cast<uint16_t>(MeanOf(range, screenPitch, x));
}

namespace {

// Four columns' sums and sums of squares of four rows, as pairs (sum, squares) of 64 bits.
template <typename S>
__attribute__((target("avx2"), always_inline)) inline void FourColumnSums(const S* source, ptrdiff_t sourcePitch,
                                                                         int64_t* sums) {
  __m256i sum = _mm256_setzero_si256(), squares = sum;
  for (int i = 0; i < 4; ++i) {
    __m256i v;
    if constexpr (sizeof(S) == 1) {
      int32_t four;
      std::memcpy(&four, source + i * sourcePitch, sizeof four);
      v = _mm256_cvtepu8_epi64(_mm_cvtsi32_si128(four));
    } else {
      v = _mm256_cvtepu16_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i * sourcePitch)));
    }
    sum = _mm256_add_epi64(sum, v);
    squares = _mm256_add_epi64(squares, _mm256_mul_epu32(v, v));  // samples below 2^16: exact
  }
  const __m256i low = _mm256_unpacklo_epi64(sum, squares), high = _mm256_unpackhi_epi64(sum, squares);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), _mm256_permute2x128_si256(low, high, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4), _mm256_permute2x128_si256(low, high, 0x31));
}

template <typename S>
__attribute__((target("avx2"), always_inline)) inline void ColumnSumsOf(const S* source, ptrdiff_t sourcePitch,
                                                                       int width, int64_t* sums) {
  int x = 0;
  for (; x + 4 <= width; x += 4) FourColumnSums(source + x, sourcePitch, sums + 2 * x);
  for (; x < width; ++x) {
    int64_t sum = 0, squares = 0;
    for (int i = 0; i < 4; ++i) {
      const int64_t v = source[i * sourcePitch + x];
      sum += v;
      squares += v * v;
    }
    sums[2 * x] = sum;
    sums[2 * x + 1] = squares;
  }
}

}  // namespace

__attribute__((target("avx2"))) void ZoomColumnSums8(const uint8_t* source, ptrdiff_t sourcePitch, int width,
                                                     int64_t* sums) {
  ColumnSumsOf(source, sourcePitch, width, sums);
}

__attribute__((target("avx2"))) void ZoomColumnSums16(const uint16_t* source, ptrdiff_t sourcePitch, int width,
                                                      int64_t* sums) {
  ColumnSumsOf(source, sourcePitch, width, sums);
}


__attribute__((target("avx2"))) void ZoomPenaltyRow16(const uint16_t* source, ptrdiff_t sourcePitch,
                                                      const uint16_t* range, const uint16_t* mean,
                                                      ptrdiff_t screenPitch, int width, uint16_t* columnMax,
                                                      uint16_t* columnMin, uint16_t* penalty) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x)), lo = hi;
    for (int k = 1; k < 8; ++k) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + k * sourcePitch + x));
      hi = _mm256_max_epu16(hi, v);
      lo = _mm256_min_epu16(lo, v);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columnMax + x), hi);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(columnMin + x), lo);
  }
  for (; x < width; ++x) ColumnExtremesAt(source, sourcePitch, x, columnMax, columnMin);
  const __m256i most = _mm256_set1_epi32(65535);
  x = 0;
  for (; x + 8 <= width - 7; x += 8) {
    __m128i hi = Words(columnMax + x), lo = Words(columnMin + x);
    for (int k = 1; k < 8; ++k) {
      hi = _mm_max_epu16(hi, Words(columnMax + x + k));
      lo = _mm_min_epu16(lo, Words(columnMin + x + k));
    }
    __m128i rangeHi = Words(range + x), rangeLo = rangeHi;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const __m128i r = Words(range + 2 * i * screenPitch + x + 2 * j);
        rangeHi = _mm_max_epu16(rangeHi, r);
        rangeLo = _mm_min_epu16(rangeLo, r);
      }
    const __m256i m = Eight(mean + x);
    const __m256i extreme = _mm256_max_epi32(_mm256_abs_epi32(_mm256_sub_epi32(_mm256_cvtepu16_epi32(hi), m)),
                                             _mm256_abs_epi32(_mm256_sub_epi32(_mm256_cvtepu16_epi32(lo), m)));
    const __m256i seen = _mm256_max_epi32(_mm256_sub_epi32(_mm256_cvtepu16_epi32(rangeHi), m),
                                          _mm256_sub_epi32(m, _mm256_cvtepu16_epi32(rangeLo)));
    const __m256i spread = _mm256_sub_epi32(extreme, seen);
    // At most 65535 squared, below 2^32: the unsigned low half of the product is all of it.
    StoreWords(penalty + x, _mm256_min_epu32(_mm256_mullo_epi32(spread, spread), most));
  }
  for (; x <= width - 8; ++x) penalty[x] = PenaltyAt(range, mean, screenPitch, x, columnMax, columnMin);
}

#else

void ZoomMeanRow16(const uint16_t*, ptrdiff_t, int, uint16_t*) {}
void ZoomColumnSums8(const uint8_t*, ptrdiff_t, int, int64_t*) {}
void ZoomColumnSums16(const uint16_t*, ptrdiff_t, int, int64_t*) {}
void ZoomPenaltyRow16(const uint16_t*, ptrdiff_t, const uint16_t*, const uint16_t*, ptrdiff_t, int, uint16_t*,
                      uint16_t*, uint16_t*) {}
void ZoomMeanRow8(const uint8_t*, ptrdiff_t, int, uint8_t*) {}
void ZoomCorrectBlock8(const uint8_t*, ptrdiff_t, uint8_t*, ptrdiff_t, bool, int32_t, int32_t) {}
void ZoomCorrectBlock16(const uint16_t*, ptrdiff_t, uint16_t*, ptrdiff_t, bool, int32_t, int32_t) {}
void ZoomMappedCopy16(const uint16_t*, ptrdiff_t, uint16_t*, ptrdiff_t, int32_t, float, int32_t, int32_t) {}
void ZoomPlaceAndCorrect16(const uint16_t*, ptrdiff_t, const uint16_t*, uint16_t*, ptrdiff_t, int32_t, float, bool,
                           int32_t, int32_t) {}
void ZoomCorrectBlock32(const int32_t*, ptrdiff_t, int32_t*, ptrdiff_t, bool, int32_t, int32_t) {}
int64_t ZoomBestDomain32(const int32_t*, ptrdiff_t, int32_t, const int32_t*, const int32_t*, const uint16_t*, ptrdiff_t,
                         int, int, int, int, const int32_t*) {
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
