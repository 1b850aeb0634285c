// Fills of an image with one colour: a colour over some planes, and white with a clear
// alpha ("transparent"). Colours are floats in 0 .. 1, one per plane, scaled to the
// image's depth: 8-bit trunc(v * 255 + 0.5), 16-bit trunc(v * 65535 + 0.5) (values
// outside 0 .. 1 are held at the nearer end first), 32-bit float the value itself.
//
// Rows are written through the image's Write in strips, so the records' own locking
// applies per strip.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageFill {
 public:
  // Every pixel's planes lo .. hi (hi -1: the last plane) get values[0 .. hi - lo]
  // (borrowed). 1005 (logged) for a null image or values, or planes out of range; 1020
  // (logged) for a depth other than 8, 16, 32; the first write failure.
  static int32_t FillColor(CImageRec* image, const float* values, int32_t lo, int32_t hi);
  // FillColor over all planes with 1.0 everywhere, except the fourth plane of an RGB
  // image (the alpha of RGBA), which gets 0.0.
  static int32_t FillTransparent(CImageRec* image);

  // The sample of a colour value at a depth (8 or 16): the scaled and rounded integer.
  static uint32_t ScaleToDepth(float value, int32_t depth);
};
