/*
 * Paints strokes into the brush mask of the target layer. Overlay messages are converted to canvas
 * points and drive one stroke: the press has the mask made and starts it, drags render it, and the
 * release ends it and announces the changed layer. With a pen, the press can set aside size and
 * opacity and drop them to 1, drags scale the kept values by pressure, and the release puts them
 * back. brushEntireMask() goes through the same start, render and end in one call, with a brush
 * sized to the layer's diagonal.
 */
#include "KLCleanupBrushToolCtrlr.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"

#include <HBX/HBXRoundBrushBase.h>
#include <HBX/HBXToolManager.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>

namespace {

// trunc(saved x pressure), at least 1 and never above the saved value.
int32_t scaledByPressure(int32_t saved, float pressure) {
  // Pressure that is not finite counts as full, and is caught before the clamp because NaN would
  // pass through it. A saved 80 gives 40 at pressure 0.5 and 1 at pressure 0.
  const float p = std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 1.0f;
  return std::max(1, std::min(saved, int32_t(std::trunc(float(saved) * p))));
}

}  // namespace

KLCleanupBrushToolCtrlr::KLCleanupBrushToolCtrlr(HBXPreviewerToolName id, HBXRoundBrushBase* engine)
    : HBXMaskBrushToolCtrlr(id) {
  SetRoundBrush(engine);
  engine->SetController(this);
  // Gives up the reference the caller handed in, so it has to come after SetRoundBrush() and the
  // last direct use of the engine.
  engine->Release();
  SetSupportsSmartObject(true);
  // The tool turns the messages into strokes itself (the mask is made first).
  SetDrivesStrokeFromMessages(false);
}

KLCleanupBrushToolCtrlr::~KLCleanupBrushToolCtrlr() {
  // The engine is reference counted and may outlive this tool, so its pointer back to the
  // controller is cleared.
  if (HBXRoundBrushBase* engine = RoundBrush()) engine->SetController(nullptr);
}

int32_t KLCleanupBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                      HBXDoc* doc) {
  // Names the brush base explicitly, so an Init() of the direct base, HBXMaskBrushToolCtrlr, would
  // not run here.
  const int32_t result = HBXBrushToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  ApplyInitialValues();
  // Set only after the initial values are in, so that SetBrushSize() neither repaints nor
  // announces a size before then.
  mInitialized = true;
  return kZRNoErr;
}

void KLCleanupBrushToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  HBXBrushToolCtrlrBase::OverlayMessage(params);
  const uint32_t code = params->GetCode();
  if (code != kZRMessageMouseDown && code != kZRMessageMouseDrag && code != kZRMessageMouseUp) return;
  ZRMouse* given = nullptr;
  if (params->ParamObject(0, &given) != kZRNoErr) return;
  // Works on a copy, because the point is replaced below and the message's own mouse data should
  // stay as it came.
  ZRMouse mouse(given->point, given->pressure, given->tablet);
  if (MavrelPreviewWidget* widget = previewWidget()) {
    const ZRPointF canvas = widget->localToCanvasPoint(given->point);
    // floor keeps points left of or above the canvas outside it: -0.5 becomes -1, where a plain
    // cast would give 0.
    mouse.point = ZRPoint{int32_t(std::floor(canvas.x)), int32_t(std::floor(canvas.y))};
  }
  if (code == kZRMessageMouseDown) HandleMouseDown(mouse);
  else if (code == kZRMessageMouseDrag) HandleMouseDrag(mouse);
  else HandleMouseUp(mouse);
}

void KLCleanupBrushToolCtrlr::SetBrushSize(int32_t size) {
  size = std::clamp(size, 1, kBrushSizeMax);
  if (size == BrushSize()) return;
  SetStoredSize(size);
  HBXDoc* doc = GetDoc();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  // Only the current tool repaints and announces its size; for another tool the new size is just
  // stored.
  if (mInitialized && tools != nullptr && tools->CurrentToolName() == Name()) {
    doc->invalidateCanvasRect(BrushRect());
    doc->refresh(2);
    KLEmitter::getSharedInstance()->emitBrushSizeChanged(size);
  }
}

void KLCleanupBrushToolCtrlr::SetBrushSizeWithoutLimits(int32_t size) {
  HBXBrushToolCtrlrBase::SetBrushSizeWithoutLimits(size);
  // Stores the size the base ended up with, not the argument. This path skips the clamp to
  // kBrushSizeMax and the size signal above.
  SetStoredSize(HBXBrushToolCtrlrBase::BrushSize());
}

int32_t KLCleanupBrushToolCtrlr::HandleMouseDown(const ZRMouse& mouse) {
  // A press during a stroke means that its release never arrived. It ends that stroke and does not
  // start another.
  if (IsInBrushStroke()) return HandleMouseUp(mouse);
  auto* doc = dynamic_cast<KLDoc*>(GetDoc());
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  if (layer == nullptr) {
    KLEmitter::getSharedInstance()->emitWarnOfMultipleSelections();
    return kZRNoErr;
  }
  if (mouse.tablet) {
    if (PressureControlsBrushSize()) {
      // The size has to be kept before it drops to 1, since drags and the release work from the
      // kept value. If a later step fails, the size stays at 1 until the release.
      mStrokeSize = BrushSize();
      SetBrushSizeWithoutLimits(1);
    }
    if (PressureControlsBrushOpacity()) {
      mStrokeAmount = Opacity();
      SetOpacity(1);
    }
  }
  // The mask has to exist before the stroke starts, because its ID is set as the target below.
  const int32_t result = doc->createMaskForBrushing(layer);
  if (result != kZRNoErr) return result;
  KLMask* mask = layer->GetMaskWithType(kKLMaskTypeBrush);
  if (mask == nullptr) return kZRNotFoundErr;
  SetTargetMaskID(layer->GetLayerID(), mask->getID());
  // -1 stands for no source layer; one that is already set is left alone.
  if (SrcImageLayerID() == -1) SetSrcImageLayerID(layer->GetLayerID());
  StartBrushStroke(mouse.point);
  KLEmitter::getSharedInstance()->emitUpdateEditMenu();
  return kZRNoErr;
}

int32_t KLCleanupBrushToolCtrlr::HandleMouseDrag(const ZRMouse& mouse) {
  auto* doc = dynamic_cast<KLDoc*>(GetDoc());
  if (doc == nullptr || doc->GetTargetLayer() == nullptr) return kZRNoErr;
  if (mouse.tablet) {
    // A kept size of 0 means that no pen press recorded one, so there is nothing to scale.
    if (PressureControlsBrushSize() && mStrokeSize > 0)
      SetBrushSizeWithoutLimits(scaledByPressure(mStrokeSize, mouse.pressure));
    if (PressureControlsBrushOpacity() && mStrokeAmount > 0) SetOpacity(scaledByPressure(mStrokeAmount, mouse.pressure));
  }
  const int32_t result = RenderBrushStroke(mouse.point);
  doc->SetDirty(1);
  return result;
}

int32_t KLCleanupBrushToolCtrlr::HandleMouseUp(const ZRMouse& mouse) {
  HBXDoc* doc = GetDoc();
  int32_t result = kZRNoErr;
  if (doc != nullptr) {
    result = EndBrushStroke();
    KLEmitter::getSharedInstance()->emitLayersChanged({doc->indexOfLayerWithID(doc->targetLayer())}, true);
    KLEmitter::getSharedInstance()->emitUpdateEditMenu();
  }
  if (mouse.tablet) {
    if (PressureControlsBrushSize() && mStrokeSize > 0) SetBrushSizeWithoutLimits(mStrokeSize);
    if (PressureControlsBrushOpacity() && mStrokeAmount > 0) SetOpacity(mStrokeAmount);
    // Cleared even if pressure control was switched off during the stroke, so that the next one
    // cannot pick up old values.
    mStrokeSize = 0;
    mStrokeAmount = 0;
  }
  return result;
}

int32_t KLCleanupBrushToolCtrlr::brushEntireMask() {
  auto* doc = dynamic_cast<KLDoc*>(GetDoc());
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  if (layer == nullptr) {
    KLEmitter::getSharedInstance()->emitWarnOfMultipleSelections();
    return kZRNotFoundErr;
  }
  const ZRRect bounds = doc->layerBounds(layer->GetLayerID());
  const int32_t remembered = BrushSize();
  const double halfW = bounds.width / 2.0, halfH = bounds.height / 2.0;
  // The diameter is the layer's diagonal, from a radius cut to whole pixels: 400 x 300 gives a
  // radius of 250 and a size of 500. It may exceed kBrushSizeMax, hence the call without limits.
  SetBrushSizeWithoutLimits(2 * int32_t(std::sqrt(halfW * halfW + halfH * halfH)));
  int32_t result = doc->createMaskForBrushing(layer);
  KLMask* mask = result == kZRNoErr ? layer->GetMaskWithType(kKLMaskTypeBrush) : nullptr;
  if (result == kZRNoErr && mask == nullptr) result = kZRNotFoundErr;
  if (result == kZRNoErr) {
    SetTargetMaskID(layer->GetLayerID(), mask->getID());
    if (SrcImageLayerID() == -1) SetSrcImageLayerID(layer->GetLayerID());
    // The layer's centre on the canvas, where the brush base reads its points.
    const ZRPoint centre{bounds.x + int32_t(halfW), bounds.y + int32_t(halfH)};
    result = StartBrushStroke(centre);
    KLEmitter::getSharedInstance()->emitUpdateEditMenu();
    if (result == kZRNoErr) result = RenderBrushStroke(centre);
    doc->SetDirty(1);
    // The stroke is ended even when starting or rendering failed; the first error is the one
    // returned.
    const int32_t ended = EndBrushStroke();
    if (result == kZRNoErr) result = ended;
    KLEmitter::getSharedInstance()->emitLayersChanged({doc->indexOfLayerWithID(layer->GetLayerID())}, true);
    KLEmitter::getSharedInstance()->emitUpdateEditMenu();
  }
  // Reached on failure too, so the stored size returns to what it was before the call.
  SetStoredSize(remembered);
  return result;
}
