#include "CImagePixelTransfer.h"

#include "ZRErrors.h"
#include "ZRUtils.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline uint16_t Load16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

inline void Store16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, 2); }

// One 16-bit sample rule over a row: `convert` maps the source sample to the target's.
template <typename Convert>
void ConvertRow16(const uint8_t* from, int64_t fromPixel, uint8_t* to, int64_t toPixel, int32_t width,
                  int32_t planes, Convert convert) {
  for (int32_t pixel = 0; pixel < width; ++pixel) {
    for (int32_t plane = 0; plane < planes; ++plane) convert(from + plane * 2, to + plane * 2);
    from += fromPixel;
    to += toPixel;
  }
}

// Copies `N` bytes a pixel between two rows of their own pixel strides.
template <size_t N>
void CopyPixels(const uint8_t* from, int64_t fromPixel, uint8_t* to, int64_t toPixel, int32_t width) {
  for (int32_t pixel = 0; pixel < width; ++pixel) {
    std::memcpy(to, from, N);
    from += fromPixel;
    to += toPixel;
  }
}

// One byte of every 4-byte pixel into contiguous bytes (`from` at the pixel's byte): the
// scaler reads the planes of 8-bit RGBA images one at a time.
// Sixteen pixels a step where the pixels' memory reaches; the last pixels one by one, so
// that no load or store goes past the row's last pixel.
void ByteOfFour(const uint8_t* from, uint8_t* to, int32_t width) {
  int32_t pixel = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi32(0xff);
  // Sixteen pixels read 64 bytes from `from`, which may lie up to three bytes into its
  // pixel: the step stops while at least one pixel is left for the loop below.
  for (; pixel + 16 < width; pixel += 16) {
    const uint8_t* at = from + static_cast<ptrdiff_t>(pixel) * 4;
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), low);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), low);
    const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32)), low);
    const __m128i d = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48)), low);
    const __m128i words = _mm_packs_epi32(a, b), more = _mm_packs_epi32(c, d);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + pixel), _mm_packus_epi16(words, more));
  }
#endif
  for (; pixel < width; ++pixel) to[pixel] = from[static_cast<ptrdiff_t>(pixel) * 4];
}

}  // namespace

int32_t CImagePixelTransfer::Plan(bool read, int32_t depth, int32_t sampleBytes, int64_t colBytes,
                                  int32_t hiPlane, int32_t lo, int32_t hi, ZRImageIOFlags flags) {
  if (depth != 8 && depth != 16 && depth != 32) return kZRUnsupportedDepthErr;
  if (hi == -1) hi = hiPlane;
  // Plane offsets must stay inside a pixel, or the last pixel of a rectangle would reach
  // past the image's memory.
  if (lo < 0 || hi < lo || static_cast<int64_t>(hi + 1) * sampleBytes > colBytes) return kZRBadArgumentErr;
  mIsRead = read;
  mPlaneBytes = sampleBytes;
  mFirstPlane = lo;
  mPlaneCount = hi - lo + 1;
  mImageColBytes = colBytes;
  mRule = Rule::Copy;
  if (depth == 16) {
    // Flags 16 and 32 change the buffer's sample size, so they decide first: a buffer
    // of 1-byte samples is never written or read as 2-byte samples.
    if (read && (flags & kZRImageIORead16As8)) mRule = Rule::HighByte;
    else if (!read && (flags & kZRImageIOWrite8Into16)) mRule = Rule::Widen8;
    else if (flags & kZRImageIOExpand15To16) mRule = Rule::Expand15To16;
    else if (flags & kZRImageIOReduce16To15) mRule = Rule::Reduce16To15;
    else if (flags & (kZRImageIOSwapBytes | kZRImageIOSwapBytesAlt)) mRule = Rule::SwapBytes;
  }
  mBufferSampleBytes = (mRule == Rule::HighByte || mRule == Rule::Widen8) ? 1 : mPlaneBytes;
  mBufferPixelBytes = static_cast<int64_t>(mBufferSampleBytes) * mPlaneCount;
  mWholePixels = mRule == Rule::Copy && lo == 0 && mBufferPixelBytes == colBytes;
  return 0;
}

void CImagePixelTransfer::ApplyRow(uint8_t* image, uint8_t* buffer, int32_t width) const {
  if (mWholePixels) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(mImageColBytes);
    if (mIsRead) std::memcpy(buffer, image, count);
    else std::memcpy(image, buffer, count);
    return;
  }
  uint8_t* imagePlanes = image + static_cast<int64_t>(mFirstPlane) * mPlaneBytes;
  const uint8_t* from = mIsRead ? imagePlanes : buffer;
  uint8_t* to = mIsRead ? buffer : imagePlanes;
  const int64_t fromPixel = mIsRead ? mImageColBytes : mBufferPixelBytes;
  const int64_t toPixel = mIsRead ? mBufferPixelBytes : mImageColBytes;
  switch (mRule) {
    case Rule::Copy: {
      // The common sample sizes get a copy of fixed length, which the compiler turns into
      // plain loads and stores: a library call per pixel costs more than the copy itself.
      const size_t count = static_cast<size_t>(mPlaneCount) * mPlaneBytes;
      if (count == 1 && mIsRead && mImageColBytes == 4 && toPixel == 1) {
        ByteOfFour(from, to, width);
        break;
      }
      switch (count) {
        case 1: CopyPixels<1>(from, fromPixel, to, toPixel, width); break;
        case 2: CopyPixels<2>(from, fromPixel, to, toPixel, width); break;
        case 3: CopyPixels<3>(from, fromPixel, to, toPixel, width); break;
        case 4: CopyPixels<4>(from, fromPixel, to, toPixel, width); break;
        case 6: CopyPixels<6>(from, fromPixel, to, toPixel, width); break;
        case 8: CopyPixels<8>(from, fromPixel, to, toPixel, width); break;
        default:
          for (int32_t pixel = 0; pixel < width; ++pixel) {
            std::memcpy(to, from, count);
            from += fromPixel;
            to += toPixel;
          }
      }
      break;
    }
    case Rule::Expand15To16:
      ConvertRow16(from, fromPixel, to, toPixel, width, mPlaneCount, [](const uint8_t* in, uint8_t* out) {
        Store16(out, ZRUtilsConvertChannel8000toFFFF(Load16(in)));
      });
      break;
    case Rule::Reduce16To15:
      ConvertRow16(from, fromPixel, to, toPixel, width, mPlaneCount, [](const uint8_t* in, uint8_t* out) {
        Store16(out, ZRUtilsConvertChannelFFFFto8000(Load16(in)));
      });
      break;
    case Rule::SwapBytes:
      ConvertRow16(from, fromPixel, to, toPixel, width, mPlaneCount,
                   [](const uint8_t* in, uint8_t* out) { Store16(out, __builtin_bswap16(Load16(in))); });
      break;
    case Rule::HighByte:  // reading only: image samples of 2 bytes, buffer samples of 1
      for (int32_t pixel = 0; pixel < width; ++pixel) {
        for (int32_t plane = 0; plane < mPlaneCount; ++plane) to[plane] = static_cast<uint8_t>(Load16(from + plane * 2) >> 8);
        from += fromPixel;
        to += toPixel;
      }
      break;
    case Rule::Widen8:  // writing only: buffer samples of 1 byte, image samples of 2
      for (int32_t pixel = 0; pixel < width; ++pixel) {
        for (int32_t plane = 0; plane < mPlaneCount; ++plane) Store16(to + plane * 2, static_cast<uint16_t>(from[plane] * 257));
        from += fromPixel;
        to += toPixel;
      }
      break;
  }
}

void CImagePixelTransfer::Apply(uint8_t* image, int64_t imageRowBytes, uint8_t* buffer, int64_t bufferRowBytes,
                                int32_t width, int32_t rows) const {
  for (int32_t row = 0; row < rows; ++row) {
    ApplyRow(image, buffer, width);
    image += imageRowBytes;
    buffer += bufferRowBytes;
  }
}
