/*
 * Converts an image one row at a time through two single-row buffers, so a caller sets up a
 * converter, calls Allocate once and then ConvertRow for each row it wants. Since a whole row is
 * read before it is written, source and destination may be the same image.
 */
#include "CColorTransformRows.h"

#include "CImageRec.h"
#include "ZRErrors.h"

namespace colortransform {

namespace {

// Bytes of `width` pixels of the layout, plus one spare byte.
size_t RowBufferBytes(const PixelLayout& layout, int32_t width) {
  // Widened before multiplying, so a wide row cannot overflow 32 bits: 100 pixels of 3 planes at 2
  // bytes give 601. The spare byte also keeps the request above zero, for which calloc may return
  // null.
  return static_cast<size_t>(width) * static_cast<size_t>(layout.planes) * static_cast<size_t>(layout.bytesPerValue) +
         1;
}

}  // namespace

RowConverter::RowConverter(__ZRImage* source, const PixelLayout& sourceLayout, __ZRImage* destination,
                           const PixelLayout& destinationLayout, cmsHTRANSFORM transform, int32_t x, int32_t width)
    : mSource(source),
      mSourceLayout(sourceLayout),
      mDestination(destination),
      mDestinationLayout(destinationLayout),
      mTransform(transform),
      mX(x),
      mWidth(width),
      mCarryAlpha(sourceLayout.hasAlpha && destinationLayout.hasAlpha) {}

// Must succeed before ConvertRow, which uses both buffers unchecked. If just one is obtained, its
// unique_ptr still frees it.
int32_t RowConverter::Allocate() {
  mSourceRow.reset(static_cast<uint8_t*>(std::calloc(RowBufferBytes(mSourceLayout, mWidth), 1)));
  mDestinationRow.reset(static_cast<uint8_t*>(std::calloc(RowBufferBytes(mDestinationLayout, mWidth), 1)));
  return mSourceRow && mDestinationRow ? kZRNoErr : kZRAllocationErr;
}

int32_t RowConverter::ConvertRow(int32_t row) {
  const ZRRect rect = {mX, row, mWidth, 1};
  int32_t result = mSource->Read(rect, 0, -1, mSourceRow.get(), 0, 0);
  if (result != 0) return result;
  cmsDoTransform(mTransform, mSourceRow.get(), mDestinationRow.get(), static_cast<cmsUInt32Number>(mWidth));
  if (mCarryAlpha) {
    // Follows the transform, so nothing the engine stores in the row can overwrite the alpha.
    CarryAlpha(mSourceLayout, mSourceRow.get(), mDestinationLayout, mDestinationRow.get(),
               static_cast<size_t>(mWidth));
  }
  return mDestination->Write(rect, 0, -1, mDestinationRow.get(), 0, 0);
}

}  // namespace colortransform
