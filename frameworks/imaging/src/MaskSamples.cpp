/*
 * Changes the samples of mask images through a caller's function, a strip of rows at a time, so
 * memory use doesn't grow with the image's height. Both walks first derive a MaskFormat from the
 * image's depth, then cut the rectangle to the image, and reuse one StripBuffer per image for all
 * strips. Samples reach the function as doubles on the depth's own scale, not as unit values; the
 * conversion functions here translate between the two. An error ends the walk at once, and strips
 * written before it stay changed.
 */
#include "MaskSamples.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace zrimaging {

namespace {

// Samples per strip: enough rows to amortise the store's calls, few enough to stay small.
constexpr int64_t kStripSamples = 1 << 20;

// A rect 4000 wide with one plane gets 1048576 / 4000 = 262 rows; one wider than a whole strip
// still gets 1. The height must be at least 1, or the clamp's bounds would cross, so callers
// return early on empty rectangles.
int32_t RowsPerStrip(const ZRRect& rect, int32_t planes) {
  const int64_t rowSamples = std::max<int64_t>(1, static_cast<int64_t>(rect.width) * planes);
  return static_cast<int32_t>(std::clamp<int64_t>(kStripSamples / rowSamples, 1, rect.height));
}

int32_t FormatOf(__ZRImage* image, MaskFormat& format) {
  if (!MaskFormatForDepth(ZRImageGetDepth(image), format)) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  return kZRNoErr;
}

}  // namespace

// For an unsupported depth the format is left untouched, so it may be used only after a true
// result.
bool MaskFormatForDepth(int32_t depth, MaskFormat& format) {
  switch (depth) {
    case 8:
      format = MaskFormat{8, 255.0, 128.0, true};
      return true;
    case 16:
      // 128 * 257 = 32896, just as full is 255 * 257 = 65535.
      format = MaskFormat{16, 65535.0, 128.0 * 257.0, true};
      return true;
    case 32:
      // Unknown as the float a float image stores, so that it compares equal when read.
      format = MaskFormat{32, 1.0, static_cast<double>(128.0f / 255.0f), false};
      return true;
    default:
      return false;
  }
}

double SampleToUnit(const MaskFormat& format, double sample) {
  const double unit = sample / format.full;
  return unit > 0.0 ? (unit < 1.0 ? unit : 1.0) : 0.0;  // NaN reads as 0
}

// The comparison also turns NaN into 0. At 8 bits a unit of 0.5 becomes 127.5 and is rounded up to
// 128; float depth keeps the value unrounded.
double UnitToSample(const MaskFormat& format, double unit) {
  const double held = unit > 0.0 ? (unit < 1.0 ? unit : 1.0) : 0.0;
  const double sample = held * format.full;
  return format.integral ? std::floor(sample + 0.5) : sample;
}

// At 8 bits a sample of 192 gives (192 - 128) / 127, about 0.504. Everything from 0 to 128 gives
// 0, so outside and unknown can't be told apart afterwards. The negated test sends NaN to 0 as
// well.
double TrimaskToUnit(const MaskFormat& format, double sample) {
  if (!(sample > format.unknown)) return 0.0;
  const double unit = (sample - format.unknown) / (format.full - format.unknown);
  return unit < 1.0 ? unit : 1.0;
}

double UnitToTrimask(const MaskFormat& format, double unit) {
  if (!(unit > 0.0)) return 0.0;
  if (unit >= 1.0) return format.full;
  double sample = format.unknown + unit * (format.full - format.unknown);
  // Rounded to what the depth stores, but never down onto unknown: a value that shows
  // anything stays set.
  if (format.integral) {
    // At 8 bits a unit of 0.001 gives 128.127, which would round to 128 and read back as unknown;
    // the lower limit makes it 129.
    sample = std::max(std::floor(sample + 0.5), format.unknown + 1.0);
  } else {
    // Narrowed to float first, because that is what gets stored: a double just above unknown could
    // otherwise collapse onto it. The lower limit is the next float above unknown.
    sample = std::max(static_cast<double>(static_cast<float>(sample)),
                      static_cast<double>(std::nextafter(static_cast<float>(format.unknown), 2.0f)));
  }
  return std::min(sample, format.full);
}

// Changes only the type, not the scale: an 8-bit 200 becomes 200.0. A double holds every value of
// the three depths exactly.
void LoadSamples(const MaskFormat& format, const void* bytes, size_t count, double* out) {
  const auto* in = static_cast<const uint8_t*>(bytes);
  if (format.depth == 8) {
    for (size_t i = 0; i < count; ++i) out[i] = in[i];
  } else if (format.depth == 16) {
    for (size_t i = 0; i < count; ++i) {
      uint16_t v;
      std::memcpy(&v, in + 2 * i, 2);
      out[i] = v;
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      float v;
      std::memcpy(&v, in + 4 * i, 4);
      out[i] = v;
    }
  }
}

// Integral depths are truncated here, not rounded: 127.9 is stored as 127. Values must arrive
// whole, as UnitToSample and UnitToTrimask deliver them. Float samples are held to 0 .. 1 too.
void StoreSamples(const MaskFormat& format, const double* values, size_t count, void* bytes) {
  auto* out = static_cast<uint8_t*>(bytes);
  for (size_t i = 0; i < count; ++i) {
    // NaN (a float mask may hold one) is stored as 0 like any value below the range.
    const double v = values[i] > 0.0 ? std::min(values[i], format.full) : 0.0;
    if (format.depth == 8) {
      out[i] = static_cast<uint8_t>(v);
    } else if (format.depth == 16) {
      const auto s = static_cast<uint16_t>(v);
      std::memcpy(out + 2 * i, &s, 2);
    } else {
      const auto s = static_cast<float>(v);
      std::memcpy(out + 4 * i, &s, 4);
    }
  }
}

namespace {

// One image's strip: its bytes as the store reads them and as doubles.
class StripBuffer {
 public:
  // Sized once for the tallest strip; a rect passed to Read must not hold more samples than rows *
  // width * planes.
  StripBuffer(__ZRImage* image, const MaskFormat& format, int32_t planes, int32_t rows, int32_t width)
      : mImage(image), mFormat(format), mPlanes(planes) {
    const size_t samples = static_cast<size_t>(rows) * width * planes;
    mBytes.resize(samples * (format.depth / 8));
    mValues.resize(samples);
  }

  int32_t Read(const ZRRect& rect, MaskStrip& strip) {
    strip.rect = rect;
    strip.planes = mPlanes;
    strip.count = static_cast<size_t>(rect.width) * rect.height * mPlanes;
    // The strip points into this buffer and owns nothing, so the next Read overwrites its samples.
    strip.samples = mValues.data();
    const int32_t result = ZRImageRead2(mImage, rect, 0, -1, mBytes.data(), 0, 0);
    if (result != kZRNoErr) return result;
    LoadSamples(mFormat, mBytes.data(), strip.count, strip.samples);
    return kZRNoErr;
  }

  // Relies on the rect, count and samples pointer that Read set; a change function should alter
  // only the sample values.
  int32_t Write(const MaskStrip& strip) {
    StoreSamples(mFormat, strip.samples, strip.count, mBytes.data());
    return ZRImageWrite2(mImage, strip.rect, 0, -1, mBytes.data(), 0, 0);
  }

 private:
  __ZRImage* mImage;
  MaskFormat mFormat;
  int32_t mPlanes;
  std::vector<uint8_t> mBytes;
  std::vector<double> mValues;
};

}  // namespace

int32_t ChangeMaskImage(__ZRImage* image, ZRRect rect,
                        const std::function<void(const MaskFormat&, MaskStrip&)>& change) {
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  MaskFormat format;
  // The depth is checked before the rectangle, so an unsupported image is reported even when there
  // is nothing to change.
  if (const int32_t result = FormatOf(image, format)) return result;
  if (rect.width <= 0 || rect.height <= 0) return kZRNoErr;
  rect = ZRRectIntersect(rect, ZRImageGetBounds(image));
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (rect.width <= 0 || rect.height <= 0 || planes <= 0) return kZRNoErr;
  const int32_t rows = RowsPerStrip(rect, planes);
  StripBuffer buffer(image, format, planes, rows, rect.width);
  // The last strip takes what is left: 600 rows at 262 per strip go as 262, 262 and 76.
  for (int32_t done = 0; done < rect.height; done += rows) {
    const ZRRect part{rect.x, rect.y + done, rect.width, std::min(rows, rect.height - done)};
    MaskStrip strip;
    if (const int32_t result = buffer.Read(part, strip)) return result;
    change(format, strip);
    if (const int32_t result = buffer.Write(strip)) return result;
  }
  return kZRNoErr;
}

int32_t ChangeMaskImageFrom(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                            const std::function<void(const MaskFormat&, const MaskStrip&, const MaskFormat&,
                                                     MaskStrip&)>& change) {
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  MaskFormat sourceFormat;
  MaskFormat destinationFormat;
  if (const int32_t result = FormatOf(source, sourceFormat)) return result;
  if (const int32_t result = FormatOf(destination, destinationFormat)) return result;
  const int32_t planes = ZRImageGetNumPlanes(destination);
  // Strips are matched sample by sample, which needs equal plane counts; the depths may differ, as
  // each side has its own format.
  if (ZRImageGetNumPlanes(source) != planes) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  if (rect.width <= 0 || rect.height <= 0) return kZRNoErr;
  // Both images are addressed with the same coordinates, so only the area they share is walked.
  rect = ZRRectIntersect(ZRRectIntersect(rect, ZRImageGetBounds(source)), ZRImageGetBounds(destination));
  if (rect.width <= 0 || rect.height <= 0 || planes <= 0) return kZRNoErr;
  const int32_t rows = RowsPerStrip(rect, planes);
  StripBuffer from(source, sourceFormat, planes, rows, rect.width);
  StripBuffer to(destination, destinationFormat, planes, rows, rect.width);
  for (int32_t done = 0; done < rect.height; done += rows) {
    const ZRRect part{rect.x, rect.y + done, rect.width, std::min(rows, rect.height - done)};
    MaskStrip in;
    MaskStrip out;
    if (const int32_t result = from.Read(part, in)) return result;
    // The destination is read as well, so the function can combine with what is there, and samples
    // it leaves alone are written back.
    if (const int32_t result = to.Read(part, out)) return result;
    change(sourceFormat, in, destinationFormat, out);
    if (const int32_t result = to.Write(out)) return result;
  }
  return kZRNoErr;
}

}  // namespace zrimaging
