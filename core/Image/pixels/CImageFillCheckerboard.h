// The checkerboard fill that shows transparency: squares of `size` pixels alternating
// between a colour and opaque white, white at the top-left corner.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageFillCheckerboard {
 public:
  // Pixel (x, y) (0-based in the bounds) is colour A when (x / size) XOR (y / size) is
  // odd, white when even. Colour A is (r, g, b) scaled to the depth (as CImageFill
  // scales) followed by the depth's maximum; white is the maximum in every sample. The
  // first `planes` samples of the colour are taken; planes past the fourth get the
  // maximum. A depth other than 8, 16 and 32 is left as it is (0). 1005 (logged) for a
  // null image or a size below 1; 1002 without a row buffer; the first write failure.
  static int32_t FillCheckerboard(CImageRec* image, int32_t size, float r, float g, float b);
};
