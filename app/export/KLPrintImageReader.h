// KLPrintImageReader: serves a page's print image as one run of packed rows (rows of the
// image's rectangle, pixel after pixel, no padding) without copying the tiled image into
// a buffer of its own: a request for `count` bytes at byte `position` reads whole pixels
// from the row and pixel that the position denotes, continuing on the next rows at the
// rectangle's left edge.
//
// Borrows the image; reads through ZRImageRead2, so any thread may use it.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <stddef.h>
#include <stdint.h>

class KLPrintImageReader {
 public:
  // `rect`: the part of the image served, in image coordinates.
  KLPrintImageReader(__ZRImage* image, ZRRect rect);

  int32_t pixelBytes() const { return mPixelBytes; }
  int64_t rowBytes() const { return static_cast<int64_t>(mPixelBytes) * mRect.width; }
  int64_t totalBytes() const { return rowBytes() * mRect.height; }
  // The bytes written into `buffer`: whole pixels only, fewer when the image ends or a
  // read fails.
  size_t bytesAtPosition(void* buffer, int64_t position, size_t count) const;

 private:
  __ZRImage* mImage;  // borrowed
  ZRRect mRect;
  int32_t mPixelBytes = 0;
};
