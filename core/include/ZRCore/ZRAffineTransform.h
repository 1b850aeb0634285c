// Two-dimensional affine transforms in single precision. A transform maps (x, y) to
//   x' = a * x + b * y + tx
//   y' = c * x + d * y + ty
// so (a, b) is the first row and (c, d) the second row of the linear part. Pure functions
// over values: nothing here allocates, locks or fails.
#pragma once

#include "ZRCoreExport.h"
#include "ZRGeometry.h"

struct ZRAffineTransform {
  float a;
  float b;
  float c;
  float d;
  float tx;
  float ty;
};

static_assert(sizeof(ZRAffineTransform) == 24, "transforms are stored as raw bytes");

// Scale by (scaleX, scaleY), then rotate by angle degrees, both about (centerX, centerY), then
// shift by (offsetX, offsetY): the centre lands on (centerX + offsetX, centerY + offsetY).
// An orientation's transform is this function of its fields.
ZRCORE_EXPORT ZRAffineTransform ZRAffineTransformMake(float angle, float scaleX, float scaleY, float centerX,
                                        float centerY, float offsetX, float offsetY);

// (1, 0, 0, 1, 0, 0).
ZRCORE_EXPORT ZRAffineTransform ZRAffineTransformIdentity();

// The source rotated by angle degrees, then mirrored along the flagged output axes, scaled so
// that its bounding box fits the destination (times the factors) and centred on the
// destination. With uniform set both axes take the larger scale, so the destination is
// covered rather than fitted.
ZRCORE_EXPORT ZRAffineTransform ZRAffineTransformMakeResizeF(ZRRectF source, ZRRectF destination,
                                               bool flipHorizontally, bool flipVertically,
                                               int32_t angle, bool uniform,
                                               float horizontalFactor, float verticalFactor);
// The same with the integer rectangles converted to float rectangles.
ZRCORE_EXPORT ZRAffineTransform ZRAffineTransformMakeResize(ZRRect source, ZRRect destination,
                                              bool flipHorizontally, bool flipVertically,
                                              int32_t angle, bool uniform,
                                              float horizontalFactor, float verticalFactor);

// Applies second first, then first.
ZRCORE_EXPORT ZRAffineTransform ZRAffineTransformConcat(ZRAffineTransform first, ZRAffineTransform second);

// The inverse; the determinant is not checked, so a singular transform yields infinite or
// NaN coefficients.
ZRCORE_EXPORT ZRAffineTransform ZRAffineTransformInvert(ZRAffineTransform transform);

ZRCORE_EXPORT ZRPointF ZRAffineTransformTransformPointF(ZRPointF point, ZRAffineTransform transform);

// The bounding box of the four transformed corners. Coordinates are expected within +-1e10.
ZRCORE_EXPORT ZRRectF ZRAffineTransformTransformRectF(ZRRectF rect, ZRAffineTransform transform);

// The pixels covered by the transformed rectangle. Edges within 1/256 of a whole number are
// snapped inward, so rounding noise (a cosine of 90 degrees that is not exactly 0, a shift of
// a thousandth) does not grow the result by a pixel.
ZRCORE_EXPORT ZRRect ZRAffineTransformTransformRect(ZRRect rect, ZRAffineTransform transform);
