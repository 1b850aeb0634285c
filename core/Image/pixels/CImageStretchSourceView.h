// Where a stretch's row makers find the source rows they read: a pointer per row to the
// pixel of one column of the source rectangle (the view's origin), all planes, packed,
// up to a last column. The rows are a strip that CImageBlitSourceRows filled or lent, or
// rows evenly spaced in memory: a tile of a tiled source, or a small copy of a few
// columns. Makers index pixel x (0-based in the source rectangle) at x - origin.
#pragma once

#include "CImageBlitSourceRows.h"

#include <stdint.h>

class CImageStretchSourceView {
 public:
  // The rows of a strip (borrowed), which start at column `origin` and hold `width`
  // pixels.
  static CImageStretchSourceView FromStrip(const CImageBlitSourceRows& strip, int32_t origin, int32_t width) {
    CImageStretchSourceView view;
    view.mStrip = &strip;
    view.mOrigin = origin;
    view.mLast = origin + width - 1;
    return view;
  }

  // Row y at base + (y - top) * rowBytes (memory borrowed), each starting at column
  // `origin` with `width` pixels in memory (past the rectangle's columns, too, for a
  // tile at its right edge).
  static CImageStretchSourceView FromMemory(const uint8_t* base, int64_t rowBytes, int32_t top, int32_t origin,
                                            int32_t width) {
    CImageStretchSourceView view;
    view.mBase = base;
    view.mRowBytes = rowBytes;
    view.mTop = top;
    view.mOrigin = origin;
    view.mLast = origin + width - 1;
    return view;
  }

  // Row y (image y), one that the view holds.
  const uint8_t* Row(int32_t y) const {
    if (mStrip) return mStrip->Row(y);
    return mBase + (static_cast<int64_t>(y) - mTop) * mRowBytes;
  }
  // The column (0-based in the source rectangle, negative for a tile that starts left of
  // it) of each row's first pixel.
  int32_t GetOrigin() const { return mOrigin; }
  // The last column whose pixel lies in each row's memory: wide loads stop there.
  int32_t GetLast() const { return mLast; }

 private:
  CImageStretchSourceView() = default;

  const CImageBlitSourceRows* mStrip = nullptr;
  const uint8_t* mBase = nullptr;
  int64_t mRowBytes = 0;
  int32_t mTop = 0;
  int32_t mOrigin = 0;
  int32_t mLast = 0;
};
