#include "ZRAffineTransform.h"

#include <cmath>
#include <numbers>

namespace {

struct CosSin {
  float cos;
  float sin;
};

// Degrees to radians in double, rounded to float, then cosine and sine in double from that
// float, each rounded to float. The rounded radians are why 90 degrees gives a cosine of
// about -4.37e-8 rather than 0; the 1/256 snap of integer rectangles absorbs it.
CosSin CosSinOfDegrees(double degrees) {
  const float radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
  return {static_cast<float>(std::cos(static_cast<double>(radians))),
          static_cast<float>(std::sin(static_cast<double>(radians)))};
}

int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

struct Bounds {
  float minX;
  float minY;
  float maxX;
  float maxY;
};

// Bounding box of the transformed corners. The start values and the strict comparisons are
// part of the result: a corner that is NaN never replaces anything.
Bounds TransformedBounds(const ZRPointF (&corners)[4], ZRAffineTransform transform) {
  Bounds bounds{1e10f, 1e10f, -1e10f, -1e10f};
  for (const ZRPointF& corner : corners) {
    const ZRPointF p = ZRAffineTransformTransformPointF(corner, transform);
    if (p.x < bounds.minX) bounds.minX = p.x;
    if (p.x > bounds.maxX) bounds.maxX = p.x;
    if (p.y < bounds.minY) bounds.minY = p.y;
    if (p.y > bounds.maxY) bounds.maxY = p.y;
  }
  return bounds;
}

// Edges closer than this to a whole number snap inward to it.
constexpr float kPixelSnap = 0.00390625f;  // 1/256

}  // namespace

ZRAffineTransform ZRAffineTransformMake(float angle, float scaleX, float scaleY, float centerX,
                                        float centerY, float offsetX, float offsetY) {
  const CosSin cs = CosSinOfDegrees(angle);
  const float sinScaleY = cs.sin * scaleY;
  ZRAffineTransform t;
  t.a = cs.cos * scaleX;
  t.b = -sinScaleY;
  t.c = cs.sin * scaleX;
  t.d = cs.cos * scaleY;
  // (offset + centre) - linear(centre), in this order of operations.
  t.tx = offsetX + centerX - t.a * centerX + sinScaleY * centerY;
  t.ty = offsetY + centerY - t.c * centerX - t.d * centerY;
  return t;
}

ZRAffineTransform ZRAffineTransformIdentity() { return {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}; }

ZRAffineTransform ZRAffineTransformMakeResizeF(ZRRectF source, ZRRectF destination,
                                               bool flipHorizontally, bool flipVertically,
                                               int32_t angle, bool uniform,
                                               float horizontalFactor, float verticalFactor) {
  const CosSin cs = CosSinOfDegrees(static_cast<double>(angle));
  const float hx = flipHorizontally ? -1.0f : 1.0f;
  const float hy = flipVertically ? -1.0f : 1.0f;
  // Rotation first, then the mirroring of the output axes.
  ZRAffineTransform t{hx * cs.cos, -(hx * cs.sin), hy * cs.sin, hy * cs.cos, 0.0f, 0.0f};

  const ZRRectF rotated = ZRAffineTransformTransformRectF(source, t);
  float kx = horizontalFactor * destination.width / rotated.width;
  float ky = verticalFactor * destination.height / rotated.height;
  if (uniform) {
    const float k = kx > ky ? kx : ky;
    kx = k;
    ky = k;
  }
  t.a *= kx;
  t.b *= kx;
  t.c *= ky;
  t.d *= ky;
  // The centre of the rotated source lands on the centre of the destination.
  t.tx = (destination.x + destination.width * 0.5f) - kx * (rotated.x + rotated.width * 0.5f);
  t.ty = (destination.y + destination.height * 0.5f) - ky * (rotated.y + rotated.height * 0.5f);
  return t;
}

ZRAffineTransform ZRAffineTransformMakeResize(ZRRect source, ZRRect destination,
                                              bool flipHorizontally, bool flipVertically,
                                              int32_t angle, bool uniform,
                                              float horizontalFactor, float verticalFactor) {
  return ZRAffineTransformMakeResizeF(ZRRectToZRRectF(source), ZRRectToZRRectF(destination),
                                      flipHorizontally, flipVertically, angle, uniform,
                                      horizontalFactor, verticalFactor);
}

ZRAffineTransform ZRAffineTransformConcat(ZRAffineTransform first, ZRAffineTransform second) {
  ZRAffineTransform t;
  t.a = first.a * second.a + first.b * second.c;
  t.b = first.a * second.b + first.b * second.d;
  t.c = first.c * second.a + first.d * second.c;
  t.d = first.c * second.b + first.d * second.d;
  t.tx = first.tx + first.a * second.tx + first.b * second.ty;
  t.ty = first.ty + first.c * second.tx + first.d * second.ty;
  return t;
}

ZRAffineTransform ZRAffineTransformInvert(ZRAffineTransform transform) {
  const float det = transform.a * transform.d - transform.b * transform.c;
  const float i = 1.0f / det;
  ZRAffineTransform t;
  t.a = transform.d * i;
  t.b = -i * transform.b;
  t.c = -i * transform.c;
  t.d = transform.a * i;
  t.tx = -(t.a * transform.tx + t.b * transform.ty);
  t.ty = -(t.c * transform.tx + t.d * transform.ty);
  return t;
}

ZRPointF ZRAffineTransformTransformPointF(ZRPointF point, ZRAffineTransform transform) {
  return {transform.a * point.x + transform.b * point.y + transform.tx,
          transform.c * point.x + transform.d * point.y + transform.ty};
}

ZRRectF ZRAffineTransformTransformRectF(ZRRectF rect, ZRAffineTransform transform) {
  const float right = rect.x + rect.width;
  const float bottom = rect.y + rect.height;
  const ZRPointF corners[4] = {{rect.x, rect.y}, {rect.x, bottom}, {right, rect.y}, {right, bottom}};
  const Bounds b = TransformedBounds(corners, transform);
  return {b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY};
}

ZRRect ZRAffineTransformTransformRect(ZRRect rect, ZRAffineTransform transform) {
  // The exclusive far corner, in 32-bit wrap-around arithmetic like all integer geometry.
  const ZRPoint farCorner = ZRPointAdd(ZRPointMake(rect.x, rect.y),
                                       ZRPointMake(rect.width, rect.height));
  const ZRPointF nearF = ZRPointToZRPointF(ZRPointMake(rect.x, rect.y));
  const ZRPointF farF = ZRPointToZRPointF(farCorner);
  const ZRPointF corners[4] = {{nearF.x, nearF.y}, {nearF.x, farF.y}, {farF.x, nearF.y},
                               {farF.x, farF.y}};
  const Bounds b = TransformedBounds(corners, transform);
  const int32_t left = static_cast<int32_t>(std::floor(b.minX + kPixelSnap));
  const int32_t top = static_cast<int32_t>(std::floor(b.minY + kPixelSnap));
  const int32_t right = static_cast<int32_t>(std::ceil(b.maxX - kPixelSnap));
  const int32_t bottom = static_cast<int32_t>(std::ceil(b.maxY - kPixelSnap));
  return {left, top, WrapSub(right, left), WrapSub(bottom, top)};
}
