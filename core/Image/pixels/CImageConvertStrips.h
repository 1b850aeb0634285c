// Strips of whole rows for the operations that rewrite or convert every row of an image:
// each strip is one Read and one Write, so a tiled image's tiles are visited once per
// strip rather than once per row.
#pragma once

#include "CImageBlitScratch.h"
#include "CImageRec.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>
#include <stdint.h>

class CImageConvertStrips {
 public:
  static constexpr int64_t kStripBytes = 1 << 20;

  // Rows per strip for rows of `rowBytes`: at least 1, at most `height`.
  static int32_t RowsPerStrip(int64_t rowBytes, int32_t height) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(kStripBytes / std::max<int64_t>(1, rowBytes), 1, std::max(1, height)));
  }

  // Reads every row of the image (all planes, packed) strip by strip, lets
  // work(rows, count) rewrite the strip in place (count rows of the image's row bytes)
  // and writes it back. The first read or write failure; 1002 without a strip buffer.
  // Rows already rewritten stay so when a later strip fails.
  template <typename Work>
  static int32_t Rewrite(CImageRec* image, Work work) {
    const ZRRect bounds = image->GetBounds();
    const int32_t planes = image->GetNumPlanes();
    const int64_t rowBytes = static_cast<int64_t>(bounds.width) * image->GetColBytes();
    const int32_t stripRows = RowsPerStrip(rowBytes, bounds.height);
    CImageBlitScratch strip;
    if (!strip.Reserve(rowBytes * stripRows)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    for (int32_t done = 0; done < bounds.height; done += stripRows) {
      const ZRRect rect{bounds.x, bounds.y + done, bounds.width, std::min(stripRows, bounds.height - done)};
      int32_t result = image->Read(rect, 0, planes - 1, strip.Bytes(), rowBytes, 0);
      if (result != 0) return result;
      work(strip.Bytes(), rect.height);
      result = image->Write(rect, 0, planes - 1, strip.Bytes(), rowBytes, 0);
      if (result != 0) return result;
    }
    return 0;
  }

  // Converts every row of `source` into `destination` (same bounds): strips of the source
  // (all planes, packed) are read, work(from, to, count) makes the destination's rows
  // (packed in its layout), and they are written. The first failure; 1002 without buffers.
  template <typename Work>
  static int32_t Convert(CImageRec* source, CImageRec* destination, Work work) {
    const ZRRect bounds = source->GetBounds();
    const int64_t fromRowBytes = static_cast<int64_t>(bounds.width) * source->GetColBytes();
    const int64_t toRowBytes = static_cast<int64_t>(bounds.width) * destination->GetColBytes();
    const int32_t stripRows = RowsPerStrip(std::max(fromRowBytes, toRowBytes), bounds.height);
    CImageBlitScratch from, to;
    if (!from.Reserve(fromRowBytes * stripRows) || !to.Reserve(toRowBytes * stripRows)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    const ZRRect& target = destination->GetBounds();
    for (int32_t done = 0; done < bounds.height; done += stripRows) {
      const int32_t rows = std::min(stripRows, bounds.height - done);
      int32_t result = source->Read(ZRRect{bounds.x, bounds.y + done, bounds.width, rows}, 0,
                                    source->GetNumPlanes() - 1, from.Bytes(), fromRowBytes, 0);
      if (result != 0) return result;
      work(from.Bytes(), to.Bytes(), rows);
      result = destination->Write(ZRRect{target.x, target.y + done, bounds.width, rows}, 0,
                                  destination->GetNumPlanes() - 1, to.Bytes(), toRowBytes, 0);
      if (result != 0) return result;
    }
    return 0;
  }
};
