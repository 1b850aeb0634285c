// The three right-angle rotations into a new image of a chosen kind. The new image keeps
// the source's origin; quarter turns swap width and height. Pixels are moved as bytes, so
// every depth is served alike.
//
// On a read or write failure the rotation ends with it and `out` keeps the new image for
// the caller to release; when the new image cannot be made `out` is null.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageConvertRotate {
 public:
  // Clockwise: source row height - 1 - i becomes destination column i, top to bottom.
  static int32_t Rotate90CW(CImageRec* image, ZRImageDataSourceType kind, CImageRec*& out);
  // Counter-clockwise: source column i becomes destination row width - 1 - i.
  static int32_t Rotate90CCW(CImageRec* image, ZRImageDataSourceType kind, CImageRec*& out);
  // Half turn: source row height - 1 - i, pixels reversed, becomes destination row i.
  static int32_t Rotate180(CImageRec* image, ZRImageDataSourceType kind, CImageRec*& out);
  // All three: 1005 (logged) for a null image or a bad kind; 1020 (logged) for a depth
  // other than 8, 16, 32; 1002 when buffers cannot be had.
};
