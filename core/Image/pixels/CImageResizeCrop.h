// Crops and scaled copies: new images made from a rectangle of an image or from the whole
// image at another size.
#pragma once

#include "CImageBlitModes.h"
#include "CImageRec.h"

#include <stdint.h>

class CImageResizeCrop {
 public:
  // A new record of the image's kind with bounds (0, 0, rect width, rect height) and the
  // image's depth, planes, colour space and transparency, filled with the plane values
  // (1.0, 0, 0, ...), into which the part of `rect` inside the image is copied at its
  // offset from `rect`'s origin. +1 in `out` on success; on failure `out` is null and the
  // failure is returned (1005 for a null image, an empty rectangle).
  static int32_t CreateCrop(CImageRec* image, const ZRRect& rect, CImageRec*& out);

  // The bounds of a copy at `scale`: the bounds as floats times the single-precision
  // scale, fields truncated; a width or height of 0 becomes 1; a size within 1 of the
  // old in both directions stays the old size.
  static ZRRect ScaledBounds(const ZRRect& bounds, float scale);

  // A copy of the image at `scale`. When the scaled bounds equal the image's, `out` is the
  // image itself, retained. Otherwise a new image with the image's parameters and the
  // scaled bounds, into which the whole image is blitted in `mode` (`unused` is passed on
  // to the blit). +1 in `out` on success; on failure `out` is null and the failure is
  // returned.
  static int32_t CreateScaledImage(CImageRec* image, int32_t unused, ZRBlitMode mode, float scale, CImageRec*& out);
};
