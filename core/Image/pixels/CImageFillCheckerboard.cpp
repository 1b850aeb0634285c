/*
 * Paints an image with alternating squares of white and a given colour, starting with white at the
 * top left. One pixel of each colour is made in the image's sample format, then the two possible
 * rows are built from them. Each strip is put together by copying one of those rows per line and
 * is written with a single Write, so the square test for x runs only once per column.
 */
#include "CImageFillCheckerboard.h"

#include "CImageBlitScratch.h"
#include "CImageConvertStrips.h"
#include "CImageFill.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstring>

namespace {

// The samples of one pixel of each colour, in the image's sample format.
void MakeColours(int32_t depth, int32_t planes, float r, float g, float b, uint8_t* colour, uint8_t* white) {
  // Planes past the third get the maximum in both colours, so a fourth plane is full everywhere;
  // an image with one plane uses `r` alone.
  const float rgb[3] = {r, g, b};
  for (int32_t plane = 0; plane < planes; ++plane) {
    if (depth == 32) {
      // Stored as given, while the integer depths below hold the value inside 0 .. 1 through
      // ScaleToDepth.
      const float value = plane < 3 ? rgb[plane] : 1.0f;
      const float maximum = 1.0f;
      std::memcpy(colour + plane * 4, &value, 4);
      std::memcpy(white + plane * 4, &maximum, 4);
    } else if (depth == 16) {
      const auto value = static_cast<uint16_t>(plane < 3 ? CImageFill::ScaleToDepth(rgb[plane], 16) : 65535);
      const uint16_t maximum = 65535;
      std::memcpy(colour + plane * 2, &value, 2);
      std::memcpy(white + plane * 2, &maximum, 2);
    } else {
      colour[plane] = static_cast<uint8_t>(plane < 3 ? CImageFill::ScaleToDepth(rgb[plane], 8) : 255);
      white[plane] = 255;
    }
  }
}

}  // namespace

int32_t CImageFillCheckerboard::FillCheckerboard(CImageRec* image, int32_t size, float r, float g, float b) {
  if (!image || size < 1) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t depth = image->GetDepth();
  // Other depths return 0 with the image untouched and nothing logged.
  if (depth != 8 && depth != 16 && depth != 32) return 0;
  const int32_t planes = image->GetNumPlanes();
  const int64_t colBytes = image->GetColBytes();
  const ZRRect bounds = image->GetBounds();
  const int64_t rowBytes = bounds.width * colBytes;
  const int32_t stripRows = CImageConvertStrips::RowsPerStrip(rowBytes, bounds.height);
  // Two pixels, then the two kinds of rows (white square first or colour square first),
  // then a strip of rows copied from them.
  CImageBlitScratch pixels, patterns, strip;
  if (!pixels.Reserve(2 * colBytes) || !patterns.Reserve(2 * rowBytes) || !strip.Reserve(rowBytes * stripRows)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  uint8_t* colour = pixels.Bytes();
  // Both pixels share one buffer of 2 * colBytes, the colour first and white right after it.
  uint8_t* white = colour + colBytes;
  MakeColours(depth, planes, r, g, b, colour, white);
  uint8_t* whiteFirst = patterns.Bytes();
  uint8_t* colourFirst = whiteFirst + rowBytes;
  for (int32_t x = 0; x < bounds.width; ++x) {
    // With size 8, columns 0 to 7 give 0 and columns 8 to 15 give 1, so the colours swap every 8
    // pixels. A last square that does not fit is cut off at the edge.
    const bool odd = ((x / size) & 1) != 0;
    std::memcpy(whiteFirst + x * colBytes, odd ? colour : white, static_cast<size_t>(colBytes));
    std::memcpy(colourFirst + x * colBytes, odd ? white : colour, static_cast<size_t>(colBytes));
  }
  for (int32_t done = 0; done < bounds.height; done += stripRows) {
    const int32_t rows = std::min(stripRows, bounds.height - done);
    for (int32_t row = 0; row < rows; ++row) {
      // Uses the row within the image, not within the strip, so bands run on unbroken where a
      // strip ends inside a square. With size 8, row 12 is in band 1 and starts with the colour;
      // row 20 is in band 2 and starts with white.
      const bool oddBand = (((done + row) / size) & 1) != 0;
      std::memcpy(strip.Bytes() + row * rowBytes, oddBand ? colourFirst : whiteFirst, static_cast<size_t>(rowBytes));
    }
    const int32_t result =
        image->Write(ZRRect{bounds.x, bounds.y + done, bounds.width, rows}, 0, planes - 1, strip.Bytes(), rowBytes, 0);
    // Strips written before the failure stay in the image.
    if (result != 0) return result;
  }
  return 0;
}
