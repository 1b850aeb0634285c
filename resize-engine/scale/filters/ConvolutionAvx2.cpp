/*
 * Computes the weighted sums for a run of 8-bit output samples, in blocks of sixteen, then of
 * four, then singly. The three loops share one running index, and each adds an output's taps row
 * by row and column by column, so the result does not depend on which loop produced it. On targets
 * other than x86 the function has an empty body.
 */
#include "ConvolutionAvx2.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace avx2 {

namespace {

// Four samples `increment` bytes apart as four doubles.
__attribute__((target("avx2"))) inline __m256d Samples4(const uint8_t* at, ptrdiff_t increment) {
  __m128i bytes;
  if (increment == 1) {
    // The memcpy permits any alignment and reads exactly the four adjacent samples; the other
    // branch fetches single bytes, so that samples lying between them are skipped.
    int32_t packed;
    std::memcpy(&packed, at, sizeof packed);
    bytes = _mm_cvtsi32_si128(packed);
    bytes = _mm_cvtepu8_epi32(bytes);
  } else {
    bytes = _mm_setr_epi32(at[0], at[increment], at[2 * increment], at[3 * increment]);
  }
  return _mm256_cvtepi32_pd(bytes);
}

}  // namespace

__attribute__((target("avx2"))) void ConvolveSums(const uint8_t* const* rows, ptrdiff_t first, ptrdiff_t increment,
                                                  int64_t count, int size, const double* weights, double* sums) {
  int64_t i = 0;
  // Sixteen outputs at a time: four independent chains keep the adder busy while each
  // output still adds its taps one after the other.
  for (; i + 16 <= count; i += 16) {
    // s0 gathers outputs i to i + 3, s1 the next four, and so on, one output per lane.
    __m256d s0 = _mm256_setzero_pd(), s1 = _mm256_setzero_pd(), s2 = _mm256_setzero_pd(), s3 = _mm256_setzero_pd();
    for (int ky = 0; ky < size; ++ky) {
      // Starts at the first tap of output i and moves one column per kx. With size 3, output i +
      // 15 ends at column i + 17, counted from first.
      const uint8_t* row = rows[ky] + (first + i) * increment;
      const double* w = weights + static_cast<size_t>(ky) * size;
      for (int kx = 0; kx < size; ++kx, row += increment) {
        const __m256d weight = _mm256_set1_pd(w[kx]);
        s0 = _mm256_add_pd(s0, _mm256_mul_pd(weight, Samples4(row, increment)));
        s1 = _mm256_add_pd(s1, _mm256_mul_pd(weight, Samples4(row + 4 * increment, increment)));
        s2 = _mm256_add_pd(s2, _mm256_mul_pd(weight, Samples4(row + 8 * increment, increment)));
        s3 = _mm256_add_pd(s3, _mm256_mul_pd(weight, Samples4(row + 12 * increment, increment)));
      }
    }
    _mm256_storeu_pd(sums + i, s0);
    _mm256_storeu_pd(sums + i + 4, s1);
    _mm256_storeu_pd(sums + i + 8, s2);
    _mm256_storeu_pd(sums + i + 12, s3);
  }
  // For a count of 23, the loop above makes outputs 0 to 15, this one 16 to 19 and the last one 20
  // to 22.
  for (; i + 4 <= count; i += 4) {
    __m256d s = _mm256_setzero_pd();
    for (int ky = 0; ky < size; ++ky) {
      const uint8_t* row = rows[ky] + (first + i) * increment;
      const double* w = weights + static_cast<size_t>(ky) * size;
      for (int kx = 0; kx < size; ++kx, row += increment)
        s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(w[kx]), Samples4(row, increment)));
    }
    _mm256_storeu_pd(sums + i, s);
  }
  for (; i < count; ++i) {
    double sum = 0.0;
    for (int ky = 0; ky < size; ++ky) {
      const uint8_t* row = rows[ky] + (first + i) * increment;
      const double* w = weights + static_cast<size_t>(ky) * size;
      for (int kx = 0; kx < size; ++kx, row += increment) sum += w[kx] * static_cast<double>(*row);
    }
    sums[i] = sum;
  }
}

}  // namespace avx2

#else

namespace avx2 {

// Never called where avx2::Available answers false; kept so that the callers link.
void ConvolveSums(const uint8_t* const*, ptrdiff_t, ptrdiff_t, int64_t, int, const double*, double*) {}

}  // namespace avx2

#endif
