/*
 * Turns a byte position in the packed stream into a row and a pixel, then reads row by row until
 * the request is filled, the rectangle ends or a read fails.
 */
#include "KLPrintImageReader.h"

#include <ZRCore/ZRImage.h>

#include <algorithm>

KLPrintImageReader::KLPrintImageReader(__ZRImage* image, ZRRect rect) : mImage(image), mRect(rect) {
  if (image != nullptr) mPixelBytes = ZRImageGetNumPlanes(image) * (ZRImageGetDepth(image) / 8);
}

size_t KLPrintImageReader::bytesAtPosition(void* buffer, int64_t position, size_t count) const {
  if (mImage == nullptr || buffer == nullptr || mPixelBytes <= 0 || mRect.width <= 0 || position < 0) return 0;
  const int64_t row = rowBytes();
  int64_t wanted = static_cast<int64_t>(count) / mPixelBytes;
  // With 4-byte pixels in a rectangle 100 wide, position 1208 is row 3, pixel 2; a count of 800
  // then reads runs of 98, 100 and 2 pixels.
  int32_t y = static_cast<int32_t>(position / row);
  int32_t first = static_cast<int32_t>((position % row) / mPixelBytes);
  size_t written = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (wanted > 0 && y < mRect.height) {
    const int32_t run = static_cast<int32_t>(std::min<int64_t>(mRect.width - first, wanted));
    const int32_t runBytes = run * mPixelBytes;
    if (ZRImageRead2(mImage, ZRRect{mRect.x + first, mRect.y + y, run, 1}, 0, -1, out + written, runBytes, 0) != 0)
      return written;
    written += static_cast<size_t>(runBytes);
    wanted -= run;
    ++y;
    first = 0;
  }
  return written;
}
