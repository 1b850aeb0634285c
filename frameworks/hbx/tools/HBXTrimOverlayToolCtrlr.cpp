/*
 * Lets the user draw, move and resize a trim rectangle on a transform overlay. The overlay owns
 * the current rectangle, which is read and written by messages; mPressRect is only a copy taken at
 * mouse down. A gripper message records the handle, mouse down fixes it for the whole drag, and
 * each drag step computes a new rectangle from the copy. Mouse up calls ApplyResult if the drag
 * changed something and the rectangle is large enough.
 */
#include <HBX/HBXDoc.h>
#include <HBX/HBXTrimOverlayToolCtrlr.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

namespace {

ZRPreviewScene sceneOf(ZRRectF rect) { return ZRPreviewScene{rect, 1.0f, 1.0f}; }

// The rectangle spanned by two corners.
ZRRectF spanned(float left, float top, float right, float bottom) {
  // The corners may come in any order: left 50 and right 20 give x 20 and width 30, so an edge
  // dragged past its opposite flips the rectangle instead of giving a negative width.
  return ZRRectF{std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top)};
}

}  // namespace

HBXTrimOverlayToolCtrlr::HBXTrimOverlayToolCtrlr(HBXPreviewerToolName id, QObject* parent) : HBXToolCtrlrBase(parent) {
  SetName(id);
}

HBXTrimOverlayToolCtrlr::~HBXTrimOverlayToolCtrlr() = default;

__ZRPreviewOverlay* HBXTrimOverlayToolCtrlr::CreateOverlay() {
  return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayTransform);
}

bool HBXTrimOverlayToolCtrlr::IsEnabled() const { return ZRPreviewOverlayIsEnabled(OverlayRef()); }

bool HBXTrimOverlayToolCtrlr::IsVisible() const { return ZRPreviewOverlayIsVisible(OverlayRef()); }

void HBXTrimOverlayToolCtrlr::SetEnabled(bool enabled) {
  if (OverlayRef()) ZRPreviewOverlaySetEnabled(OverlayRef(), enabled);
}

void HBXTrimOverlayToolCtrlr::SetVisible(bool visible) {
  if (OverlayRef()) ZRPreviewOverlaySetVisible(OverlayRef(), visible);
}

ZRPreviewScene HBXTrimOverlayToolCtrlr::GetTrimOverlayScene() const {
  ZRMessageParams get(ZRFourCharCode("gtrp"));
  get.SetFlag(true);
  // This empty scene is also the answer when there is no overlay, the message fails or the result
  // has another type. Callers take the zero size to mean that there is no rectangle.
  ZRPreviewScene scene{ZRRectF{0, 0, 0, 0}, 1.0f, 1.0f};
  get.SetResult(ZRVariant(scene));
  if (OverlayRef() && ZRPreviewOverlaySendMessage(OverlayRef(), &get) == kZRNoErr && get.Result().isZRPreviewScene())
    scene = get.Result().zrPreviewSceneValue();
  return scene;
}

void HBXTrimOverlayToolCtrlr::SetTrimOverlayScene(ZRPreviewScene scene) {
  if (!OverlayRef()) return;
  ZRMessageParams set(ZRFourCharCode("strp"));
  set.AddParam(ZRVariant(scene));
  ZRPreviewOverlaySendMessage(OverlayRef(), &set);
}

void HBXTrimOverlayToolCtrlr::ResetOverlay() {
  // Cleared even without an overlay. A drag under way ends here, and its remaining drag and up
  // messages are ignored until the next press.
  mDragActive = false;
  mChanged = false;
  if (!OverlayRef()) return;
  ZRMessageParams reset(ZRFourCharCode("rset"));
  ZRPreviewOverlaySendMessage(OverlayRef(), &reset);
  if (HBXDoc* doc = GetDoc()) doc->refresh(2);
}

void HBXTrimOverlayToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const uint32_t code = params->GetCode();
  if (code == kZRMessageGripperChanged) {
    // The transform overlay reports the pointer first and the handle second.
    ZRVariant* value = nullptr;
    // If the handle is missing or not an int32, the last known one stays in force.
    if (params->ParamAs(1, ZRMessageParams::kInt32, &value) == kZRNoErr) mGripper = ZRCropOverlayGripper(value->int32Value());
    return;
  }
  if (code != kZRMessageMouseDown && code != kZRMessageMouseDrag && code != kZRMessageMouseUp) return;
  ZRMouse* mouse = nullptr;
  HBXDoc* doc = GetDoc();
  if (params->ParamObject(0, &mouse) != kZRNoErr || !mouse || !doc) return;
  const ZRPoint canvas = doc->localToCanvasPoint(mouse->point);
  const ZRPointF point{float(canvas.x), float(canvas.y)};
  if (code == kZRMessageMouseDown) {
    const ZRRectF rect = GetTrimOverlayScene().rect;
    const bool hasRect = rect.width > 0 && rect.height > 0;
    mPress = point;
    mDragActive = true;
    mChanged = false;
    // With no rectangle the remembered handle has nothing to act on, so the press starts a new
    // one.
    switch (hasRect ? mGripper : kZRGripperNone) {
      case kZRGripperTopLeft:
      case kZRGripperTopRight:
      case kZRGripperBottomLeft:
      case kZRGripperBottomRight:
      case kZRGripperTopCenter:
      case kZRGripperBottomCenter:
      case kZRGripperCenterLeft:
      case kZRGripperCenterRight:
      case kZRGripperDragBody:
        mDragging = mGripper;
        // Drag works from this copy, so clamping at the canvas edge in one step does not carry
        // over into the next.
        mPressRect = rect;
        break;
      default:
        // A new rectangle from the press point.
        mDragging = kZRGripperNone;
        // The overlay is not written yet, so a click without a drag leaves the old rectangle
        // standing.
        mPressRect = ZRRectF{point.x, point.y, 0, 0};
        break;
    }
  } else if (code == kZRMessageMouseDrag) {
    if (mDragActive) Drag(point);
  } else {
    if (!mDragActive) return;
    mDragActive = false;
    const ZRRectF rect = GetTrimOverlayScene().rect;
    // The rectangle is read back because Drag may have cut it to the canvas. One of 40 by 0.5 is
    // not applied, though the overlay keeps it.
    if (mChanged && rect.width >= 1.0f && rect.height >= 1.0f) ApplyResult();
    mChanged = false;
  }
}

void HBXTrimOverlayToolCtrlr::Drag(ZRPointF point) {
  const ZRRectF r = mPressRect;
  float left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
  // The offset is measured from the press and not from the previous event, so skipped events and
  // rounding do not add up.
  const float dx = point.x - mPress.x, dy = point.y - mPress.y;
  switch (mDragging) {
    case kZRGripperDragBody:
      left += dx, right += dx, top += dy, bottom += dy;
      break;
    case kZRGripperTopLeft:
      // The handles move their edges to the pointer itself; only a body drag uses the offset.
      left = point.x, top = point.y;
      break;
    case kZRGripperTopRight:
      right = point.x, top = point.y;
      break;
    case kZRGripperBottomLeft:
      left = point.x, bottom = point.y;
      break;
    case kZRGripperBottomRight:
      right = point.x, bottom = point.y;
      break;
    case kZRGripperTopCenter:
      top = point.y;
      break;
    case kZRGripperBottomCenter:
      bottom = point.y;
      break;
    case kZRGripperCenterLeft:
      left = point.x;
      break;
    case kZRGripperCenterRight:
      right = point.x;
      break;
    default:
      // A new rectangle has its left and top at the press point, so the pointer is the opposite
      // corner. Drawing up or to the left works because spanned sorts the corners.
      right = point.x, bottom = point.y;
      break;
  }
  ZRRectF rect = spanned(left, top, right, bottom);
  HBXDoc* doc = GetDoc();
  if (doc) {
    // The rectangle stays on the canvas: a moved one keeps its size where it fits, a drawn or
    // resized one loses what lies beyond.
    const ZRRect canvas = doc->canvasRect();
    if (mDragging == kZRGripperDragBody) {
      // On a canvas from 0 to 100, a rectangle 30 wide at x 90 moves back to 70. If it is 120
      // wide, the upper bound would be -20; the inner max raises it to 0, since std::clamp needs a
      // low bound no greater than the high one, and the cut below trims the width to 100.
      rect.x = std::clamp(rect.x, float(canvas.x), std::max(float(canvas.x), float(canvas.x) + float(canvas.width) - rect.width));
      rect.y = std::clamp(rect.y, float(canvas.y), std::max(float(canvas.y), float(canvas.y) + float(canvas.height) - rect.height));
    }
    const float x0 = std::max(rect.x, float(canvas.x)), y0 = std::max(rect.y, float(canvas.y));
    const float x1 = std::min(rect.x + rect.width, float(canvas.x) + float(canvas.width));
    const float y1 = std::min(rect.y + rect.height, float(canvas.y) + float(canvas.height));
    // A rectangle wholly outside gives crossed edges: from 120 to 150 on a canvas ending at 100,
    // x1 - x0 is -20, so the width becomes 0.
    rect = ZRRectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  SetTrimOverlayScene(sceneOf(rect));
  // Set only after a real drag step, so that mouse up can tell a drag from a click.
  mChanged = true;
  if (doc) doc->refresh(2);
}
