// ZRQtImageUtils: images of the core library's store as Qt images and back, for display.
// Pixels are converted to 8 bits per channel (16-bit values scaled and rounded, 32-bit
// float values clamped to 0..1 and rounded). Stateless; any thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/ZRImage.h>

#include <QImage>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRQtImageUtils {
 public:
  ZRQtImageUtils() = delete;

  // The largest image converted at once: a display copy, never a full-size working image
  // beyond this many pixels.
  static constexpr int64_t kMaxPixels = int64_t(1) << 28;

  // The image's pixels (`image` borrowed): one plane as grey, two as grey and alpha, three
  // as RGB, four as RGBA (or, in the CMYK colour space without transparency, CMYK turned
  // into RGB). A null image (logged 1005 for a null argument, 1020 for another layout or
  // depth, -108 beyond kMaxPixels) when it cannot be converted.
  static QImage createQImageFromZRImage(__ZRImage* image);
  // +1: an 8-bit memory image of the Qt image: grey (one plane) for a grey image without
  // alpha, RGBA (four planes, transparency) with alpha, RGB otherwise; null for a null or
  // empty Qt image or when the image cannot be made.
  static __ZRImage* createZRImageFromQImage(const QImage& image);
};
