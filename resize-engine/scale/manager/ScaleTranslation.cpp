#include "ScaleTranslation.h"

#include "DirectColorTranslators.h"
#include "FloatPassesAvx2.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCALE_HAVE_AVX2_TRANSLATION 1
#endif

namespace {

// The walk of the shared pixel translators (TranslatorWalk.h) for three 8-bit components
// with the formula known at compile time: rows top to bottom in view order, pixels left to
// right, each view with its own pitch, pixel step, row order and component order.
template <void (*Op)(const uint8_t*, uint8_t*)>
inline void WalkPixels(const uint8_t* const* from, ptrdiff_t fromStep, uint8_t* const* to, ptrdiff_t toStep,
                       uint32_t first, uint32_t end) {
  for (uint32_t x = first; x < end; ++x) {
    const ptrdiff_t a = static_cast<ptrdiff_t>(x) * fromStep, b = static_cast<ptrdiff_t>(x) * toStep;
    const uint8_t in[3] = {from[0][a], from[1][a], from[2][a]};
    uint8_t out[3];
    Op(in, out);
    to[0][b] = out[0];
    to[1][b] = out[1];
    to[2][b] = out[2];
  }
}

// The pixels of one interleaved row: the three components at byte offsets 0..3 from a
// common base, steps of 3 or 4 bytes. False when the row is not laid out so.
struct Interleaved {
  const uint8_t* base = nullptr;
  int shift[3] = {};  // bit position of each component within a 32-bit little-endian word
  ptrdiff_t step = 0;
};

bool Describe(const uint8_t* const* components, ptrdiff_t step, Interleaved& row) {
  if (step != 3 && step != 4) return false;
  const uint8_t* base = components[0];
  for (int c = 1; c < 3; ++c) base = components[c] < base ? components[c] : base;
  for (int c = 0; c < 3; ++c) {
    const ptrdiff_t offset = components[c] - base;
    if (offset < 0 || offset >= step) return false;
    row.shift[c] = static_cast<int>(8 * offset);
  }
  if (row.shift[0] == row.shift[1] || row.shift[1] == row.shift[2] || row.shift[0] == row.shift[2]) return false;
  row.base = base;
  row.step = step;
  return true;
}

inline uint32_t Load32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}

#if defined(__SSE2__)
// 8-bit RGB in an interleaved row to the planes of the reversible YUV: Y = (R + 2G + B +
// 3) >> 2, U = ((G - R) >> 1) + 128, V = ((G - B) >> 1) + 128 (exactly what the colour
// layer's formula gives for every input: its clamp never bites here). Four pixels a time;
// the pixels done are returned (the last one or two are left to the caller, so that no
// 32-bit load reads past the row).
uint32_t RGBToYUVRow(const Interleaved& row, uint8_t* const* planes, uint32_t width) {
  const __m128i mask = _mm_set1_epi32(0xFF), three = _mm_set1_epi32(3), bias = _mm_set1_epi32(128);
  const __m128i shiftR = _mm_cvtsi32_si128(row.shift[0]), shiftG = _mm_cvtsi32_si128(row.shift[1]);
  const __m128i shiftB = _mm_cvtsi32_si128(row.shift[2]);
  uint32_t x = 0;
  // Eight pixels a time; the last load of a group reads up to 4 bytes from pixel x + 7.
  for (; x + 8 < width; x += 8) {
    __m128i y[2], u[2], v[2];
    for (int h = 0; h < 2; ++h) {
      const uint8_t* p = row.base + static_cast<ptrdiff_t>(x + 4 * h) * row.step;
      const __m128i words = _mm_setr_epi32(static_cast<int>(Load32(p)), static_cast<int>(Load32(p + row.step)),
                                           static_cast<int>(Load32(p + 2 * row.step)),
                                           static_cast<int>(Load32(p + 3 * row.step)));
      const __m128i r = _mm_and_si128(_mm_srl_epi32(words, shiftR), mask);
      const __m128i g = _mm_and_si128(_mm_srl_epi32(words, shiftG), mask);
      const __m128i b = _mm_and_si128(_mm_srl_epi32(words, shiftB), mask);
      y[h] = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(r, _mm_add_epi32(g, g)), _mm_add_epi32(b, three)), 2);
      u[h] = _mm_add_epi32(_mm_srai_epi32(_mm_sub_epi32(g, r), 1), bias);
      v[h] = _mm_add_epi32(_mm_srai_epi32(_mm_sub_epi32(g, b), 1), bias);
    }
    const __m128i* results[3] = {y, u, v};
    for (int c = 0; c < 3; ++c) {
      const __m128i bytes =
          _mm_packus_epi16(_mm_packs_epi32(results[c][0], results[c][1]), _mm_setzero_si128());
      _mm_storel_epi64(reinterpret_cast<__m128i*>(planes[c] + x), bytes);
    }
  }
  return x;
}

#if SCALE_HAVE_AVX2_TRANSLATION
// The shuffle controls of one row layout (step and component offsets): slot k of the first
// load's control names byte k * step + offset when it lies in the first load, of the
// second's when it lies there; 0x80 clears a byte (the high byte of every slot, and slots
// taken from the other load). Every row of a view has the same layout: they are made once.
struct WideControls {
  int step = 0;
  int shift[3] = {-1, -1, -1};
  alignas(32) int8_t first[3][32];
  alignas(32) int8_t later[3][32];

  bool Fits(const Interleaved& row) const {
    return step == row.step && shift[0] == row.shift[0] && shift[1] == row.shift[1] && shift[2] == row.shift[2];
  }
  void Make(const Interleaved& row) {
    step = static_cast<int>(row.step);
    const int second = 8 * step - 16;
    for (int c = 0; c < 3; ++c) {
      shift[c] = row.shift[c];
      for (int lane = 0; lane < 2; ++lane)
        for (int k = 0; k < 8; ++k) {
          const int at = k * step + row.shift[c] / 8;
          int8_t* a = first[c] + 16 * lane + 2 * k;
          int8_t* b = later[c] + 16 * lane + 2 * k;
          a[0] = at < 16 ? static_cast<int8_t>(at) : static_cast<int8_t>(0x80);
          b[0] = at < 16 ? static_cast<int8_t>(0x80) : static_cast<int8_t>(at - second);
          a[1] = b[1] = static_cast<int8_t>(0x80);
        }
    }
  }
};

// Sixteen 16-bit values to bytes: packing works per lane, so the eight bytes of each lane
// sit in its low half and are brought together.
__attribute__((target("avx2"))) inline __m128i PackLanes(__m256i w) {
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(w, _mm256_setzero_si256()), 0x08));
}

// The same translation sixteen pixels a time with 256-bit byte shuffles, for processors
// that have them. Each 128-bit lane takes eight pixels: the lane's 8 x step bytes are read
// as two 16-byte loads (the first and the last 16 of them), and one shuffle of each load
// puts a component's bytes into 16-bit slots. The bytes are counted from the row's first
// component, which may lie inside the pixel: the last load can reach into pixel x + 16, so
// the loop stops while that pixel exists and the caller finishes the row.
__attribute__((target("avx2"))) uint32_t RGBToYUVRowWide(const Interleaved& row, const WideControls& controls,
                                                         uint8_t* const* planes, uint32_t width) {
  const int step = static_cast<int>(row.step);
  const int second = 8 * step - 16;  // where the lane's second load starts
  __m256i fromFirst[3], fromSecond[3];
  for (int c = 0; c < 3; ++c) {
    fromFirst[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(controls.first[c]));
    fromSecond[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(controls.later[c]));
  }
  uint8_t* const y0 = planes[0];
  uint8_t* const u0 = planes[1];
  uint8_t* const v0 = planes[2];
  const __m256i three = _mm256_set1_epi16(3), bias = _mm256_set1_epi16(128);
  uint32_t x = 0;
  for (; x + 16 < width; x += 16) {
    const uint8_t* p = row.base + static_cast<ptrdiff_t>(x) * row.step;
    const uint8_t* q = p + 8 * step;  // the second lane's eight pixels
    const __m256i a = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), 1);
    const __m256i b = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + second))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + second)), 1);
    const __m256i r = _mm256_or_si256(_mm256_shuffle_epi8(a, fromFirst[0]), _mm256_shuffle_epi8(b, fromSecond[0]));
    const __m256i g = _mm256_or_si256(_mm256_shuffle_epi8(a, fromFirst[1]), _mm256_shuffle_epi8(b, fromSecond[1]));
    const __m256i bl = _mm256_or_si256(_mm256_shuffle_epi8(a, fromFirst[2]), _mm256_shuffle_epi8(b, fromSecond[2]));
    const __m256i y =
        _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(r, _mm256_add_epi16(g, g)), _mm256_add_epi16(bl, three)), 2);
    const __m256i u = _mm256_add_epi16(_mm256_srai_epi16(_mm256_sub_epi16(g, r), 1), bias);
    const __m256i v = _mm256_add_epi16(_mm256_srai_epi16(_mm256_sub_epi16(g, bl), 1), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + x), PackLanes(y));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(u0 + x), PackLanes(u));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v0 + x), PackLanes(v));
  }
  return x;
}
#endif

// The colour layer's byte clamp on the values that arise here (-255 .. 510): its table
// clamps -128 .. 383 to 0 .. 255 and wraps the rest, so -255 .. -129 give 255 and
// 384 .. 510 give 0.
inline __m128i TableByte(__m128i t) {
  const __m128i all = _mm_set1_epi16(255);
  __m128i result = t;
  result = _mm_or_si128(_mm_andnot_si128(_mm_cmpgt_epi16(t, all), result), _mm_and_si128(_mm_cmpgt_epi16(t, all), all));
  result = _mm_andnot_si128(_mm_cmpgt_epi16(t, _mm_set1_epi16(383)), result);
  result = _mm_andnot_si128(_mm_cmplt_epi16(t, _mm_setzero_si128()), result);
  const __m128i low = _mm_cmplt_epi16(t, _mm_set1_epi16(-128));
  return _mm_or_si128(_mm_andnot_si128(low, result), _mm_and_si128(low, all));
}

// The chroma expansion: 2c + ((c >> 6) & 1) - 256, held at -255.
inline __m128i ExpandChroma(__m128i c) {
  const __m128i e = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(c, c), _mm_and_si128(_mm_srli_epi16(c, 6), _mm_set1_epi16(1))),
                                  _mm_set1_epi16(256));
  return _mm_max_epi16(e, _mm_set1_epi16(-255));
}

// The planes of the reversible YUV to 8-bit RGB in an interleaved row, with the colour
// layer's inverse: u and v expanded, G = clamp((4Y + u + v) >> 2), R and B through its
// byte table from G - u and G - v. Eight pixels a time; the pixels done are returned.
uint32_t YUVToRGBRow(const uint8_t* const* planes, const Interleaved& row, uint32_t width) {
  const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
  const __m128i shiftR = _mm_cvtsi32_si128(row.shift[0]), shiftG = _mm_cvtsi32_si128(row.shift[1]);
  const __m128i shiftB = _mm_cvtsi32_si128(row.shift[2]);
  uint8_t* const base = const_cast<uint8_t*>(row.base);
  // Bytes of a 4-byte pixel that are no colour component keep their value.
  const uint32_t colour = (0xFFu << row.shift[0]) | (0xFFu << row.shift[1]) | (0xFFu << row.shift[2]);
  const __m128i keep = _mm_set1_epi32(static_cast<int>(~colour));
  uint32_t x = 0;
  // Every pixel's 4-byte store also covers the next pixel's first byte (3-byte pixels):
  // stop one pixel early so that the row's last pixel is written byte by byte.
  for (; x + 8 < width; x += 8) {
    auto load = [&](int c) {
      return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(planes[c] + x)), zero);
    };
    const __m128i y = load(0), u = ExpandChroma(load(1)), v = ExpandChroma(load(2));
    __m128i g = _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(y, 2), u), v), 2);
    g = _mm_min_epi16(_mm_max_epi16(g, zero), top);
    const __m128i r = TableByte(_mm_sub_epi16(g, u)), b = TableByte(_mm_sub_epi16(g, v));
    for (int h = 0; h < 2; ++h) {
      auto widen = [&](__m128i w) { return h == 0 ? _mm_unpacklo_epi16(w, zero) : _mm_unpackhi_epi16(w, zero); };
      const __m128i pixels = _mm_or_si128(_mm_or_si128(_mm_sll_epi32(widen(r), shiftR), _mm_sll_epi32(widen(g), shiftG)),
                                          _mm_sll_epi32(widen(b), shiftB));
      uint8_t* p = base + static_cast<ptrdiff_t>(x + 4 * h) * row.step;
      if (row.step == 4) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(old, keep), pixels));
      } else {
        uint32_t words[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(words), pixels);
        for (int k = 0; k < 4; ++k) std::memcpy(p + 3 * k, &words[k], 4);
      }
    }
  }
  return x;
}
#endif

#if SCALE_HAVE_AVX2_TRANSLATION
// The shuffle controls that interleave sixteen bytes of each of three components into the
// 48 bytes of sixteen 3-byte pixels: byte k of output block m takes byte (16m + k) / 3 of
// the component that sits at offset (16m + k) % 3 of a pixel; 0x80 clears it for the
// other two. Made once per row layout.
struct InterleaveControls {
  int shift[3] = {-1, -1, -1};
  alignas(16) int8_t control[3][3][16];  // [output block][component][byte]

  bool Fits(const Interleaved& row) const {
    return row.step == 3 && shift[0] == row.shift[0] && shift[1] == row.shift[1] && shift[2] == row.shift[2];
  }
  void Make(const Interleaved& row) {
    for (int c = 0; c < 3; ++c) shift[c] = row.shift[c];
    for (int m = 0; m < 3; ++m)
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 16; ++k) {
          const int at = 16 * m + k;
          control[m][c][k] = at % 3 == row.shift[c] / 8 ? static_cast<int8_t>(at / 3) : static_cast<int8_t>(0x80);
        }
  }
};

// YUVToRGBRow for sixteen 3-byte pixels from pixel x: the same integer steps, the pixels
// interleaved by byte shuffles into the three 16-byte blocks of their 48 bytes.
__attribute__((target("avx2"), always_inline)) inline void SixteenPixels(const uint8_t* const* planes, uint32_t x,
                                                                         const __m128i (&control)[3][3],
                                                                         __m128i (&blocks)[3]) {
  const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(255);
  const __m256i y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[0] + x)));
  // The chroma expansion, 2c + ((c >> 6) & 1) - 256 held at -255, of u and v.
  __m256i chroma[2];
  for (int k = 0; k < 2; ++k) {
    const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(planes[1 + k] + x)));
    const __m256i e = _mm256_sub_epi16(
        _mm256_add_epi16(_mm256_add_epi16(c, c), _mm256_and_si256(_mm256_srli_epi16(c, 6), _mm256_set1_epi16(1))),
        _mm256_set1_epi16(256));
    chroma[k] = _mm256_max_epi16(e, _mm256_set1_epi16(-255));
  }
  __m256i g = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_slli_epi16(y, 2), chroma[0]), chroma[1]), 2);
  g = _mm256_min_epi16(_mm256_max_epi16(g, zero), top);
  // R and B through the byte table (TableByte): above 255 gives 255, above 383 wraps to 0,
  // below 0 gives 0 and below -128 wraps to 255.
  __m128i bytes[3];
  bytes[1] = PackLanes(g);
  for (int k = 0; k < 2; ++k) {
    const __m256i t = _mm256_sub_epi16(g, chroma[k]);
    const __m256i over = _mm256_cmpgt_epi16(t, top);
    __m256i result = _mm256_or_si256(_mm256_andnot_si256(over, t), _mm256_and_si256(over, top));
    result = _mm256_andnot_si256(_mm256_cmpgt_epi16(t, _mm256_set1_epi16(383)), result);
    result = _mm256_andnot_si256(_mm256_cmpgt_epi16(zero, t), result);
    const __m256i low = _mm256_cmpgt_epi16(_mm256_set1_epi16(-128), t);
    bytes[2 * k] = PackLanes(_mm256_or_si256(_mm256_andnot_si256(low, result), _mm256_and_si256(low, top)));
  }
  for (int m = 0; m < 3; ++m) {
    const __m128i rg = _mm_or_si128(_mm_shuffle_epi8(bytes[0], control[m][0]), _mm_shuffle_epi8(bytes[1], control[m][1]));
    blocks[m] = _mm_or_si128(rg, _mm_shuffle_epi8(bytes[2], control[m][2]));
  }
}

// Rows narrower than this are made in a buffer before they are streamed.
constexpr uint32_t kStagedRowPixels = 256;

// Sixteen pixels a time with normal stores into pixels [from, to) of a row (at least
// sixteen pixels), the last block overlapping the one before where the span is not a
// multiple of sixteen.
__attribute__((target("avx2"))) inline void NormalStores(const uint8_t* const* planes, const __m128i (&control)[3][3],
                                                         uint8_t* base, uint32_t from, uint32_t to) {
  __m128i blocks[3];
  for (uint32_t x = from;; x += 16) {
    if (x + 16 > to) {
      if (x == to) break;
      x = to - 16;
    }
    SixteenPixels(planes, x, control, blocks);
    __m128i* at = reinterpret_cast<__m128i*>(base + static_cast<ptrdiff_t>(x) * 3);
    for (int m = 0; m < 3; ++m) _mm_storeu_si128(at + m, blocks[m]);
    if (x + 16 == to) break;
  }
}

// A row of 3-byte pixels from the planes, sixteen pixels a time; a row that is not a
// multiple of sixteen ends with sixteen pixels that overlap the ones before (written twice
// with the same bytes). Nothing beyond the row's pixels is touched. With `streaming` the
// whole cache lines of the row are written past the caches (a scale's output is not read
// again while the scale runs, and a normal store first fetches the line it overwrites);
// the row's first and last lines, which may hold the neighbouring partitions' pixels,
// take normal stores. Rows narrower than sixteen pixels are left to the caller: 0 or the
// width is returned.
__attribute__((target("avx2"))) uint32_t YUVToRGBRowWide(const uint8_t* const* planes, const Interleaved& row,
                                                          const InterleaveControls& controls, uint32_t width,
                                                          bool streaming) {
  if (width < 16) return 0;
  __m128i control[3][3];
  for (int m = 0; m < 3; ++m)
    for (int c = 0; c < 3; ++c) {
      control[m][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(controls.control[m][c]));
    }
  uint8_t* const base = const_cast<uint8_t*>(row.base);
  if (streaming && width < kStagedRowPixels) {
    // A row piece this short holds few whole groups of 64 pixels (streaming those alone
    // gained nothing on pieces of about 100 pixels): the row is made in a buffer with the
    // destination's alignment, and every whole line inside it is streamed.
    alignas(64) uint8_t staged[kStagedRowPixels * 3 + 64];
    const size_t offset = reinterpret_cast<uintptr_t>(base) % 64;
    uint8_t* const made = staged + offset;
    NormalStores(planes, control, made, 0, width);
    const size_t bytes = static_cast<size_t>(width) * 3;
    const size_t head = (64 - offset) % 64 < bytes ? (64 - offset) % 64 : bytes;
    const size_t lines = (bytes - head) / 64;
    std::memcpy(base, made, head);
    for (size_t i = 0; i < lines; ++i) {
      const __m128i* from = reinterpret_cast<const __m128i*>(made + head + 64 * i);
      __m128i* to = reinterpret_cast<__m128i*>(base + head + 64 * i);
      for (int k = 0; k < 4; ++k) _mm_stream_si128(to + k, _mm_load_si128(from + k));
    }
    std::memcpy(base + head + 64 * lines, made + head + 64 * lines, bytes - head - 64 * lines);
    return width;
  }
  __m128i blocks[3];
  // A line must not take both kinds of store (a streamed store to a line held in the
  // cache costs a write-back of it): streaming covers whole groups of 64 pixels (192 bytes,
  // three lines) from the first pixel that starts a line (43 is the inverse of 3 modulo
  // 64), with at least sixteen pixels of normal stores on either side or none.
  uint32_t start = static_cast<uint32_t>((64 - reinterpret_cast<uintptr_t>(base) % 64) % 64 * 43 % 64);
  if (start > 0 && start < 16) start += 64;
  uint32_t groups = streaming && width >= start ? (width - start) / 64 : 0;
  if (groups > 0 && width - (start + 64 * groups) > 0 && width - (start + 64 * groups) < 16) --groups;
  if (groups == 0) {
    NormalStores(planes, control, base, 0, width);
    return width;
  }
  const uint32_t end = start + 64 * groups;
  if (start > 0) NormalStores(planes, control, base, 0, start);
  for (uint32_t x = start; x < end; x += 16) {
    SixteenPixels(planes, x, control, blocks);
    __m128i* at = reinterpret_cast<__m128i*>(base + static_cast<ptrdiff_t>(x) * 3);
    for (int m = 0; m < 3; ++m) _mm_stream_si128(at + m, blocks[m]);
  }
  if (end < width) NormalStores(planes, control, base, end, width);
  return width;
}
#endif

// Asks for the cache lines of bytes [p, p + count) ahead of their reading.
void PrefetchLines(const uint8_t* p, size_t count) {
  const uintptr_t end = reinterpret_cast<uintptr_t>(p) + count;
  for (uintptr_t line = reinterpret_cast<uintptr_t>(p) & ~uintptr_t{63}; line < end; line += 64) {
    __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
  }
}

// The interleaved pixels of row y of a view: from its lowest component address on.
void PrefetchInterleavedRow(const ImageView& view, uint32_t y, uint32_t width) {
  const uint8_t* lowest = nullptr;
  for (unsigned short c = 0; c < 3; ++c) {
    const uint8_t* at = view.PixelAddress(c, view.Left(), static_cast<int32_t>(view.Top() + y));
    lowest = lowest == nullptr || at < lowest ? at : lowest;
  }
  PrefetchLines(lowest, static_cast<size_t>(width) * view.Increment());
}

// Row by row: the vector form where the rows are laid out for it (interleaved RGB, planar
// YUV), the walk for the rest of each row.
template <void (*Op)(const uint8_t*, uint8_t*), bool FromRGB>
void Rows(const ImageView& source, const ImageView& destination, uint32_t width, uint32_t height, bool streaming) {
#if defined(__SSE2__) && SCALE_HAVE_AVX2_TRANSLATION
  WideControls controls;
  InterleaveControls interleave;
  const bool wide = avx2::Available();
#endif
  // A partition's rows of the caller's interleaved pixels are short pieces of long rows,
  // each in another page, where the processor's own prefetching hardly starts before a
  // piece is read: the rows are asked for a few rows ahead (measured: less processor
  // time with several workers, which share the memory's bandwidth and wait on it).
  constexpr uint32_t kRowsAhead = 4;
  const bool prefetch = FromRGB && source.Increment() > 1;
  if (prefetch) {
    for (uint32_t y = 0; y < kRowsAhead && y < height; ++y) PrefetchInterleavedRow(source, y, width);
  }
  for (uint32_t y = 0; y < height; ++y) {
    if (prefetch && y + kRowsAhead < height) PrefetchInterleavedRow(source, y + kRowsAhead, width);
    const uint8_t* from[3];
    uint8_t* to[3];
    for (unsigned short c = 0; c < 3; ++c) {
      from[c] = source.PixelAddress(c, source.Left(), static_cast<int32_t>(source.Top() + y));
      to[c] = destination.PixelAddress(c, destination.Left(), static_cast<int32_t>(destination.Top() + y));
    }
    uint32_t done = 0;
#if defined(__SSE2__)
    Interleaved row;
    if (FromRGB) {
      if (destination.Increment() == 1 && Describe(from, source.Increment(), row)) {
#if SCALE_HAVE_AVX2_TRANSLATION
        if (wide) {
          if (!controls.Fits(row)) controls.Make(row);
          done = RGBToYUVRowWide(row, controls, to, width);
        }
#endif
        if (done == 0) done = RGBToYUVRow(row, to, width);
      }
    } else if (source.Increment() == 1 && Describe(to, destination.Increment(), row)) {
#if SCALE_HAVE_AVX2_TRANSLATION
      if (wide && row.step == 3) {
        if (!interleave.Fits(row)) interleave.Make(row);
        done = YUVToRGBRowWide(from, row, interleave, width, streaming);
        if (done == 0) done = YUVToRGBRow(from, row, width);
        WalkPixels<Op>(from, 1, to, 3, done, width);
        continue;
      }
#endif
      done = YUVToRGBRow(from, row, width);
    }
#endif
    WalkPixels<Op>(from, source.Increment(), to, destination.Increment(), done, width);
  }
#if defined(__SSE2__)
  // Streamed stores are weakly ordered: they must be visible before the partition is
  // reported finished to the thread that hands the output back.
  if (streaming) _mm_sfence();
#endif
}

bool ThreeBytes(const ImageView& view) {
  return view.Storage() != nullptr && view.Storage()->ComponentSizeInBytes() == 1 && view.SamplesPerPixel() == 3;
}

}  // namespace

uint32_t Translate(ColorTranslator& translator, const ImageView& source, const ImageView& destination,
                   bool streaming) {
  if (!translator.NonStatic() && ThreeBytes(source) && ThreeBytes(destination)) {
    const uint32_t width = source.Width() < destination.Width() ? source.Width() : destination.Width();
    const uint32_t height = source.Height() < destination.Height() ? source.Height() : destination.Height();
    if (translator.SourceFormat() == ColorRGB_8 && translator.DestinationFormat() == ColorYUVequal_8) {
      Rows<&direct::RGBToYUV8, true>(source, destination, width, height, false);
      return 0;
    }
    if (translator.SourceFormat() == ColorYUVequal_8 && translator.DestinationFormat() == ColorRGB_8) {
      Rows<&direct::YUV8ToRGB, false>(source, destination, width, height, streaming);
      return 0;
    }
  }
  return translator(source, destination);
}
