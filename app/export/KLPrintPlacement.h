// KLPrintPlacement: where a photo lands in the print area, the one rule both the printed
// page and the settings dialog's preview follow (the preview applies it at the paper's
// scale, so what the user arranges is what prints).
//
// All rectangles are in device pixels of the target (print pixels at the print resolution,
// or preview pixels); the photo's offset is in pixels of the full-size photo, a positive
// value moving it left (x) or up (y).
#pragma once

#include "KLPrintTypes.h"

#include <ZRCore/ZRGeometry.h>

struct KLPrintPlacement {
  bool valid = false;    // false: nothing can be placed (empty photo or area, no scale)
  float scale = 0;       // target pixels per photo pixel
  ZRPoint offset{0, 0};  // the part of the user's offset that applies in this mode
  ZRRect placed{0, 0, 0, 0};   // the whole scaled photo, centred and shifted
  ZRRect visible{0, 0, 0, 0};  // placed ∩ area: what is drawn
  ZRRect source{0, 0, 0, 0};   // the photo's pixels that fill `visible`

  // `bounds`: the photo's pixel bounds; `density`: its pixels per inch across (≤ 0 or not
  // finite: 300); `resolution`: target pixels per inch (used by actual size).
  static KLPrintPlacement compute(ZRRect area, KLPrintAreaImageScaleMode mode, ZRPoint offset, ZRRect bounds,
                                  float density, float resolution);
};
