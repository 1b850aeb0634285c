/*
 * Feeds the preview's pointer messages to the shared press, drag and release handlers, after
 * converting the point to canvas coordinates. The brush base sees each message first, but its own
 * stroke driving is switched off in the constructor, so a stroke is painted once and only after
 * its mask exists. Mode changes go to the base and are then announced on the emitter.
 */
#include "KLMaskBrushToolCtrlr.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>

KLMaskBrushToolCtrlr::KLMaskBrushToolCtrlr(KLEmitter& emitter, QObject* parent)
    : KLLayerMaskBrushToolCtrlr(kHBXPreviewerToolMaskBrush, emitter, parent) {
  SetSupportsSmartObject(true);
  // The tool turns the messages into strokes itself (the mask is made first).
  SetDrivesStrokeFromMessages(false);
}

KLMaskBrushToolCtrlr::~KLMaskBrushToolCtrlr() = default;

int32_t KLMaskBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                   HBXDoc* doc) {
  return HBXBrushToolCtrlrBase::Init(widget, cursorChanger, host, doc);
}

void KLMaskBrushToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  HBXBrushToolCtrlrBase::OverlayMessage(params);
  const uint32_t code = params->GetCode();
  // Other messages, such as keys, end here; the base has already had them.
  if (code != kZRMessageMouseDown && code != kZRMessageMouseDrag && code != kZRMessageMouseUp) return;
  ZRMouse* given = nullptr;
  if (params->ParamObject(0, &given) != kZRNoErr) return;
  // A copy, so that the conversion below doesn't alter the mouse object that the message carries.
  ZRMouse mouse(given->point, given->pressure, given->tablet);
  if (MavrelPreviewWidget* widget = previewWidget()) {
    const ZRPointF canvas = widget->localToCanvasPoint(given->point);
    // Floor, not a plain cast, keeps pixels even across the origin: -0.5 becomes -1, where a cast
    // would give 0 and fold two columns into one. Without a widget the point stays as it came.
    mouse.point = ZRPoint{int32_t(std::floor(canvas.x)), int32_t(std::floor(canvas.y))};
  }
  // The handlers' error results are not passed on, as this method returns nothing.
  if (code == kZRMessageMouseDown) HandleMouseDown(mouse);
  else if (code == kZRMessageMouseDrag) HandleMouseDrag(mouse);
  else HandleMouseUp(mouse);
}

// The base takes the mode first, so a listener that asks the tool during the signal finds the new
// one.
void KLMaskBrushToolCtrlr::SetMode(ZRBrushMode mode) {
  HBXBrushToolCtrlrBase::SetMode(mode);
  mEmitter.emitBrushModeChanged(mode);
}

void KLMaskBrushToolCtrlr::SetTargetMaskID(int32_t layerID, int32_t maskID) {
  HBXBrushToolCtrlrBase::SetTargetMaskID(layerID, maskID);
}
