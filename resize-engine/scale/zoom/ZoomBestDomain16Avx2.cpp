// The fractal zoom's block search for 16-bit samples in 256-bit vector form: most rows of
// candidates sixteen at a time with 16-bit differences, the others with the 64-bit errors
// of ZoomWideErrors.h, every candidate at the cost the one-sample-at-a-time search gives.
#include "ZoomSearchAvx2.h"
#include "ZoomWideErrors.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace avx2 {

#if ZOOM_HAVE_AVX2_FORMS

namespace {

// Keeps the smaller of best and the keys of four candidates: their costs (32-bit lanes,
// unsigned) times 128 plus their places.
__attribute__((target("avx2"), always_inline)) inline void KeepBestOfFour(__m256i& best, __m128i costs,
                                                                         const int64_t* placeKeys) {
  // A column that is no candidate has all 63 low bits of its place key set: so has its key.
  const __m256i key = _mm256_or_si256(_mm256_slli_epi64(_mm256_cvtepu32_epi64(costs), 7),
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(placeKeys)));
  best = _mm256_blendv_epi8(best, key, _mm256_cmpgt_epi64(best, key));
}

// The weighed squares of one block row i of sixteen candidates (or eight in 128-bit
// lanes), added to the costs: d holds the row's four differences of every candidate. Each
// pair of differences is squared and added by one multiply-add, exact in 32 bits while
// every difference lies within +-32767; the sums are taken as unsigned.
template <int kLanes>
struct Lanes;

template <>
struct Lanes<16> {
  using V = __m256i;
  __attribute__((target("avx2"), always_inline)) static __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m256i Add16(__m256i a, __m256i b) { return _mm256_add_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m256i Sub16(__m256i a, __m256i b) { return _mm256_sub_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m256i Shift(__m256i a, int n) { return _mm256_srli_epi32(a, n); }
  __attribute__((target("avx2"), always_inline)) static __m256i Set(int32_t v) { return _mm256_set1_epi32(v); }
  __attribute__((target("avx2"), always_inline)) static __m256i Low(__m256i a, __m256i b) { return _mm256_unpacklo_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m256i High(__m256i a, __m256i b) { return _mm256_unpackhi_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m256i Madd(__m256i a) { return _mm256_madd_epi16(a, a); }
  __attribute__((target("avx2"), always_inline)) static __m256i Load(const uint16_t* p, ptrdiff_t) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  __attribute__((target("avx2"), always_inline)) static __m256i Zero() { return _mm256_setzero_si256(); }
  __attribute__((target("avx2"), always_inline)) static __m256i Narrow(__m256i centred) { return centred; }
  __attribute__((target("avx2"), always_inline)) static bool Beyond(__m256i values, __m256i limit) {
    return _mm256_movemask_epi8(_mm256_cmpgt_epi16(values, limit)) != 0;
  }
};

template <>
struct Lanes<8> {
  using V = __m128i;
  __attribute__((target("avx2"), always_inline)) static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m128i Add16(__m128i a, __m128i b) { return _mm_add_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m128i Sub16(__m128i a, __m128i b) { return _mm_sub_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m128i Shift(__m128i a, int n) { return _mm_srli_epi32(a, n); }
  __attribute__((target("avx2"), always_inline)) static __m128i Set(int32_t v) { return _mm_set1_epi32(v); }
  __attribute__((target("avx2"), always_inline)) static __m128i Low(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m128i High(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
  __attribute__((target("avx2"), always_inline)) static __m128i Madd(__m128i a) { return _mm_madd_epi16(a, a); }
  __attribute__((target("avx2"), always_inline)) static __m128i Load(const uint16_t* p, ptrdiff_t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  __attribute__((target("avx2"), always_inline)) static __m128i Zero() { return _mm_setzero_si128(); }
  __attribute__((target("avx2"), always_inline)) static __m128i Narrow(__m256i centred) { return _mm256_castsi256_si128(centred); }
  __attribute__((target("avx2"), always_inline)) static bool Beyond(__m128i values, __m128i limit) {
    return _mm_movemask_epi8(_mm_cmpgt_epi16(values, limit)) != 0;
  }
};

// Two rows of eight candidates side by side (the rows near the top and bottom of the
// diamond): the second row's samples lie `step` samples after the first's.
template <>
struct Lanes<32> : Lanes<16> {
  __attribute__((target("avx2"), always_inline)) static __m256i Load(const uint16_t* p, ptrdiff_t step) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + step)), 1);
  }
};

// The costs of one row of candidates whose differences all lie within +-21800 (so that a
// cost, at most 9 x 21800^2 plus the penalty, stays below 2^32): 16-bit differences, two
// of them squared and added per multiply-add. `low` receives the candidates 0-3 (and 8-11
// in the upper 128 bits of the wide form), `high` 4-7 (and 12-15), as the interleaving
// leaves them. Returns false without costs when a domain of the row has range samples
// too far from its mean for that (the caller then takes the 64-bit form).
template <int kLanes, bool kSplit, typename V = typename Lanes<kLanes>::V>
__attribute__((target("avx2"), always_inline)) inline bool CostsOfRows16(const __m256i (&centred)[16], const uint16_t* range,
                                                          const uint16_t* mean, const uint16_t* penalty,
                                                          const uint16_t* spread, V spreadLimit, ptrdiff_t screenPitch,
                                                          ptrdiff_t at, ptrdiff_t step, V (&lows)[3], V (&highs)[3]) {
  using L = Lanes<kLanes>;
  if (L::Beyond(L::Load(spread + at, step), spreadLimit)) {
    return false;
  }
  const V means = L::Load(mean + at, step);
  for (int k = 0; k < 3; ++k) lows[k] = highs[k] = L::Zero();
  if (penalty != nullptr) {
    const V p = L::Load(penalty + at, step);
    lows[0] = L::Low(p, L::Zero());
    highs[0] = L::High(p, L::Zero());
  }
  const V one = L::Set(1), two = L::Set(2);
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    V& low = lows[kSplit && (i == 1 || i == 2) ? i : 0];
    V& high = highs[kSplit && (i == 1 || i == 2) ? i : 0];
    const uint16_t* r = range + at + 2 * i * screenPitch;
    // The mean less a range sample wraps in 16 bits to its true value (within the
    // spread limit), and so does its sum with the block's difference.
    const V d0 = L::Add16(L::Narrow(centred[4 * i]), L::Sub16(means, L::Load(r, step)));
    const V d1 = L::Add16(L::Narrow(centred[4 * i + 1]), L::Sub16(means, L::Load(r + 2, step)));
    const V d2 = L::Add16(L::Narrow(centred[4 * i + 2]), L::Sub16(means, L::Load(r + 4, step)));
    const V d3 = L::Add16(L::Narrow(centred[4 * i + 3]), L::Sub16(means, L::Load(r + 6, step)));
    const V aLow = L::Madd(L::Low(d0, d3)), aHigh = L::Madd(L::High(d0, d3));
    const V bLow = L::Madd(L::Low(d1, d2)), bHigh = L::Madd(L::High(d1, d2));
    if (i == 0 || i == 3) {
      // ((c0 + c3 + 2) >> 2) + ((c1 + c2 + 1) >> 1)
      low = L::Add(low, L::Add(L::Shift(L::Add(aLow, two), 2), L::Shift(L::Add(bLow, one), 1)));
      high = L::Add(high, L::Add(L::Shift(L::Add(aHigh, two), 2), L::Shift(L::Add(bHigh, one), 1)));
    } else {
      // c1 + c2 + ((c0 + c3 + 1) >> 1)
      low = L::Add(low, L::Add(bLow, L::Shift(L::Add(aLow, one), 1)));
      high = L::Add(high, L::Add(bHigh, L::Shift(L::Add(aHigh, one), 1)));
    }
  }
  return true;
}

// The costs of a row within +-21800 in `low` and `high` as they are.
template <int kLanes, typename V = typename Lanes<kLanes>::V>
__attribute__((target("avx2"), always_inline)) inline bool CostsOfRow16(const __m256i (&centred)[16], const uint16_t* range,
                                                         const uint16_t* mean, const uint16_t* penalty,
                                                         const uint16_t* spread, V spreadLimit, ptrdiff_t screenPitch,
                                                         ptrdiff_t at, ptrdiff_t step, V& low, V& high) {
  V lows[3], highs[3];
  if (!CostsOfRows16<kLanes, false>(centred, range, mean, penalty, spread, spreadLimit, screenPitch, at, step, lows,
                                    highs)) {
    return false;
  }
  low = lows[0];
  high = highs[0];
  return true;
}

// Keeps the smaller of best and the keys of four candidates whose costs come in three
// unsigned 32-bit parts (the split costs of a row whose differences reach +-32767).
__attribute__((target("avx2"), always_inline)) inline void KeepBestOfFour(__m256i& best, __m128i a, __m128i b,
                                                                         __m128i c, const int64_t* placeKeys) {
  const __m256i cost = _mm256_add_epi64(_mm256_add_epi64(_mm256_cvtepu32_epi64(a), _mm256_cvtepu32_epi64(b)),
                                        _mm256_cvtepu32_epi64(c));
  const __m256i key =
      _mm256_or_si256(_mm256_slli_epi64(cost, 7), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(placeKeys)));
  best = _mm256_blendv_epi8(best, key, _mm256_cmpgt_epi64(best, key));
}

}  // namespace

// The largest distance of a difference from 0 that the 16-bit costs take in 32 bits; up
// to 32767 they are split in three 32-bit parts (the corner rows, and each inner row), the
// sums of two squares staying below 2^31 and each part below 2^32.
constexpr int32_t kNarrowDifference = 21800;
constexpr int32_t kSplitDifference = 32767;

namespace {

// The search of one 16-bit block: the best key so far over the rows of candidates taken.
struct Search16 {
  const uint16_t* block;
  ptrdiff_t blockPitch;
  int32_t m;
  const uint16_t *range, *mean, *penalty, *spread;
  ptrdiff_t screenPitch;
  int y, x, width;
  const int32_t* indexTable;
  const int64_t* keyTable;
  __m256i centred[16];    // the block's differences, 16-bit lanes
  __m256i centred32[16];  // the same in 32-bit lanes, made for the first 64-bit row
  bool haveCentred32 = false;
  __m256i wideLimit, wideSplitLimit;
  __m128i narrowLimit, narrowSplitLimit;
  bool split;  // whether rows beyond the limits can take split costs (else 64-bit errors)
  __m256i best;

  const int32_t* Places(int dy, int tx0) const {
    return indexTable + (dy + 8) * kZoomIndexColumns + (tx0 - x + kZoomIndexCentre);
  }
  const int64_t* Keys(int dy, int tx0) const {
    return keyTable + (dy + 8) * kZoomIndexColumns + (tx0 - x + kZoomIndexCentre);
  }
  ptrdiff_t At(int dy, int tx0) const { return static_cast<ptrdiff_t>(y + dy) * screenPitch + tx0; }

  // The 64-bit errors of a row whose domains spread too far for 16 bits.
  __attribute__((target("avx2"))) void SlowRow(int dy) {
    if (!haveCentred32) {
      Centre32(block, blockPitch, m, centred32);
      haveCentred32 = true;
    }
    const int tx0 = RowStart(dy, x, width);
    for (int group = 0; group < (NarrowRow(dy) ? 1 : 2); ++group) {
      KeepBestOfEight(best, centred32, range, mean, penalty, screenPitch, At(dy, tx0) + 8 * group,
                      Places(dy, tx0) + 8 * group);
    }
  }

  // A row whose differences may reach +-32767: split costs where its domains allow.
  __attribute__((target("avx2"))) void SplitRow(int dy) {
    const int tx0 = RowStart(dy, x, width);
    const int64_t* p = Keys(dy, tx0);
    if (NarrowRow(dy)) {
      __m128i lows[3], highs[3];
      if (!split || !CostsOfRows16<8, true>(centred, range, mean, penalty, spread, narrowSplitLimit, screenPitch,
                                            At(dy, tx0), 0, lows, highs)) {
        SlowRow(dy);
        return;
      }
      KeepBestOfFour(best, lows[0], lows[1], lows[2], p);
      KeepBestOfFour(best, highs[0], highs[1], highs[2], p + 4);
      return;
    }
    __m256i lows[3], highs[3];
    if (!split || !CostsOfRows16<16, true>(centred, range, mean, penalty, spread, wideSplitLimit, screenPitch,
                                           At(dy, tx0), 0, lows, highs)) {
      SlowRow(dy);
      return;
    }
    KeepBestOfFour(best, _mm256_castsi256_si128(lows[0]), _mm256_castsi256_si128(lows[1]),
                   _mm256_castsi256_si128(lows[2]), p);
    KeepBestOfFour(best, _mm256_castsi256_si128(highs[0]), _mm256_castsi256_si128(highs[1]),
                   _mm256_castsi256_si128(highs[2]), p + 4);
    KeepBestOfFour(best, _mm256_extracti128_si256(lows[0], 1), _mm256_extracti128_si256(lows[1], 1),
                   _mm256_extracti128_si256(lows[2], 1), p + 8);
    KeepBestOfFour(best, _mm256_extracti128_si256(highs[0], 1), _mm256_extracti128_si256(highs[1], 1),
                   _mm256_extracti128_si256(highs[2], 1), p + 12);
  }

  __attribute__((target("avx2"))) void WideRow(int dy) {
    const int tx0 = RowStart(dy, x, width);
    __m256i low, high;
    if (!CostsOfRow16<16>(centred, range, mean, penalty, spread, wideLimit, screenPitch, At(dy, tx0), 0, low, high)) {
      SplitRow(dy);
      return;
    }
    const int64_t* p = Keys(dy, tx0);
    KeepBestOfFour(best, _mm256_castsi256_si128(low), p);
    KeepBestOfFour(best, _mm256_castsi256_si128(high), p + 4);
    KeepBestOfFour(best, _mm256_extracti128_si256(low, 1), p + 8);
    KeepBestOfFour(best, _mm256_extracti128_si256(high, 1), p + 12);
  }

  // One narrow row by itself.
  __attribute__((target("avx2"), always_inline)) inline void NarrowRowAlone(int dy) {
    const int tx0 = RowStart(dy, x, width);
    __m128i low, high;
    if (!CostsOfRow16<8>(centred, range, mean, penalty, spread, narrowLimit, screenPitch, At(dy, tx0), 0, low, high)) {
      SplitRow(dy);
      return;
    }
    const int64_t* p = Keys(dy, tx0);
    KeepBestOfFour(best, low, p);
    KeepBestOfFour(best, high, p + 4);
  }

  // Two narrow rows side by side (they share their columns); each by itself when one of
  // them cannot be taken in 16 bits.
  __attribute__((target("avx2"))) void NarrowRows(int a, int b) {
    const int tx0 = RowStart(a, x, width);
    __m256i low, high;
    if (!CostsOfRow16<32>(centred, range, mean, penalty, spread, wideLimit, screenPitch, At(a, tx0),
                          static_cast<ptrdiff_t>(b - a) * screenPitch, low, high)) {
      NarrowRowAlone(a);
      NarrowRowAlone(b);
      return;
    }
    const int64_t* pa = Keys(a, tx0);
    const int64_t* pb = Keys(b, tx0);
    KeepBestOfFour(best, _mm256_castsi256_si128(low), pa);
    KeepBestOfFour(best, _mm256_castsi256_si128(high), pa + 4);
    KeepBestOfFour(best, _mm256_extracti128_si256(low, 1), pb);
    KeepBestOfFour(best, _mm256_extracti128_si256(high, 1), pb + 4);
  }
};

}  // namespace

// Sixteen candidates at a time, one per 16-bit lane, where the block's samples and its
// candidates' range samples lie close enough to their means (the narrow rows near the top
// and bottom two at a time); rows with a domain beyond that, and blocks beyond it, take the
// 64-bit form of BestDomainWide. Both give every candidate the same cost, and so the same
// key.
__attribute__((target("avx2"))) int64_t ZoomBestDomain16(const uint16_t* block, ptrdiff_t blockPitch, int32_t m,
                                                         const uint16_t* range, const uint16_t* mean,
                                                         const uint16_t* penalty, const uint16_t* spread,
                                                         ptrdiff_t screenPitch, int y, int x, int width, int height,
                                                         const int32_t* indexTable, const int64_t* keyTable) {
  int32_t farthest = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) farthest = std::max(farthest, std::abs(int32_t{block[i * blockPitch + j]} - m));
  if (spread == nullptr || farthest >= kSplitDifference) {
    return BestDomainWide(block, blockPitch, m, range, mean, penalty, screenPitch, y, x, width, height, indexTable);
  }
  Search16 search;
  search.block = block;
  search.blockPitch = blockPitch;
  search.m = m;
  search.range = range;
  search.mean = mean;
  search.penalty = penalty;
  search.spread = spread;
  search.screenPitch = screenPitch;
  search.y = y;
  search.x = x;
  search.width = width;
  search.indexTable = indexTable;
  search.keyTable = keyTable;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      search.centred[4 * i + j] = _mm256_set1_epi16(static_cast<int16_t>(block[i * blockPitch + j] - m));
  // A spread above the limit takes a row out of the form (-1: every row).
  const int16_t limit = static_cast<int16_t>(std::max(kNarrowDifference - farthest, -1));
  const int16_t splitLimit = static_cast<int16_t>(kSplitDifference - farthest);
  search.wideLimit = _mm256_set1_epi16(limit);
  search.narrowLimit = _mm_set1_epi16(limit);
  search.wideSplitLimit = _mm256_set1_epi16(splitLimit);
  search.narrowSplitLimit = _mm_set1_epi16(splitLimit);
  search.split = true;
  search.best = _mm256_set1_epi64x(INT64_MAX);
  const int first = std::max(-8, -y), last = std::min(7, height - 8 - y);
  for (int dy = std::max(first, -3); dy <= std::min(last, 3); ++dy) search.WideRow(dy);
  int narrow[9], count = 0;
  for (int dy = first; dy <= last; ++dy) {
    if (NarrowRow(dy)) narrow[count++] = dy;
  }
  for (int k = 0; k + 1 < count; k += 2) search.NarrowRows(narrow[k], narrow[k + 1]);
  if (count % 2 == 1) search.NarrowRowAlone(narrow[count - 1]);
  alignas(32) int64_t lanes[4];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), search.best);
  return std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
}

// Sixteen domains at a time: the extremes of their range samples lie on either side of
// their rounded mean, so each distance is an unsigned difference.
__attribute__((target("avx2"))) void ZoomSpreadRow16(const uint16_t* range, const uint16_t* mean,
                                                     ptrdiff_t screenPitch, int width, uint16_t* spread) {
  const __m256i most = _mm256_set1_epi16(32767);
  int x = 0;
  for (; x + 16 <= width - 7; x += 16) {
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(range + x)), lo = hi;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(range + 2 * i * screenPitch + x + 2 * j));
        hi = _mm256_max_epu16(hi, r);
        lo = _mm256_min_epu16(lo, r);
      }
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mean + x));
    const __m256i far = _mm256_max_epu16(_mm256_subs_epu16(hi, m), _mm256_subs_epu16(m, lo));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(spread + x), _mm256_min_epu16(far, most));
  }
  for (; x <= width - 8; ++x) {
    int32_t far = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) far = std::max(far, std::abs(range[2 * i * screenPitch + x + 2 * j] - int32_t{mean[x]}));
    spread[x] = static_cast<uint16_t>(std::min(far, 32767));
  }
}

#else

int64_t ZoomBestDomain16(const uint16_t*, ptrdiff_t, int32_t, const uint16_t*, const uint16_t*, const uint16_t*,
                         const uint16_t*, ptrdiff_t, int, int, int, int, const int32_t*, const int64_t*) {
  return INT64_MAX;
}
void ZoomSpreadRow16(const uint16_t*, const uint16_t*, ptrdiff_t, int, uint16_t*) {}

#endif

}  // namespace avx2
