/*
 * Turns a scale mode, an offset and two rectangles into a scale, the placed photo, its visible
 * part and the photo pixels behind that part. Each step builds on the one before, and an early
 * return leaves valid false and scale zero, even if placed is already filled.
 */
#include "KLPrintPlacement.h"

#include <cmath>

KLPrintPlacement KLPrintPlacement::compute(ZRRect area, KLPrintAreaImageScaleMode mode, ZRPoint offset, ZRRect bounds,
                                           float density, float resolution) {
  KLPrintPlacement p;
  if (area.width <= 0 || area.height <= 0 || bounds.width <= 0 || bounds.height <= 0) return p;
  if (!(density > 0) || !std::isfinite(density)) density = 300.0f;
  const float areaAspect = static_cast<float>(area.width) / static_cast<float>(area.height);
  const float imageAspect = static_cast<float>(bounds.width) / static_cast<float>(bounds.height);
  const float byWidth = static_cast<float>(area.width) / static_cast<float>(bounds.width);
  const float byHeight = static_cast<float>(area.height) / static_cast<float>(bounds.height);
  float s = 0;
  ZRPoint o{0, 0};
  if (mode == kPrintAreaImageScaleActualSize) {
    s = resolution / density;
    o = offset;
  } else if (mode == kPrintAreaImageScaleFit) {
    // A photo wider in shape than the area is bound by its width: 600 × 200 in 300 × 200 gives
    // 0.5, so it covers 300 × 100 with gaps above and below.
    s = imageAspect > areaAspect ? byWidth : byHeight;
  } else {
    // Fill: the side that would leave a gap decides; the offset slides the photo along
    // the other, overflowing side.
    if (imageAspect > areaAspect)
      o.x = offset.x;
    else
      o.y = offset.y;
    s = areaAspect > imageAspect ? byWidth : byHeight;
  }
  if (!(s > 0) || !std::isfinite(s)) return p;
  const ZRRect scaled = ZRRectScale(bounds, s);
  if (scaled.width <= 0 || scaled.height <= 0) return p;
  const int32_t x0 = area.x - (scaled.width - area.width) / 2;
  const int32_t y0 = area.y - (scaled.height - area.height) / 2;
  // The offset is in photo pixels, so it is scaled before it is subtracted. Filling 300 × 200 at
  // (0, 0) with a 600 × 200 photo gives scale 1 and x0 -150; an offset of 50 makes x1 -200, and
  // source starts at photo pixel 200.
  const int32_t x1 = static_cast<int32_t>(static_cast<float>(x0) - static_cast<float>(o.x) * s);
  const int32_t y1 = static_cast<int32_t>(static_cast<float>(y0) - static_cast<float>(o.y) * s);
  p.placed = ZRRect{x1, y1, scaled.width, scaled.height};
  p.visible = ZRRectIntersect(p.placed, area);
  if (p.visible.width <= 0 || p.visible.height <= 0) return p;
  const ZRRect src = ZRRectScale(p.visible, 1.0f / s);
  p.source = ZRRect{static_cast<int32_t>(static_cast<float>(src.x) - static_cast<float>(x1 - scaled.x) / s),
                    static_cast<int32_t>(static_cast<float>(src.y) - static_cast<float>(y1 - scaled.y) / s),
                    src.width, src.height};
  p.scale = s;
  p.offset = o;
  p.valid = p.source.width > 0 && p.source.height > 0;
  return p;
}
