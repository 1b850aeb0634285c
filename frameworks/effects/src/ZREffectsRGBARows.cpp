#include "ZREffectsRGBARows.h"

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define ZR_ROWS_AVX2 1
#endif

namespace zreffects {

namespace {

// Held to 0 .. 1; NaN becomes 0. Written as two selects: the vector code's maxps and minps
// pick exactly as they do.
inline float unitClamp(float v) {
  v = v > 0.0f ? v : 0.0f;
  return v < 1.0f ? v : 1.0f;
}

// One sample of a depth as a float.
template <class T>
inline float toFloat(T v);
template <>
inline float toFloat(uint8_t v) { return v * (1.0f / 255.0f); }
template <>
inline float toFloat(uint16_t v) { return v * (1.0f / 65535.0f); }
template <>
inline float toFloat(float v) { return v; }

template <class T>
inline T fromFloat(float v);
template <>
inline uint8_t fromFloat(float v) { return static_cast<uint8_t>(static_cast<int32_t>(unitClamp(v) * 255.0f + 0.5f)); }
template <>
inline uint16_t fromFloat(float v) { return static_cast<uint16_t>(static_cast<int32_t>(unitClamp(v) * 65535.0f + 0.5f)); }
template <>
inline float fromFloat(float v) { return v; }

template <class T>
void expandRow(const T* in, int32_t planes, int64_t count, float* out) {
  for (int64_t i = 0; i < count; ++i, in += planes, out += 4) {
    const float first = toFloat(in[0]);
    out[0] = first;
    out[1] = planes >= 3 ? toFloat(in[1]) : first;
    out[2] = planes >= 3 ? toFloat(in[2]) : first;
    out[3] = planes == 4 ? toFloat(in[3]) : (planes == 2 ? toFloat(in[1]) : 1.0f);
  }
}

template <class T>
void packRow(const float* in, int32_t planes, int64_t count, T* out) {
  for (int64_t i = 0; i < count; ++i, in += 4, out += planes) {
    if (planes == 2) {
      // Grey and alpha: the alpha is the view's fourth sample.
      out[0] = fromFloat<T>(in[0]);
      out[1] = fromFloat<T>(in[3]);
      continue;
    }
    for (int32_t p = 0; p < planes; ++p) out[p] = fromFloat<T>(in[p]);
  }
}

int32_t widestLanes() {
#if defined(ZR_ROWS_AVX2)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return 8;
#endif
#if defined(__SSE2__)
  return 4;
#else
  return 1;
#endif
}

std::atomic<int32_t>& laneSetting() {
  static std::atomic<int32_t> width{widestLanes()};
  return width;
}

// The vector code: each lane computes what toFloat and fromFloat compute, the sample made
// a float exactly and multiplied by the same constant; the clamp as the same two selects
// (maxps and minps answer NaN and equal pairs as the selects do), the same multiply, add
// and truncation, and a pack that 0 .. 65535 passes unchanged. Rows of three planes are
// read and written in overlapping steps that reach into the next pixel: the last pixels
// of a row, where that could reach beyond it, go a narrower way.

#if defined(__SSE2__)
// Four 16-bit samples (from an 8-byte load) as floats.
inline __m128 samples16ToFloat(__m128i four) {
  return _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(four, _mm_setzero_si128())), _mm_set1_ps(1.0f / 65535.0f));
}

// A pixel a step from `i`; answers where it stopped.
int64_t expandRow16(const uint16_t* in, int32_t planes, int64_t i, int64_t count, float* out) {
  if (planes == 4) {
    for (; i < count; ++i) {
      _mm_storeu_ps(out + i * 4, samples16ToFloat(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i * 4))));
    }
    return i;
  }
  // Eight bytes from each pixel reach into the next one's red, which the alpha replaces.
  const __m128 rgb = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)), alpha = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
  for (; i + 1 < count; ++i) {
    const __m128 f = samples16ToFloat(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i * 3)));
    _mm_storeu_ps(out + i * 4, _mm_or_ps(_mm_and_ps(f, rgb), alpha));
  }
  return i;
}

// Four floats as 16-bit samples, in the low eight bytes.
inline __m128i floatToSamples16(__m128 four) {
  const __m128 held = _mm_min_ps(_mm_max_ps(four, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128i whole = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(held, _mm_set1_ps(65535.0f)), _mm_set1_ps(0.5f)));
  // 0 .. 65535 through the signed pack: moved down by 32768 and back.
  const __m128i bias = _mm_set1_epi32(32768);
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(whole, bias), _mm_sub_epi32(whole, bias)), _mm_set1_epi16(-32768));
}

int64_t packRow16(const float* in, int32_t planes, int64_t i, int64_t count, uint16_t* out) {
  if (planes == 4) {
    for (; i < count; ++i) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), floatToSamples16(_mm_loadu_ps(in + i * 4)));
    return i;
  }
  // Each pixel's eight bytes end on the next pixel's red, which that pixel then writes.
  for (; i + 1 < count; ++i) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 3), floatToSamples16(_mm_loadu_ps(in + i * 4)));
  return i;
}
#endif

#if defined(ZR_ROWS_AVX2)
#define ZR_AVX2 __attribute__((target("avx2")))

// Two pixels a step.
ZR_AVX2 int64_t expandRow16Wide(const uint16_t* in, int32_t planes, int64_t count, float* out) {
  const __m256 scale = _mm256_set1_ps(1.0f / 65535.0f);
  int64_t i = 0;
  if (planes == 4) {
    for (; i + 2 <= count; i += 2) {
      const __m256i whole = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 4)));
      _mm256_storeu_ps(out + i * 4, _mm256_mul_ps(_mm256_cvtepi32_ps(whole), scale));
    }
    return i;
  }
  // Sixteen bytes hold two pixels and two samples of the next; the first six samples
  // spread to r g b 0 r g b 0, and the alpha lanes take 1.
  const __m128i spread = _mm_setr_epi8(0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1);
  const __m256 one = _mm256_set1_ps(1.0f);
  for (; i + 3 <= count; i += 2) {
    const __m128i two = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 3)), spread);
    const __m256 f = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(two)), scale);
    _mm256_storeu_ps(out + i * 4, _mm256_blend_ps(f, one, 0x88));
  }
  return i;
}

ZR_AVX2 int64_t packRow16Wide(const float* in, int32_t planes, int64_t count, uint16_t* out) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256 full = _mm256_set1_ps(65535.0f), half = _mm256_set1_ps(0.5f);
  // The alphas dropped from r g b a r g b a; the last two samples are the next pixel's
  // red and green, which it writes after.
  const __m128i drop = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
  int64_t i = 0;
  const int64_t end = planes == 4 ? count - 2 : count - 3;
  for (; i <= end; i += 2) {
    const __m256 held = _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(in + i * 4), zero), one);
    const __m256i whole = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(held, full), half));
    const __m128i samples = _mm_packus_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
    if (planes == 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), samples);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 3), _mm_shuffle_epi8(samples, drop));
    }
  }
  return i;
}
#endif

}  // namespace

int32_t rowLaneWidth() { return laneSetting().load(std::memory_order_relaxed); }

void setRowLaneWidth(int32_t width) {
  const int32_t widest = widestLanes();
  laneSetting().store(width >= 8 ? widest : (width >= 4 ? (widest < 4 ? widest : 4) : 1), std::memory_order_relaxed);
}

void expandRowRGBA(const uint8_t* in, int32_t depth, int32_t planes, int64_t count, float* out) {
  if (depth == 8) expandRow(in, planes, count, out);
  if (depth == 16) {
    const uint16_t* samples = reinterpret_cast<const uint16_t*>(in);
    int64_t done = 0;
    if (planes >= 3) {
      const int32_t width = rowLaneWidth();
#if defined(ZR_ROWS_AVX2)
      if (width >= 8) done = expandRow16Wide(samples, planes, count, out);
#endif
#if defined(__SSE2__)
      if (width >= 4) done = expandRow16(samples, planes, done, count, out);
#endif
    }
    expandRow(samples + done * planes, planes, count - done, out + done * 4);
  }
  if (depth == 32) expandRow(reinterpret_cast<const float*>(in), planes, count, out);
}

void packRowRGBA(const float* in, int32_t depth, int32_t planes, int64_t count, uint8_t* out) {
  if (depth == 8) packRow(in, planes, count, out);
  if (depth == 16) {
    uint16_t* samples = reinterpret_cast<uint16_t*>(out);
    int64_t done = 0;
    if (planes >= 3) {
      const int32_t width = rowLaneWidth();
#if defined(ZR_ROWS_AVX2)
      if (width >= 8) done = packRow16Wide(in, planes, count, samples);
#endif
#if defined(__SSE2__)
      if (width >= 4) done = packRow16(in, planes, done, count, samples);
#endif
    }
    packRow(in + done * 4, planes, count - done, samples + done * planes);
  }
  if (depth == 32) packRow(in, planes, count, reinterpret_cast<float*>(out));
}

}  // namespace zreffects
