/*
 * Keeps one retained image beside a grid of byte flags; SetImage leaves the grid as it was, so
 * CalcBlocks has to follow a change of image.
 */
#include "ZRImageMipMapEntry.h"

#include <ZRCore/ZRImage.h>

#include <algorithm>

ZRImageMipMapEntry::~ZRImageMipMapEntry() { SetImage(nullptr); }

void ZRImageMipMapEntry::SetImage(__ZRImage* image) {
  // Retaining first keeps the image alive when the same one is set again.
  if (image) ZRImageRetain(image);
  if (mImage) ZRImageRelease(mImage);
  mImage = image;
}

void ZRImageMipMapEntry::Flush() {
  mPresent = false;
  SetImage(nullptr);
  mRows = mColumns = 0;
  mBlocks.clear();
}

void ZRImageMipMapEntry::CalcBlocks(int32_t blockSize) {
  mRows = mColumns = 0;
  mBlocks.clear();
  if (!mImage || blockSize <= 0) return;
  const int64_t width = ZRImageGetWidth(mImage), height = ZRImageGetHeight(mImage);
  // Rounds up so that a partial edge block gets a cell: height 1000 with size 256 gives 1255 / 256
  // = 4 rows.
  mRows = static_cast<int32_t>((height + blockSize - 1) / blockSize);
  mColumns = static_cast<int32_t>((width + blockSize - 1) / blockSize);
  mBlocks.assign(static_cast<size_t>(int64_t{mRows} * mColumns), 0);
}

void ZRImageMipMapEntry::SetBlockState(int32_t row, int32_t column, bool state) {
  // Without a grid both counts are 0, so every index is turned away here.
  if (row < 0 || column < 0 || row >= mRows || column >= mColumns) return;
  mBlocks[static_cast<size_t>(column + int64_t{row} * mColumns)] = state ? 1 : 0;
}

bool ZRImageMipMapEntry::GetBlockState(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || row >= mRows || column >= mColumns) return false;
  return mBlocks[static_cast<size_t>(column + int64_t{row} * mColumns)] != 0;
}

void ZRImageMipMapEntry::ClearAll() { std::fill(mBlocks.begin(), mBlocks.end(), 0); }
