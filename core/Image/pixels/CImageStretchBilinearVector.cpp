/*
 * Makes single destination rows of the bilinear stretch with SSE2 or AVX2, handing pixels whose
 * wide loads or stores would leave the row to the scalar rule. The public overloads forward to
 * templates that choose a form by plane count and processor; Row returns false when it has none,
 * while HalfRow and HalfRows finish the row in every case. Pixels are made from left to right,
 * because the fourth sample stored for a 3-plane pixel is spoilt until the next pixel overwrites
 * it. On processors without these instructions Row declines and the half forms run as scalar
 * loops. The AVX2 switch is the one piece of state that changes.
 */
#include "CImageStretchBilinearVector.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Both branches define the macro, so the tests below always see a value, and the class's methods
// are defined once on either side of the split.
#define ZR_STRETCH_VECTORS 1
#else
#define ZR_STRETCH_VECTORS 0
#endif

#if ZR_STRETCH_VECTORS

namespace {

// Shared by the whole process. It merely chooses between forms and publishes no other data, so the
// relaxed load in HasAVX2 is enough.
std::atomic<bool> avx2Allowed{true};

// The processor is asked once, on the first call, and the language makes that initialisation
// thread-safe. The switch is read afresh on each call, so a change takes effect from the next row
// on.
bool HasAVX2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && avx2Allowed.load(std::memory_order_relaxed);
}

// Whether pixel i may be made with 4-sample loads and stores: its right neighbour starts
// at or before the last column whose 4 samples stay in the row, and its store does not
// reach past the row (a 3-plane pixel's fourth sample is the next pixel's first, which is
// made after it).
struct Safety {
  // With 3 planes a load of 4 samples takes one from the following column, so the limit is one
  // column lower. If last is 9, a load at column 8 covers samples 24 .. 27 and stays inside, while
  // one at column 9 would need sample 30, which does not exist.
  int32_t safeLast;
  int32_t width;
  bool fourPlanes;
  Safety(int32_t planes, int32_t last, int32_t rowWidth)
      : safeLast(planes == 4 ? last : last - 1), width(rowWidth), fourPlanes(planes == 4) {}
  // Testing x1 covers x0 too, since x0 is never greater. With 3 planes the row's last pixel is
  // always refused, because its fourth sample would be stored past the end of the row.
  bool Ok(const int32_t* x1, int32_t i) const { return x1[i] <= safeLast && (fourPlanes || i < width - 1); }
};

// ---- 4 samples as 32-bit lanes --------------------------------------------------------------

inline __m128i Load4(const uint8_t* at) {
  // Copying through an integer reads exactly 4 bytes from any alignment. The two unpacks with zero
  // then widen the bytes to 16 and to 32 bits without sign, so 255 stays 255.
  int32_t word;
  std::memcpy(&word, at, 4);
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
}
// Reads 8 bytes, exactly 4 samples, and widens them with zero so that values above 32767 do not
// turn negative.
inline __m128i Load4(const uint16_t* at) {
  return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), _mm_setzero_si128());
}

// Stores 4 lanes holding 0 .. max as samples.
inline void Store4(uint8_t* to, __m128i v) {
  // The first pack saturates as signed 16-bit and the second as unsigned 8-bit. Neither changes a
  // value of 0 .. 255, so the caller's clamp is what decides the result.
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
  const int32_t word = _mm_cvtsi128_si32(bytes);
  std::memcpy(to, &word, 4);
}
inline void Store4(uint16_t* to, __m128i v) {
  // 0 .. 65535 through the signed pack: shifted down by 32768 and back.
  const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(v, _mm_set1_epi32(32768)), _mm_setzero_si128());
  // Flipping the top bit adds the 32768 back. A lane of 40000 is packed as 7232 and becomes 40000
  // again; without the shift the signed pack would have cut it to 32767.
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_xor_si128(packed, _mm_set1_epi16(-32768)));
}

// ---- SSE2: one pixel per vector ----------------------------------------------------------------

struct Weights {
  // Each member repeats one weight over the four lanes. gy and fy are set once per row, gx and fx
  // are replaced for each pixel.
  __m128 gy, fy, gx, fx;
};

// Integer samples in single precision: the clamped, truncated and shifted lanes.
template <typename Sample>
inline __m128i IntegerPixel(const Sample* a0, const Sample* b0, const Sample* a1, const Sample* b1, const Weights& w,
                            __m128 high) {
  // The pairs are added as integers before they are converted, and the largest sum, 131070 for
  // 16-bit samples, is exact in single precision. Rounding therefore starts only with the
  // products.
  const __m128i p00 = Load4(a0), p01 = Load4(b0), p10 = Load4(a1), p11 = Load4(b1);
  // The four products are added in the scalar rule's order. Single precision addition is not
  // associative, so regrouping them could change the last bit and with it a truncated sample.
  __m128 sum = _mm_mul_ps(w.gy, _mm_cvtepi32_ps(_mm_add_epi32(p00, p01)));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.fy, _mm_cvtepi32_ps(_mm_add_epi32(p10, p11))));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.gx, _mm_cvtepi32_ps(_mm_add_epi32(p00, p10))));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.fx, _mm_cvtepi32_ps(_mm_add_epi32(p01, p11))));
  sum = _mm_add_ps(sum, _mm_set1_ps(0.5f));
  // Clamps before the shift where the scalar rule clamps after it, with the same result. For 8
  // bits the ceiling is 4 * 255 + 3 = 1023: a sum of 1100 becomes 1023 and then 255, where the
  // scalar rule gets 275 and then 255. A negative sum, which extrapolating weights can give,
  // becomes 0 both ways.
  sum = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), high);
  return _mm_srai_epi32(_mm_cvttps_epi32(sum), 2);
}

// No rounding term and no clamp, as in the scalar float branch. With 3 planes the fourth lane is
// worked out from neighbouring samples and its result is overwritten by the next pixel.
inline __m128 FloatPixel(const float* a0, const float* b0, const float* a1, const float* b1, const Weights& w) {
  const __m128 p00 = _mm_loadu_ps(a0), p01 = _mm_loadu_ps(b0), p10 = _mm_loadu_ps(a1), p11 = _mm_loadu_ps(b1);
  __m128 sum = _mm_mul_ps(w.gy, _mm_add_ps(p00, p01));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.fy, _mm_add_ps(p10, p11)));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.gx, _mm_add_ps(p00, p10)));
  sum = _mm_add_ps(sum, _mm_mul_ps(w.fx, _mm_add_ps(p01, p11)));
  return _mm_mul_ps(sum, _mm_set1_ps(0.25f));
}

// For float samples this gives 65535, which has no effect: the float branch of the scalar rule
// ignores the maximum and the vector code does not use `high` there.
template <typename Sample>
constexpr int32_t MaxOf() {
  return sizeof(Sample) == 1 ? 255 : 65535;
}

// Makes the row one pixel at a time, with the scalar rule standing in wherever Safety refuses.
// Both paths write pixel i from the same columns and weights, so they can alternate freely within
// a row as long as i increases.
template <typename Sample>
void RowSSE2(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
             const CImageStretchBilinearColumns<float>& columns, float fy) {
  constexpr bool kInteger = std::is_integral_v<Sample>;
  using Scalar = CImageStretchBilinearScalar<Sample, float, kInteger>;
  const float gy = 1.0f - fy;
  const Safety safety(planes, columns.last, columns.width);
  const __m128 high = _mm_set1_ps(static_cast<float>(4 * MaxOf<Sample>() + 3));
  Weights w{_mm_set1_ps(gy), _mm_set1_ps(fy), _mm_setzero_ps(), _mm_setzero_ps()};
  for (int32_t i = 0; i < columns.width; ++i) {
    // Refused pixels are typically those at the right edge, but in a 3-plane piece a clamped run
    // of columns can refuse several in a row, so the test is made for each pixel and not once for
    // the tail.
    if (!safety.Ok(columns.x1, i)) {
      Scalar::Pixel(row0, row1, out, planes, columns, i, fy, gy, MaxOf<Sample>());
      continue;
    }
    const int64_t a = columns.First(i, planes);
    const int64_t b = columns.Second(i, planes);
    w.gx = _mm_set1_ps(columns.gx[i]);
    w.fx = _mm_set1_ps(columns.fx[i]);
    Sample* to = out + static_cast<int64_t>(i) * planes;
    if constexpr (kInteger)
      Store4(to, IntegerPixel(row0 + a, row0 + b, row1 + a, row1 + b, w, high));
    else
      _mm_storeu_ps(to, FloatPixel(row0 + a, row0 + b, row1 + a, row1 + b, w));
  }
}

// Reads only the positions in the columns, never the weights, so it accepts float and double
// columns alike. The caller must already know that every weight of the row is 0.5.
template <typename Sample, typename Columns>
void HalfRowSSE2(const Sample* row0, const Sample* row1, Sample* out, int32_t planes, const Columns& columns) {
  using Scalar = CImageStretchBilinearScalar<Sample, float, true>;
  const Safety safety(planes, columns.last, columns.width);
  for (int32_t i = 0; i < columns.width; ++i) {
    if (!safety.Ok(columns.x1, i)) {
      Scalar::HalfPixel(row0, row1, out, planes, columns, i);
      continue;
    }
    const int64_t a = columns.First(i, planes);
    const int64_t b = columns.Second(i, planes);
    const __m128i sum =
        _mm_add_epi32(_mm_add_epi32(Load4(row0 + a), Load4(row0 + b)), _mm_add_epi32(Load4(row1 + a), Load4(row1 + b)));
    // No clamp is needed: four samples of at most 65535 sum to 262140, and a quarter of that is
    // 65535 again. The shift truncates, so 1 + 2 + 2 + 2 = 7 gives 1.
    Store4(out + static_cast<int64_t>(i) * planes, _mm_srli_epi32(sum, 2));
  }
}

// ---- AVX2: two pixels per vector ---------------------------------------------------------------

__attribute__((target("avx2"))) inline __m256i Load4x2(const uint8_t* first, const uint8_t* second) {
  // Joins two separate 4-byte reads and widens them in one step; the pixel at `first` ends up in
  // the low 128 bits and the one at `second` in the high 128 bits, the order the stores rely on.
  int32_t one, two;
  std::memcpy(&one, first, 4);
  std::memcpy(&two, second, 4);
  return _mm256_cvtepu8_epi32(_mm_unpacklo_epi32(_mm_cvtsi32_si128(one), _mm_cvtsi32_si128(two)));
}
// The same layout for 16-bit samples: 8 bytes from each address, `first` in the low half.
__attribute__((target("avx2"))) inline __m256i Load4x2(const uint16_t* first, const uint16_t* second) {
  return _mm256_cvtepu16_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second))));
}

// Repeats one pixel's weight over the low four lanes and the next pixel's over the high four,
// matching the halves Load4x2 fills. The intrinsic takes the high half first.
__attribute__((target("avx2"))) inline __m256 Pair(float low, float high) {
  return _mm256_set_m128(_mm_set1_ps(high), _mm_set1_ps(low));
}

// Works as RowSSE2 does but on pixels i and i + 1 together, which need not be neighbours in the
// source: each has its own offsets and weights, and only the row weights are shared.
template <typename Sample>
__attribute__((target("avx2"))) void RowAVX2(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                                             const CImageStretchBilinearColumns<float>& columns, float fy) {
  constexpr bool kInteger = std::is_integral_v<Sample>;
  using Scalar = CImageStretchBilinearScalar<Sample, float, kInteger>;
  const float gy = 1.0f - fy;
  const Safety safety(planes, columns.last, columns.width);
  const __m256 gyv = _mm256_set1_ps(gy), fyv = _mm256_set1_ps(fy);
  const __m256 half = _mm256_set1_ps(0.5f), quarter = _mm256_set1_ps(0.25f), zero = _mm256_setzero_ps();
  const __m256 high = _mm256_set1_ps(static_cast<float>(4 * MaxOf<Sample>() + 3));
  const int32_t width = columns.width;
  for (int32_t i = 0; i < width;) {
    const int32_t j = i + 1;
    // If either pixel of the pair is refused, just pixel i is made here and the pairing starts
    // again at i + 1. A 3-plane row of 4 pixels makes 0 and 1 together, then 2 and 3 singly,
    // because pixel 3 may not store a fourth sample.
    if (j >= width || !safety.Ok(columns.x1, i) || !safety.Ok(columns.x1, j)) {
      Scalar::Pixel(row0, row1, out, planes, columns, i, fy, gy, MaxOf<Sample>());
      ++i;
      continue;
    }
    const int64_t ai = columns.First(i, planes), bi = columns.Second(i, planes);
    const int64_t aj = columns.First(j, planes), bj = columns.Second(j, planes);
    const __m256 gx = Pair(columns.gx[i], columns.gx[j]);
    const __m256 fx = Pair(columns.fx[i], columns.fx[j]);
    Sample* to = out + static_cast<int64_t>(i) * planes;
    Sample* next = out + static_cast<int64_t>(j) * planes;
    if constexpr (kInteger) {
      // Each of the four vectors holds the same corner for both pixels, so one set of additions
      // and products serves the two at once.
      const __m256i p00 = Load4x2(row0 + ai, row0 + aj), p01 = Load4x2(row0 + bi, row0 + bj);
      const __m256i p10 = Load4x2(row1 + ai, row1 + aj), p11 = Load4x2(row1 + bi, row1 + bj);
      __m256 sum = _mm256_mul_ps(gyv, _mm256_cvtepi32_ps(_mm256_add_epi32(p00, p01)));
      sum = _mm256_add_ps(sum, _mm256_mul_ps(fyv, _mm256_cvtepi32_ps(_mm256_add_epi32(p10, p11))));
      sum = _mm256_add_ps(sum, _mm256_mul_ps(gx, _mm256_cvtepi32_ps(_mm256_add_epi32(p00, p10))));
      sum = _mm256_add_ps(sum, _mm256_mul_ps(fx, _mm256_cvtepi32_ps(_mm256_add_epi32(p01, p11))));
      sum = _mm256_add_ps(sum, half);
      // The limits are applied before the conversion so that the shifted lanes already lie in the
      // range Store4 requires.
      sum = _mm256_min_ps(_mm256_max_ps(sum, zero), high);
      const __m256i v = _mm256_srai_epi32(_mm256_cvttps_epi32(sum), 2);
      Store4(to, _mm256_castsi256_si128(v));  // a 3-plane pixel's fourth sample is made next
      Store4(next, _mm256_extracti128_si256(v, 1));
    } else {
      // Pixel j is named first because the intrinsic takes the high half first; the halves must
      // match those of Pair or the two pixels would swap weights.
      const __m256 p00 = _mm256_set_m128(_mm_loadu_ps(row0 + aj), _mm_loadu_ps(row0 + ai));
      const __m256 p01 = _mm256_set_m128(_mm_loadu_ps(row0 + bj), _mm_loadu_ps(row0 + bi));
      const __m256 p10 = _mm256_set_m128(_mm_loadu_ps(row1 + aj), _mm_loadu_ps(row1 + ai));
      const __m256 p11 = _mm256_set_m128(_mm_loadu_ps(row1 + bj), _mm_loadu_ps(row1 + bi));
      __m256 sum = _mm256_mul_ps(gyv, _mm256_add_ps(p00, p01));
      sum = _mm256_add_ps(sum, _mm256_mul_ps(fyv, _mm256_add_ps(p10, p11)));
      sum = _mm256_add_ps(sum, _mm256_mul_ps(gx, _mm256_add_ps(p00, p10)));
      sum = _mm256_add_ps(sum, _mm256_mul_ps(fx, _mm256_add_ps(p01, p11)));
      sum = _mm256_mul_ps(sum, quarter);
      // The low half must be stored first: with 3 planes its fourth sample falls on the first
      // sample of `next`, which the second store then sets correctly.
      _mm_storeu_ps(to, _mm256_castps256_ps128(sum));
      _mm_storeu_ps(next, _mm256_extractf128_ps(sum, 1));
    }
    i += 2;
  }
}

// The half form over evenly spaced pairs of neighbouring source pixels (the columns'
// evenPairs), which every power-of-two reduction has across the row but at its clamped
// right edge: one load per source row brings a pixel's two source pixels, byte shuffles
// spread them over 32-bit lanes, and the pointers step by the spacing. A 3-plane pixel's
// load reaches into the next source pixel, and its store into the next destination
// pixel (made after it), as the 4-sample forms' do; the run stops where that would pass
// the row.
template <typename Sample>
struct HalfPairMasks;
// In a byte shuffle a negative index writes a zero byte, so these masks pick a sample and widen it
// to 32 bits in one step. The second pixel starts planes * 2 bytes into the load, at byte 8 for 4
// planes and at byte 6 for 3. The 3-plane masks leave the fourth lane zero, and that zero is
// stored and then overwritten by the following pixel.
template <>
struct HalfPairMasks<uint16_t> {
  // The first and the second source pixel of the loaded 16 bytes, 32 bits a sample.
  static constexpr int8_t kFirst4[16] = {0, 1, -1, -1, 2, 3, -1, -1, 4, 5, -1, -1, 6, 7, -1, -1};
  static constexpr int8_t kSecond4[16] = {8, 9, -1, -1, 10, 11, -1, -1, 12, 13, -1, -1, 14, 15, -1, -1};
  static constexpr int8_t kFirst3[16] = {0, 1, -1, -1, 2, 3, -1, -1, 4, 5, -1, -1, -1, -1, -1, -1};
  static constexpr int8_t kSecond3[16] = {6, 7, -1, -1, 8, 9, -1, -1, 10, 11, -1, -1, -1, -1, -1, -1};
};
// Here the second pixel starts at byte 4 for 4 planes and at byte 3 for 3, one byte to a sample.
template <>
struct HalfPairMasks<uint8_t> {
  // The same of the loaded 8 bytes.
  static constexpr int8_t kFirst4[16] = {0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1};
  static constexpr int8_t kSecond4[16] = {4, -1, -1, -1, 5, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1};
  static constexpr int8_t kFirst3[16] = {0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1};
  static constexpr int8_t kSecond3[16] = {3, -1, -1, -1, 4, -1, -1, -1, 5, -1, -1, -1, -1, -1, -1, -1};
};

// The source pixels at `first` (pixel i's pair) and `second` (pixel j's) in the two
// 128-bit halves.
__attribute__((target("avx2"))) inline __m256i LoadPairs(const uint16_t* first, const uint16_t* second) {
  // Each 16-byte load holds 8 samples: both source pixels of a 4-plane pair exactly, or those of a
  // 3-plane pair and two samples more. HalfRun ends the run early enough for those two to lie
  // inside the row.
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(second)), 1);
}
// Loads 8 bytes for each pair, again 8 samples, so one bound in HalfRun serves both sample sizes.
__attribute__((target("avx2"))) inline __m256i LoadPairs(const uint8_t* first, const uint8_t* second) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first))),
                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)), 1);
}

// The 256-bit byte shuffle works within each 128-bit half and cannot fetch across them, so the
// mask has to be present in both.
__attribute__((target("avx2"))) inline __m256i BothHalves(const int8_t (&bytes)[16]) {
  const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(half), half, 1);
}

// Makes pixels 0 .. count - 1 (count even) of an even-pairs run whose first pixel's
// source pixels start at from0 and from1, `step` samples apart from pixel to pixel.
template <typename Sample>
__attribute__((target("avx2"))) void HalfPairsAVX2(const Sample* from0, const Sample* from1, Sample* out,
                                                   int32_t planes, int64_t step, int32_t count) {
  using Masks = HalfPairMasks<Sample>;
  // The masks depend on the plane count alone and are built once; anything other than 4 is taken
  // as 3, so callers must have ruled out other counts.
  const __m256i first = BothHalves(planes == 4 ? Masks::kFirst4 : Masks::kFirst3);
  const __m256i second = BothHalves(planes == 4 ? Masks::kSecond4 : Masks::kSecond3);
  // Each turn makes two pixels, so an odd count would write one pixel too many. `step` counts
  // samples, not columns: for 4 planes and a spacing of 2 columns it is 8, and the source pointers
  // move on by 16.
  for (int32_t i = 0; i < count; i += 2, from0 += 2 * step, from1 += 2 * step, out += 2 * planes) {
    const __m256i top = LoadPairs(from0, from0 + step), bottom = LoadPairs(from1, from1 + step);
    const __m256i sum =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_shuffle_epi8(top, first), _mm256_shuffle_epi8(top, second)),
                         _mm256_add_epi32(_mm256_shuffle_epi8(bottom, first), _mm256_shuffle_epi8(bottom, second)));
    // The logical shift is enough because the sums of unsigned samples are never negative.
    const __m256i v = _mm256_srli_epi32(sum, 2);
    Store4(out, _mm256_castsi256_si128(v));
    Store4(out + planes, _mm256_extracti128_si256(v, 1));
  }
}

// The same pixels made in two passes over pieces of up to kTwoPassPixels: the upper
// source row's pair sums into `sums`, then the lower row's added and the pixels stored.
// Integer sums are exact in any order, so the pixels are those of HalfPairsAVX2 bit for
// bit. Where the run is as short as a tile's row, each source row is then read from its
// start to its end in one go instead of both rows side by side: within a tile the rows
// lie one after the other, so the whole tile is read straight through, and the
// processor's prefetching no longer has to pick up a fresh stream at every row.
constexpr int32_t kTwoPassPixels = 512;

// Keeps the upper row's sums on the stack between the passes, up to 256 vectors of 32 bytes, or 8
// KB. Each vector holds unshifted 32-bit sums for two pixels; shifting before the second pass
// would drop low bits that the lower row's samples could still carry over.
template <typename Sample>
__attribute__((target("avx2"))) void HalfPairsTwoPassAVX2(const Sample* from0, const Sample* from1, Sample* out,
                                                          int32_t planes, int64_t step, int32_t count) {
  using Masks = HalfPairMasks<Sample>;
  const __m256i first = BothHalves(planes == 4 ? Masks::kFirst4 : Masks::kFirst3);
  const __m256i second = BothHalves(planes == 4 ? Masks::kSecond4 : Masks::kSecond3);
  __m256i sums[kTwoPassPixels / 2];
  // A count of 1000 would be split into 512 and 488 pixels, 256 and 244 pairs. The pointers run on
  // from piece to piece, so nothing has to be recomputed between them.
  for (int32_t done = 0; done < count; done += kTwoPassPixels) {
    const int32_t pairs = std::min(kTwoPassPixels, count - done) / 2;
    for (int32_t k = 0; k < pairs; ++k, from0 += 2 * step) {
      const __m256i top = LoadPairs(from0, from0 + step);
      sums[k] = _mm256_add_epi32(_mm256_shuffle_epi8(top, first), _mm256_shuffle_epi8(top, second));
    }
    // `out` moves only in this pass, as the first stores nothing. `from1` walks the same distance
    // `from0` did, so sums[k] and this load belong to the same two destination pixels.
    for (int32_t k = 0; k < pairs; ++k, from1 += 2 * step, out += 2 * planes) {
      const __m256i bottom = LoadPairs(from1, from1 + step);
      const __m256i sum = _mm256_add_epi32(
          sums[k], _mm256_add_epi32(_mm256_shuffle_epi8(bottom, first), _mm256_shuffle_epi8(bottom, second)));
      const __m256i v = _mm256_srli_epi32(sum, 2);
      Store4(out, _mm256_castsi256_si128(v));
      Store4(out + planes, _mm256_extracti128_si256(v, 1));
    }
  }
}

// The two-pass form of two rows at once, rows a and b, each pass reading both rows'
// sources side by side: two streams straight through two parts of the source keep more
// reads in flight than one.
template <typename Sample>
__attribute__((target("avx2"))) void HalfPairsTwoPassTwoRowsAVX2(const Sample* a0, const Sample* a1, Sample* aOut,
                                                                 const Sample* b0, const Sample* b1, Sample* bOut,
                                                                 int32_t planes, int64_t step, int32_t count) {
  using Masks = HalfPairMasks<Sample>;
  const __m256i first = BothHalves(planes == 4 ? Masks::kFirst4 : Masks::kFirst3);
  const __m256i second = BothHalves(planes == 4 ? Masks::kSecond4 : Masks::kSecond3);
  // One array of sums per row, 16 KB of stack together; the two rows share masks, step and count
  // because their columns are the same.
  __m256i sumsA[kTwoPassPixels / 2];
  __m256i sumsB[kTwoPassPixels / 2];
  for (int32_t done = 0; done < count; done += kTwoPassPixels) {
    const int32_t pairs = std::min(kTwoPassPixels, count - done) / 2;
    for (int32_t k = 0; k < pairs; ++k, a0 += 2 * step, b0 += 2 * step) {
      const __m256i topA = LoadPairs(a0, a0 + step), topB = LoadPairs(b0, b0 + step);
      sumsA[k] = _mm256_add_epi32(_mm256_shuffle_epi8(topA, first), _mm256_shuffle_epi8(topA, second));
      sumsB[k] = _mm256_add_epi32(_mm256_shuffle_epi8(topB, first), _mm256_shuffle_epi8(topB, second));
    }
    // The rows are independent and share nothing but the loop, so the result equals two calls of
    // the one-row form.
    for (int32_t k = 0; k < pairs; ++k, a1 += 2 * step, b1 += 2 * step, aOut += 2 * planes, bOut += 2 * planes) {
      const __m256i bottomA = LoadPairs(a1, a1 + step), bottomB = LoadPairs(b1, b1 + step);
      const __m256i va = _mm256_srli_epi32(
          _mm256_add_epi32(sumsA[k], _mm256_add_epi32(_mm256_shuffle_epi8(bottomA, first),
                                                      _mm256_shuffle_epi8(bottomA, second))),
          2);
      const __m256i vb = _mm256_srli_epi32(
          _mm256_add_epi32(sumsB[k], _mm256_add_epi32(_mm256_shuffle_epi8(bottomB, first),
                                                      _mm256_shuffle_epi8(bottomB, second))),
          2);
      // Within each row the low half goes first, so that the overlapping fourth sample of a
      // 3-plane pixel is corrected by the store after it.
      Store4(aOut, _mm256_castsi256_si128(va));
      Store4(aOut + planes, _mm256_extracti128_si256(va, 1));
      Store4(bOut, _mm256_castsi256_si128(vb));
      Store4(bOut + planes, _mm256_extracti128_si256(vb, 1));
    }
  }
}

// The pixels of a half row the even run makes (an even count, 0 when there is none):
// as far as its loads stay in the rows and its stores in the row.
template <typename Columns>
int32_t HalfRun(int32_t planes, const Columns& columns) {
  // The bounds come from the same Safety as in the pixel by pixel forms, but are worked out once
  // for the run so that its loop needs no tests.
  const Safety safety(planes, columns.last, columns.width);
  // evenPairs can be larger than the width, because a piece ends at i1 while the count was taken
  // over the whole row. With 3 planes the last pixel is left out, as its store would pass the end
  // of the row.
  int32_t run = std::min(columns.evenPairs, planes == 4 ? columns.width : columns.width - 1);
  // Besides being too short to be worth a vector, a run below 2 has no second entry from which to
  // take the spacing.
  if (run < 2) return 0;
  const int32_t spacing = columns.x0[1] - columns.x0[0];
  const int32_t room = safety.safeLast - columns.x1[0];
  // Counts the pixels whose x1 stays at or below safeLast. For 16 columns reduced to 8 with 3
  // planes, safeLast is 14, x1[0] is 1 and the spacing 2, so room is 13 and 13 / 2 + 1 = 7 pixels
  // fit, the last with x1 = 13. A spacing of 0, when enlarging repeats a column, gives no run and
  // avoids the division.
  run = room < 0 || spacing <= 0 ? 0 : std::min<int64_t>(run, room / spacing + 1);
  // Clears the lowest bit because the run is made in pairs; the 7 of the example become 6, and the
  // tail makes the other two pixels.
  return run & ~1;
}

// Pixels i .. of a half row after its even run.
template <typename Sample, typename Columns>
__attribute__((target("avx2"))) void HalfTailAVX2(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                                                  const Columns& columns, int32_t i) {
  using Scalar = CImageStretchBilinearScalar<Sample, float, true>;
  // Must run after the even run, since its first pixel overwrites the spoilt fourth sample of the
  // run's last 3-plane pixel. With i = 0 it makes the entire row, which is what happens when there
  // is no even run.
  const Safety safety(planes, columns.last, columns.width);
  const int32_t width = columns.width;
  while (i < width) {
    const int32_t j = i + 1;
    // As in RowAVX2, a refused pair costs one scalar pixel and the next pair starts one pixel
    // later.
    if (j >= width || !safety.Ok(columns.x1, i) || !safety.Ok(columns.x1, j)) {
      Scalar::HalfPixel(row0, row1, out, planes, columns, i);
      ++i;
      continue;
    }
    const int64_t ai = columns.First(i, planes), bi = columns.Second(i, planes);
    const int64_t aj = columns.First(j, planes), bj = columns.Second(j, planes);
    const __m256i sum =
        _mm256_add_epi32(_mm256_add_epi32(Load4x2(row0 + ai, row0 + aj), Load4x2(row0 + bi, row0 + bj)),
                         _mm256_add_epi32(Load4x2(row1 + ai, row1 + aj), Load4x2(row1 + bi, row1 + bj)));
    const __m256i v = _mm256_srli_epi32(sum, 2);
    Store4(out + static_cast<int64_t>(i) * planes, _mm256_castsi256_si128(v));
    Store4(out + static_cast<int64_t>(j) * planes, _mm256_extracti128_si256(v, 1));
    i += 2;
  }
}

// Splits the row into an even run, read by stepping pointers, and a tail that looks up each
// pixel's columns. The two meet at `run`, so every pixel is made once.
template <typename Sample, typename Columns>
__attribute__((target("avx2"))) void HalfRowAVX2(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                                                 const Columns& columns) {
  const int32_t run = HalfRun(planes, columns);
  if (run > 0) {
    // Offset of the first pixel's left column in the view's rows. The distance to the next pixel
    // is multiplied by planes because the pointers move in samples.
    const int64_t at = columns.First(0, planes);
    const int64_t step = static_cast<int64_t>(columns.x0[1] - columns.x0[0]) * planes;
    // A run that fits one piece of the sum array takes the two-pass form; a longer one is read
    // with both source rows side by side.
    if (run <= kTwoPassPixels)
      HalfPairsTwoPassAVX2(row0 + at, row1 + at, out, planes, step, run);
    else
      HalfPairsAVX2(row0 + at, row1 + at, out, planes, step, run);
  }
  HalfTailAVX2(row0, row1, out, planes, columns, run);
}

// Two half rows of the same columns.
template <typename Sample, typename Columns>
__attribute__((target("avx2"))) void HalfRowsAVX2(const Sample* a0, const Sample* a1, Sample* aOut, const Sample* b0,
                                                  const Sample* b1, Sample* bOut, int32_t planes,
                                                  const Columns& columns) {
  // One call answers for both rows, because the run depends on planes and columns and not on the
  // samples.
  const int32_t run = HalfRun(planes, columns);
  // Without an even run, or with one longer than a single piece of sums, pairing the rows is given
  // up and each is made by itself, with the same pixels as a result.
  if (run == 0 || run > kTwoPassPixels) {
    HalfRowAVX2(a0, a1, aOut, planes, columns);
    HalfRowAVX2(b0, b1, bOut, planes, columns);
    return;
  }
  const int64_t at = columns.First(0, planes);
  const int64_t step = static_cast<int64_t>(columns.x0[1] - columns.x0[0]) * planes;
  HalfPairsTwoPassTwoRowsAVX2(a0 + at, a1 + at, aOut, b0 + at, b1 + at, bOut, planes, step, run);
  HalfTailAVX2(a0, a1, aOut, planes, columns, run);
  HalfTailAVX2(b0, b1, bOut, planes, columns, run);
}

// 8-bit, 3 planes, double precision: one pixel per vector of four doubles.
__attribute__((target("avx2"))) void RowAVX2Double(const uint8_t* row0, const uint8_t* row1, uint8_t* out,
                                                   int32_t planes, const CImageStretchBilinearColumns<double>& columns,
                                                   double fy) {
  using Scalar = CImageStretchBilinearScalar<uint8_t, double, true>;
  // Computed in double like the weights themselves; a pixel's four samples fill one vector, so
  // this makes one pixel per turn where the single precision form makes two.
  const double gy = 1.0 - fy;
  const Safety safety(planes, columns.last, columns.width);
  const __m256d gyv = _mm256_set1_pd(gy), fyv = _mm256_set1_pd(fy);
  const __m256d half = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd(), high = _mm256_set1_pd(4 * 255 + 3);
  for (int32_t i = 0; i < columns.width; ++i) {
    if (!safety.Ok(columns.x1, i)) {
      Scalar::Pixel(row0, row1, out, planes, columns, i, fy, gy, 255);
      continue;
    }
    const int64_t a = columns.First(i, planes);
    const int64_t b = columns.Second(i, planes);
    const __m256d gx = _mm256_set1_pd(columns.gx[i]), fx = _mm256_set1_pd(columns.fx[i]);
    // The samples are loaded and added as 32-bit integers and widened to double only for the
    // products, so the pair sums are exact here as well.
    const __m128i p00 = Load4(row0 + a), p01 = Load4(row0 + b), p10 = Load4(row1 + a), p11 = Load4(row1 + b);
    __m256d sum = _mm256_mul_pd(gyv, _mm256_cvtepi32_pd(_mm_add_epi32(p00, p01)));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(fyv, _mm256_cvtepi32_pd(_mm_add_epi32(p10, p11))));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(gx, _mm256_cvtepi32_pd(_mm_add_epi32(p00, p10))));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(fx, _mm256_cvtepi32_pd(_mm_add_epi32(p01, p11))));
    sum = _mm256_add_pd(sum, half);
    // The ceiling is 1023, as in the single precision form for 8 bits. The conversion below
    // truncates, which for sums that cannot be negative by now equals rounding down.
    sum = _mm256_min_pd(_mm256_max_pd(sum, zero), high);
    Store4(out + static_cast<int64_t>(i) * planes, _mm_srai_epi32(_mm256_cvttpd_epi32(sum), 2));
  }
}

// Chooses the form for rows with single precision weights. It decides before anything is written,
// so a false return leaves `out` untouched for the scalar row.
template <typename Sample>
bool VectorRow(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
               const CImageStretchBilinearColumns<float>& columns, float fy) {
  // Accepts 4 planes of any sample type, and 3 planes for 16-bit and float samples. 8-bit rows of
  // 3 planes are refused here and have their own double precision form.
  if (planes != 4 && (planes != 3 || sizeof(Sample) == 1)) return false;
  if (HasAVX2())
    RowAVX2(row0, row1, out, planes, columns, fy);
  else
    RowSSE2(row0, row1, out, planes, columns, fy);
  return true;
}

// Unlike VectorRow this always completes the row, so the caller needs no fallback. A 1-plane or
// 2-plane row goes to the scalar half rule, since the 4-sample loads and stores are arranged for 3
// and 4 planes.
template <typename Sample, typename Real>
void VectorHalfRow(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                   const CImageStretchBilinearColumns<Real>& columns) {
  if (planes != 3 && planes != 4) {
    for (int32_t i = 0; i < columns.width; ++i)
      CImageStretchBilinearScalar<Sample, float, true>::HalfPixel(row0, row1, out, planes, columns, i);
  } else if (HasAVX2()) {
    HalfRowAVX2(row0, row1, out, planes, columns);
  } else {
    HalfRowSSE2(row0, row1, out, planes, columns);
  }
}

// Pairing two rows exists only in AVX2. Otherwise the rows are made one after the other, and
// VectorHalfRow picks the form for each.
template <typename Sample, typename Real>
void VectorHalfRows(const Sample* a0, const Sample* a1, Sample* aOut, const Sample* b0, const Sample* b1, Sample* bOut,
                    int32_t planes, const CImageStretchBilinearColumns<Real>& columns) {
  if ((planes == 3 || planes == 4) && HasAVX2()) {
    HalfRowsAVX2(a0, a1, aOut, b0, b1, bOut, planes, columns);
  } else {
    VectorHalfRow(a0, a1, aOut, planes, columns);
    VectorHalfRow(b0, b1, bOut, planes, columns);
  }
}

}  // namespace

// Affects the whole process, and rows already being made keep the form they started with. Allowing
// AVX2 on a processor without it changes nothing, as HasAVX2 tests both.
void CImageStretchBilinearVector::SetAVX2Allowed(bool allowed) { avx2Allowed.store(allowed); }

bool CImageStretchBilinearVector::Row(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                                      const CImageStretchBilinearColumns<float>& columns, float fy) {
  return VectorRow(row0, row1, out, planes, columns, fy);
}

bool CImageStretchBilinearVector::Row(const uint16_t* row0, const uint16_t* row1, uint16_t* out, int32_t planes,
                                      const CImageStretchBilinearColumns<float>& columns, float fy) {
  return VectorRow(row0, row1, out, planes, columns, fy);
}

bool CImageStretchBilinearVector::Row(const float* row0, const float* row1, float* out, int32_t planes,
                                      const CImageStretchBilinearColumns<float>& columns, float fy) {
  return VectorRow(row0, row1, out, planes, columns, fy);
}

// There is no SSE2 form in double precision, so without AVX2, or with a plane count other than 3,
// the caller's scalar rule makes the row.
bool CImageStretchBilinearVector::Row(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                                      const CImageStretchBilinearColumns<double>& columns, double fy) {
  if (planes != 3 || !HasAVX2()) return false;
  RowAVX2Double(row0, row1, out, planes, columns, fy);
  return true;
}

void CImageStretchBilinearVector::HalfRow(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                                          const CImageStretchBilinearColumns<float>& columns) {
  VectorHalfRow(row0, row1, out, planes, columns);
}

void CImageStretchBilinearVector::HalfRow(const uint16_t* row0, const uint16_t* row1, uint16_t* out, int32_t planes,
                                          const CImageStretchBilinearColumns<float>& columns) {
  VectorHalfRow(row0, row1, out, planes, columns);
}

// Double columns give the same pixels as float ones here, because the half form uses the positions
// and never the weights.
void CImageStretchBilinearVector::HalfRow(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                                          const CImageStretchBilinearColumns<double>& columns) {
  VectorHalfRow(row0, row1, out, planes, columns);
}

// Rows a and b must be different destination rows that share the columns; the stores of the two
// are interleaved.
void CImageStretchBilinearVector::HalfRows(const uint8_t* a0, const uint8_t* a1, uint8_t* aOut, const uint8_t* b0,
                                           const uint8_t* b1, uint8_t* bOut, int32_t planes,
                                           const CImageStretchBilinearColumns<float>& columns) {
  VectorHalfRows(a0, a1, aOut, b0, b1, bOut, planes, columns);
}

void CImageStretchBilinearVector::HalfRows(const uint16_t* a0, const uint16_t* a1, uint16_t* aOut, const uint16_t* b0,
                                           const uint16_t* b1, uint16_t* bOut, int32_t planes,
                                           const CImageStretchBilinearColumns<float>& columns) {
  VectorHalfRows(a0, a1, aOut, b0, b1, bOut, planes, columns);
}

void CImageStretchBilinearVector::HalfRows(const uint8_t* a0, const uint8_t* a1, uint8_t* aOut, const uint8_t* b0,
                                           const uint8_t* b1, uint8_t* bOut, int32_t planes,
                                           const CImageStretchBilinearColumns<double>& columns) {
  VectorHalfRows(a0, a1, aOut, b0, b1, bOut, planes, columns);
}

#else  // no vector forms on this processor family: the scalar forms serve every layout

// There is no choice of form to make here, so the setting is ignored.
void CImageStretchBilinearVector::SetAVX2Allowed(bool) {}

// Declining every row makes the row maker fall back to the scalar rule, which needs no knowledge
// of the processor.
bool CImageStretchBilinearVector::Row(const uint8_t*, const uint8_t*, uint8_t*, int32_t,
                                      const CImageStretchBilinearColumns<float>&, float) {
  return false;
}
bool CImageStretchBilinearVector::Row(const uint16_t*, const uint16_t*, uint16_t*, int32_t,
                                      const CImageStretchBilinearColumns<float>&, float) {
  return false;
}
bool CImageStretchBilinearVector::Row(const float*, const float*, float*, int32_t,
                                      const CImageStretchBilinearColumns<float>&, float) {
  return false;
}
bool CImageStretchBilinearVector::Row(const uint8_t*, const uint8_t*, uint8_t*, int32_t,
                                      const CImageStretchBilinearColumns<double>&, double) {
  return false;
}
namespace {

// Stands in for the vector half rows for any plane count. It still skips the weights and the
// floating point work, and gives the same integers as the vector forms because the sum and shift
// are exact.
template <typename Sample, typename Real>
void ScalarHalfRow(const Sample* row0, const Sample* row1, Sample* out, int32_t planes,
                   const CImageStretchBilinearColumns<Real>& columns) {
  for (int32_t i = 0; i < columns.width; ++i)
    CImageStretchBilinearScalar<Sample, float, true>::HalfPixel(row0, row1, out, planes, columns, i);
}

}  // namespace

void CImageStretchBilinearVector::HalfRow(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                                          const CImageStretchBilinearColumns<float>& columns) {
  ScalarHalfRow(row0, row1, out, planes, columns);
}
void CImageStretchBilinearVector::HalfRow(const uint16_t* row0, const uint16_t* row1, uint16_t* out, int32_t planes,
                                          const CImageStretchBilinearColumns<float>& columns) {
  ScalarHalfRow(row0, row1, out, planes, columns);
}
void CImageStretchBilinearVector::HalfRow(const uint8_t* row0, const uint8_t* row1, uint8_t* out, int32_t planes,
                                          const CImageStretchBilinearColumns<double>& columns) {
  ScalarHalfRow(row0, row1, out, planes, columns);
}
// The rows are made in turn, since reading two at once is merely a matter of speed; the caller may
// use HalfRows without knowing which build it is in.
void CImageStretchBilinearVector::HalfRows(const uint8_t* a0, const uint8_t* a1, uint8_t* aOut, const uint8_t* b0,
                                           const uint8_t* b1, uint8_t* bOut, int32_t planes,
                                           const CImageStretchBilinearColumns<float>& columns) {
  ScalarHalfRow(a0, a1, aOut, planes, columns);
  ScalarHalfRow(b0, b1, bOut, planes, columns);
}
void CImageStretchBilinearVector::HalfRows(const uint16_t* a0, const uint16_t* a1, uint16_t* aOut, const uint16_t* b0,
                                           const uint16_t* b1, uint16_t* bOut, int32_t planes,
                                           const CImageStretchBilinearColumns<float>& columns) {
  ScalarHalfRow(a0, a1, aOut, planes, columns);
  ScalarHalfRow(b0, b1, bOut, planes, columns);
}
void CImageStretchBilinearVector::HalfRows(const uint8_t* a0, const uint8_t* a1, uint8_t* aOut, const uint8_t* b0,
                                           const uint8_t* b1, uint8_t* bOut, int32_t planes,
                                           const CImageStretchBilinearColumns<double>& columns) {
  ScalarHalfRow(a0, a1, aOut, planes, columns);
  ScalarHalfRow(b0, b1, bOut, planes, columns);
}

#endif
