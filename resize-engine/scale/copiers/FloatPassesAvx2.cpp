/*
 * Resizes 8-bit samples with float weights in AVX2 registers, in two passes joined by an
 * intermediate made of column blocks eight samples wide. GatherRows turns eight source rows into
 * interleaved floats, ColumnsBlock weighs those into the blocks, and RowOfBytes weighs rows of the
 * blocks and stores bytes through StoreBytes. The wide functions do not test the processor
 * themselves, so a caller has to ask Available first. The buffers belong to the caller; the state
 * kept here is the permission flag and the remembered processor test. Other architectures get
 * stubs under the same names.
 */
#include "FloatPassesAvx2.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Where this stays undefined it counts as 0 in the #if below, which then picks the stubs.
#define SCALE_HAVE_AVX2_FORMS 1
#endif

namespace avx2 {

namespace {
// Relaxed order is enough because no other data is published through this flag.
std::atomic<bool> sAllowed{true};
}  // namespace

void Allow(bool allowed) { sAllowed.store(allowed, std::memory_order_relaxed); }

#if SCALE_HAVE_AVX2_FORMS

bool Available() {
  // The processor is asked once and its answer kept, while the flag can change at run time and so
  // is loaded afresh.
  static const bool present = __builtin_cpu_supports("avx2");
  return present && sAllowed.load(std::memory_order_relaxed);
}

// The attribute enables AVX2 for this function alone and leaves fma out, so multiply and add stay
// two rounded steps. Each register in s holds one destination column, with lane k for source row
// k, and a transpose turns eight such columns into rows of the tile. validRows may be at most 8,
// since r has eight entries.
__attribute__((target("avx2"))) void ColumnsBlock(const float* rows, const int32_t* first, const uint16_t* count,
                                                  const float* normalize, const float* weights, uint32_t stride,
                                                  uint32_t destinationWidth, float* temp, size_t blockStride,
                                                  uint32_t r0, uint32_t validRows) {
  for (uint32_t j0 = 0; j0 < destinationWidth; j0 += 8) {
    __m256 s[8];
    // A width of 20 gives blocks starting at 0, 8 and 16, the last with 4 real columns.
    const uint32_t columns = destinationWidth - j0 < 8 ? destinationWidth - j0 : 8;
    if (columns == 8) {
      // Four columns at a time: their sums are independent chains, so their common taps go
      // side by side and the chains overlap; each column still adds its taps in order.
      for (uint32_t half = 0; half < 8; half += 4) {
        const uint32_t j = j0 + half;
        const float* const w0 = weights + static_cast<size_t>(j) * stride;
        const float* const w1 = w0 + stride;
        const float* const w2 = w1 + stride;
        const float* const w3 = w2 + stride;
        const float* const a0 = rows + static_cast<size_t>(first[j]) * 8;
        const float* const a1 = rows + static_cast<size_t>(first[j + 1]) * 8;
        const float* const a2 = rows + static_cast<size_t>(first[j + 2]) * 8;
        const float* const a3 = rows + static_cast<size_t>(first[j + 3]) * 8;
        const uint32_t c0 = count[j], c1 = count[j + 1], c2 = count[j + 2], c3 = count[j + 3];
        // The shared loop may go only as far as the shortest column: counts of 4, 4, 3 and 4 give
        // 3, and the loops after it add the fourth tap where there is one.
        uint32_t common = c0 < c1 ? c0 : c1;
        common = c2 < common ? c2 : common;
        common = c3 < common ? c3 : common;
        __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(), s3 = _mm256_setzero_ps();
        uint32_t t = 0;
        for (; t < common; ++t) {
          s0 = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_loadu_ps(a0 + 8 * t), _mm256_set1_ps(w0[t])));
          s1 = _mm256_add_ps(s1, _mm256_mul_ps(_mm256_loadu_ps(a1 + 8 * t), _mm256_set1_ps(w1[t])));
          s2 = _mm256_add_ps(s2, _mm256_mul_ps(_mm256_loadu_ps(a2 + 8 * t), _mm256_set1_ps(w2[t])));
          s3 = _mm256_add_ps(s3, _mm256_mul_ps(_mm256_loadu_ps(a3 + 8 * t), _mm256_set1_ps(w3[t])));
        }
        // The leftovers follow the common taps, so each sum still runs from tap 0 upwards. Float
        // addition is not associative, and another order could change the last bits.
        for (uint32_t u = t; u < c0; ++u) s0 = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_loadu_ps(a0 + 8 * u), _mm256_set1_ps(w0[u])));
        for (uint32_t u = t; u < c1; ++u) s1 = _mm256_add_ps(s1, _mm256_mul_ps(_mm256_loadu_ps(a1 + 8 * u), _mm256_set1_ps(w1[u])));
        for (uint32_t u = t; u < c2; ++u) s2 = _mm256_add_ps(s2, _mm256_mul_ps(_mm256_loadu_ps(a2 + 8 * u), _mm256_set1_ps(w2[u])));
        for (uint32_t u = t; u < c3; ++u) s3 = _mm256_add_ps(s3, _mm256_mul_ps(_mm256_loadu_ps(a3 + 8 * u), _mm256_set1_ps(w3[u])));
        s[half] = _mm256_mul_ps(s0, _mm256_set1_ps(normalize[j]));
        s[half + 1] = _mm256_mul_ps(s1, _mm256_set1_ps(normalize[j + 1]));
        s[half + 2] = _mm256_mul_ps(s2, _mm256_set1_ps(normalize[j + 2]));
        s[half + 3] = _mm256_mul_ps(s3, _mm256_set1_ps(normalize[j + 3]));
      }
    } else {
      for (uint32_t jj = 0; jj < 8; ++jj) {
        const uint32_t j = j0 + jj;
        __m256 sum = _mm256_setzero_ps();
        // Columns past the destination's width keep a zero sum and are still stored, so temp needs
        // room for whole blocks. RowOfBytes loads eight lanes at a time and so finds defined
        // values in the padding.
        if (jj < columns) {
          const float* w = weights + static_cast<size_t>(j) * stride;
          const float* at = rows + static_cast<size_t>(first[j]) * 8;
          for (uint32_t t = 0; t < count[j]; ++t) {
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(at + 8 * t), _mm256_set1_ps(w[t])));
          }
          sum = _mm256_mul_ps(sum, _mm256_set1_ps(normalize[j]));
        }
        s[jj] = sum;
      }
    }
    // 8 x 8 transpose: row k of the result holds lane k of every column.
    const __m256 t0 = _mm256_unpacklo_ps(s[0], s[1]), t1 = _mm256_unpackhi_ps(s[0], s[1]);
    const __m256 t2 = _mm256_unpacklo_ps(s[2], s[3]), t3 = _mm256_unpackhi_ps(s[2], s[3]);
    const __m256 t4 = _mm256_unpacklo_ps(s[4], s[5]), t5 = _mm256_unpackhi_ps(s[4], s[5]);
    const __m256 t6 = _mm256_unpacklo_ps(s[6], s[7]), t7 = _mm256_unpackhi_ps(s[6], s[7]);
    // 0x44 joins the low pairs of both inputs and 0xEE the high pairs, within each 128-bit half.
    // u0 thus holds row 0 of columns 0 to 3 in its low half and row 4 in its high half.
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    // 0x20 joins the two low halves and 0x31 the two high ones, so r[0] is row 0 and r[4] is row
    // 4, each across all eight columns.
    const __m256 r[8] = {_mm256_permute2f128_ps(u0, u4, 0x20), _mm256_permute2f128_ps(u1, u5, 0x20),
                         _mm256_permute2f128_ps(u2, u6, 0x20), _mm256_permute2f128_ps(u3, u7, 0x20),
                         _mm256_permute2f128_ps(u0, u4, 0x31), _mm256_permute2f128_ps(u1, u5, 0x31),
                         _mm256_permute2f128_ps(u2, u6, 0x31), _mm256_permute2f128_ps(u3, u7, 0x31)};
    // For j0 = 16 and r0 = 8 the tile starts at temp + 2 * blockStride + 64.
    float* tile = temp + static_cast<size_t>(j0 / 8) * blockStride + static_cast<size_t>(r0) * 8;
    // A last group of fewer than eight source rows stores just those, leaving the rest of the tile
    // alone.
    for (uint32_t k = 0; k < validRows; ++k) _mm256_storeu_ps(tile + 8 * k, r[k]);
  }
}

namespace {

// Samples x to x + 7 of the eight rows into the row block.
__attribute__((target("avx2"))) inline void GatherGroup(const uint8_t* const* rows, uint32_t x, float* block) {
  // Eight bytes are read through each of the eight pointers, so all of them must be readable even
  // when fewer rows matter to the caller.
  const __m128i r0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[0] + x));
  const __m128i r1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[1] + x));
  const __m128i r2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[2] + x));
  const __m128i r3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[3] + x));
  const __m128i r4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[4] + x));
  const __m128i r5 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[5] + x));
  const __m128i r6 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[6] + x));
  const __m128i r7 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[7] + x));
  // 8 x 8 bytes transposed: t[m] holds samples x + 2m (low half) and x + 2m + 1 (high
  // half) of rows 0 to 7.
  const __m128i a0 = _mm_unpacklo_epi8(r0, r1), a1 = _mm_unpacklo_epi8(r2, r3);
  const __m128i a2 = _mm_unpacklo_epi8(r4, r5), a3 = _mm_unpacklo_epi8(r6, r7);
  const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
  const __m128i t[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2), _mm_unpacklo_epi32(b1, b3),
                        _mm_unpackhi_epi32(b1, b3)};
  float* out = block + static_cast<size_t>(x) * 8;
  // Each step writes two samples of eight rows: m = 1 puts sample x + 2 at out + 16 and sample x +
  // 3 at out + 24.
  for (int m = 0; m < 4; ++m) {
    _mm256_storeu_ps(out + 16 * m, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(t[m])));
    _mm256_storeu_ps(out + 16 * m + 8, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(t[m], 8))));
  }
}

}  // namespace

__attribute__((target("avx2"))) uint32_t GatherRows(const uint8_t* const* rows, uint32_t width, float* block) {
  // A full load would run past the end of so short a row; 0 tells the caller that nothing was
  // written.
  if (width < 8) return 0;
  uint32_t x = 0;
  // A width of 20 takes groups at 0 and 8, then one at 12 that writes samples 12 to 15 a second
  // time. Nothing is read or written beyond sample 19.
  for (; x + 8 <= width; x += 8) GatherGroup(rows, x, block);
  // The last samples: one more group ending at the row's end, which rewrites a few samples
  // with the values they already have.
  if (x < width) GatherGroup(rows, width - 8, block);
  return width;
}

namespace {

// Rounds, clamps and stores one block of eight sums into out[0..count).
__attribute__((target("avx2"))) inline void StoreBytes(__m256 sum, __m256 factor, __m256 low, __m256 high,
                                                       uint8_t* out, uint32_t count) {
  const __m256 half = _mm256_set1_ps(0.5f), minusHalf = _mm256_set1_ps(-0.5f);
  const __m256 x = _mm256_mul_ps(sum, factor);
  // low < x ? min(x, high) : low; a value that is not a number gives low.
  const __m256 below = _mm256_cmp_ps(x, high, _CMP_LT_OQ);
  // A NaN fails both comparisons: this one turns it into high, and the next replaces that with
  // low. Clamping before the integer conversion keeps NaN and huge values away from it.
  const __m256 capped = _mm256_blendv_ps(high, x, below);
  const __m256 above = _mm256_cmp_ps(low, x, _CMP_LT_OQ);
  const __m256 clamped = _mm256_blendv_ps(low, capped, above);
  // A true comparison is all ones, which is -1 as an integer, so subtracting the mask adds 1: 2.5
  // splits into 2 and 0.5 and becomes 3, while 2.4 stays 2. Testing the fraction avoids adding 0.5
  // to the value itself, where 0.49999997 would round up to 1.
  __m256i whole = _mm256_cvttps_epi32(clamped);
  const __m256 fraction = _mm256_sub_ps(clamped, _mm256_cvtepi32_ps(whole));
  whole = _mm256_sub_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(fraction, half, _CMP_GE_OQ)));
  whole = _mm256_add_epi32(whole, _mm256_castps_si256(_mm256_cmp_ps(fraction, minusHalf, _CMP_LT_OQ)));
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
  const __m128i bytes = _mm_packus_epi16(words, _mm_setzero_si128());
  // RowOfBytes passes the rest of the row as count, which may exceed 8, yet at most eight bytes
  // are stored. A shorter rest goes through a buffer so that bytes past the row's end stay
  // untouched.
  if (count >= 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
  } else {
    alignas(16) uint8_t values[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(values), bytes);
    for (uint32_t k = 0; k < count; ++k) out[k] = values[k];
  }
}

}  // namespace

// tile points at the first tap's row in the first column block; the next tap is 8 floats on and
// the next block blockStride floats on. With a count of 0 the sums stay zero and the output is
// zero clamped to the limits.
__attribute__((target("avx2"))) void RowOfBytes(const float* tile, size_t blockStride, const float* weights,
                                                uint32_t count, float normalize, uint8_t* out, uint32_t width,
                                                float minimum, float maximum) {
  const __m256 low = _mm256_set1_ps(minimum), high = _mm256_set1_ps(maximum);
  const __m256 factor = _mm256_set1_ps(normalize);
  uint32_t j0 = 0;
  // Four blocks of columns at once: each block's sum is its own chain of additions, tap by
  // tap in order, so the four chains overlap instead of each waiting on its own latency.
  for (; j0 + 32 <= width; j0 += 32, tile += 4 * blockStride) {
    const float* const a0 = tile;
    const float* const a1 = a0 + blockStride;
    const float* const a2 = a1 + blockStride;
    const float* const a3 = a2 + blockStride;
    __m256 s0 = _mm256_setzero_ps(), s1 = _mm256_setzero_ps(), s2 = _mm256_setzero_ps(), s3 = _mm256_setzero_ps();
    for (uint32_t t = 0; t < count; ++t) {
      const __m256 w = _mm256_set1_ps(weights[t]);
      s0 = _mm256_add_ps(s0, _mm256_mul_ps(w, _mm256_loadu_ps(a0 + 8 * t)));
      s1 = _mm256_add_ps(s1, _mm256_mul_ps(w, _mm256_loadu_ps(a1 + 8 * t)));
      s2 = _mm256_add_ps(s2, _mm256_mul_ps(w, _mm256_loadu_ps(a2 + 8 * t)));
      s3 = _mm256_add_ps(s3, _mm256_mul_ps(w, _mm256_loadu_ps(a3 + 8 * t)));
    }
    StoreBytes(s0, factor, low, high, out + j0, 8);
    StoreBytes(s1, factor, low, high, out + j0 + 8, 8);
    StoreBytes(s2, factor, low, high, out + j0 + 16, 8);
    StoreBytes(s3, factor, low, high, out + j0 + 24, 8);
  }
  // Takes the blocks left over from the wide loop, full or partial. For a width of 45 these start
  // at 32, storing 8 bytes, and at 40, storing 5.
  for (; j0 < width; j0 += 8, tile += blockStride) {
    __m256 sum = _mm256_setzero_ps();
    for (uint32_t t = 0; t < count; ++t) {
      sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_set1_ps(weights[t]), _mm256_loadu_ps(tile + 8 * t)));
    }
    StoreBytes(sum, factor, low, high, out + j0, width - j0);
  }
}

#else

// With Available false and GatherRows reporting 0 samples done, callers that check them stay on
// their baseline forms.
bool Available() { return false; }
void ColumnsBlock(const float*, const int32_t*, const uint16_t*, const float*, const float*, uint32_t, uint32_t,
                  float*, size_t, uint32_t, uint32_t) {}
void RowOfBytes(const float*, size_t, const float*, uint32_t, float, uint8_t*, uint32_t, float, float) {}
uint32_t GatherRows(const uint8_t* const*, uint32_t, float*) { return 0; }

#endif

}  // namespace avx2
