/*
 * Changes the geometry of input 0: crop, rotation, affine map, scale about the centre, perspective
 * and barrel distortion. Each createOutputImage calls needInput first, passes the input through
 * when the setting is neutral, and otherwise returns a new image node. Rotation, affine, scale and
 * perspective build a forward map from input to output positions and give it to createWarpImage
 * along with the output extent. Maps chained with then apply from left to right. A pass-through
 * takes an extra reference, so the caller releases either kind of result the same way.
 */
#include <ZRQtStack/ZRCoreFilterGeometry.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreRenderNodes.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>

using zrrender::Projective;

namespace {

// The common start of every geometry filter: input 0 is required.
int32_t needInput(const ZRCoreFilter& filter, ZRCoreImage*& out) {
  // Cleared first, so a refusal leaves a null output and not a stale pointer.
  out = nullptr;
  if (!filter.inputImage(0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return kZRNoErr;
}

int32_t passThrough(const ZRCoreFilter& filter, ZRCoreImage*& out) {
  // Relies on needInput having succeeded, because the input is used without a test.
  out = filter.inputImage(0);
  out->AddRef();
  return kZRNoErr;
}

int32_t handOut(ZRCoreImage* image, ZRCoreImage*& out) {
  out = image;
  // Turns a null image from the warp into an error code.
  if (!out) return kZRBadArgumentErr;  // logged where the map was refused
  return kZRNoErr;
}

ZRPointF centreOf(ZRRect r) { return {static_cast<float>(r.x + r.width / 2.0), static_cast<float>(r.y + r.height / 2.0)}; }

// Solves for the projective map that takes the four `from` points to the four `to`
// points (Gaussian elimination with pivoting on the 8 x 8 system). False when the points
// are degenerate.
bool projectiveFromCorners(const double from[4][2], const double to[4][2], Projective& map) {
  // Each corner gives two rows. u = (m0 x + m1 y + m2) / (m6 x + m7 y + 1) is multiplied out so
  // that the eight unknowns are linear; column 8 holds the right-hand side.
  double a[8][9] = {};
  for (int i = 0; i < 4; ++i) {
    const double x = from[i][0], y = from[i][1], u = to[i][0], v = to[i][1];
    double* r0 = a[2 * i];
    double* r1 = a[2 * i + 1];
    r0[0] = x, r0[1] = y, r0[2] = 1, r0[6] = -u * x, r0[7] = -u * y, r0[8] = u;
    r1[3] = x, r1[4] = y, r1[5] = 1, r1[6] = -v * x, r1[7] = -v * y, r1[8] = v;
  }
  for (int c = 0; c < 8; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 8; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    // Written as a negated comparison so that a NaN pivot is refused along with one near zero.
    if (!(std::fabs(a[pivot][c]) > 1e-12)) return false;
    std::swap(a[c], a[pivot]);
    // Eliminates above the pivot as well as below, which leaves a diagonal matrix and needs no
    // back substitution.
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int i = 0; i < 8; ++i) map.m[i] = a[i][8] / a[i][i];
  // The ninth element is fixed at 1, as the equations above assume.
  map.m[8] = 1;
  return true;
}

}  // namespace

// ---- Crop --------------------------------------------------------------------------------

int32_t ZRCoreFilterCrop::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  const ZRRectF crop = paramZRRectF(CFSTR(ZRPARAM_CropRect));
  // A rectangle without area means no crop. The negated test catches NaN sizes too.
  if (!(crop.width > 0 && crop.height > 0)) return passThrough(*this, out);
  const double s = scale();
  // Edges are rounded, not the size. At scale 0.5, x = 5 and width 5 give edges 3 and 5; rounding
  // the width by itself would give 3 and end at 6.
  const double left = std::round(crop.x * s), top = std::round(crop.y * s);
  const double right = std::round((double(crop.x) + crop.width) * s);
  const double bottom = std::round((double(crop.y) + crop.height) * s);
  const ZRRect wanted{static_cast<int32_t>(left), static_cast<int32_t>(top),
                      static_cast<int32_t>(std::max(1.0, right - left)), static_cast<int32_t>(std::max(1.0, bottom - top))};
  const ZRRect rect = zreffects::intersectRects(wanted, inputImage(0)->extent());
  // A crop entirely outside the image is an error, not an empty result.
  if (zreffects::isEmptyRect(rect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  out = zrrender::createCropImage(inputImage(0), rect);
  return kZRNoErr;
}

// Returns the upright box around the four mapped corners, so under a rotation it is larger than
// the shape itself: a unit square turned 45 degrees gives a side of about 1.41.
ZRRectF ZRCoreFilterCrop::mapRectThroughMatrix(ZRRectF rect, const QMatrix4x4& matrix) {
  const QPointF corners[4] = {{rect.x, rect.y},
                              {double(rect.x) + rect.width, rect.y},
                              {rect.x, double(rect.y) + rect.height},
                              {double(rect.x) + rect.width, double(rect.y) + rect.height}};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const QPointF& corner : corners) {
    const QPointF p = matrix.map(corner);
    minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x()), minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
  }
  return ZRRectF{static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                 static_cast<float>(maxY - minY)};
}

// ---- Rotation ----------------------------------------------------------------------------

int32_t ZRCoreFilterRotationTransform::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  const float angle = paramFloat(CFSTR(ZRPARAM_RotationAngle));
  if (angle == 0) return passThrough(*this, out);
  const ZRRect extent = inputImage(0)->extent();
  const ZRPointF c = centreOf(extent);
  // Turns about the image's centre by moving it to the origin first. The turned size has to be
  // known before the final shift can be built.
  const Projective turn = Projective::translation(-c.x, -c.y).then(Projective::rotation(angle));
  const ZRSize turned = zrrender::boundingSize(extent, turn);
  // The turned image centred in whole pixels from (0, 0): a quarter turn of an odd side
  // then lands pixel centres on pixel centres.
  const Projective forward = turn.then(Projective::translation(turned.width / 2.0, turned.height / 2.0));
  return handOut(zrrender::createWarpImage(inputImage(0), ZRRect{0, 0, turned.width, turned.height}, forward), out);
}

// ---- Affine --------------------------------------------------------------------------------

int32_t ZRCoreFilterAffineTransform::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  const QVector<float> m = paramMatrix(CFSTR(ZRPARAM_AffineTransformMatrix));
  // Drops the third row and column of the 4 x 4 matrix, since pixels have no depth. Elements 3 and
  // 7 become the x and y translation.
  const Projective full{{m[0], m[1], m[3], m[4], m[5], m[7], m[12], m[13], m[15]}};
  const Projective identity;
  if (std::equal(full.m, full.m + 9, identity.m)) return passThrough(*this, out);
  // The same map in render pixels: S M S^-1 with S the render scale.
  const double s = scale();
  // The matrix is given in unscaled pixels. At scale 0.5, a shift of 100 becomes a shift of 50
  // render pixels.
  const Projective forward = Projective::scale(1 / s, 1 / s).then(full).then(Projective::scale(s, s));
  // The output takes the bounds of the mapped image, so nothing is cut off.
  const ZRRect extent = zrrender::boundingRect(inputImage(0)->extent(), forward);
  if (zreffects::isEmptyRect(extent)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return handOut(zrrender::createWarpImage(inputImage(0), extent, forward), out);
}

// ---- Bilinear scale -----------------------------------------------------------------------

int32_t ZRCoreFilterBilinearScaleTransform::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  const float factor = paramFloat(CFSTR(ZRPARAM_BilinearScale));
  if (factor == 1) return passThrough(*this, out);
  const ZRRect extent = inputImage(0)->extent();
  const ZRPointF c = centreOf(extent);
  const Projective forward =
      Projective::translation(-c.x, -c.y).then(Projective::scale(factor, factor)).then(Projective::translation(c.x, c.y));
  // The extent stays the input's, so a factor of 2 shows only the middle half of each side.
  return handOut(zrrender::createWarpImage(inputImage(0), extent, forward), out);
}

// ---- Perspective ----------------------------------------------------------------------------

int32_t ZRCoreFilterPerspectiveTransform::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  const double v = paramFloat(CFSTR(ZRPARAM_PerspectiveTransformVerticalAmount));
  const double h = paramFloat(CFSTR(ZRPARAM_PerspectiveTransformHorizontalAmount));
  if (v == 0 && h == 0) return passThrough(*this, out);
  const ZRRect e = inputImage(0)->extent();
  const double x0 = e.x, y0 = e.y, x1 = double(e.x) + e.width, y1 = double(e.y) + e.height;
  // For a width of 400, dx is 100: at amount 1 the edge grows by 100 at both ends, from 400 to
  // 600.
  const double dx = 0.5 * e.width / 2, dy = 0.5 * e.height / 2;  // half the edge at amount 1
  // Corners: top-left, top-right, bottom-right, bottom-left.
  const double from[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  // The sign picks the edge to widen: positive amounts take the top or left, negative ones the
  // bottom or right. Corners move outward or stay, so the warped photo still covers the whole
  // extent.
  const double top = std::max(v, 0.0) * dx, bottom = std::max(-v, 0.0) * dx;
  const double left = std::max(h, 0.0) * dy, right = std::max(-h, 0.0) * dy;
  const double to[4][2] = {{x0 - top, y0 - left}, {x1 + top, y0 - right}, {x1 + bottom, y1 + right},
                           {x0 - bottom, y1 + left}};
  Projective forward;
  if (!projectiveFromCorners(from, to, forward)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return handOut(zrrender::createWarpImage(inputImage(0), e, forward), out);
}

// ---- Barrel distortion ------------------------------------------------------------------

void ZRCoreFilterBarrelDistortion::setDistortion(float k) {
  // Kept within -0.5 .. 0.5. NaN and infinities become 0, which createOutputImage treats as no
  // distortion.
  mDistortion = std::isfinite(k) ? std::min(std::max(k, -0.5f), 0.5f) : 0.0f;
}

int32_t ZRCoreFilterBarrelDistortion::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput(*this, out);
  if (result != kZRNoErr) return result;
  if (mDistortion == 0) return passThrough(*this, out);
  out = zrrender::createRadialWarpImage(inputImage(0), mDistortion);
  return kZRNoErr;
}
