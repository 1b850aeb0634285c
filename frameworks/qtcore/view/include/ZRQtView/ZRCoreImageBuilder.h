// ZRCoreImageBuilder: marks drawn into a lazy image (ZRCoreImage) as nodes of its graph,
// so they render with the picture on the render pool.
#pragma once

#include <ZRQtView/ZRQtViewExport.h>

#include <ZRCore/ZRGeometry.h>

#include <QColor>

#include <stdint.h>

class ZRCoreImage;

class ZRQTVIEW_EXPORT ZRCoreImageBuilder {
 public:
  // +1 in `out`: `image` with a frame of `width` pixels drawn inside `rect` (the image's
  // pixels) in `colour` (sRGB, its alpha blending it over the picture). 0; 1005 for a
  // null image, a width below 1 or an empty rectangle.
  static int32_t frameRect(ZRCoreImage* image, ZRRect rect, const QColor& colour, int32_t width, ZRCoreImage*& out);
};
