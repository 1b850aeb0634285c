// The row step shared by every pixel conversion: one row of a rectangle is read from the
// source image, converted by the engine into a second buffer, given the source's alpha
// values when both images have transparency, and written to the same row of the
// destination. Two buffers of one row each, so any image converts in constant memory.
//
// One converter per thread: its buffers are its own. The transform may be shared by
// several converters at once (the engine allows that); the images are borrowed and rely
// on their own locks for concurrent access to different rows.
#pragma once

#include "CColorTransformFormats.h"
#include "ZRImageTypes.h"

#include <lcms2.h>

#include <cstdlib>
#include <memory>
#include <stdint.h>

namespace colortransform {

class RowConverter {
 public:
  // All pointers borrowed for the converter's life; `width` > 0 pixels from column `x`.
  RowConverter(__ZRImage* source, const PixelLayout& sourceLayout, __ZRImage* destination,
               const PixelLayout& destinationLayout, cmsHTRANSFORM transform, int32_t x, int32_t width);

  // Gets both row buffers (zero-filled, so nothing undefined can reach an image): 0, or
  // 1002 when memory runs out. Nothing is logged.
  int32_t Allocate();
  // Converts one row: 0, or the read's or write's failure (not logged).
  int32_t ConvertRow(int32_t row);

 private:
  struct FreeDeleter {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };

  __ZRImage* mSource;
  PixelLayout mSourceLayout;
  __ZRImage* mDestination;
  PixelLayout mDestinationLayout;
  cmsHTRANSFORM mTransform;
  int32_t mX;
  int32_t mWidth;
  bool mCarryAlpha;
  std::unique_ptr<uint8_t, FreeDeleter> mSourceRow;
  std::unique_ptr<uint8_t, FreeDeleter> mDestinationRow;
};

}  // namespace colortransform
