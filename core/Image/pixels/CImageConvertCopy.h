// Copies of an image: a deep copy of the same kind, and a copy with planes added after
// the existing ones.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageConvertCopy {
 public:
  // A new record of the image's kind (CreateInstance) with the same bounds, depth,
  // planes, colour space and transparency, and the same `type` (not the name, ids,
  // reference values or padding); every pixel copied. The image's mutex is held
  // throughout. +1 in `out` on success; on failure `out` is null and the failure is
  // returned (1005 for a null image, the creation's and the copy's failures).
  static int32_t CreateCopy(CImageRec* image, CImageRec*& out);

  // As CreateCopy with `count` more planes (count >= 0), each pixel's samples followed by
  // `count` samples at the depth's maximum: 255, 65535, or 1.0 for float images. 1005
  // (logged) for a null image or a negative count; 1020 (logged) for a depth other than
  // 8, 16, 32.
  static int32_t CreateCopyAddingChannels(CImageRec* image, int32_t count, CImageRec*& out);
};
