// Internal: eight pixels at a time through the tone curve and the colour work, in AVX2,
// for processors that have it (the callers ask laneWidth() first). Lane for lane the same
// arithmetic as the four-pixel SSE2 code in ZRCoreToneLanes.h and the one-sample code in
// ZRCoreToneOps, in the same order: the outputs keep every bit. Where fewer instructions
// reach a result (the table index, the end slopes), they compute the same float from the
// same operands. No fused multiply-add: the functions ask for AVX2 alone.
#pragma once

#if defined(__x86_64__)

#include "ZRCoreToneOps.h"

#include <immintrin.h>

#define ZR_AVX2 __attribute__((target("avx2")))
#define ZR_TONE_LANES8 1

namespace zrfilters {
namespace lanes8 {

// Eight RGBA pixels as planes. Pixel k of the eight sits in lane (k % 2) * 4 + k / 2:
// each 128-bit half is transposed on its own, and storing undoes the same order.
struct Pixels8 {
  __m256 r, g, b, a;
};

ZR_AVX2 inline void transpose(__m256& r0, __m256& r1, __m256& r2, __m256& r3) {
  const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpacklo_ps(r2, r3);
  const __m256 t2 = _mm256_unpackhi_ps(r0, r1), t3 = _mm256_unpackhi_ps(r2, r3);
  r0 = _mm256_shuffle_ps(t0, t1, 0x44);
  r1 = _mm256_shuffle_ps(t0, t1, 0xEE);
  r2 = _mm256_shuffle_ps(t2, t3, 0x44);
  r3 = _mm256_shuffle_ps(t2, t3, 0xEE);
}

ZR_AVX2 inline Pixels8 load8(const float* rgba) {
  Pixels8 q{_mm256_loadu_ps(rgba), _mm256_loadu_ps(rgba + 8), _mm256_loadu_ps(rgba + 16), _mm256_loadu_ps(rgba + 24)};
  transpose(q.r, q.g, q.b, q.a);
  return q;
}

ZR_AVX2 inline void store8(float* rgba, Pixels8 q) {
  transpose(q.r, q.g, q.b, q.a);
  _mm256_storeu_ps(rgba, q.r);
  _mm256_storeu_ps(rgba + 8, q.g);
  _mm256_storeu_ps(rgba + 16, q.b);
  _mm256_storeu_ps(rgba + 24, q.a);
}

// ToneCurve::apply of eight samples.
class Curve {
 public:
  ZR_AVX2 explicit Curve(const ToneCurve& curve)
      : mTable(curve.table()), mSlope0(_mm256_set1_ps(curve.slope0())), mSlope1(_mm256_set1_ps(curve.slope1())) {}

  ZR_AVX2 __m256 operator()(__m256 v) const {
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 c = _mm256_min_ps(_mm256_max_ps(v, zero), one);
    const __m256 position = _mm256_mul_ps(c, _mm256_set1_ps(float(ToneCurve::kSize)));
    // Only c == 1 reaches kSize: one entry back.
    const __m256i index = _mm256_min_epi32(_mm256_cvttps_epi32(position), _mm256_set1_epi32(ToneCurve::kSize - 1));
    const __m256 t = _mm256_sub_ps(position, _mm256_cvtepi32_ps(index));
    // Past an end, v - c is v - 1 (above) or v - 0, which is v (below): its sign picks the
    // slope. Inside 0 .. 1, and for NaN, v and c are not unequal, and the lane is +0.
    const __m256 past = _mm256_sub_ps(v, c);
    const __m256 beyond = _mm256_and_ps(_mm256_cmp_ps(v, c, _CMP_NEQ_OQ),
                                        _mm256_mul_ps(past, _mm256_blendv_ps(mSlope1, mSlope0, past)));

    // Entries (value, step) loaded as 64-bit pairs, one plain load each: on the processors
    // this runs on, eight loads beat the gather instructions. Samples k and k + 4 share a
    // register, in the low halves of its two 128-bit lanes, so that two unpacks and two
    // shuffles sort values and steps back into sample order.
    const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
    const uint64_t i01 = static_cast<uint64_t>(_mm_cvtsi128_si64(low)), i23 = static_cast<uint64_t>(_mm_extract_epi64(low, 1));
    const uint64_t i45 = static_cast<uint64_t>(_mm_cvtsi128_si64(high)), i67 = static_cast<uint64_t>(_mm_extract_epi64(high, 1));
    const __m256 e04 = pair(i01 & 0xFFFFFFFFu, i45 & 0xFFFFFFFFu), e15 = pair(i01 >> 32, i45 >> 32);
    const __m256 e26 = pair(i23 & 0xFFFFFFFFu, i67 & 0xFFFFFFFFu), e37 = pair(i23 >> 32, i67 >> 32);
    const __m256 e0145 = _mm256_unpacklo_ps(e04, e15);  // v0 v1 s0 s1 | v4 v5 s4 s5
    const __m256 e2367 = _mm256_unpacklo_ps(e26, e37);  // v2 v3 s2 s3 | v6 v7 s6 s7
    const __m256 values = _mm256_shuffle_ps(e0145, e2367, 0x44), steps = _mm256_shuffle_ps(e0145, e2367, 0xEE);
    return _mm256_add_ps(_mm256_add_ps(values, _mm256_mul_ps(t, steps)), beyond);
  }

 private:
  // Entries `low` and `high` (0 .. kSize - 1) in the low halves of the two 128-bit lanes.
  ZR_AVX2 __m256 pair(uint64_t low, uint64_t high) const {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(entry(low)), entry(high), 1);
  }
  ZR_AVX2 __m128 entry(uint64_t index) const {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mTable + index)));
  }

  const ToneCurve::Entry* mTable;
  __m256 mSlope0, mSlope1;
};

ZR_AVX2 inline __m256 luminosity(const Pixels8& q) {
  return _mm256_add_ps(
      _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(0.30f), q.r), _mm256_mul_ps(_mm256_set1_ps(0.59f), q.g)),
      _mm256_mul_ps(_mm256_set1_ps(0.11f), q.b));
}

// Saturation and vibrance about the luminosity.
class Color {
 public:
  ZR_AVX2 explicit Color(const ColorSettings& settings)
      : mSaturation(_mm256_set1_ps(1.0f + settings.saturation)),
        mVibrance(_mm256_set1_ps(settings.vibrance)),
        mVibranceOn(settings.vibrance != 0) {}

  ZR_AVX2 void operator()(Pixels8& q) const {
    const __m256 l = luminosity(q);
    __m256 factor = mSaturation;
    if (mVibranceOn) {
      const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
      // std::max(a, b) is b > a ? b : a, std::min(a, b) is b < a ? b : a.
      const __m256 hi = _mm256_max_ps(_mm256_max_ps(q.b, q.g), q.r);
      const __m256 lo = _mm256_min_ps(_mm256_min_ps(q.b, q.g), q.r);
      const __m256 current =
          _mm256_and_ps(_mm256_cmp_ps(hi, zero, _CMP_GT_OQ), _mm256_div_ps(_mm256_sub_ps(hi, lo), hi));
      const __m256 held = _mm256_min_ps(one, _mm256_max_ps(zero, current));
      factor = _mm256_mul_ps(factor, _mm256_add_ps(one, _mm256_mul_ps(mVibrance, _mm256_sub_ps(one, held))));
    }
    q.r = _mm256_add_ps(l, _mm256_mul_ps(_mm256_sub_ps(q.r, l), factor));
    q.g = _mm256_add_ps(l, _mm256_mul_ps(_mm256_sub_ps(q.g, l), factor));
    q.b = _mm256_add_ps(l, _mm256_mul_ps(_mm256_sub_ps(q.b, l), factor));
  }

 private:
  __m256 mSaturation, mVibrance;
  bool mVibranceOn;
};

}  // namespace lanes8
}  // namespace zrfilters

#endif
