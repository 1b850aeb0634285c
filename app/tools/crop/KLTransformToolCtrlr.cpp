/*
 * Turns pointer and key messages from the preview overlay into a new orientation for the
 * document's target layer. OverlayMessage first copies the layer's current orientation into the
 * overlay, and for a drag its size too, so that each step starts from the layer's state. The drag
 * and key handlers read those values back, compute the change and pass the result to showOnLayer,
 * which updates the layer, its preview and the listeners. The overlay holds the box state; the
 * tool itself remembers only the current gripper and the point from which the next drag step is
 * measured. A mouse-down message must therefore come before the drags that belong to it.
 */
#include "KLTransformToolCtrlr.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLUtils.h"

#include <HBX/HBXCursorChanger.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// The array reference accepts exactly four characters plus the terminating zero, so a code of
// another length does not compile. Being constexpr, the results can serve as case labels in
// DragStep.
constexpr ZRCropOverlayGripper code(const char (&text)[5]) { return ZRFourCharCode(text); }

constexpr ZRCropOverlayGripper kGripTL = code("grTL"), kGripTR = code("grTR"), kGripBL = code("grBL"),
                               kGripBR = code("grBR"), kGripTC = code("grTC"), kGripBC = code("grBC"),
                               kGripCL = code("grCL"), kGripCR = code("grCR"), kGripBody = code("grDB"),
                               kGripNone = code("grBO"), kGripRotate = code("grRO");

// Degrees per radian: orientation angles are in degrees, while the trigonometric functions work in
// radians.
constexpr float kDegrees = 57.2957763f;

QString cursorImage(ZRCropOverlayGripper gripper) {
  struct Entry {
    ZRCropOverlayGripper gripper;
    const char* file;
  };
  // Code 0 and kGripRotate share one image. A code without an entry, such as kGripNone, yields a
  // null string.
  static const Entry kEntries[] = {
      {0, "TransformRotate.png"},         {kGripRotate, "TransformRotate.png"},
      {kGripTL, "TransformTopLeft.png"},  {kGripTR, "TransformTopRight.png"},
      {kGripBL, "TransformBottomLeft.png"}, {kGripBR, "TransformBottomRight.png"},
      {kGripTC, "TransformTop.png"},      {kGripBC, "TransformBottom.png"},
      {kGripCL, "TransformLeft.png"},     {kGripCR, "TransformRight.png"},
      {kGripBody, "Pan_Cursor.png"},
  };
  for (const Entry& entry : kEntries)
    if (entry.gripper == gripper) return QStringLiteral(":/ZRWidgets/Cursors/") + QLatin1String(entry.file);
  return QString();
}

ZROrientation identityOrientation() {
  ZROrientation orientation{};
  ZRPreviewIdentityOrientation(&orientation);
  return orientation;
}

// Whether a side of the box may become `side` from `old`: at least a pixel long, and on
// the same side of zero (a drag never flips the layer).
bool sideAllowed(float old, float side) {
  // The finite test comes first because a NaN side would pass the length comparison, every
  // comparison with NaN being false.
  if (!std::isfinite(side) || std::abs(side) < 1.0f) return false;
  // From 50 to -20 is refused, while from -50 to -20 is allowed, so a layer that is already
  // flipped can still be resized. A side that was zero may grow either way.
  return old == 0.0f || (old > 0.0f) == (side > 0.0f);
}

}  // namespace

KLTransformToolCtrlr::KLTransformToolCtrlr(KLEmitter& emitter, QObject* parent)
    : HBXTransformToolCtrlr(parent), mEmitter(emitter) {
  Clear();
}

KLTransformToolCtrlr::~KLTransformToolCtrlr() = default;

// Gripper 0 is the code DragStep treats as turning, so until the overlay reports another gripper a
// drag rotates the layer.
void KLTransformToolCtrlr::Clear() {
  mGripper = 0;
  mGesturePoint = ZRPoint{0, 0};
}

// Null both when there is no document and when the document is of another type, so callers have to
// test the result.
KLDoc* KLTransformToolCtrlr::klDoc() const { return dynamic_cast<KLDoc*>(GetDoc()); }

KLLayer* KLTransformToolCtrlr::targetLayer() const {
  KLDoc* doc = klDoc();
  return doc != nullptr ? doc->GetTargetLayer() : nullptr;
}

// Callers divide by this value, so a missing view or a zero, negative or non-finite magnification
// falls back to 1.
float KLTransformToolCtrlr::magnification() const {
  const float mag = previewViewRef() != nullptr ? ZRPreviewViewGetScreenMag(previewViewRef()) : 1.0f;
  return std::isfinite(mag) && mag > 0.0f ? mag : 1.0f;
}

int32_t KLTransformToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                   HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  // A failed base initialisation is passed on before any message goes to the overlay.
  if (result != 0) return result;
  ZRMessageParams params(code("Egto"));
  params.AddParam(ZRVariant(false));
  SendOverlayMessage(&params);
  // One message object carries the four options in turn.
  const struct {
    uint32_t code;
    bool value;
  } kOptions[] = {{code("Epot"), false}, {code("EGCh"), true}, {code("ETRm"), true}};
  for (const auto& option : kOptions) {
    // The parameters are cleared before each reuse; otherwise the new value would be added behind
    // the previous one.
    params.SetCode(option.code);
    params.ClearParams();
    params.AddParam(ZRVariant(option.value));
    SendOverlayMessage(&params);
  }
  // The tool starts hidden and disabled, so a successful Init alone does not make the box appear.
  SetVisible(false);
  SetEnabled(false);
  return 0;
}

__ZRPreviewOverlay* KLTransformToolCtrlr::CreateOverlay() {
  return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayTransform);
}

QString KLTransformToolCtrlr::OverlayID() const { return QStringLiteral("KLTransformToolCtrlr::TransformOverlay"); }

// Both states live in the overlay and no copy is kept here, so there is nothing to keep in step
// with it.
bool KLTransformToolCtrlr::IsEnabled() const { return ZRPreviewOverlayIsEnabled(OverlayRef()); }
bool KLTransformToolCtrlr::IsVisible() const { return ZRPreviewOverlayIsVisible(OverlayRef()); }
void KLTransformToolCtrlr::SetEnabled(bool enabled) { ZRPreviewOverlaySetEnabled(OverlayRef(), enabled); }
void KLTransformToolCtrlr::SetVisible(bool visible) { ZRPreviewOverlaySetVisible(OverlayRef(), visible); }

void KLTransformToolCtrlr::sendBool(uint32_t messageCode, bool value) {
  ZRMessageParams params(messageCode);
  params.AddParam(ZRVariant(value));
  SendOverlayMessage(&params);
}

ZRPreviewScene KLTransformToolCtrlr::GetTransformScene() {
  ZRPreviewScene identity{};
  ZRPreviewSceneIdentity(&identity);
  ZRMessageParams params(code("gtrp"));
  params.SetFlag(true);
  // The result is preset to the identity scene, and its type is checked after sending, so the
  // caller gets a usable scene even if no reply of the right type arrives.
  params.SetResult(ZRVariant(identity));
  SendOverlayMessage(&params);
  return params.Result().isZRPreviewScene() ? params.Result().zrPreviewSceneValue() : identity;
}

void KLTransformToolCtrlr::SetTransformScene(ZRPreviewScene scene) {
  ZRMessageParams params(code("strp"));
  params.AddParam(ZRVariant(scene));
  SendOverlayMessage(&params);
}

// Falls back to 0 x 0 when the reply has no size. DragStep then changes no scale, while moves and
// turns still work because they do not use the size.
ZRSizeF KLTransformToolCtrlr::GetTransformSize() {
  ZRMessageParams params(code("Gtrs"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(ZRSizeF{0, 0}));
  SendOverlayMessage(&params);
  return params.Result().isZrSizeF() ? params.Result().zrSizeFValue() : ZRSizeF{0, 0};
}

void KLTransformToolCtrlr::SetTransformSize(ZRSizeF size) {
  ZRMessageParams params(code("Strs"));
  params.AddParam(ZRVariant(size));
  SendOverlayMessage(&params);
}

ZROrientation KLTransformToolCtrlr::GetTransformOrientation() {
  ZRMessageParams params(code("Gori"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(identityOrientation()));
  SendOverlayMessage(&params);
  return params.Result().isZROrientation() ? params.Result().zrOrientationValue() : identityOrientation();
}

void KLTransformToolCtrlr::SetTransformOrientation(ZROrientation orientation) {
  ZRMessageParams params(code("Sori"));
  params.AddParam(ZRVariant(orientation));
  SendOverlayMessage(&params);
}

void KLTransformToolCtrlr::SetGripperCursor(ZRCropOverlayGripper gripper) {
  // A drag inside the box is stored as kGripNone, the code under which DragStep moves the layer;
  // kGripBody itself would move nothing there. The cursor is still chosen from the code as
  // reported.
  mGripper = gripper == kGripBody ? kGripNone : gripper;
  if (HBXCursorChanger* changer = cursorChanger()) {
    const int hot = gripper == 0 ? -1 : 0;
    changer->setCursorImage(cursorImage(gripper), hot, hot);
  }
}

void KLTransformToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const uint32_t messageCode = params->GetCode();
  const bool needsLayer =
      messageCode == kZRMessageKeyDown || messageCode == kZRMessageMouseDown || messageCode == kZRMessageMouseDrag;
  KLLayer* layer = targetLayer();
  // Only key, press and drag messages need a layer. Gripper changes pass through without one, so
  // the cursor keeps following the pointer.
  if (needsLayer && layer == nullptr) {
    mEmitter.emitWarnOfMultipleSelections();
    return;
  }
  if (messageCode == kZRMessageKeyDown) {
    ZRPreviewKeyEvent* key = nullptr;
    if (params->ParamObject(0, &key) != 0) return;
    // The layer's orientation may have been changed elsewhere since the last event, so the overlay
    // is brought up to date before the handler reads it back.
    SetTransformOrientation(layer->GetOrientation());
    HandleTransformKeyDown(key->key, key->modifiers);
  } else if (messageCode == kZRMessageMouseDown) {
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) != 0) return;
    mGesturePoint = mouse->point;
  } else if (messageCode == kZRMessageMouseDrag) {
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) != 0) return;
    SetTransformOrientation(layer->GetOrientation());
    // These are the layer's unscaled bounds; DragStep multiplies them by the scale to get the size
    // of the box.
    const ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
    SetTransformSize(ZRSizeF{static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
    HandleTransformMouseDrag(mouse->point, KLUtils::isShiftKeyPressed(), KLUtils::isOptionKeyPressed());
  } else if (messageCode == kZRMessageGripperChanged) {
    ZRVariant* value = nullptr;
    if (params->ParamAs(1, ZRMessageParams::kInt32, &value) == 0)
      SetGripperCursor(static_cast<ZRCropOverlayGripper>(value->int32Value()));
  }
}

KLTransformToolCtrlr::Step KLTransformToolCtrlr::DragStep(ZROrientation& o, ZRSizeF size, ZRCropOverlayGripper g,
                                                          ZRPointF from, ZRPointF to, float m, bool shift,
                                                          bool option) {
  Step step;
  if (!std::isfinite(m) || m <= 0.0f) m = 1.0f;
  const float w = size.width, h = size.height;
  const float W = w * o.scaleX, H = h * o.scaleY;
  const float rad = o.angle / kDegrees;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // View distances are divided by the magnification to give canvas distances: 10 view pixels at
  // magnification 2 are 5.
  const float gx = (to.x - from.x) / m, gy = (to.y - from.y) / m;
  // The pointer's movement along the layer's own turned axes.
  const float lx = cs * gx + sn * gy, ly = -sn * gx + cs * gy;

  float dW = 0, dH = 0, dX = 0, dY = 0;
  bool box = true;
  switch (g) {
    case kGripTL: case kGripTR: case kGripBL: case kGripBR: case kGripTC: case kGripBC: case kGripCL: case kGripCR:
      break;
    default:
      box = false;
  }
  if (box && shift) {
    // The longer side takes the full movement and the other its proportional share. A 200 x 100
    // box dragged by 20 at the bottom right gives rw = 1 and rh = 0.5, so it grows by 20 x 10.
    // With no longer side to divide by, the step changes nothing.
    const float divisor = W > H ? W : H;
    if (divisor == 0.0f) return step;
    const float rw = W > H ? 1.0f : W / H, rh = W > H ? H / W : 1.0f;
    // Only the larger component of the movement counts, so the size follows a single number and
    // the ratio cannot drift.
    const bool alongX = std::abs(ly) < std::abs(lx);
    float d = 0, s = 1, mxSign = 0, mySign = 0;
    switch (g) {
      case kGripTL: d = alongX ? lx : ly; s = -1; mxSign = -1; mySign = -1; break;
      case kGripTR: d = alongX ? -lx : ly; s = -1; mxSign = 1; mySign = -1; break;
      case kGripBL: d = alongX ? lx : -ly; s = -1; mxSign = -1; mySign = 1; break;
      case kGripBR: d = alongX ? lx : ly; s = 1; mxSign = 1; mySign = 1; break;
      case kGripTC: d = alongX ? lx : -ly; s = 1; mxSign = 0; mySign = -1; break;
      case kGripBC: d = alongX ? lx : ly; s = 1; mxSign = 0; mySign = 1; break;
      case kGripCL: d = alongX ? lx : ly; s = -1; mxSign = -1; mySign = 0; break;
      case kGripCR: d = alongX ? lx : ly; s = 1; mxSign = 1; mySign = 0; break;
    }
    dW = s * d * rw;
    dH = s * d * rh;
    // The centre moves by half the growth towards the dragged handle, then is turned back into
    // canvas axes. An edge handle has a zero sign on the other axis, so the box grows evenly to
    // both sides there.
    const float mx = mxSign * dW / 2, my = mySign * dH / 2;
    dX = mx * cs - my * sn;
    dY = mx * sn + my * cs;
  } else if (box) {
    switch (g) {
      case kGripTL: dW = -lx; dH = -ly; break;
      case kGripTR: dW = lx; dH = -ly; break;
      case kGripBL: dW = -lx; dH = ly; break;
      case kGripBR: dW = lx; dH = ly; break;
      case kGripTC: dH = -ly; break;
      case kGripBC: dH = ly; break;
      case kGripCL: dW = -lx; break;
      case kGripCR: dW = lx; break;
    }
    // Moving the centre by half the change holds the opposite side still: with the right edge
    // pulled by 10 on an unturned layer, dW is 10 and dX is 5. An edge uses only the movement
    // along its own axis, whereas a corner uses the whole movement.
    if (g == kGripTC || g == kGripBC) {
      dX = -sn * ly / 2;
      dY = cs * ly / 2;
    } else if (g == kGripCL || g == kGripCR) {
      dX = cs * lx / 2;
      dY = sn * lx / 2;
    } else {
      dX = gx / 2;
      dY = gy / 2;
    }
  } else if (g == kGripNone) {
    dX = gx;
    dY = gy;
  } else if (g == 0) {
    const float cx = o.offsetX + o.centerX, cy = o.offsetY + o.centerY;
    // The y difference is reversed so that y points up, as the sign test on the cross product
    // below expects.
    const float ax = from.x / m - cx, ay = cy - from.y / m;
    const float bx = to.x / m - cx, by = cy - to.y / m;
    const float la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la == 0.0f || lb == 0.0f) return step;
    // Rounding can push the cosine slightly beyond 1, for which acos would return NaN.
    const float dot = std::clamp((ax * bx + ay * by) / (la * lb), -1.0f, 1.0f);
    float delta = std::acos(dot) * kDegrees;
    // A positive cross product means a counterclockwise turn on screen, which lowers the angle.
    // Dragging from right of the centre to below it gives +90.
    if ((ax / la) * (by / lb) - (bx / lb) * (ay / la) > 0) delta = -delta;
    float angle = o.angle + delta;
    // 350 plus 20 becomes 10. One correction is enough for a starting angle within 360 either way,
    // since a step turns by at most 180.
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < -360.0f) angle += 360.0f;
    o.angle = angle;
    return step;
  } else {
    return step;  // the rotation handle and unknown codes move nothing
  }
  // With the centre held still, both opposite sides move, so the size has to change by twice the
  // pointer's movement for the handle to stay under it.
  if (option) {
    dW *= 2;
    dH *= 2;
    dX = dY = 0;
  }
  // Work goes on in a copy, because the height may be refused after the width has been accepted
  // and the caller's orientation must then be untouched.
  ZROrientation moved = o;
  moved.offsetX += dX;
  moved.offsetY += dY;
  if (dW != 0.0f) {
    // The layer's own width is the divisor below, so less than one pixel is refused. With w = 200
    // and scale 0.5, W is 100; dW = 20 gives a scale of 120 / 200 = 0.6, while dW = -99.5 would
    // leave half a pixel and is refused.
    if (w < 1.0f || !sideAllowed(W, W + dW)) {
      step.refused = true;
      return step;
    }
    moved.scaleX = (W + dW) / w;
  }
  if (dH != 0.0f) {
    if (h < 1.0f || !sideAllowed(H, H + dH)) {
      step.refused = true;
      return step;
    }
    moved.scaleY = (H + dH) / h;
  }
  o = moved;
  step.sizeChanged = dW != 0.0f || dH != 0.0f;
  return step;
}

// Steps are incremental: after an accepted step the current point becomes the start of the next.
// If a 5 pixel wide box is dragged by its right edge from x = 100 to 94 at magnification 1, the
// step is refused and 100 is kept; returning to 98 then gives a width of 3.
void KLTransformToolCtrlr::HandleTransformMouseDrag(ZRPoint point, bool shift, bool option) {
  ZROrientation orientation = GetTransformOrientation();
  const ZRPointF from{static_cast<float>(mGesturePoint.x), static_cast<float>(mGesturePoint.y)};
  const ZRPointF to{static_cast<float>(point.x), static_cast<float>(point.y)};
  const Step step = DragStep(orientation, GetTransformSize(), mGripper, from, to, magnification(), shift, option);
  if (step.refused) return;  // the gesture point stays, so the pointer must come back
  SetTransformOrientation(orientation);
  if (step.sizeChanged) mEmitter.emitTransformGripperChangedSize();
  mGesturePoint = point;
  if (KLLayer* layer = targetLayer()) showOnLayer(layer, orientation, false);
}

void KLTransformToolCtrlr::HandleTransformKeyDown(int key, uint32_t modifiers) {
  KLDoc* doc = klDoc();
  KLLayer* layer = targetLayer();
  if (doc == nullptr || layer == nullptr) return;
  ZROrientation o = GetTransformOrientation();
  // One arrow press moves the layer by one screen pixel, which is half a canvas pixel at
  // magnification 2.
  const float step = 1.0f / magnification();
  const bool option = (modifiers & Qt::AltModifier) != 0;
  bool show = true, commit = false;
  switch (key) {
    case Qt::Key_Left:
      if (option) o.angle -= 1;
      else o.offsetX -= step;
      break;
    case Qt::Key_Right:
      if (option) o.angle += 1;
      else o.offsetX += step;
      break;
    case Qt::Key_Up: o.offsetY -= step; break;
    case Qt::Key_Down: o.offsetY += step; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: commit = true; break;
    // Escape returns to the anchor orientation kept by the document's layer transforms, and shows
    // it as a preview without committing.
    case Qt::Key_Escape: o = doc->layerTransforms().GetAnchorOri(); break;
    default: show = false;
  }
  SetTransformOrientation(o);
  if (!show) return;
  // The prompt comes after the unhandled keys have been filtered out, so they never raise it. When
  // it returns false the layer stays as it was, and the next key message copies the layer's
  // orientation over the overlay's.
  if (!doc->burnBugMasksPrompt(kHBXBurnBugMaskTransform)) return;
  showOnLayer(layer, o, commit);
}

void KLTransformToolCtrlr::showOnLayer(KLLayer* layer, const ZROrientation& orientation, bool commit) {
  KLDoc* doc = klDoc();
  if (doc == nullptr) return;
  layer->SetOrientation(orientation);
  // The last argument is true for a mere preview and false for a commit. The layer already has its
  // new orientation here, and listeners are told only after both updates, so they find the layer
  // in its new state.
  doc->layerTransforms().TransformLayer(doc->indexOfLayerWithID(layer->GetLayerID()), orientation, !commit);
  mEmitter.emitTransformChanged(orientation);
}
