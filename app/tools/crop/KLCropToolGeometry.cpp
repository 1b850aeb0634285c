// The geometry of the old preview's crop tool: one edit step of a handle, the limits that
// keep the crop on the turned photo and the canvas, the measure of a turn of the pointer
// and straightening along a drawn line.
#include "KLCropToolCtrlr.h"

#include "KLCropToolSizing.h"
#include "KLDoc.h"

#include <ZRImaging/ZRPreviewView.h>

#include <algorithm>
#include <cmath>

namespace {

// Computes how the crop rectangle and the photo's orientation change for one step of a handle, and
// keeps the result within the turned photo and the canvas. Update drives a step: it snaps the
// pointer to the locked ratio, resizes the rectangle, shifts or turns the photo, fits the ratio
// again and then accepts, refuses or shrinks the outcome. Pointer positions arrive in view scale
// and are compared at 100 percent, so the conversion methods must stay exact inverses. The scene
// and orientation at the start of the gesture serve as the reference for turns, and both must be
// set before a drag.
constexpr float kTolerance = 0.01f;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

constexpr ZRCropOverlayGripper code(const char (&text)[5]) { return ZRFourCharCode(text); }

constexpr ZRCropOverlayGripper kTL = code("grTL"), kTR = code("grTR"), kBL = code("grBL"), kBR = code("grBR");
constexpr ZRCropOverlayGripper kTC = code("grTC"), kBC = code("grBC"), kCL = code("grCL"), kCR = code("grCR");
constexpr ZRCropOverlayGripper kDB = code("grDB"), kRO = code("grRO");

bool isCorner(ZRCropOverlayGripper g) { return g == kTL || g == kTR || g == kBL || g == kBR; }
bool isSide(ZRCropOverlayGripper g) { return g == kTC || g == kBC || g == kCL || g == kCR; }

// The scene point of a corner gripper.
int cornerOf(ZRCropOverlayGripper g) {
  // Any gripper that is not one of the first three yields the left bottom corner, so callers check
  // isCorner first.
  if (g == kTL) return KLCropToolCtrlr::kLeftTop;
  if (g == kTR) return KLCropToolCtrlr::kRightTop;
  if (g == kBR) return KLCropToolCtrlr::kRightBottom;
  return KLCropToolCtrlr::kLeftBottom;
}

// Magnifications are used as divisors, so zero, infinite and NaN values are replaced by 1;
// negative ones pass through.
float magOr1(float mag) { return std::isfinite(mag) && mag != 0.0f ? mag : 1.0f; }

// The four sides of four corners (LEFT, TOP, RIGHT, BOTTOM).
std::array<std::pair<ZRPointF, ZRPointF>, 4> sidesOf(const ZRPointF* p) {
  // Expects the order left top, right top, right bottom, left bottom. Scene points can be passed
  // too, since their fifth entry, the centre, is not read.
  return {{{p[0], p[3]}, {p[0], p[1]}, {p[1], p[2]}, {p[3], p[2]}}};
}

}  // namespace

ZRPreviewScene KLCropToolCtrlr::canvasScene() {
  ZRPreviewScene scene{ZRRectF{0, 0, 0, 0}, 1, 1};
  // The view's answer counts only when the call returns 0; otherwise the document's canvas is
  // used, and without a document the photo's own scene.
  if (__ZRPreviewView* view = previewViewRef(); view != nullptr && ZRPreviewViewGetCanvasScene(view, &scene) == 0)
    return scene;
  if (KLDoc* doc = klDoc()) return doc->canvas().canvasScene();
  return mDocumentScene;
}

// Multiplies by the screen and crop magnifications: with 2 and 0.25 the factor is 0.5, so 400
// becomes 200.
ZRPointF KLCropToolCtrlr::Point100ToMip(const ZRPointF& point) {
  const ZRPreviewScene crop = GetCropScene();
  float screen = previewViewRef() != nullptr ? ZRPreviewViewGetScreenMag(previewViewRef()) : 1.0f;
  screen = magOr1(screen);
  return ZRPointF{point.x * screen * magOr1(crop.magX), point.y * screen * magOr1(crop.magY)};
}

// Divides by the same factors as Point100ToMip; a change to one method has to be made in both, or
// points drift on every round trip.
ZRPointF KLCropToolCtrlr::PointMipTo100(const ZRPointF& point) {
  const ZRPreviewScene crop = GetCropScene();
  float screen = previewViewRef() != nullptr ? ZRPreviewViewGetScreenMag(previewViewRef()) : 1.0f;
  screen = magOr1(screen);
  return ZRPointF{point.x / (screen * magOr1(crop.magX)), point.y / (screen * magOr1(crop.magY))};
}

ZRPointF KLCropToolCtrlr::LimitPoint(const ZRPointF& point) {
  ZRPreviewScene canvas = canvasScene();
  const ZRPreviewScene crop = GetCropScene();
  ZRPreviewSceneNormalizeToMag(&canvas, magOr1(crop.magX), magOr1(crop.magY));
  const ZRRectF r = canvas.rect;
  // std::clamp requires its lower bound not to exceed the upper, so the canvas must not have a
  // negative width or height.
  return ZRPointF{std::clamp(point.x, r.x, r.x + r.width), std::clamp(point.y, r.y, r.y + r.height)};
}

// The order is fixed: the four corners clockwise from the left top, then the centre. sidesOf and
// the corner loops index into it.
KLCropToolCtrlr::ScenePoints KLCropToolCtrlr::CreateScenePoints(const ZRPreviewScene& scene) {
  const float mx = magOr1(scene.magX), my = magOr1(scene.magY);
  const ZRRectF r = scene.rect;
  return {{{r.x / mx, r.y / my},
           {(r.x + r.width) / mx, r.y / my},
           {(r.x + r.width) / mx, (r.y + r.height) / my},
           {r.x / mx, (r.y + r.height) / my},
           {(r.x + r.width / 2) / mx, (r.y + r.height / 2) / my}}};
}

KLCropToolCtrlr::Corners KLCropToolCtrlr::CreateDocumentCorners(const ZRPreviewScene& scene,
                                                                const ZROrientation& orientation) {
  const ZRPreviewScene crop = GetCropScene();
  // The crop's magnification is the divisor here, not the one in the scene passed in, so that
  // scene's rectangle must be in the crop's scale.
  const float mx = magOr1(crop.magX), my = magOr1(crop.magY);
  const ZRRectF r = scene.rect;
  const ZRAffineTransform t = KLDoc::OrientationToTransform(orientation);
  const ZRPointF corners[4] = {{r.x / mx, r.y / my},
                               {(r.x + r.width) / mx, r.y / my},
                               {(r.x + r.width) / mx, (r.y + r.height) / my},
                               {r.x / mx, (r.y + r.height) / my}};
  Corners out{};
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = ZRAffineTransformTransformPointF(corners[i], t);
  return out;
}

// Treats both pairs as endless lines, so callers check for themselves whether the point lies
// within a segment. The line from (0, 0) to (10, 10) and the one from (0, 6) to (10, 6) meet at
// (6, 6).
ZRPointF KLCropToolCtrlr::LineIntersection(ZRPointF a, ZRPointF b, ZRPointF c, ZRPointF d) {
  const float denominator = (a.x - b.x) * (c.y - d.y) - (a.y - b.y) * (c.x - d.x);
  // Nearly parallel lines return the first point instead of dividing by almost nothing. For
  // motionAllowed that is the centre, which its strict test does not count as a crossing.
  if (std::fabs(denominator) <= kTolerance) return a;
  const float ab = a.x * b.y - a.y * b.x;
  const float cd = c.x * d.y - c.y * d.x;
  return ZRPointF{(ab * (c.x - d.x) - (a.x - b.x) * cd) / denominator,
                  (ab * (c.y - d.y) - (a.y - b.y) * cd) / denominator};
}

ZRRectF KLCropToolCtrlr::FitToAspectRatio(ZRRectF rect) const { return klcrop::fitToAspectRatio(rect, mAspectRatio); }

// ---- One edit step ---------------------------------------------------------------------------

void KLCropToolCtrlr::snapPointToAspectRatio(ZRPointF& point) {
  if (!mLocked) return;
  ZRPointF q = PointMipTo100(point);
  if (isCorner(mGripper)) {
    const ScenePoints down = CreateScenePoints(mMouseDownScene);
    // The diagonal is that of the rectangle at mouse down, so errors do not build up over a drag.
    // With a 400 x 300 rectangle centred on (200, 150), dragging the right bottom corner to x =
    // 440 gives y = 150 + 240 * 150 / 200 = 330.
    const ZRPointF k = down[static_cast<size_t>(cornerOf(mGripper))], z = down[kCentre];
    // The pointer slides upright onto the diagonal through the centre and the corner.
    if (std::fabs(k.x - z.x) > kTolerance) q.y = z.y + (q.x - z.x) * (k.y - z.y) / (k.x - z.x);
  }
  const ZRPointF limited = LimitPoint(q);
  // A point that the canvas would clamp is replaced by the last one, since clamping a single axis
  // would push it off the diagonal and break the ratio.
  point = limited.x == q.x && limited.y == q.y ? Point100ToMip(q) : mLastPoint;
}

// Both ends are limited to the canvas, so pointer travel beyond it adds nothing. The moving and
// rotating grippers match no case and leave the rectangle as it is.
void KLCropToolCtrlr::updateOverlay(ZRPointF a, ZRPointF b, ZRPreviewScene& scene) {
  const ZRPointF from = LimitPoint(PointMipTo100(a)), to = LimitPoint(PointMipTo100(b));
  const float dx = (to.x - from.x) * magOr1(scene.magX), dy = (to.y - from.y) * magOr1(scene.magY);
  ZRRectF& r = scene.rect;
  // Both sides move: the rectangle keeps its centre.
  if (mGripper == kTL) r = ZRRectF{r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy};
  else if (mGripper == kTR) r = ZRRectF{r.x - dx, r.y + dy, r.width + 2 * dx, r.height - 2 * dy};
  else if (mGripper == kBL) r = ZRRectF{r.x + dx, r.y - dy, r.width - 2 * dx, r.height + 2 * dy};
  else if (mGripper == kBR) r = ZRRectF{r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
  else if (mGripper == kTC) r = ZRRectF{r.x, r.y + dy, r.width, r.height - 2 * dy};
  else if (mGripper == kBC) r = ZRRectF{r.x, r.y - dy, r.width, r.height + 2 * dy};
  else if (mGripper == kCL) r = ZRRectF{r.x + dx, r.y, r.width - 2 * dx, r.height};
  else if (mGripper == kCR) r = ZRRectF{r.x - dx, r.y, r.width + 2 * dx, r.height};
}

void KLCropToolCtrlr::updateDocument(ZRPointF a, ZRPointF b, ZROrientation& o) {
  // Taken before the orientation changes, so both ends of the move go through the same transform
  // and its translation cancels out in the difference.
  const ZRAffineTransform inverse = ZRAffineTransformInvert(KLDoc::OrientationToTransform(o));
  const float alpha = o.angle * kRadiansPerDegree;
  auto moved = [&]() {
    const ZRPointF from = ZRAffineTransformTransformPointF(LimitPoint(PointMipTo100(a)), inverse);
    const ZRPointF to = ZRAffineTransformTransformPointF(LimitPoint(PointMipTo100(b)), inverse);
    return ZRPointF{to.x - from.x, to.y - from.y};
  };
  if (isCorner(mGripper)) {
    // The photo shifts against the move, which pins the opposite corner to it. Pull the left top
    // handle 10 right at angle 0: the right edge moves 10 left on the view, the photo moves 10
    // left too, and that edge stays on the same photo content.
    const ZRPointF e = moved();
    o.offsetX -= e.x;
    o.offsetY -= e.y;
    o.centerX += e.x;
    o.centerY += e.y;
  } else if (mGripper == kCL || mGripper == kCR) {
    // A side handle uses only its own axis, so the view's horizontal move is split by hand over
    // the photo's turned axes: at 30 degrees a move of 10 changes the offsets by about 8.7 and 5.
    const float dx = PointMipTo100(b).x - PointMipTo100(a).x;
    o.offsetX -= std::cos(alpha) * dx;
    o.offsetY += std::sin(alpha) * dx;
    o.centerX += std::cos(alpha) * dx;
    o.centerY -= std::sin(alpha) * dx;
  } else if (mGripper == kTC || mGripper == kBC) {
    const float dy = PointMipTo100(b).y - PointMipTo100(a).y;
    o.offsetX -= std::sin(alpha) * dy;
    o.offsetY -= std::cos(alpha) * dy;
    o.centerX += std::sin(alpha) * dy;
    o.centerY += std::cos(alpha) * dy;
  } else if (mGripper == kDB) {
    // The photo follows the pointer under the fixed rectangle, along an axis with room.
    const ZRPointF e = moved();
    const ZRPreviewScene crop = GetCropScene();
    // Without room on an axis the photo stays put there, while the other axis can still move.
    if (crop.rect.width < mDocumentScene.rect.width) {
      o.offsetX += e.x;
      o.centerX -= e.x;
    }
    if (crop.rect.height < mDocumentScene.rect.height) {
      o.offsetY += e.y;
      o.centerY -= e.y;
    }
  } else if (mGripper == kRO) {
    // The photo turns about the crop rectangle's centre.
    const ZRPreviewScene crop = GetCropScene();
    // The centre is scaled up to view units because CalculateDocumentRotationAngle converts all
    // its points back to 100 percent.
    const ZRPointF centre = Point100ToMip(ZRPointF{(crop.rect.x + crop.rect.width / 2) / magOr1(crop.magX),
                                                   (crop.rect.y + crop.rect.height / 2) / magOr1(crop.magY)});
    const float angle = CalculateDocumentRotationAngle(a, b, centre, o.angle);
    const float global = static_cast<float>(mGlobalAngle);
    // The limit is relative to the whole turns: at a global angle of 90 a result of 140 is held at
    // 135.
    o.angle = std::clamp(angle - global, -kFineAngleLimit, kFineAngleLimit) + global;
  }
}

// Side handles change one dimension in updateOverlay, so the other is derived from it here, about
// the rectangle's middle. Corners need no such step, as their pointer was already placed on the
// diagonal.
void KLCropToolCtrlr::snapScene(ZRPreviewScene& scene) {
  if (!isSide(mGripper) || !mLocked) return;
  const float aw = mAspectRatio[0], ah = mAspectRatio[1];
  ZRRectF& r = scene.rect;
  if (aw == 0.0f || ah == 0.0f || r.width == 0.0f || r.height == 0.0f) return;
  const float ratio = ah / aw;
  if (mGripper == kTC || mGripper == kBC) {
    // At 3:2 a height of 200 asks for a width of 300; a rectangle that was 360 wide moves in by 30
    // on each side.
    const float width = r.height / ratio;
    r.x += (r.width - width) / 2;
    r.width = width;
    r.height = width * ratio;
  } else {
    const float height = r.width * ratio;
    r.y += (r.height - height) / 2;
    r.height = height;
    r.width = height / ratio;
  }
}

// Walks from the crop's centre to each corner and refuses the step if a side of the turned photo
// or of the canvas is crossed on the way.
bool KLCropToolCtrlr::motionAllowed(const ZRPreviewScene& scene, const ZROrientation& orientation) {
  const ScenePoints p = CreateScenePoints(scene);
  ZRPreviewScene canvas = canvasScene();
  const ZRPreviewScene crop = GetCropScene();
  ZRPreviewSceneNormalizeToMag(&canvas, magOr1(crop.magX), magOr1(crop.magY));
  const ScenePoints q = CreateScenePoints(canvas);
  const Corners d = CreateDocumentCorners(mDocumentScene, orientation);
  const ZRPointF centre = p[kCentre];
  const auto documentSides = sidesOf(d.data());
  const auto canvasSides = sidesOf(q.data());
  for (int i = 0; i < 4; ++i) {
    const ZRPointF corner = p[static_cast<size_t>(i)];
    for (const auto* sides : {&documentSides, &canvasSides}) {
      for (const auto& side : *sides) {
        const ZRPointF x = LineIntersection(centre, corner, side.first, side.second);
        // The tolerance narrows the span at both ends, so a corner lying exactly on a side is
        // still allowed; without it, a crop touching the photo's edge could not be moved.
        const bool inX = std::min(centre.x, corner.x) + kTolerance < x.x && x.x < std::max(centre.x, corner.x) - kTolerance;
        const bool inY = std::min(centre.y, corner.y) + kTolerance < x.y && x.y < std::max(centre.y, corner.y) - kTolerance;
        if (inX && inY) return false;
      }
    }
  }
  return d[kLeftBottom].y >= p[kLeftTop].y || p[kLeftBottom].y >= d[kLeftTop].y || d[kRightTop].x >= p[kLeftTop].x ||
         p[kRightTop].x >= d[kLeftTop].x;
}

// The order matters: the pointer is snapped first because both the rectangle and the photo are
// moved by it, and the ratio is fitted before the limits are tested on the final rectangle.
void KLCropToolCtrlr::Update(ZRPointF a, ZRPointF b, ZRPreviewScene& scene, ZROrientation& orientation) {
  const ZRPreviewScene sceneBefore = scene;
  const ZROrientation orientationBefore = orientation;
  snapPointToAspectRatio(b);
  updateOverlay(a, b, scene);
  updateDocument(a, b, orientation);
  snapScene(scene);
  // Rectangle and orientation are put back together; restoring one alone would shift the crop over
  // the photo.
  auto refuse = [&]() {
    scene = sceneBefore;
    orientation = orientationBefore;
  };
  if (isCorner(mGripper) || isSide(mGripper)) {
    const bool numbers = std::isfinite(scene.magX) && std::isfinite(scene.magY) && std::isfinite(scene.rect.x) &&
                         std::isfinite(scene.rect.y);
    // The minimum side is measured at 100 percent. A NaN width or height fails these comparisons,
    // so it is refused without a test of its own.
    const bool largeEnough = scene.rect.width / magOr1(scene.magX) >= kMinimumSide &&
                             scene.rect.height / magOr1(scene.magY) >= kMinimumSide;
    if (!numbers || !largeEnough || !motionAllowed(scene, orientation)) refuse();
  } else if (mGripper == kDB) {
    if (!motionAllowed(scene, orientation)) refuse();
  } else if (mGripper == kRO) {
    // A turn is not refused but shrinks the crop. The minimum size is applied afterwards and
    // therefore wins over the limit.
    LimitRotate(scene, orientation);
    scene.rect.width = std::max(scene.rect.width, kMinimumSide * magOr1(scene.magX));
    scene.rect.height = std::max(scene.rect.height, kMinimumSide * magOr1(scene.magY));
  }
}

// ---- Turning ------------------------------------------------------------------------------------

float KLCropToolCtrlr::CalculateDocumentRotationAngle(ZRPointF p1, ZRPointF p2, ZRPointF centre, float startAngle) {
  const ZRPointF a = PointMipTo100(p1), b = PointMipTo100(p2), c = PointMipTo100(centre);
  // Upwards y, as angles are measured.
  const float ux = a.x - c.x, uy = c.y - a.y, vx = b.x - c.x, vy = c.y - b.y;
  const float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  // With the pointer on the centre there is no direction to measure, so the angle stays as it was.
  if (lu == 0.0f || lv == 0.0f) return startAngle;
  // Rounding can push the quotient just past 1, for which acos would return NaN.
  const float cosine = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0f, 1.0f);
  const float theta = std::acos(cosine) * kDegreesPerRadian;
  // A clockwise turn on the screen raises the angle.
  return ux * vy - uy * vx > 0 ? startAngle - theta : startAngle + theta;
}

// Starts from the rectangle at mouse down on every step instead of the last result, so the crop
// grows back when the photo is turned back.
void KLCropToolCtrlr::LimitRotate(ZRPreviewScene& scene, ZROrientation& orientation) {
  // Outside a gesture the crop itself is what must fit.
  ZRPreviewScene reference = mMouseDownScene;
  if (reference.rect.width <= 0.0f || reference.rect.height <= 0.0f) reference = scene;
  // Back at the angle where the drag began, the starting rectangle is restored exactly, without
  // rounding from the intersections.
  if (std::fabs(orientation.angle - mDragStartOrientation.angle) < kTolerance) {
    scene = reference;
    return;
  }
  const ScenePoints p = CreateScenePoints(reference);
  const Corners d = CreateDocumentCorners(mDocumentScene, orientation);
  const ZRPointF c = p[kCentre];
  const auto sides = sidesOf(d.data());
  float best = 0.0f, dx = 0.0f, dy = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const ZRPointF corner = p[static_cast<size_t>(i)];
    for (const auto& side : sides) {
      const ZRPointF x = LineIntersection(c, corner, side.first, side.second);
      const bool inX = std::min(c.x, corner.x) - kTolerance <= x.x && x.x <= std::max(c.x, corner.x) + kTolerance;
      const bool inY = std::min(c.y, corner.y) - kTolerance <= x.y && x.y <= std::max(c.y, corner.y) + kTolerance;
      if (!inX || !inY) continue;
      const float distance = std::hypot(x.x - corner.x, x.y - corner.y);
      // The hit farthest from its corner is the deepest overlap. Its inset is applied to all four
      // corners, which keeps the centre; with no hit the inset stays 0 and the reference comes
      // back whole.
      if (distance > best) {
        best = distance;
        dx = std::fabs(x.x - corner.x);
        dy = std::fabs(x.y - corner.y);
      }
    }
  }
  const float mx = magOr1(reference.magX), my = magOr1(reference.magY);
  const ZRRectF m{reference.rect.x / mx, reference.rect.y / my, reference.rect.width / mx, reference.rect.height / my};
  // The inset lies on the diagonal, so the proportions hold: for a 400 x 300 reference cut 50
  // short at a corner, dx is 40 and dy is 30, leaving 320 x 240.
  const float left = std::max(p[kLeftTop].x + dx, m.x), top = std::max(p[kLeftTop].y + dy, m.y);
  const float right = std::min(p[kRightBottom].x - dx, m.x + m.width);
  const float bottom = std::min(p[kRightBottom].y - dy, m.y + m.height);
  // The work above is done at 100 percent, and the result goes back in the magnification of the
  // scene being edited, which may differ from the reference's.
  const float sx = magOr1(scene.magX), sy = magOr1(scene.magY);
  scene.rect = ZRRectF{left * sx, top * sy, (right - left) * sx, (bottom - top) * sy};
}

// Measures the turn that would make the drawn line level and the one that would make it upright,
// then applies the smaller; a tie goes to level.
void KLCropToolCtrlr::StraightenDocument(ZRPointF start, ZRPointF end, ZROrientation& orientation) {
  // From (0, 0) to (100, 10) the level turn is about -5.7 and the upright one about 84.3, held at
  // 45, so level wins. For an exactly upright line the level point falls on the start, the measure
  // returns 0 and the photo does not turn.
  const float againstLevel =
      std::clamp(CalculateDocumentRotationAngle(end, ZRPointF{end.x, start.y}, start, 0), -kFineAngleLimit,
                 kFineAngleLimit);
  const float againstUpright =
      std::clamp(CalculateDocumentRotationAngle(end, ZRPointF{start.x, end.y}, start, 0), -kFineAngleLimit,
                 kFineAngleLimit);
  const float turn = std::fabs(againstLevel) <= std::fabs(againstUpright) ? againstLevel : againstUpright;
  const float global = static_cast<float>(mGlobalAngle);
  orientation.angle = std::clamp(orientation.angle + turn - global, -kFineAngleLimit, kFineAngleLimit) + global;
}
