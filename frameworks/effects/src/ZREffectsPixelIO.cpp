// Float transfer between images of every depth the store keeps and float views. Reads and
// writes go band by band, so the staging buffer stays small whatever the image's size,
// and the store's 32-bit row bytes never overflow.
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zreffects {

namespace {

// Staging buffers stay below this many bytes.
constexpr int64_t kBandBytes = int64_t{4} << 20;

int32_t bytesPerSample(int32_t depth) {
  switch (depth) {
    case 8:
      return 1;
    case 16:
      return 2;
    case 32:
      return 4;
    default:
      return 0;
  }
}

// Calls `band(rect)` for column and row chunks of `rect` that keep one chunk's samples
// below the staging limit.
template <class Band>
int32_t forEachBand(ZRRect rect, int64_t bytesPerPixel, Band band) {
  const int64_t maxWidth = std::max<int64_t>(1, kBandBytes / bytesPerPixel);
  for (int64_t x = 0; x < rect.width; x += maxWidth) {
    const int32_t width = static_cast<int32_t>(std::min<int64_t>(maxWidth, rect.width - x));
    const int64_t rows = std::max<int64_t>(1, kBandBytes / (width * bytesPerPixel));
    for (int64_t y = 0; y < rect.height; y += rows) {
      const int32_t height = static_cast<int32_t>(std::min<int64_t>(rows, rect.height - y));
      const int32_t result = band(ZRRect{static_cast<int32_t>(rect.x + x), static_cast<int32_t>(rect.y + y), width, height});
      if (result != kZRNoErr) return result;
    }
  }
  return kZRNoErr;
}

// Held to 0 .. 1; NaN becomes 0. Written as two selects so that the conversion loops
// compile to vector min and max.
inline float unitClamp(float v) {
  v = v > 0.0f ? v : 0.0f;
  return v < 1.0f ? v : 1.0f;
}

bool insideBounds(__ZRImage* image, ZRRect rect) {
  const ZRRect bounds = ZRImageGetBounds(image);
  return rect.x >= bounds.x && rect.y >= bounds.y &&
         static_cast<int64_t>(rect.x) + rect.width <= static_cast<int64_t>(bounds.x) + bounds.width &&
         static_cast<int64_t>(rect.y) + rect.height <= static_cast<int64_t>(bounds.y) + bounds.height;
}

int32_t checkTransfer(__ZRImage* image, const FloatView& view, int32_t* sampleBytes) {
  if (!image || !view.data || view.planes <= 0 || isEmptyRect(view.rect) ||
      view.planes > ZRImageGetNumPlanes(image) || !insideBounds(image, view.rect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  *sampleBytes = bytesPerSample(ZRImageGetDepth(image));
  if (*sampleBytes == 0) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  return kZRNoErr;
}

}  // namespace

ZRRect intersectRects(ZRRect a, ZRRect b) {
  const int64_t left = std::max<int64_t>(a.x, b.x);
  const int64_t top = std::max<int64_t>(a.y, b.y);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (right <= left || bottom <= top || isEmptyRect(a) || isEmptyRect(b)) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

void samplesToFloat(const void* samples, int32_t depth, int64_t count, float* out) {
  switch (depth) {
    case 8: {
      const uint8_t* in = static_cast<const uint8_t*>(samples);
      for (int64_t i = 0; i < count; ++i) out[i] = in[i] * (1.0f / 255.0f);
      break;
    }
    case 16: {
      const uint16_t* in = static_cast<const uint16_t*>(samples);
      for (int64_t i = 0; i < count; ++i) out[i] = in[i] * (1.0f / 65535.0f);
      break;
    }
    default:
      std::memcpy(out, samples, static_cast<size_t>(count) * sizeof(float));
      break;
  }
}

void floatToSamples(const float* values, int32_t depth, int64_t count, void* out) {
  switch (depth) {
    case 8: {
      uint8_t* o = static_cast<uint8_t*>(out);
      for (int64_t i = 0; i < count; ++i) {
        o[i] = static_cast<uint8_t>(static_cast<int32_t>(unitClamp(values[i]) * 255.0f + 0.5f));
      }
      break;
    }
    case 16: {
      uint16_t* o = static_cast<uint16_t*>(out);
      for (int64_t i = 0; i < count; ++i) {
        o[i] = static_cast<uint16_t>(static_cast<int32_t>(unitClamp(values[i]) * 65535.0f + 0.5f));
      }
      break;
    }
    default:
      std::memcpy(out, values, static_cast<size_t>(count) * sizeof(float));
      break;
  }
}

int32_t readPixels(__ZRImage* image, const FloatView& view) {
  int32_t sampleBytes = 0;
  int32_t result = checkTransfer(image, view, &sampleBytes);
  if (result != kZRNoErr) return result;
  const int32_t depth = ZRImageGetDepth(image);
  std::vector<uint8_t> staging;
  return forEachBand(view.rect, int64_t{view.planes} * sampleBytes, [&](ZRRect band) {
    const int64_t rowSamples = int64_t{band.width} * view.planes;
    staging.resize(static_cast<size_t>(rowSamples * band.height * sampleBytes));
    const int32_t read = ZRImageRead2(image, band, 0, view.planes - 1, staging.data(),
                                      static_cast<int32_t>(rowSamples * sampleBytes), 0);
    if (read != kZRNoErr) return read;
    for (int32_t row = 0; row < band.height; ++row) {
      samplesToFloat(staging.data() + row * rowSamples * sampleBytes, depth, rowSamples,
                     view.pixel(band.x, int64_t{band.y} + row));
    }
    return int32_t{kZRNoErr};
  });
}

int32_t writePixels(__ZRImage* image, const FloatView& view) {
  int32_t sampleBytes = 0;
  int32_t result = checkTransfer(image, view, &sampleBytes);
  if (result != kZRNoErr) return result;
  const int32_t depth = ZRImageGetDepth(image);
  std::vector<uint8_t> staging;
  return forEachBand(view.rect, int64_t{view.planes} * sampleBytes, [&](ZRRect band) {
    const int64_t rowSamples = int64_t{band.width} * view.planes;
    staging.resize(static_cast<size_t>(rowSamples * band.height * sampleBytes));
    for (int32_t row = 0; row < band.height; ++row) {
      floatToSamples(view.pixel(band.x, int64_t{band.y} + row), depth, rowSamples,
                     staging.data() + row * rowSamples * sampleBytes);
    }
    return ZRImageWrite2(image, band, 0, view.planes - 1, staging.data(),
                         static_cast<int32_t>(rowSamples * sampleBytes), 0);
  });
}

namespace {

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

#if defined(__SSE2__)
// The 16-bit RGB and RGBA rows, the render engine's usual images, a pixel a vector (SSE2,
// which every x86-64 processor has). Each lane computes what toFloat and fromFloat
// compute: the sample made a float exactly and multiplied by the same constant; the
// clamp as the same two selects (maxps and minps pick as they do, NaN included), the
// same multiply, add and truncation.

// Four 16-bit samples (from an 8-byte load) as floats.
inline __m128 samples16ToFloat(__m128i four) {
  return _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(four, _mm_setzero_si128())), _mm_set1_ps(1.0f / 65535.0f));
}

void expandRow16(const uint16_t* in, int32_t planes, int64_t count, float* out) {
  int64_t i = 0;
  if (planes == 4) {
    for (; i < count; ++i) {
      _mm_storeu_ps(out + i * 4, samples16ToFloat(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i * 4))));
    }
    return;
  }
  // Three planes: eight bytes from each pixel reach into the next one's red, which the
  // alpha of 1 replaces; the last pixel, whose next one may lie beyond the row, goes
  // the plain way.
  const __m128 rgb = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)), alpha = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
  for (; i + 1 < count; ++i) {
    const __m128 f = samples16ToFloat(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i * 3)));
    _mm_storeu_ps(out + i * 4, _mm_or_ps(_mm_and_ps(f, rgb), alpha));
  }
  expandRow(in + i * 3, 3, count - i, out + i * 4);
}

// Four floats as 16-bit samples, in the low eight bytes.
inline __m128i floatToSamples16(__m128 four) {
  const __m128 held = _mm_min_ps(_mm_max_ps(four, _mm_setzero_ps()), _mm_set1_ps(1.0f));
  const __m128i whole = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(held, _mm_set1_ps(65535.0f)), _mm_set1_ps(0.5f)));
  // 0 .. 65535 through the signed pack: moved down by 32768 and back.
  const __m128i bias = _mm_set1_epi32(32768);
  return _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(whole, bias), _mm_sub_epi32(whole, bias)), _mm_set1_epi16(-32768));
}

void packRow16(const float* in, int32_t planes, int64_t count, uint16_t* out) {
  int64_t i = 0;
  if (planes == 4) {
    for (; i < count; ++i) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), floatToSamples16(_mm_loadu_ps(in + i * 4)));
    return;
  }
  // Three planes: each pixel's eight bytes end on the next pixel's red, which that
  // pixel then writes; the last pixel goes the plain way.
  for (; i + 1 < count; ++i) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 3), floatToSamples16(_mm_loadu_ps(in + i * 4)));
  packRow(in + i * 4, 3, count - i, out + i * 3);
}
#endif

// One row of `count` pixels from an image's samples into RGBA floats, and back.
void expandAnyRow(const uint8_t* in, int32_t depth, int32_t planes, int64_t count, float* out) {
  if (depth == 8) expandRow(in, planes, count, out);
  if (depth == 16) {
    const uint16_t* samples = reinterpret_cast<const uint16_t*>(in);
#if defined(__SSE2__)
    if (planes >= 3) return expandRow16(samples, planes, count, out);
#endif
    expandRow(samples, planes, count, out);
  }
  if (depth == 32) expandRow(reinterpret_cast<const float*>(in), planes, count, out);
}

void packAnyRow(const float* in, int32_t depth, int32_t planes, int64_t count, uint8_t* out) {
  if (depth == 8) packRow(in, planes, count, out);
  if (depth == 16) {
    uint16_t* samples = reinterpret_cast<uint16_t*>(out);
#if defined(__SSE2__)
    if (planes >= 3) return packRow16(in, planes, count, samples);
#endif
    packRow(in, planes, count, samples);
  }
  if (depth == 32) packRow(in, planes, count, reinterpret_cast<float*>(out));
}

// A staging buffer that keeps its memory from band to band. Reading starts it zeroed, as
// a store that holds one colour answers a read without writing to it; writing fills every
// byte before the store reads it, so it starts unset.
class Staging {
 public:
  explicit Staging(bool zeroed) : mZeroed(zeroed) {}
  uint8_t* take(size_t bytes) {
    if (bytes > mCapacity) {
      mMemory.reset(mZeroed ? new uint8_t[bytes]() : new uint8_t[bytes]);
      mCapacity = bytes;
    }
    return mMemory.get();
  }

 private:
  bool mZeroed;
  std::unique_ptr<uint8_t[]> mMemory;
  size_t mCapacity = 0;
};

int32_t checkRGBA(__ZRImage* image, int32_t imagePlanes, const FloatView& view, int32_t* sampleBytes) {
  if (view.planes != 4 || imagePlanes < 1 || imagePlanes > 4) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  FloatView probe = view;
  probe.planes = imagePlanes;
  return checkTransfer(image, probe, sampleBytes);
}

}  // namespace

int32_t readPixelsRGBA(__ZRImage* image, int32_t imagePlanes, const FloatView& view) {
  int32_t sampleBytes = 0;
  int32_t result = checkRGBA(image, imagePlanes, view, &sampleBytes);
  if (result != kZRNoErr) return result;
  const int32_t depth = ZRImageGetDepth(image);
  Staging staging(true);
  return forEachBand(view.rect, int64_t{imagePlanes} * sampleBytes, [&](ZRRect band) {
    const int64_t rowBytes = int64_t{band.width} * imagePlanes * sampleBytes;
    uint8_t* samples = staging.take(static_cast<size_t>(rowBytes * band.height));
    const int32_t read = ZRImageRead2(image, band, 0, imagePlanes - 1, samples, static_cast<int32_t>(rowBytes), 0);
    if (read != kZRNoErr) return read;
    for (int32_t row = 0; row < band.height; ++row) {
      expandAnyRow(samples + row * rowBytes, depth, imagePlanes, band.width, view.pixel(band.x, int64_t{band.y} + row));
    }
    return int32_t{kZRNoErr};
  });
}

int32_t writePixelsRGBA(__ZRImage* image, int32_t imagePlanes, const FloatView& view) {
  int32_t sampleBytes = 0;
  int32_t result = checkRGBA(image, imagePlanes, view, &sampleBytes);
  if (result != kZRNoErr) return result;
  const int32_t depth = ZRImageGetDepth(image);
  Staging staging(false);
  return forEachBand(view.rect, int64_t{imagePlanes} * sampleBytes, [&](ZRRect band) {
    const int64_t rowBytes = int64_t{band.width} * imagePlanes * sampleBytes;
    uint8_t* samples = staging.take(static_cast<size_t>(rowBytes * band.height));
    for (int32_t row = 0; row < band.height; ++row) {
      packAnyRow(view.pixel(band.x, int64_t{band.y} + row), depth, imagePlanes, band.width, samples + row * rowBytes);
    }
    return ZRImageWrite2(image, band, 0, imagePlanes - 1, samples, static_cast<int32_t>(rowBytes), 0);
  });
}

}  // namespace zreffects
