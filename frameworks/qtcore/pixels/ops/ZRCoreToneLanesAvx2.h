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
// The steps of a group, inlined into the loops that use them whatever their size: as calls,
// their vector arguments and results go through memory.
#define ZR_AVX2_INLINED __attribute__((target("avx2"), always_inline))
#define ZR_AVX2_STEP ZR_AVX2_INLINED inline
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

  ZR_AVX2_STEP __m256 operator()(__m256 v) const {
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
  ZR_AVX2_STEP __m256 pair(uint64_t low, uint64_t high) const {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(entry(low)), entry(high), 1);
  }
  ZR_AVX2_STEP __m128 entry(uint64_t index) const {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mTable + index)));
  }

  const ToneCurve::Entry* mTable;
  __m256 mSlope0, mSlope1;
};

ZR_AVX2_STEP __m256 luminosity(const Pixels8& q) {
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

  ZR_AVX2_STEP void operator()(Pixels8& q) const {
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

// Eight RGB pixels of 16-bit samples (24 samples from `samples`) through per-channel
// tables, pixel k in lane k (the lane order of load8 matters only to store8); alpha 1.
ZR_AVX2_STEP Pixels8 lookUp8(const float* red, const float* green, const float* blue, const uint16_t* s) {
  return Pixels8{_mm256_setr_ps(red[s[0]], red[s[3]], red[s[6]], red[s[9]], red[s[12]], red[s[15]], red[s[18]], red[s[21]]),
                 _mm256_setr_ps(green[s[1]], green[s[4]], green[s[7]], green[s[10]], green[s[13]], green[s[16]],
                                green[s[19]], green[s[22]]),
                 _mm256_setr_ps(blue[s[2]], blue[s[5]], blue[s[8]], blue[s[11]], blue[s[14]], blue[s[17]],
                                blue[s[20]], blue[s[23]]),
                 _mm256_set1_ps(1.0f)};
}

// One channel of eight pixels on the way to 16-bit samples as a write stores them (see
// sample16 in ZRCoreToneOps): scaled and rounded, held to 1 first. The pack that follows
// holds the rest: a value below 0 truncates to 0 or below, and a NaN (kept by minps, which
// answers its second operand then) to the integer the conversion gives for it, the most
// negative; the unsigned saturation makes them 0, as sample16 does.
ZR_AVX2_STEP __m256i whole16(__m256 v) {
  const __m256 held = _mm256_min_ps(_mm256_set1_ps(1.0f), v);
  return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(held, _mm256_set1_ps(65535.0f)), _mm256_set1_ps(0.5f)));
}

// Red, green and blue of eight pixels in lane order (as lookUp8 gives them) stored as 24
// interleaved 16-bit samples. Each 128-bit half holds four pixels and is interleaved on
// its own: the byte shuffles pick red and green from one register and blue from another.
ZR_AVX2_STEP void storeSamples16(uint16_t* out, const Pixels8& q) {
  // Per half: r0 r1 r2 r3 g0 g1 g2 g3, and b0 b1 b2 b3 twice, each held to 0 .. 65535 by
  // the unsigned saturation.
  const __m256i rg = _mm256_packus_epi32(whole16(q.r), whole16(q.g));
  const __m256i blue = whole16(q.b);
  const __m256i bb = _mm256_packus_epi32(blue, blue);
  // The first eight samples of four pixels, r0 g0 b0 r1 g1 b1 r2 g2, and the last four,
  // b2 r3 g3 b3 (-1 picks a zero byte).
  const __m256i firstRG = _mm256_setr_epi8(0, 1, 8, 9, -1, -1, 2, 3, 10, 11, -1, -1, 4, 5, 12, 13,  //
                                           0, 1, 8, 9, -1, -1, 2, 3, 10, 11, -1, -1, 4, 5, 12, 13);
  const __m256i firstB = _mm256_setr_epi8(-1, -1, -1, -1, 0, 1, -1, -1, -1, -1, 2, 3, -1, -1, -1, -1,  //
                                          -1, -1, -1, -1, 0, 1, -1, -1, -1, -1, 2, 3, -1, -1, -1, -1);
  const __m256i lastRG = _mm256_setr_epi8(-1, -1, 6, 7, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                          -1, -1, 6, 7, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i lastB = _mm256_setr_epi8(4, 5, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                         4, 5, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i first = _mm256_or_si256(_mm256_shuffle_epi8(rg, firstRG), _mm256_shuffle_epi8(bb, firstB));
  const __m256i last = _mm256_or_si256(_mm256_shuffle_epi8(rg, lastRG), _mm256_shuffle_epi8(bb, lastB));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(first));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 8), _mm256_castsi256_si128(last));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(first, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 20), _mm256_extracti128_si256(last, 1));
}

}  // namespace lanes8
}  // namespace zrfilters

#endif
