// The core view's crop tool: keeping the crop on the turned photo, the pointer's drags and
// turns, straightening, the angle control, whole turns, nudges and keys.
#include "KLCropToolCtrlr2.h"

#include "KLCropToolSizing.h"
#include "KLUtils.h"
#include "PCStackCtrlr.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// Turns pointer, key and angle-control input into a crop rectangle and a crop angle. Qt events
// enter through the two handle methods, which pass them on to the press, drag, release and key
// methods. Each edit builds a proposed rectangle or angle, runs it through ConstrainCropRect and
// then stores the result with SetCropRect and SetCropAngle. A press records the anchor rectangle
// and the gesture point that later drags and the straightening line read, so it must come first.
// The anchor is also what lets a crop that shrank during a turn grow back within the same gesture.
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// Below this a ray runs along an edge and meets it nowhere.
constexpr float kParallel = 1e-6f;

constexpr ZRCropOverlayGripper code(const char (&text)[5]) { return ZRFourCharCode(text); }

ZRPointF centreOf(const ZRRectF& r) { return ZRPointF{r.x + r.width / 2, r.y + r.height / 2}; }
float dot(ZRPointF a, ZRPointF b) { return a.x * b.x + a.y * b.y; }
float det(ZRPointF a, ZRPointF b) { return a.x * b.y - a.y * b.x; }
ZRPointF minus(ZRPointF a, ZRPointF b) { return ZRPointF{a.x - b.x, a.y - b.y}; }
// A zero vector comes back unchanged instead of being divided by its zero length.
ZRPointF unit(ZRPointF v) {
  const float length = std::hypot(v.x, v.y);
  return length > 0 ? ZRPointF{v.x / length, v.y / length} : v;
}
// With y growing downwards a positive angle turns clockwise on the screen: (10, 0) turned by 90
// about the origin lands on (0, 10).
ZRPointF turned(ZRPointF point, ZRPointF about, float degrees) {
  const float a = degrees * kRadiansPerDegree;
  const float x = point.x - about.x, y = point.y - about.y;
  return ZRPointF{about.x + x * std::cos(a) - y * std::sin(a), about.y + x * std::sin(a) + y * std::cos(a)};
}

}  // namespace

float KLCropToolCtrlr2::ConstrainCropAngle(float angle) { return std::clamp(angle, -kFineAngleLimit, kFineAngleLimit); }

ZRRectF KLCropToolCtrlr2::ApplyAspectRatio(ZRRectF r) const { return klcrop::fitToAspectRatio(r, mAspectRatio); }

// Outside the whole turns the photo's corners are turned instead of the crop's, so the crop stays
// upright and the test is between four rays, from its centre to its corners, and the four edges of
// the turned photo.
ZRRectF KLCropToolCtrlr2::ConstrainCropRect(ZRRectF p, ZRRectF reference, ZRRectF fallback, float angle,
                                            bool firstHit) const {
  const ZRRectF image = sourceRect();
  // At a whole turn nothing is scaled: the reference is not read, so a crop that shrank during a
  // turn keeps its current size when the angle comes back to exactly 0.
  if (angle == static_cast<float>(std::trunc(angle / 90.0f) * 90.0f)) {
    const float left = std::max(p.x, image.x), top = std::max(p.y, image.y);
    const float right = std::min(p.x + p.width, image.x + image.width);
    const float bottom = std::min(p.y + p.height, image.y + image.height);
    const bool inside = left == p.x && top == p.y && right == p.x + p.width && bottom == p.y + p.height;
    return inside ? p : fallback;
  }
  const ZRPointF k = centreOf(p);
  const ZRPointF corners[4] = {{p.x, p.y}, {p.x + p.width, p.y}, {p.x + p.width, p.y + p.height}, {p.x, p.y + p.height}};
  ZRPointF d[4];
  for (int j = 0; j < 4; ++j) d[j] = unit(minus(corners[j], k));
  const ZRPointF imageCorners[4] = {{image.x, image.y},
                                    {image.x + image.width, image.y},
                                    {image.x + image.width, image.y + image.height},
                                    {image.x, image.y + image.height}};
  ZRPointF q[4];
  for (int i = 0; i < 4; ++i) q[i] = turned(imageCorners[i], k, angle);
  // The starting length is the largest the result may have. For a move or resize it is the
  // proposal's own half diagonal; for a turn it is the reference's, measured from the same centre,
  // so the crop can regain the anchor's size but not exceed it.
  float t = firstHit ? std::hypot(corners[0].x - k.x, corners[0].y - k.y)
                     : std::hypot(reference.x - k.x, reference.y - k.y);
  bool hit = false;
  // One hit is enough to refuse a move or resize, but a turn has to test every edge against every
  // ray, because the nearest hit sets the size.
  for (int i = 0; i < 4 && !(firstHit && hit); ++i) {
    const ZRPointF v = minus(k, q[i]);
    const ZRPointF e = minus(q[(i + 1) % 4], q[i]);
    const float determinant = det(v, e);
    for (int j = 0; j < 4; ++j) {
      const ZRPointF n = determinant > 0 ? ZRPointF{-d[j].y, d[j].x} : ZRPointF{d[j].y, -d[j].x};
      const float along = dot(e, n);
      // A corner's ray parallel to the edge never meets it.
      if (std::fabs(along) < kParallel) continue;
      // Projecting on the ray's normal leaves the ray out of the equation: s is the distance from
      // the centre to the edge's line, and u is the fraction of the edge at which they meet, so
      // values outside 0 to 1 miss the photo's side.
      const float s = determinant / along, u = dot(v, n) / along;
      if (s >= 0 && u >= 0 && u <= 1 && s < t) {
        t = s;
        hit = true;
        if (firstHit) break;
      }
    }
  }
  if (firstHit && hit) return fallback;
  // All corners sit at distance t on their old rays, which keeps the centre and the proportions. A
  // 400 x 300 proposal has a half diagonal of 250 and a first direction of (-0.8, -0.6); with t =
  // 200 it becomes 320 x 240.
  return ZRRectF{k.x + t * d[0].x, k.y + t * d[0].y, t * (d[2].x - d[0].x), t * (d[2].y - d[0].y)};
}

// ---- The pointer ------------------------------------------------------------------------------

ZRPointF KLCropToolCtrlr2::toWorld(ZRPointF pix) const {
  if (ZRCoreViewController* controller = viewController()) return controller->localToWorld(pix);
  return pix;
}

void KLCropToolCtrlr2::handleMouseEvent(QMouseEvent* event) {
  ZRCoreViewController* controller = viewController();
  if (event == nullptr || GetHost() == nullptr || controller == nullptr || coreView() == nullptr) return;
  const ZRPointF point = coreView()->pointToPix(event->localPos());
  if (event->type() == QEvent::MouseButtonPress) {
    mButtonDown = true;
    mCurrentPoint = point;
    OnMouseDown(point);
  } else if (event->type() == QEvent::MouseMove && mButtonDown) {
    // The point is kept because a release ends the gesture at the last press or move, not at the
    // release event's own position.
    mCurrentPoint = point;
    OnMouseDrag(point);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    mButtonDown = false;
    OnMouseUp(mCurrentPoint);
  }
}

void KLCropToolCtrlr2::handleKeyEvent(QKeyEvent* event) {
  if (event == nullptr) return;
  const uint32_t modifiers = static_cast<uint32_t>(event->modifiers());
  if (event->type() == QEvent::KeyPress) OnKeyDown(event->key(), modifiers);
  else if (event->type() == QEvent::KeyRelease) OnKeyUp(modifiers);
}

// The anchor set here is the size a turn may grow back to. While straightening, the press only
// starts the line and leaves the ratio and the anchor angle alone.
void KLCropToolCtrlr2::OnMouseDown(ZRPointF point) {
  mGesturePoint = point;
  mAnchorRect = mCropRect;
  if (mGripper == code("grRO")) SetDisplayDetailedGrid(true);
  if (GetDisplayStraightenTool()) {
    if (mLayer != nullptr) mLayer->setStraightenPoints(point, point);
    return;
  }
  // A locked drag keeps the proportions the crop has at this press, whatever ratio was stored
  // before; an unlocked one clears the ratio.
  mAspectRatio = mLocked ? std::array<float, 2>{mCropRect.width, mCropRect.height} : std::array<float, 2>{0, 0};
  mAnchorAngle = mCropAngle;
}

// Works in steps: each event changes the current crop by the move since the previous one. A step
// that ConstrainCropRect refuses still advances the gesture point, so the next step is measured
// from there.
void KLCropToolCtrlr2::OnMouseDrag(ZRPointF point) {
  if (GetDisplayStraightenTool()) {
    if (mLayer != nullptr) mLayer->setStraightenPoints(mLayer->straightenStart(), point);
    return;
  }
  if (mGripper == 0) return;
  // Both points are converted with the view as it is now. The previous step scrolled the view, so
  // a world point saved then would no longer match its pixel.
  const ZRPointF from = toWorld(mGesturePoint), to = toWorld(point);
  // If the right edge is pulled 10 to the right, it moves 20 and the crop's centre 10; recentring
  // the view takes 10 back, so the edge ends up under the pointer.
  const float dx = 2 * (to.x - from.x), dy = 2 * (to.y - from.y);
  const ZRRectF r = mCropRect;
  const ZRPointF centre = centreOf(r);
  const float aw = mAspectRatio[0], ah = mAspectRatio[1];
  const bool locked = IsCropLocked();
  ZRRectF proposed = r;
  float angle = mCropAngle;
  const ZRCropOverlayGripper g = mGripper;
  // A locked ratio without both parts divides by nothing: such a resize is refused.
  if (locked && (aw == 0 || ah == 0) && g != code("grDB") && g != code("grRO")) return;
  // Each edge moves by twice the pointer's move: the view keeps the crop centred.
  if (g == code("grTL")) {
    // With a locked ratio the horizontal move alone drives a corner and the vertical one is
    // ignored: at 3:2 a dx of 30 takes 20 off the height. The opposite corner stays where it is.
    proposed = locked ? ZRRectF{r.x + dx, r.y + dx * ah / aw, r.width - dx, r.height - dx * ah / aw}
                      : ZRRectF{r.x + dx, r.y + dy, r.width - dx, r.height - dy};
  } else if (g == code("grTR")) {
    proposed = locked ? ZRRectF{r.x, r.y - dx * ah / aw, r.width + dx, r.height + dx * ah / aw}
                      : ZRRectF{r.x, r.y + dy, r.width + dx, r.height - dy};
  } else if (g == code("grBL")) {
    proposed = locked ? ZRRectF{r.x + dx, r.y, r.width - dx, r.height - dx * ah / aw}
                      : ZRRectF{r.x + dx, r.y, r.width - dx, r.height + dy};
  } else if (g == code("grBR")) {
    proposed = locked ? ZRRectF{r.x, r.y, r.width + dx, r.height + dx * ah / aw}
                      : ZRRectF{r.x, r.y, r.width + dx, r.height + dy};
  } else if (g == code("grCL")) {
    if (locked) {
      // A locked side handle has no vertical anchor, so the height grows or shrinks evenly about
      // the crop's middle while the opposite side stays put.
      const float height = r.height - dx * ah / aw;
      proposed = ZRRectF{r.x + dx, centre.y - height / 2, r.width - dx, height};
    } else {
      proposed = ZRRectF{r.x + dx, r.y, r.width - dx, r.height};
    }
  } else if (g == code("grCR")) {
    if (locked) {
      const float height = r.height + dx * ah / aw;
      proposed = ZRRectF{r.x, centre.y - height / 2, r.width + dx, height};
    } else {
      proposed = ZRRectF{r.x, r.y, r.width + dx, r.height};
    }
  } else if (g == code("grTC")) {
    if (locked) {
      const float height = r.height - dy, width = aw * height / ah;
      proposed = ZRRectF{centre.x - width / 2, r.y + dy, width, height};
    } else {
      proposed = ZRRectF{r.x, r.y + dy, r.width, r.height - dy};
    }
  } else if (g == code("grBC")) {
    if (locked) {
      const float height = r.height + dy, width = r.width + dy * aw / ah;
      proposed = ZRRectF{centre.x - width / 2, r.y, width, height};
    } else {
      proposed = ZRRectF{r.x, r.y, r.width, r.height + dy};
    }
  } else if (g == code("grDB")) {
    // The photo follows the pointer under the fixed crop.
    proposed = ZRRectF{r.x - dx / 2, r.y - dy / 2, r.width, r.height};
  } else if (g == code("grRO")) {
    const ZRPointF a = minus(from, centre), b = minus(to, centre);
    // The clamp keeps acos within its domain against rounding and limits one step to 90 degrees;
    // the cross product below supplies the direction, which acos loses.
    const float cosine = std::clamp(dot(unit(a), unit(b)), 0.0f, 1.0f);
    const float change = std::acos(cosine) * kDegreesPerRadian;
    angle += b.y * a.x - b.x * a.y > 0 ? change : -change;
  } else {
    return;
  }
  angle = ConstrainCropAngle(angle);
  // A move or resize off the turned photo is refused whole; a turn shrinks the crop.
  const ZRRectF kept = ConstrainCropRect(proposed, mAnchorRect, r, angle, g != code("grRO"));
  SetCropRect(kept);
  SetCropAngle(angle);
  if (ZRCoreViewController* controller = viewController()) {
    // A magnification of 0 has no scale to multiply by, so the fit magnification is used. With the
    // crop's centre at 1000, a magnification of 0.5 and a view 600 wide, the view starts at 500 -
    // 300 = 200.
    const float mag = controller->magnification() != 0 ? controller->magnification() : controller->calcFitMag();
    ZRRectF roi = controller->viewROI();
    const ZRPointF c = centreOf(kept);
    roi.x = c.x * mag - roi.width / 2;
    roi.y = c.y * mag - roi.height / 2;
    controller->setViewROI(roi);
  }
  redraw();
  RefreshTOB();
  mGesturePoint = point;
}

// Finishes a straightening line or a drag. Straightening drags leave the gesture point untouched,
// so it still holds the line's start here.
void KLCropToolCtrlr2::OnMouseUp(ZRPointF point) {
  if (GetDisplayingDetailedGrid() && !KLUtils::isOptionKeyPressed()) SetDisplayDetailedGrid(false);
  if (GetDisplayStraightenTool()) {
    if (mLayer != nullptr) mLayer->setStraightenPoints(mLayer->straightenStart(), point);
    ZRPointF v = minus(point, mGesturePoint);
    float angle = 0;
    if (v.x != 0 || v.y != 0) {
      // A line has no direction, so it is flipped to point right; drawing it from either end gives
      // the same angle.
      if (v.x < 0) v = ZRPointF{-v.x, -v.y};
      angle = std::acos(std::clamp(dot(ZRPointF{1, 0}, unit(v)), 0.0f, 1.0f)) * kDegreesPerRadian;
      if (v.y <= 0) angle = -angle;
      // Up to 30 degrees the line is made level. A line of (100, 10) measures about 5.7 and lowers
      // the crop angle by that much; a line of (10, 100) measures about -5.7 against the vertical
      // and raises it.
      if (std::fabs(angle) > 30) {
        // A line nearer upright is measured against the vertical.
        if (v.y < 0) v = ZRPointF{-v.x, -v.y};
        angle = std::acos(std::clamp(dot(ZRPointF{0, 1}, unit(v)), 0.0f, 1.0f)) * kDegreesPerRadian;
        if (-v.x <= 0) angle = -angle;
      }
    }
    const float newAngle = ConstrainCropAngle(mCropAngle - angle);
    const ZRRectF kept = ConstrainCropRect(mCropRect, mAnchorRect, mCropRect, newAngle, false);
    SetCropAngle(newAngle);
    SetCropRect(kept);
    if (mLayer != nullptr) mLayer->setStraightenPoints(ZRPointF{0, 0}, ZRPointF{0, 0});
    // The straighten tool serves for one line. A click without a move leaves the measured angle at
    // 0 but still switches the tool off.
    SetDisplayStraightenTool(false);
  }
  redraw();
  RefreshTOB();
  // Dropping the gripper makes later drags return early until one is set again.
  if (mGripper == code("grDB")) SetGripperCursor(0);
}

// ---- The angle control and whole turns ------------------------------------------------------

void KLCropToolCtrlr2::setTOBAngle(int angle) {
  if (!mSliderDrag) {
    SetDisplayDetailedGrid(true);
    mAnchorRect = mCropRect;
    mAnchorAngle = mCropAngle;
    mSliderDrag = true;
  }
  const float wanted = std::trunc(ConstrainCropAngle(static_cast<float>(angle)));
  const ZRRectF kept = ConstrainCropRect(mCropRect, mAnchorRect, mCropRect, wanted, false);
  SetCropAngle(wanted);
  SetCropRect(kept);
  RefreshTOB();
}

void KLCropToolCtrlr2::AngleChanging(int angle) {
  setTOBAngle(angle);
  redraw();
}

// Ends the slider drag that AngleChanging may have begun, so the next change takes a fresh anchor.
// Called on its own, it opens and closes the drag in one go.
void KLCropToolCtrlr2::SetAngle(int angle) {
  setTOBAngle(angle);
  mSliderDrag = false;
  SetDisplayDetailedGrid(false);
  redraw();
}

// Gives only the fine part, cut towards zero: a crop angle of 92.7 with a global angle of 90 reads
// as 2.
int KLCropToolCtrlr2::GetAngle() { return static_cast<int>(mCropAngle - static_cast<float>(mGlobalAngle)); }

void KLCropToolCtrlr2::SetGlobalDocumentAngle(int angle) {
  // One step brings the angle into the range above -180 up to 180: 270 becomes -90 and -180
  // becomes 180.
  if (angle > 180) angle -= 360;
  if (angle <= -180) angle += 360;
  // The fine angle survives a whole turn: 5 at a global angle of 0 becomes 95 at 90. It has to be
  // computed before mGlobalAngle is overwritten.
  const float cropAngle = static_cast<float>(angle) + (mCropAngle - static_cast<float>(mGlobalAngle));
  mGlobalAngle = angle;
  const ZRRectF kept = ConstrainCropRect(mCropRect, mAnchorRect, mCropRect, cropAngle, false);
  SetCropAngle(cropAngle);
  SetCropRect(kept);
  RefreshTOB();
  redraw();
}

void KLCropToolCtrlr2::SetAspectRatio(int width, int height) {
  // Stored first, because ApplyAspectRatio reads the ratio from this member.
  mAspectRatio = {static_cast<float>(width), static_cast<float>(height)};
  const ZRRectF fitted = ApplyAspectRatio(mCropRect);
  SetCropRect(ConstrainCropRect(fitted, mAnchorRect, fitted, mCropAngle, false));
}

void KLCropToolCtrlr2::GetAspectRatio(int* width, int* height) {
  // Both pointers are required; if either is null, the error is logged and neither value is
  // written.
  if (width == nullptr || height == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  *width = static_cast<int>(mAspectRatio[0]);
  *height = static_cast<int>(mAspectRatio[1]);
}

// ---- Keys -------------------------------------------------------------------------------------

void KLCropToolCtrlr2::NudgeCropOverlay(int direction, float amount) {
  ZRRectF moved = mCropRect;
  if (direction == 0) moved.y -= amount;
  else if (direction == 1) moved.y += amount;
  else if (direction == 2) moved.x -= amount;
  else moved.x += amount;
  // A nudge past the photo's edge is refused.
  SetCropRect(ConstrainCropRect(moved, mAnchorRect, mCropRect, mCropAngle, true));
  redraw();
  RefreshTOB();
}

void KLCropToolCtrlr2::IncrementAngle(float degrees) {
  // Held within the fine angles about the whole turns, with the crop kept on the photo.
  const float global = static_cast<float>(mGlobalAngle);
  // The limit applies to the fine part only: at a global angle of 90, a step of 1 from 134.5 gives
  // 45.5, is held at 45 and ends at 135.
  const float angle = ConstrainCropAngle(mCropAngle + degrees - global) + global;
  const ZRRectF kept = ConstrainCropRect(mCropRect, mAnchorRect, mCropRect, angle, false);
  SetCropAngle(angle);
  SetCropRect(kept);
  redraw();
  RefreshTOB();
}

// Arrow, return and escape keys leave the method early, so the grid and the temporary lock below
// are reached only by other keys, such as the modifiers themselves.
void KLCropToolCtrlr2::OnKeyDown(int key, uint32_t modifiers) {
  const bool option = (modifiers & Qt::AltModifier) != 0;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const float step = shift ? 10.0f : 1.0f;
  switch (key) {
    case Qt::Key_Left:
      if (option) IncrementAngle(-1);
      else NudgeCropOverlay(2, step);
      return;
    case Qt::Key_Right:
      if (option) IncrementAngle(1);
      else NudgeCropOverlay(3, step);
      return;
    case Qt::Key_Up: NudgeCropOverlay(0, step); return;
    case Qt::Key_Down: NudgeCropOverlay(1, step); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: Apply(); return;
    case Qt::Key_Escape: Reset(); return;
    default: break;
  }
  if (option) {
    mOptionGrid = true;
    SetDisplayDetailedGrid(true);
  }
  // The flag keeps a repeated key press from saving the temporary lock as the state to restore.
  // The ratio is set after SetCropLock, so the crop's present proportions have the last word.
  if (shift && !mShiftLock) {
    mShiftLock = true;
    mSavedLock = mLocked;
    SetCropLock(true);
    mAspectRatio = {mCropRect.width, mCropRect.height};
  }
}

void KLCropToolCtrlr2::OnKeyUp(uint32_t modifiers) {
  if ((modifiers & Qt::ShiftModifier) == 0 && mShiftLock) {
    SetCropLock(mSavedLock);
    mShiftLock = false;
  }
  // mOptionGrid limits this to a grid that the option key turned on, and a slider drag under the
  // rotate gripper keeps its grid.
  if ((modifiers & Qt::AltModifier) == 0 && mOptionGrid && !(mGripper == code("grRO") && mSliderDrag)) {
    SetDisplayDetailedGrid(false);
    mOptionGrid = false;
  }
}
