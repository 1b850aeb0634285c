/*
 * Runs one band of rows through its own row converter and keeps the outcome for the conversion
 * that started it.
 */
#include "LCMSColorTransformTask.h"

#include "CColorTransformRows.h"
#include "ZRErrors.h"
#include "ZRLog.h"

LCMSColorTransformTask::LCMSColorTransformTask(int32_t x, int32_t firstRow, int32_t width, int32_t endRow,
                                               int32_t index, __ZRImage* source,
                                               const colortransform::PixelLayout& sourceLayout,
                                               __ZRImage* destination,
                                               const colortransform::PixelLayout& destinationLayout,
                                               cmsHTRANSFORM transform)
    : mX(x),
      mFirstRow(firstRow),
      mWidth(width),
      mEndRow(endRow),
      mIndex(index),
      mSource(source),
      mSourceLayout(sourceLayout),
      mDestination(destination),
      mDestinationLayout(destinationLayout),
      mTransform(transform) {}

// The row buffers are local, so they exist only while the band runs and are never shared between
// threads.
int32_t LCMSColorTransformTask::Run() {
  colortransform::RowConverter rows(mSource, mSourceLayout, mDestination, mDestinationLayout, mTransform, mX, mWidth);
  int32_t result = rows.Allocate();
  if (result != 0) ZR_LOG_EVENT(result);
  // The end row is excluded: 10 to 20 converts rows 10 to 19. A failed allocation skips the loop,
  // and a failed row ends it with earlier rows already written.
  for (int32_t row = mFirstRow; result == 0 && row < mEndRow; ++row) result = rows.ConvertRow(row);
  mResult = result;
  return result;
}
