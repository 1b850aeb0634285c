// Depth conversions into a new tiled image: between 8-bit, 16-bit and 32-bit float
// samples, with or without an added alpha plane. 8 -> 16 multiplies by 257, 16 -> 8 keeps
// the high byte, integers -> float divide by the maximum (255 or 65535), float ->
// integers scale as colour fills do (values held inside 0 .. 1, trunc(v * max + 0.5)).
//
// A failure is logged once as the conversion of the image depth ("ZRCore", level 1) and
// returned; `out` may then hold the new image, which the caller releases.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageConvertDepth {
 public:
  // The same depth: `out` is the image itself, retained. Otherwise a new tiled image
  // (same bounds, planes, colour space and transparency) with every sample converted.
  // 1005 for a null image; 1020 for a depth other than 8, 16, 32 on either side.
  static int32_t ConvertToDepth(CImageRec* image, int32_t depth, CImageRec*& out);

  // For RGB and RGBA images (3 or 4 planes; others 1005): a new tiled image of 4 planes
  // with transparency 1 whose first three samples are the image's, converted, and whose
  // fourth is the image's fourth converted, or the new depth's maximum when the image has
  // three planes. At the same depth an image whose transparency is 1 is handed out itself,
  // retained.
  static int32_t ConvertToDepthWithTransparency(CImageRec* image, int32_t depth, CImageRec*& out);
};
