// The sample rules of rectangle reads and writes, shared by every kind of image that
// keeps pixels: which planes move, how big a buffer sample is, and how 16-bit samples are
// converted on the way. A plan is made once per call and then applied to each part of
// the rectangle (a whole buffer for memory images, one tile's part for tiled images).
#pragma once

#include "ZRImageTypes.h"

#include <stdint.h>

class CImagePixelTransfer {
 public:
  // How each 16-bit sample is carried (8-bit and 32-bit samples are always copied).
  enum class Rule { Copy, Expand15To16, Reduce16To15, SwapBytes, HighByte, Widen8 };

  // Checks one call's arguments and makes its plan. `lo`..`hi` are plane indexes within a
  // pixel (hi -1: the image's last plane, `mHiPlane`); they must satisfy
  // 0 <= lo <= hi and lie inside the pixel's colBytes. Flags are read for 16-bit images
  // only: reading with 16 gives 1-byte buffer samples (the high byte), writing with 32
  // takes 1-byte buffer samples (stored times 257); otherwise 1 expands, 2 reduces, 4 or 8
  // swap bytes. 0, 1005 for planes out of range, 1020 for a depth other than 8, 16, 32.
  int32_t Plan(bool read, int32_t depth, int32_t planeBytes, int64_t colBytes, int32_t hiPlane, int32_t lo,
               int32_t hi, ZRImageIOFlags flags);

  // Bytes of one pixel in the caller's buffer: planes moved times the buffer sample size.
  int64_t GetBufferPixelBytes() const { return mBufferPixelBytes; }
  Rule GetRule() const { return mRule; }

  // Moves `rows` rows of `width` pixels. `image` points at the part's first pixel (its
  // plane 0), rows `imageRowBytes` apart; `buffer` at the part's place in the caller's
  // buffer, rows `bufferRowBytes` apart. Reads go image to buffer, writes the other way.
  void Apply(uint8_t* image, int64_t imageRowBytes, uint8_t* buffer, int64_t bufferRowBytes, int32_t width,
             int32_t rows) const;

 private:
  void ApplyRow(uint8_t* image, uint8_t* buffer, int32_t width) const;

  bool mIsRead = true;
  Rule mRule = Rule::Copy;
  bool mWholePixels = false;   // every plane, copied: each row moves as one block
  int32_t mPlaneBytes = 1;     // the image's sample size
  int32_t mFirstPlane = 0;
  int32_t mPlaneCount = 0;
  int64_t mImageColBytes = 0;
  int32_t mBufferSampleBytes = 1;
  int64_t mBufferPixelBytes = 0;
};
