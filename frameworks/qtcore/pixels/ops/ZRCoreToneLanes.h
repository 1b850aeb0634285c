// Internal: four pixels at a time through the tone curve and the colour work of the
// develop point operation, in SSE2 (which every x86-64 processor has, so no dispatch).
// Each lane computes what the one-sample code in ZRCoreToneOps computes, bit for bit: the
// same operations on the same operands in the same order, its selects written as masks
// that pick the same operand (maxps and minps answer a NaN or an equal pair the way the
// one-sample selects do), and the curve's table position computed directly per lane.
#pragma once

#if defined(__SSE2__)

#include "ZRCoreToneOps.h"

#include <emmintrin.h>

namespace zrfilters {
namespace lanes {

// Four RGBA pixels as planes: each member holds one channel of the four pixels.
struct Pixels4 {
  __m128 r, g, b, a;
};

inline Pixels4 load4(const float* rgba) {
  Pixels4 q{_mm_loadu_ps(rgba), _mm_loadu_ps(rgba + 4), _mm_loadu_ps(rgba + 8), _mm_loadu_ps(rgba + 12)};
  _MM_TRANSPOSE4_PS(q.r, q.g, q.b, q.a);
  return q;
}

inline void store4(float* rgba, Pixels4 q) {
  _MM_TRANSPOSE4_PS(q.r, q.g, q.b, q.a);
  _mm_storeu_ps(rgba, q.r);
  _mm_storeu_ps(rgba + 4, q.g);
  _mm_storeu_ps(rgba + 8, q.b);
  _mm_storeu_ps(rgba + 12, q.a);
}

// `mask ? yes : no`, lane by lane.
inline __m128 select(__m128 mask, __m128 yes, __m128 no) {
  return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// ToneCurve::apply of four samples. Made once before a loop: its constants stay in
// registers (a loop that stores floats could otherwise be taken to change the curve's).
class Curve {
 public:
  explicit Curve(const ToneCurve& curve)
      : mTable(curve.table()), mSlope0(_mm_set1_ps(curve.slope0())), mSlope1(_mm_set1_ps(curve.slope1())) {}

  __m128 operator()(__m128 v) const {
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    // v > 0 ? v : 0, then c < 1 ? c : 1 (NaN becomes 0).
    const __m128 c = _mm_min_ps(_mm_max_ps(v, zero), one);
    const __m128 position = _mm_mul_ps(c, _mm_set1_ps(float(ToneCurve::kSize)));
    __m128i index = _mm_cvttps_epi32(position);
    // Only c == 1 reaches kSize: one entry back (the mask is -1 there).
    index = _mm_add_epi32(index, _mm_cmpeq_epi32(index, _mm_set1_epi32(ToneCurve::kSize)));
    const __m128 t = _mm_sub_ps(position, _mm_cvtepi32_ps(index));
    const __m128 above = _mm_mul_ps(_mm_sub_ps(v, one), mSlope1), below = _mm_mul_ps(v, mSlope0);
    const __m128 beyond = select(_mm_cmpgt_ps(v, one), above, _mm_and_ps(_mm_cmplt_ps(v, zero), below));

    alignas(16) int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    // Each entry is (value, step): eight bytes loaded as one (__m128i may alias).
    const __m128 e0 = entry(at[0]), e1 = entry(at[1]), e2 = entry(at[2]), e3 = entry(at[3]);
    const __m128 e01 = _mm_unpacklo_ps(e0, e1);  // v0 v1 s0 s1
    const __m128 e23 = _mm_unpacklo_ps(e2, e3);  // v2 v3 s2 s3
    const __m128 value = _mm_movelh_ps(e01, e23), step = _mm_movehl_ps(e23, e01);
    return _mm_add_ps(_mm_add_ps(value, _mm_mul_ps(t, step)), beyond);
  }

 private:
  __m128 entry(int32_t index) const {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(mTable + index)));
  }

  const ToneCurve::Entry* mTable;
  __m128 mSlope0, mSlope1;
};

// zreffects::luminosity of four pixels.
inline __m128 luminosity(const Pixels4& q) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.30f), q.r), _mm_mul_ps(_mm_set1_ps(0.59f), q.g)),
                    _mm_mul_ps(_mm_set1_ps(0.11f), q.b));
}

// Saturation and vibrance about the luminosity (the develop point operation's colour
// work), made once before a loop like Curve.
class Color {
 public:
  explicit Color(const ColorSettings& settings)
      : mSaturation(_mm_set1_ps(1.0f + settings.saturation)),
        mVibrance(_mm_set1_ps(settings.vibrance)),
        mVibranceOn(settings.vibrance != 0) {}

  void operator()(Pixels4& q) const {
    const __m128 l = luminosity(q);
    __m128 factor = mSaturation;
    if (mVibranceOn) {
      const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
      // std::max(a, b) is b > a ? b : a, std::min(a, b) is b < a ? b : a.
      const __m128 hi = _mm_max_ps(_mm_max_ps(q.b, q.g), q.r), lo = _mm_min_ps(_mm_min_ps(q.b, q.g), q.r);
      const __m128 current = _mm_and_ps(_mm_cmpgt_ps(hi, zero), _mm_div_ps(_mm_sub_ps(hi, lo), hi));
      const __m128 held = _mm_min_ps(one, _mm_max_ps(zero, current));
      factor = _mm_mul_ps(factor, _mm_add_ps(one, _mm_mul_ps(mVibrance, _mm_sub_ps(one, held))));
    }
    q.r = _mm_add_ps(l, _mm_mul_ps(_mm_sub_ps(q.r, l), factor));
    q.g = _mm_add_ps(l, _mm_mul_ps(_mm_sub_ps(q.g, l), factor));
    q.b = _mm_add_ps(l, _mm_mul_ps(_mm_sub_ps(q.b, l), factor));
  }

 private:
  __m128 mSaturation, mVibrance;
  bool mVibranceOn;
};

// Red, green and blue of four pixels as a 16-bit write stores them (see sample16 in
// ZRCoreToneOps): held to 0 .. 1 (maxps and minps pick as its selects do, NaN as 0),
// scaled and rounded, then interleaved into twelve samples.
inline void storeSamples16(uint16_t* out, const Pixels4& q) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(65535.0f), half = _mm_set1_ps(0.5f);
  alignas(16) int32_t whole[3][4];
  const __m128 planes[3] = {q.r, q.g, q.b};
  for (int c = 0; c < 3; ++c) {
    const __m128 held = _mm_min_ps(_mm_max_ps(planes[c], zero), one);
    _mm_store_si128(reinterpret_cast<__m128i*>(whole[c]), _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(held, full), half)));
  }
  for (int k = 0; k < 4; ++k) {
    for (int c = 0; c < 3; ++c) out[k * 3 + c] = static_cast<uint16_t>(whole[c][k]);
  }
}

}  // namespace lanes
}  // namespace zrfilters

#endif
