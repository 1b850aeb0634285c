// LCMSColorTransformTask: one horizontal band of a parallel conversion, run on the
// private "ColorProfile" task queue. Bands of one conversion share its engine transform
// and write disjoint rows of the destination.
#pragma once

#include "CBaseTask.h"
#include "CColorTransformFormats.h"
#include "ZRImageTypes.h"

#include <lcms2.h>

#include <stdint.h>

class LCMSColorTransformTask : public CBaseTask {
 public:
  // Rows firstRow .. endRow - 1, `width` pixels from column `x`. The images and the
  // transform are borrowed: the conversion that makes the band outlives it.
  LCMSColorTransformTask(int32_t x, int32_t firstRow, int32_t width, int32_t endRow, int32_t index,
                         __ZRImage* source, const colortransform::PixelLayout& sourceLayout, __ZRImage* destination,
                         const colortransform::PixelLayout& destinationLayout, cmsHTRANSFORM transform);

  // Converts the band row by row; the first failure stops it and is kept as the result
  // (a buffer that cannot be had is logged here; a refused read or write by the image). The stop flag is not looked at: a band always
  // finishes, so a conversion never leaves rows half done.
  int32_t Run() override;
  void TaskComplete() override {}

  int32_t GetIndex() const { return mIndex; }
  // 0 until the band ran; afterwards 0 or its failure. Read by the conversion once the
  // queue has stopped.
  int32_t GetResult() const { return mResult; }
  // Marks a band that never ran (its push was refused) with that failure.
  void SetResult(int32_t result) { mResult = result; }

 private:
  int32_t mX;
  int32_t mFirstRow;
  int32_t mWidth;
  int32_t mEndRow;
  int32_t mIndex;
  __ZRImage* mSource;
  colortransform::PixelLayout mSourceLayout;
  __ZRImage* mDestination;
  colortransform::PixelLayout mDestinationLayout;
  cmsHTRANSFORM mTransform;
  int32_t mResult = 0;
};
