/*
 * Fills chosen planes of an image with one colour. FillColor turns the float values into one
 * packed pixel, repeats it into a row, repeats the row into a strip, and writes that same strip
 * down the image. FillTransparent only prepares the values and leaves the depth check and the
 * writing to FillColor.
 */
#include "CImageFill.h"

#include "CImageBlitScratch.h"
#include "CImageConvertStrips.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstring>

uint32_t CImageFill::ScaleToDepth(float value, int32_t depth) {
  const double maximum = depth == 8 ? 255.0 : 65535.0;
  // Held inside 0 .. 1 first: a value outside would not fit the sample (and a NaN would
  // have no integer at all).
  const double v = value > 0.0f ? (value < 1.0f ? static_cast<double>(value) : 1.0) : 0.0;
  // Adding 0.5 before the truncating cast rounds to nearest: 0.5 at depth 8 gives 127.5 + 0.5 =
  // 128.
  return static_cast<uint32_t>(v * maximum + 0.5);
}

int32_t CImageFill::FillColor(CImageRec* image, const float* values, int32_t lo, int32_t hi) {
  if (!image || !values) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t depth = image->GetDepth();
  if (depth != 8 && depth != 16 && depth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  const int32_t planes = image->GetNumPlanes();
  if (hi == -1) hi = planes - 1;
  // Past this test `count` is at least 1 and lo .. hi lies within the image's planes.
  if (lo < 0 || hi < lo || hi >= planes) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t count = hi - lo + 1;
  const int32_t sampleBytes = depth / 8;
  const int64_t pixelBytes = static_cast<int64_t>(count) * sampleBytes;
  // Holds 64 planes of 4-byte samples; only larger pixels need the scratch memory.
  uint8_t pixel[64 * 4];
  CImageBlitScratch pixelMemory;
  uint8_t* onePixel = pixel;
  if (pixelBytes > static_cast<int64_t>(sizeof pixel)) {
    if (!pixelMemory.Reserve(pixelBytes)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    onePixel = pixelMemory.Bytes();
  }
  // `values` is indexed from 0, not from `lo`: with lo = 3 and hi = 3, values[0] goes to plane 3.
  for (int32_t plane = 0; plane < count; ++plane) {
    uint8_t* at = onePixel + plane * sampleBytes;
    if (depth == 8) {
      at[0] = static_cast<uint8_t>(ScaleToDepth(values[plane], 8));
    } else if (depth == 16) {
      const auto sample = static_cast<uint16_t>(ScaleToDepth(values[plane], 16));
      std::memcpy(at, &sample, 2);
    } else {
      // Float samples skip ScaleToDepth, so values outside 0 .. 1 are stored unchanged.
      std::memcpy(at, &values[plane], 4);
    }
  }
  // One strip holding the pixel repeated is written over the image, strip by strip.
  const ZRRect bounds = image->GetBounds();
  // Counts only the planes being filled, matching the lo .. hi passed to Write; the image's own
  // pixel size would give a wrong stride for a partial fill.
  const int64_t rowBytes = bounds.width * pixelBytes;
  const int32_t stripRows = CImageConvertStrips::RowsPerStrip(rowBytes, bounds.height);
  CImageBlitScratch strip;
  if (!strip.Reserve(rowBytes * stripRows)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  uint8_t* bytes = strip.Bytes();
  for (int64_t at = 0; at < rowBytes; at += pixelBytes)
    std::memcpy(bytes + at, onePixel, static_cast<size_t>(pixelBytes));
  for (int32_t row = 1; row < stripRows; ++row)
    std::memcpy(bytes + row * rowBytes, bytes, static_cast<size_t>(rowBytes));
  // The strip never changes between writes; a shorter last strip simply uses its first rows.
  for (int32_t done = 0; done < bounds.height; done += stripRows) {
    const ZRRect rect{bounds.x, bounds.y + done, bounds.width, std::min(stripRows, bounds.height - done)};
    const int32_t result = image->Write(rect, lo, hi, bytes, rowBytes, 0);
    if (result != 0) return result;
  }
  return 0;
}

int32_t CImageFill::FillTransparent(CImageRec* image) {
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = image->GetNumPlanes();
  CImageBlitScratch memory;
  if (planes < 1 || !memory.Reserve(sizeof(float) * static_cast<int64_t>(planes))) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto* values = memory.As<float>();
  for (int32_t plane = 0; plane < planes; ++plane) values[plane] = 1.0f;
  // An 8-bit RGB image with 4 planes ends up as 255, 255, 255, 0; with 3 planes it is plain white.
  if (image->GetColorSpaceType() == kZRColorSpaceRGB && planes > 3) values[3] = 0.0f;
  return FillColor(image, values, 0, -1);
}
