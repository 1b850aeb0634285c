/*
 * Converts between the core's images and QImage, one function for each direction. Reading fetches
 * all planes interleaved into one buffer, reduces each sample to 8 bits through to8 and packs it
 * into grey, RGB or RGBA lines. Writing lets Qt convert to one of three 8-bit layouts, then hands
 * the rows to a new core image that the caller has to release. Both directions refuse more than
 * kMaxPixels and report failure as a null result.
 */
#include <ZRQtBase/ZRQtImageUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// One sample of any depth as 8 bits.
uint8_t to8(const uint8_t* sample, int32_t depth) {
  switch (depth) {
    case 8:
      return *sample;
    case 16: {
      uint16_t value;
      std::memcpy(&value, sample, sizeof(value));
      // Adding half the divisor rounds to the nearest value: 32896 gives 8421247 / 65535 = 128,
      // and 65535 gives 255. The largest sum, 16744192, fits 32 bits.
      return static_cast<uint8_t>((uint32_t(value) * 255u + 32767u) / 65535u);
    }
    default: {
      float value;
      std::memcpy(&value, sample, sizeof(value));
      if (!(value > 0.0f)) return 0;  // also NaN
      if (value >= 1.0f) return 255;
      return static_cast<uint8_t>(std::lround(value * 255.0f));
    }
  }
}

}  // namespace

QImage ZRQtImageUtils::createQImageFromZRImage(__ZRImage* image) {
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return QImage();
  }
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const bool alpha = ZRImageGetTransparency(image) != 0;
  // Four planes count as inks only without transparency; any other four-plane image is packed as
  // RGB plus a fourth plane.
  const bool cmyk = ZRImageGetColorSpaceType(image) == kZRColorSpaceCMYK && planes == 4 && !alpha;
  if ((depth != 8 && depth != 16 && depth != 32) || planes < 1 || planes > 4 || bounds.width <= 0 ||
      bounds.height <= 0) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return QImage();
  }
  // Widened before multiplying, as 50000 x 50000 is 2500000000 and would overflow 32 bits.
  const int64_t pixels = int64_t(bounds.width) * bounds.height;
  if (pixels > kMaxPixels) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return QImage();
  }
  const int64_t bytesPerPixel = int64_t(planes) * (depth / 8);
  const int64_t rowBytes = bytesPerPixel * bounds.width;
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(static_cast<size_t>(rowBytes * bounds.height));
  } catch (const std::bad_alloc&) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return QImage();
  }
  // The rows arrive without padding, so pixel x of row y starts at y * rowBytes + x *
  // bytesPerPixel, which the loop below depends on.
  if (ZRImageRead(image, bounds, 0, planes - 1, buffer.data(), static_cast<int32_t>(rowBytes)) != 0) return QImage();

  const QImage::Format format = planes == 1 ? QImage::Format_Grayscale8
                                : planes == 3 || cmyk ? QImage::Format_RGB888
                                                      : QImage::Format_RGBA8888;
  QImage out(bounds.width, bounds.height, format);
  if (out.isNull()) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return QImage();
  }
  const int32_t sampleBytes = depth / 8;
  for (int32_t y = 0; y < bounds.height; ++y) {
    const uint8_t* in = buffer.data() + y * rowBytes;
    uint8_t* line = out.scanLine(y);
    for (int32_t x = 0; x < bounds.width; ++x, in += bytesPerPixel) {
      uint8_t s[4] = {0, 0, 0, 255};
      for (int32_t p = 0; p < planes; ++p) s[p] = to8(in + p * sampleBytes, depth);
      switch (planes) {
        case 1:
          line[x] = s[0];
          break;
        case 2:  // grey and alpha
          line[4 * x] = line[4 * x + 1] = line[4 * x + 2] = s[0];
          line[4 * x + 3] = alpha ? s[1] : 255;
          break;
        case 3:
          std::memcpy(line + 3 * x, s, 3);
          break;
        default:
          // Each ink dims the light that black lets through: cyan 55 with black 155 gives 200 *
          // 100 / 255 = 78 for red.
          if (cmyk) {
            // Ink coverage to light, without a profile: good enough to look at.
            for (int c = 0; c < 3; ++c) line[3 * x + c] = static_cast<uint8_t>((255 - s[c]) * (255 - s[3]) / 255);
          } else {
            std::memcpy(line + 4 * x, s, 4);
            // Without transparency the fourth plane is not opacity, and leaving it in would make
            // the picture partly see-through.
            if (!alpha) line[4 * x + 3] = 255;
          }
          break;
      }
    }
  }
  return out;
}

__ZRImage* ZRQtImageUtils::createZRImageFromQImage(const QImage& image) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return nullptr;
  if (int64_t(image.width()) * image.height() > kMaxPixels) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return nullptr;
  }
  QImage source;
  int32_t planes;
  ZRColorSpaceType space;
  // Alpha is tested first, so a grey image with an alpha channel becomes four-plane RGB and keeps
  // its transparency.
  if (image.hasAlphaChannel()) {
    source = image.convertToFormat(QImage::Format_RGBA8888);
    planes = 4;
    space = kZRColorSpaceRGB;
  } else if (image.allGray()) {
    source = image.convertToFormat(QImage::Format_Grayscale8);
    planes = 1;
    space = kZRColorSpaceGray;
  } else {
    source = image.convertToFormat(QImage::Format_RGB888);
    planes = 3;
    space = kZRColorSpaceRGB;
  }
  if (source.isNull()) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return nullptr;
  }
  const ZRRect bounds = {0, 0, source.width(), source.height()};
  __ZRImage* out = nullptr;
  if (ZRImageCreateWithParams2(bounds, 8, planes, space, planes == 4 ? 1 : 0, kZRImageDataSourceMemory, &out) != 0 ||
      !out) {
    return nullptr;
  }
  // Row by row: a Qt image's lines may be padded beyond their pixels.
  for (int32_t y = 0; y < source.height(); ++y) {
    const ZRRect row = {0, y, source.width(), 1};
    // The length passed is that of the pixels alone: a 5 pixel RGB row is 15 bytes, although Qt
    // pads the line to 16.
    if (ZRImageWrite(out, row, 0, planes - 1, source.constScanLine(y), planes * source.width()) != 0) {
      // The caller gets null and could not release the half-written image itself.
      ZRImageRelease(out);
      return nullptr;
    }
  }
  return out;
}
