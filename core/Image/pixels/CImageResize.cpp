/*
 * Changes an image's bounds in place and puts the surviving pixels back from a temporary copy. The
 * copy is made before the bounds change, because the change may drop the pixels; the fill then
 * clears the whole image, and the blit overwrites the part that survives. The rectangles for that
 * blit are worked out separately, from the old and new bounds alone.
 */
#include "CImageResize.h"

#include "CImageBlit.h"
#include "CImageConvertCopy.h"
#include "CImageFill.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>

namespace {

// Centring along one axis: where the copied run starts in the old and the new extent,
// and how long it is. Divisions truncate toward zero.
void CentreAxis(int32_t oldOrigin, int32_t oldLength, int32_t newOrigin, int32_t newLength, int32_t& from, int32_t& to,
                int32_t& length) {
  // Growing 10 to 15 puts the run at 15 - 10 = 5, 5 / 2 = 2 in, leaving 2 before it and 3 after.
  // Shrinking 10 to 5 starts reading 2 in and keeps 5.
  if (newLength >= oldLength) {
    from = oldOrigin;
    to = newOrigin + (newLength - oldLength) / 2;
    length = oldLength;
  } else {
    from = oldOrigin + (oldLength - newLength) / 2;
    to = newOrigin;
    length = newLength;
  }
}

}  // namespace

bool CImageResize::PlanCopyBack(const ZRRect& oldBounds, const ZRRect& newBounds, ZRResizeMode mode, ZRRect& source,
                                ZRRect& destination) {
  if (mode == kZRResizeKeepCoordinates) {
    // Only where the two bounds meet do the pixels keep their coordinates.
    const int64_t left = std::max(oldBounds.x, newBounds.x);
    const int64_t top = std::max(oldBounds.y, newBounds.y);
    // Widened before adding, as origin plus width can exceed 32 bits.
    const int64_t right = std::min(static_cast<int64_t>(oldBounds.x) + oldBounds.width,
                                   static_cast<int64_t>(newBounds.x) + newBounds.width);
    const int64_t bottom = std::min(static_cast<int64_t>(oldBounds.y) + oldBounds.height,
                                    static_cast<int64_t>(newBounds.y) + newBounds.height);
    if (right <= left || bottom <= top) return false;
    source = ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                    static_cast<int32_t>(bottom - top)};
    destination = source;
    return true;
  }
  if (mode == kZRResizeCenter) {
    CentreAxis(oldBounds.x, oldBounds.width, newBounds.x, newBounds.width, source.x, destination.x, source.width);
    CentreAxis(oldBounds.y, oldBounds.height, newBounds.y, newBounds.height, source.y, destination.y, source.height);
    destination.width = source.width;
    destination.height = source.height;
    return true;
  }
  // Bounds only: both rectangles are left untouched.
  return false;
}

int32_t CImageResize::Resize(CImageRec* image, const ZRRect& newBounds, ZRResizeMode mode) {
  // The range test relies on keep-coordinates being the lowest mode value and bounds-only the
  // highest.
  if (!image || mode < kZRResizeKeepCoordinates || mode > kZRResizeBoundsOnly) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Taken by value: after AdjustBounds the image no longer reports these bounds, and the copy-back
  // needs them.
  const ZRRect oldBounds = image->GetBounds();
  CImageRec* copy = nullptr;
  int32_t result = 0;
  if (mode != kZRResizeBoundsOnly) {
    result = CImageConvertCopy::CreateCopy(image, copy);
    if (result != 0) return result;
  }
  result = image->AdjustBounds(newBounds, image->GetLoPlane(), image->GetHiPlane());
  // A null copy means bounds only, which ends here without a fill.
  if (result == 0 && copy) {
    result = CImageFill::FillTransparent(image);
    ZRRect source{}, destination{};
    if (result == 0 && PlanCopyBack(oldBounds, image->GetBounds(), mode, source, destination))
      result = CImageBlit::Blit(copy, source, image, destination, 0, kZRBlitModeBilinear, nullptr);
  }
  // Failures from AdjustBounds onward also pass here, so the copy is released on each path.
  if (copy) copy->Release();
  return result;
}
