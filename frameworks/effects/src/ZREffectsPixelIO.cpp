// Float transfer between images of every depth the store keeps and float views. Reads and
// writes go band by band, so the staging buffer stays small whatever the image's size,
// and the store's 32-bit row bytes never overflow.
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include "ZREffectsRGBARows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

namespace zreffects {

namespace {

// Staging buffers stay below this many bytes.
constexpr int64_t kBandBytes = int64_t{4} << 20;

// Zero marks a depth that cannot be transferred; checkTransfer turns it into an error before
// anything divides by it.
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
  // At 16 bytes per pixel a chunk is at most 262144 pixels wide, and a rectangle 1000 wide goes in
  // bands of 262 rows. The lower limit of 1 here and for the rows keeps both loops advancing.
  const int64_t maxWidth = std::max<int64_t>(1, kBandBytes / bytesPerPixel);
  for (int64_t x = 0; x < rect.width; x += maxWidth) {
    const int32_t width = static_cast<int32_t>(std::min<int64_t>(maxWidth, rect.width - x));
    const int64_t rows = std::max<int64_t>(1, kBandBytes / (width * bytesPerPixel));
    for (int64_t y = 0; y < rect.height; y += rows) {
      const int32_t height = static_cast<int32_t>(std::min<int64_t>(rows, rect.height - y));
      const int32_t result = band(ZRRect{static_cast<int32_t>(rect.x + x), static_cast<int32_t>(rect.y + y), width, height});
      // The first failure ends the walk, but bands already handled stay done, so a failed write
      // can leave the image partly changed.
      if (result != kZRNoErr) return result;
    }
  }
  return kZRNoErr;
}

// Held to 0 .. 1; NaN becomes 0. Written as two selects so that the conversion loops
// compile to vector min and max.
inline float unitClamp(float v) {
  // NaN fails the comparison and so takes the 0 branch. Testing v < 0 instead would let it
  // through.
  v = v > 0.0f ? v : 0.0f;
  return v < 1.0f ? v : 1.0f;
}

// The far edges are summed in 64 bits, so a rectangle near the 32-bit limit cannot wrap round and
// seem to fit.
bool insideBounds(__ZRImage* image, ZRRect rect) {
  const ZRRect bounds = ZRImageGetBounds(image);
  return rect.x >= bounds.x && rect.y >= bounds.y &&
         static_cast<int64_t>(rect.x) + rect.width <= static_cast<int64_t>(bounds.x) + bounds.width &&
         static_cast<int64_t>(rect.y) + rect.height <= static_cast<int64_t>(bounds.y) + bounds.height;
}

// Every transfer passes through here first. A view may have fewer planes than the image, in which
// case only the leading ones are moved, but never more, and its rectangle must lie wholly inside
// the image: nothing is clipped here.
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

// Rectangles that only touch count as apart, and every empty result is 0, 0, 0, 0. For example, x
// 0 width 10 and x 8 width 10 share x 8 width 2.
ZRRect intersectRects(ZRRect a, ZRRect b) {
  const int64_t left = std::max<int64_t>(a.x, b.x);
  const int64_t top = std::max<int64_t>(a.y, b.y);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (right <= left || bottom <= top || isEmptyRect(a) || isEmptyRect(b)) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

// Integer samples are scaled so that the full value, 255 or 65535, stands for 1. Other depths are
// copied as floats unchanged, so 32-bit values may lie outside 0 to 1.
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

// Adding 0.5 before the cut to an integer rounds to nearest: 0.5 in 8 bits gives 127.5 + 0.5 =
// 128. The clamp must come first, since converting an out-of-range float to an integer is
// undefined. Values of 32-bit images are neither clamped nor rounded.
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

// Fills the view with planes 0 to view.planes - 1 of its rectangle. Each band goes from the store
// into staging in the image's own depth and is then converted row by row. After an error the view
// may be partly filled.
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
      // Rows lie packed in staging, while the view finds its row by image coordinates and its own
      // stride, so the two layouts need not match.
      samplesToFloat(staging.data() + row * rowSamples * sampleBytes, depth, rowSamples,
                     view.pixel(band.x, int64_t{band.y} + row));
    }
    return int32_t{kZRNoErr};
  });
}

// The reverse of readPixels: a whole band is converted into staging before the store is called.
// Planes of the image beyond view.planes are not part of the write.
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

// A staging buffer that keeps its memory from band to band. Reading starts it zeroed, as
// a store that holds one colour answers a read without writing to it; writing fills every
// byte before the store reads it, so it starts unset. It starts on a cache line: the C
// library's block copy runs at little more than half speed into a destination that does
// not (measured on the processors this runs on), and the heap hands out 16-byte alignment
// only.
class Staging {
 public:
  explicit Staging(bool zeroed) : mZeroed(zeroed) {}
  uint8_t* take(size_t bytes) {
    // Memory is replaced only when a band needs more than any before it. The old contents are not
    // carried over, and a pointer from an earlier call is then no longer valid.
    if (bytes > mCapacity) {
      const size_t padded = bytes + kAlignment - 1;
      // The empty parentheses zero the new array; without them its bytes are left unset.
      mMemory.reset(mZeroed ? new uint8_t[padded]() : new uint8_t[padded]);
      mCapacity = bytes;
      const auto address = reinterpret_cast<uintptr_t>(mMemory.get());
      // Moves up to the next multiple of 64: an address 16 past one moves on by 48, and the outer
      // remainder keeps an aligned address where it is. The 63 spare bytes cover the longest move.
      mStart = mMemory.get() + (kAlignment - address % kAlignment) % kAlignment;
    }
    return mStart;
  }

 private:
  static constexpr size_t kAlignment = 64;
  bool mZeroed;
  std::unique_ptr<uint8_t[]> mMemory;
  uint8_t* mStart = nullptr;
  size_t mCapacity = 0;
};

// The view must have four planes whatever the image has. checkTransfer would refuse that for a
// grey or RGB image, so it is shown a copy of the view carrying the image's plane count.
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

// Staging holds imagePlanes samples per pixel and the view four floats; expandRowRGBA goes from
// one to the other. Bands are therefore sized by the image's samples: 8-bit grey 1000 pixels wide
// goes in bands of 4194 rows.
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
      expandRowRGBA(samples + row * rowBytes, depth, imagePlanes, band.width, view.pixel(band.x, int64_t{band.y} + row));
    }
    return int32_t{kZRNoErr};
  });
}

// The counterpart of readPixelsRGBA, with packRowRGBA going from four floats back to imagePlanes
// samples. `flags` goes to the store with every band, where writePixels passes 0.
int32_t writePixelsRGBA(__ZRImage* image, int32_t imagePlanes, const FloatView& view, ZRImageIOFlags flags) {
  int32_t sampleBytes = 0;
  int32_t result = checkRGBA(image, imagePlanes, view, &sampleBytes);
  if (result != kZRNoErr) return result;
  const int32_t depth = ZRImageGetDepth(image);
  Staging staging(false);
  return forEachBand(view.rect, int64_t{imagePlanes} * sampleBytes, [&](ZRRect band) {
    const int64_t rowBytes = int64_t{band.width} * imagePlanes * sampleBytes;
    uint8_t* samples = staging.take(static_cast<size_t>(rowBytes * band.height));
    for (int32_t row = 0; row < band.height; ++row) {
      packRowRGBA(view.pixel(band.x, int64_t{band.y} + row), depth, imagePlanes, band.width, samples + row * rowBytes);
    }
    return ZRImageWrite2(image, band, 0, imagePlanes - 1, samples, static_cast<int32_t>(rowBytes), flags);
  });
}

}  // namespace zreffects
