/*
 * Turns a press, drags and a release into one stroke on the target layer's brush mask. The press
 * saves the tablet values, makes sure of the mask and aims the brush at it before the stroke
 * starts; each drag scales the saved values by pressure and renders; the release ends the stroke
 * and restores them. The saved size and opacity link the three handlers, and 0 means that nothing
 * was saved.
 */
#include "KLLayerMaskBrushToolCtrlr.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"

#include <ZRCore/ZRErrors.h>
#include <ZRImaging/ZRMessageParams.h>

#include <algorithm>
#include <cmath>

namespace {

// trunc(saved x pressure), at least 1 and never above the saved value.
int32_t scaledByPressure(int32_t saved, float pressure) {
  // A pressure that isn't finite counts as full. With 40 saved, 0.33 gives 13.2 and so 13, while
  // 0.01 gives 0.4, truncated to 0 and raised to 1.
  const float p = std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 1.0f;
  return std::max(1, std::min(saved, int32_t(std::trunc(float(saved) * p))));
}

}  // namespace

KLLayerMaskBrushToolCtrlr::KLLayerMaskBrushToolCtrlr(HBXPreviewerToolName id, KLEmitter& emitter, QObject* parent)
    : HBXMaskBrushToolCtrlr(id, parent), mEmitter(emitter) {}

int32_t KLLayerMaskBrushToolCtrlr::HandleMouseDown(const ZRMouse& mouse) {
  // A press during a stroke only ends it.
  if (IsInBrushStroke()) return HandleMouseUp(mouse);
  auto* doc = dynamic_cast<KLDoc*>(GetDoc());
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  // Without a single target layer the press only raises the warning and reports no error; no
  // stroke starts.
  if (layer == nullptr) {
    mEmitter.emitWarnOfMultipleSelections();
    return kZRNoErr;
  }
  if (mouse.tablet) {
    // Size and opacity drop to 1 for the start of the stroke, and the first drag brings in the
    // real pressure. Scaling starts from the saved values each time, so successive drags don't
    // compound.
    if (PressureControlsBrushSize()) {
      mStrokeSize = BrushSize();
      SetBrushSizeWithoutLimits(1);
    }
    if (PressureControlsBrushOpacity()) {
      mStrokeOpacity = Opacity();
      SetOpacity(1);
    }
  }
  // Must come before the lookup below, which expects the layer to have a brush mask by then.
  const int32_t result = doc->createMaskForBrushing(layer);
  if (result != kZRNoErr) return result;
  KLMask* mask = layer->GetMaskWithType(kKLMaskTypeBrush);
  if (mask == nullptr) return kZRNotFoundErr;
  SetTargetMaskID(layer->GetLayerID(), mask->getID());
  // -1 means that no source layer is set; one that was chosen earlier is kept.
  if (SrcImageLayerID() == -1) SetSrcImageLayerID(layer->GetLayerID());
  StartBrushStroke(mouse.point);
  mEmitter.emitUpdateEditMenu();
  return kZRNoErr;
}

int32_t KLLayerMaskBrushToolCtrlr::HandleMouseDrag(const ZRMouse& mouse) {
  auto* doc = dynamic_cast<KLDoc*>(GetDoc());
  if (doc == nullptr || doc->GetTargetLayer() == nullptr) return kZRNoErr;
  if (mouse.tablet) {
    // A saved value of 0 means that the press saved none, so the present size is left alone.
    if (PressureControlsBrushSize() && mStrokeSize > 0)
      SetBrushSizeWithoutLimits(scaledByPressure(mStrokeSize, mouse.pressure));
    if (PressureControlsBrushOpacity() && mStrokeOpacity > 0)
      SetOpacity(scaledByPressure(mStrokeOpacity, mouse.pressure));
  }
  const int32_t result = RenderBrushStroke(mouse.point);
  doc->SetDirty(1);
  return result;
}

int32_t KLLayerMaskBrushToolCtrlr::HandleMouseUp(const ZRMouse& mouse) {
  HBXDoc* doc = GetDoc();
  int32_t result = kZRNoErr;
  if (doc != nullptr) {
    // The layer's index is taken before the stroke ends and serves for the announcement
    // afterwards.
    const int index = doc->indexOfLayerWithID(doc->targetLayer());
    result = EndBrushStroke();
    mEmitter.emitLayersChanged({index}, true);
    mEmitter.emitUpdateEditMenu();
  }
  // Runs even without a document, so the user's values come back in that case too. Zeroing the
  // saved values keeps a later release from restoring them again.
  if (mouse.tablet) {
    if (PressureControlsBrushSize() && mStrokeSize > 0) SetBrushSizeWithoutLimits(mStrokeSize);
    if (PressureControlsBrushOpacity() && mStrokeOpacity > 0) SetOpacity(mStrokeOpacity);
    mStrokeSize = 0;
    mStrokeOpacity = 0;
  }
  return result;
}
