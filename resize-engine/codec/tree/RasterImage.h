#pragma once
// A plain raster of samples addressed through a row table: sample (x, y) is
// buffer[rowTable[y] + x]. Rows run top-down (row r at r x row length) or bottom-up (row r
// at (height - 1 - r) x row length). The buffer and the row table are either borrowed
// from the caller or owned. One thread at a time.
#include "KWAVResults.h"

#include <cstdint>
#include <new>

template <typename T>
class RasterImage {
 public:
  RasterImage() = default;
  ~RasterImage() { Release(); }
  RasterImage(const RasterImage&) = delete;
  RasterImage& operator=(const RasterImage&) = delete;

  // buffer and rowTable: borrowed when given, allocated (and owned) when null; rowLength 0
  // means the width. 0, or the allocation failure (the raster is then empty). Offsets are
  // 32-bit: a raster of more than 2^31 samples is refused as a data error.
  uint32_t Init(uint32_t width, uint32_t height, uint32_t rowLength, bool bottomUp, T* buffer, int32_t* rowTable) {
    Release();
    const uint64_t length = rowLength != 0 ? rowLength : width;
    if (length * height > 0x7FFFFFFFu) return kKWAVDataError;
    if (buffer == nullptr) {
      buffer = new (std::nothrow) T[length * height + 1]();
      if (buffer == nullptr) return kKWAVAllocationFailed;
      mOwnsBuffer = true;
    }
    if (rowTable == nullptr) {
      rowTable = new (std::nothrow) int32_t[height + 1];
      if (rowTable == nullptr) {
        if (mOwnsBuffer) delete[] buffer;
        mOwnsBuffer = false;
        return kKWAVAllocationFailed;
      }
      mOwnsRows = true;
    }
    mWidth = width;
    mHeight = height;
    mRowLength = uint32_t(length);
    mBottomUp = bottomUp;
    mBuffer = buffer;
    mRows = rowTable;
    for (uint32_t r = 0; r <= height; ++r)
      mRows[r] = int32_t((bottomUp ? int64_t(height) - 1 - r : int64_t(r)) * int64_t(length));
    return 0;
  }

  T& At(uint32_t x, uint32_t y) { return mBuffer[mRows[y] + int32_t(x)]; }
  T At(uint32_t x, uint32_t y) const { return mBuffer[mRows[y] + int32_t(x)]; }
  uint32_t Width() const { return mWidth; }
  uint32_t Height() const { return mHeight; }
  uint32_t RowLength() const { return mRowLength; }
  bool BottomUp() const { return mBottomUp; }

 private:
  void Release() {
    if (mOwnsBuffer) delete[] mBuffer;
    if (mOwnsRows) delete[] mRows;
    mBuffer = nullptr;
    mRows = nullptr;
    mOwnsBuffer = mOwnsRows = false;
    mWidth = mHeight = mRowLength = 0;
  }

  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mRowLength = 0;
  bool mOwnsBuffer = false;
  bool mOwnsRows = false;
  bool mBottomUp = false;
  T* mBuffer = nullptr;
  int32_t* mRows = nullptr;
};
