/*
 * Hands out the rows of a source rectangle by pointer, either from an image's locked buffer or
 * from a strip filled by Read. MakeNeededCounts turns row flags into running counts, Open chooses
 * between the two ways, Load brings in a range, and Row finds a row through mLent or mSlots. Open
 * must succeed before Load, and a Load that reads starts again at slot 0, overwriting the rows of
 * the one before.
 */
#include "CImageBlitSourceRows.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>

CImageBlitSourceRows::~CImageBlitSourceRows() {
  if (mLent) mImage->UnlockBuffer();
}

void CImageBlitSourceRows::MakeNeededCounts(const uint8_t* needed, int32_t rows, int32_t* neededBefore) {
  neededBefore[0] = 0;
  // Flags 1, 0, 1 give 0, 1, 1, 2, so CountNeeded for offsets 1..2 is 2 - 1 = 1.
  for (int32_t row = 0; row < rows; ++row) neededBefore[row + 1] = neededBefore[row] + (needed[row] ? 1 : 0);
}

int32_t CImageBlitSourceRows::CapacityFor(int64_t rowBytes, int32_t rectHeight) {
  // Rows of 4000 bytes give 262; a row wider than the strip still gets 2.
  const int64_t rows = std::max<int64_t>(2, kStripBytes / std::max<int64_t>(1, rowBytes));
  return static_cast<int32_t>(std::min<int64_t>(rows, std::max(2, rectHeight)));
}

int32_t CImageBlitSourceRows::Open(CImageRec* image, const ZRRect& rect, const uint8_t* needed,
                                   const int32_t* neededBefore, bool lend) {
  // Must run while mImage is still the image that lent the buffer.
  if (mLent) mImage->UnlockBuffer();
  mLent = nullptr;
  mImage = image;
  mRect = rect;
  mNeeded = needed;
  mNeededBefore = neededBefore;
  mPlanes = image->GetNumPlanes();
  mRowBytes = static_cast<int64_t>(rect.width) * image->GetColBytes();
  if (lend) {
    if (const auto* buffer = static_cast<const uint8_t*>(image->LockBuffer())) {
      // The rows stay where they are while the caller holds the image's mutex.
      const ZRRect& bounds = image->GetBounds();
      mLentRowBytes = image->GetRowBytes();
      mImageTop = bounds.y;
      mLent = buffer + (static_cast<int64_t>(rect.x) - bounds.x) * image->GetColBytes();
      return 0;
    }
  }
  mCapacity = CapacityFor(mRowBytes, rect.height);
  if (!mStrip.Reserve(mRowBytes * mCapacity) ||
      !mSlotMemory.Reserve(sizeof(int32_t) * static_cast<int64_t>(rect.height))) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  mSlots = mSlotMemory.As<int32_t>();
  return 0;
}

int32_t CImageBlitSourceRows::Load(int32_t first, int32_t last) {
  if (mLent) return 0;
  // The loop below has no bound of its own; this keeps its slots inside the strip.
  if (CountNeeded(mNeededBefore, first - mRect.y, last - mRect.y) > mCapacity) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t slot = 0;
  int32_t y = first;
  while (y <= last) {
    if (!mNeeded[y - mRect.y]) {
      ++y;
      continue;
    }
    // A run of consecutive rows in use: one Read into consecutive slots.
    int32_t count = 1;
    while (y + count <= last && mNeeded[y + count - mRect.y]) ++count;
    const int32_t result = mImage->Read(ZRRect{mRect.x, y, mRect.width, count}, 0, mPlanes - 1,
                                        mStrip.Bytes() + static_cast<int64_t>(slot) * mRowBytes, mRowBytes, 0);
    if (result != 0) return result;
    // Skipped rows get no slot, so Row may be asked only for flagged ones.
    for (int32_t row = 0; row < count; ++row) mSlots[y + row - mRect.y] = slot + row;
    slot += count;
    y += count;
  }
  return 0;
}
