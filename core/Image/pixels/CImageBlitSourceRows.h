// The rows of a source rectangle as the stretch paths see them: a pointer per row, all
// planes, packed. A memory image lends its rows where they lie in its buffer; the other
// kinds are read into a strip buffer, only the rows the stretch uses, consecutive ones
// with one Read, so that each tile is visited once per run of rows rather than once per
// row and rows the stretch skips are never read.
//
// The caller holds the image's mutex for the object's life (a blit does), which keeps the
// geometry and a memory image's buffer in place.
#pragma once

#include "CImageBlitScratch.h"
#include "CImageRec.h"

#include <stdint.h>

class CImageBlitSourceRows {
 public:
  // About this much of the source is held at a time by one thread: large enough that a
  // tile is visited a few times per 512 rows, small enough to stay in the caches.
  static constexpr int64_t kStripBytes = 1 << 20;

  CImageBlitSourceRows() = default;
  CImageBlitSourceRows(const CImageBlitSourceRows&) = delete;
  CImageBlitSourceRows& operator=(const CImageBlitSourceRows&) = delete;
  ~CImageBlitSourceRows();  // gives a lent buffer back (UnlockBuffer)

  // `image`, `needed` and `neededBefore` are borrowed for the object's life; `rect` lies
  // inside the image's bounds. `needed` holds one flag per row of the rectangle, the rows
  // in use, and `neededBefore` (one more entry) the count of rows in use before each row
  // (MakeNeededCounts). With `lend`, a memory image lends its rows; without, even a
  // memory image is read (a blit of an image into itself must not read rows it already
  // overwrote). 0, or 1002 when no buffer can be had.
  int32_t Open(CImageRec* image, const ZRRect& rect, const uint8_t* needed, const int32_t* neededBefore, bool lend);

  // Fills neededBefore[0 .. rows] from needed[0 .. rows - 1].
  static void MakeNeededCounts(const uint8_t* needed, int32_t rows, int32_t* neededBefore);
  // How many rows in use lie in first..last (offsets 0-based in the rectangle).
  static int32_t CountNeeded(const int32_t* neededBefore, int32_t first, int32_t last) {
    return neededBefore[last + 1] - neededBefore[first];
  }
  // How many rows in use Load can hold at once (at least 2) when the rows are not lent.
  static int32_t CapacityFor(int64_t rowBytes, int32_t rectHeight);

  // Makes every row in use within first..last available at once (at most CapacityFor()
  // of them, unless the rows are lent). The reads' failure is returned; 1005 for more
  // rows than fit.
  int32_t Load(int32_t first, int32_t last);

  // Row y, in use and made available by the last Load: rect width pixels of all planes.
  // Several threads may read rows at once.
  const uint8_t* Row(int32_t y) const {
    if (mLent) return mLent + (static_cast<int64_t>(y) - mImageTop) * mLentRowBytes;
    return mStrip.Bytes() + static_cast<int64_t>(mSlots[y - mRect.y]) * mRowBytes;
  }

 private:
  CImageRec* mImage = nullptr;
  ZRRect mRect{0, 0, 0, 0};
  const uint8_t* mNeeded = nullptr;
  const int32_t* mNeededBefore = nullptr;
  int32_t mPlanes = 0;
  int64_t mRowBytes = 0;  // packed row of the rectangle
  // Lent rows of a memory image: the rectangle's first pixel of the image's top row.
  const uint8_t* mLent = nullptr;
  int64_t mLentRowBytes = 0;
  int32_t mImageTop = 0;
  // Read rows: the strip of `mCapacity` rows and the slot of each row of the rectangle.
  CImageBlitScratch mStrip;
  CImageBlitScratch mSlotMemory;
  int32_t* mSlots = nullptr;
  int32_t mCapacity = 0;
};
