// The small preview helpers: levels, orientations, quadrilateral overlap, graphics limits
// and pixel-format sizes.
#include "ZRImaging/ZRPreviewUtils.h"

#include <ZRCore/ZRUtils.h>

#include <cmath>

float ZRPreviewLevelToMag(int32_t level) {
  return ZRUtilsLevelToMag(level);
}

int32_t ZRPreviewMagToLevel(float magnification) {
  if (!(magnification > 0.0f)) return 0;
  const int32_t level = ZRUtilsMagToLevel(magnification);
  return level < 0 ? 0 : level;
}

ZROrientation* ZRPreviewIdentityOrientation(ZROrientation* orientation) {
  if (!orientation) return orientation;
  *orientation = ZROrientation{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  return orientation;
}

ZROrientation ZRPreviewFlipOrientation(ZROrientation orientation, int32_t axes) {
  // The orientation scales, then turns by the angle about the pivot. A mirror M on the
  // canvas after a turn R(a) equals R(-a) after the same mirror (M R(a) = R(-a) M), so
  // mirroring what the layer shows negates one scale and the angle, and leaves the pivot
  // and the shift alone.
  const bool horizontal = (axes & kZRPreviewFlipHorizontal) != 0;
  const bool vertical = (axes & kZRPreviewFlipVertical) != 0;
  if (horizontal) {
    orientation.scaleX = -orientation.scaleX;
    orientation.angle = -orientation.angle;
  }
  if (vertical) {
    orientation.scaleY = -orientation.scaleY;
    orientation.angle = -orientation.angle;
  }
  if (orientation.angle == 0.0f) orientation.angle = 0.0f;  // no negative zero
  return orientation;
}

namespace {

// The extent of a quadrilateral's corners along an axis.
void Project(const ZRPointF* quad, double ax, double ay, double& low, double& high) {
  low = high = quad[0].x * ax + quad[0].y * ay;
  for (int i = 1; i < 4; ++i) {
    const double p = quad[i].x * ax + quad[i].y * ay;
    low = std::fmin(low, p);
    high = std::fmax(high, p);
  }
}

// True when an edge normal of `quad` separates the two.
bool Separated(const ZRPointF* quad, const ZRPointF* other) {
  for (int i = 0; i < 4; ++i) {
    const ZRPointF a = quad[i];
    const ZRPointF b = quad[(i + 1) % 4];
    const double nx = -(static_cast<double>(b.y) - a.y);
    const double ny = static_cast<double>(b.x) - a.x;
    if (nx == 0.0 && ny == 0.0) continue;  // a corner given twice has no edge here
    double lowA, highA, lowB, highB;
    Project(quad, nx, ny, lowA, highA);
    Project(other, nx, ny, lowB, highB);
    if (highA < lowB || highB < lowA) return true;
  }
  return false;
}

}  // namespace

bool ZRPreviewQuadsIntersect(const ZRPointF* a, const ZRPointF* b) {
  if (!a || !b) return false;
  // Two convex shapes are apart exactly when some edge normal of either separates them.
  return !Separated(a, b) && !Separated(b, a);
}

bool ZRPreviewIsIntelVideo() {
  return false;
}

int32_t ZRPreviewImageModeGetPixelBytes(ZRPreviewImageMode mode) {
  switch (mode) {
    case kZRPreviewImageModeGray8:
      return 1;
    case kZRPreviewImageModeGray8Alpha:
    case kZRPreviewImageModeGray16:
      return 2;
    case kZRPreviewImageModeRGB8:
      return 3;
    case kZRPreviewImageModeRGBA8:
    case kZRPreviewImageModeGray16Alpha:
    case kZRPreviewImageModeCMYK8:
      return 4;
    case kZRPreviewImageModeRGB16:
      return 6;
    case kZRPreviewImageModeRGBA16:
    case kZRPreviewImageModeCMYK16:
      return 8;
    default:
      return 0;
  }
}
