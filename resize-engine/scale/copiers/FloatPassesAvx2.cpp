#include "FloatPassesAvx2.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCALE_HAVE_AVX2_FORMS 1
#endif

namespace avx2 {

namespace {
std::atomic<bool> sAllowed{true};
}  // namespace

void Allow(bool allowed) { sAllowed.store(allowed, std::memory_order_relaxed); }

#if SCALE_HAVE_AVX2_FORMS

bool Available() {
  static const bool present = __builtin_cpu_supports("avx2");
  return present && sAllowed.load(std::memory_order_relaxed);
}

__attribute__((target("avx2"))) void ColumnsBlock(const float* rows, const int32_t* first, const uint16_t* count,
                                                  const float* normalize, const float* weights, uint32_t stride,
                                                  uint32_t destinationWidth, float* temp, size_t blockStride,
                                                  uint32_t r0, uint32_t validRows) {
  for (uint32_t j0 = 0; j0 < destinationWidth; j0 += 8) {
    __m256 s[8];
    for (uint32_t jj = 0; jj < 8; ++jj) {
      const uint32_t j = j0 + jj;
      __m256 sum = _mm256_setzero_ps();
      if (j < destinationWidth) {
        const float* w = weights + static_cast<size_t>(j) * stride;
        const float* at = rows + static_cast<size_t>(first[j]) * 8;
        for (uint32_t t = 0; t < count[j]; ++t) {
          sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(at + 8 * t), _mm256_set1_ps(w[t])));
        }
        sum = _mm256_mul_ps(sum, _mm256_set1_ps(normalize[j]));
      }
      s[jj] = sum;
    }
    // 8 x 8 transpose: row k of the result holds lane k of every column.
    const __m256 t0 = _mm256_unpacklo_ps(s[0], s[1]), t1 = _mm256_unpackhi_ps(s[0], s[1]);
    const __m256 t2 = _mm256_unpacklo_ps(s[2], s[3]), t3 = _mm256_unpackhi_ps(s[2], s[3]);
    const __m256 t4 = _mm256_unpacklo_ps(s[4], s[5]), t5 = _mm256_unpackhi_ps(s[4], s[5]);
    const __m256 t6 = _mm256_unpacklo_ps(s[6], s[7]), t7 = _mm256_unpackhi_ps(s[6], s[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    const __m256 r[8] = {_mm256_permute2f128_ps(u0, u4, 0x20), _mm256_permute2f128_ps(u1, u5, 0x20),
                         _mm256_permute2f128_ps(u2, u6, 0x20), _mm256_permute2f128_ps(u3, u7, 0x20),
                         _mm256_permute2f128_ps(u0, u4, 0x31), _mm256_permute2f128_ps(u1, u5, 0x31),
                         _mm256_permute2f128_ps(u2, u6, 0x31), _mm256_permute2f128_ps(u3, u7, 0x31)};
    float* tile = temp + static_cast<size_t>(j0 / 8) * blockStride + static_cast<size_t>(r0) * 8;
    for (uint32_t k = 0; k < validRows; ++k) _mm256_storeu_ps(tile + 8 * k, r[k]);
  }
}

__attribute__((target("avx2"))) void RowOfBytes(const float* tile, size_t blockStride, const float* weights,
                                                uint32_t count, float normalize, uint8_t* out, uint32_t width,
                                                float minimum, float maximum) {
  const __m256 low = _mm256_set1_ps(minimum), high = _mm256_set1_ps(maximum);
  const __m256 half = _mm256_set1_ps(0.5f), minusHalf = _mm256_set1_ps(-0.5f);
  const __m256 factor = _mm256_set1_ps(normalize);
  for (uint32_t j0 = 0; j0 < width; j0 += 8, tile += blockStride) {
    __m256 sum = _mm256_setzero_ps();
    for (uint32_t t = 0; t < count; ++t) {
      sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(weights[t]), _mm256_loadu_ps(tile + 8 * t)));
    }
    const __m256 x = _mm256_mul_ps(sum, factor);
    // low < x ? min(x, high) : low; a value that is not a number gives low.
    const __m256 below = _mm256_cmp_ps(x, high, _CMP_LT_OQ);
    const __m256 capped = _mm256_blendv_ps(high, x, below);
    const __m256 above = _mm256_cmp_ps(low, x, _CMP_LT_OQ);
    const __m256 clamped = _mm256_blendv_ps(low, capped, above);
    __m256i whole = _mm256_cvttps_epi32(clamped);
    const __m256 fraction = _mm256_sub_ps(clamped, _mm256_cvtepi32_ps(whole));
    whole = _mm256_sub_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(fraction, half, _CMP_GE_OQ)));
    whole = _mm256_add_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(fraction, minusHalf, _CMP_LT_OQ)));
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
    const __m128i bytes = _mm_packus_epi16(words, _mm_setzero_si128());
    if (width - j0 >= 8) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j0), bytes);
    } else {
      alignas(16) uint8_t values[16];
      _mm_store_si128(reinterpret_cast<__m128i*>(values), bytes);
      for (uint32_t k = 0; k < width - j0; ++k) out[j0 + k] = values[k];
    }
  }
}

#else

bool Available() { return false; }
void ColumnsBlock(const float*, const int32_t*, const uint16_t*, const float*, const float*, uint32_t, uint32_t,
                  float*, size_t, uint32_t, uint32_t) {}
void RowOfBytes(const float*, size_t, const float*, uint32_t, float, uint8_t*, uint32_t, float, float) {}

#endif

}  // namespace avx2
