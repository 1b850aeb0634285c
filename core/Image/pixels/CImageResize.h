// The resize of an image in place: its bounds change, and its pixels stay at their
// coordinates, are centred in the new bounds, or are dropped (bounds only).
#pragma once

#include "CImageBlitModes.h"
#include "CImageRec.h"

#include <stdint.h>

class CImageResize {
 public:
  // Except in mode 2 a copy of the image is made first; the record's AdjustBounds then
  // gives it the new bounds (the tiled kind drops its pixels when the size changes; mode
  // 2 ends here); the image is filled transparent and the copy's pixels are copied back:
  //  - mode 0: the part of the old bounds inside the new bounds, at the same coordinates;
  //  - mode 1: along each axis, a new extent at least as long as the old one takes all
  //    of it centred ((new - old) / 2 in), a shorter one takes the centre of the old
  //    ((old - new) / 2 in), each measured from its own bounds' origin.
  // Pixels are copied, never stretched. 1005 for a null image or a mode other than 0, 1,
  // 2; the copy's, AdjustBounds', the fill's and the copy-back's failures as they come.
  // The image's mutex is not held between the steps.
  static int32_t Resize(CImageRec* image, const ZRRect& newBounds, ZRResizeMode mode);

  // The rectangles of the copy-back (source in the old bounds, destination in the new);
  // false when nothing is copied back.
  static bool PlanCopyBack(const ZRRect& oldBounds, const ZRRect& newBounds, ZRResizeMode mode, ZRRect& source,
                           ZRRect& destination);
};
