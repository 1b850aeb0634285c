// Mask images made from an image's first plane: a one-plane gray memory image, and a
// four-plane RGB image with the plane repeated in every plane.
//
// Failures are logged where they are found (the arguments here, reads and writes in the
// records); a failing call hands out no image.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageConvertMask {
 public:
  // An image of fewer than 2 planes is its own mask (`out` = the image, retained).
  // Otherwise a memory image of the same bounds and depth, 1 plane, colour space gray,
  // transparency 0, holding plane 0 of the image. 1005 for a null image.
  static int32_t CreateMaskImageFromImage(CImageRec* image, CImageRec*& out);
  // A new image with the image's parameters but 4 planes, colour space RGB and
  // transparency 1, plane 0 of the image written into each of its four planes. 1005 for
  // a null image; 1020 for a depth other than 8, 16, 32.
  static int32_t CreateRGBMaskImage(CImageRec* image, CImageRec*& out);
};
