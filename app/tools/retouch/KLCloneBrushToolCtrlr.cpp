/*
 * Copies pixels from an anchored source by running the base class's mask brush over a hidden mask
 * on the target layer. The anchor is not stored here: its state and offset are asked from the
 * overlay by four-character messages whenever a stroke needs them. A stroke runs as
 * StartCloneBrushStroke, then RenderCloneBrushStroke for further points, then EndCloneBrushStroke.
 * mWorkingMaskLayer ties these together, so that a failed start or the end of the stroke removes a
 * mask made for it and leaves one that was there before.
 */
#include "KLCloneBrushToolCtrlr.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"

#include <HBX/HBXCursorChanger.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QCursor>

namespace {

constexpr uint32_t code(const char (&text)[5]) { return ZRFourCharCode(text); }

}  // namespace

KLCloneBrushToolCtrlr::KLCloneBrushToolCtrlr(QObject* parent) : HBXMaskBrushToolCtrlr(HBXFourCC("PTcs"), parent) {
  SetAsynchronous(true);
  SetDrivesStrokeFromMessages(false);
}

KLCloneBrushToolCtrlr::~KLCloneBrushToolCtrlr() = default;

KLDoc* KLCloneBrushToolCtrlr::klDoc() const { return dynamic_cast<KLDoc*>(GetDoc()); }

// Calls the root tool class's Init directly, not the mask brush's. The mode and flags are set
// whatever that call returned, and its code is passed on at the end.
int32_t KLCloneBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                    HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  SetMode(kZRBrushModePaintIn);
  SetEnabled(IsEnabled());
  SetVisible(IsVisible());
  SetSupportsSmartObject(false);
  return result;
}

__ZRPreviewOverlay* KLCloneBrushToolCtrlr::CreateOverlay() {
  return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCloneBrush);
}

// The base class handles the message first, so the cursor set here is the last one applied. A drag
// hides the pointer and a plain move brings the tool's cursor back.
void KLCloneBrushToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  HBXMaskBrushToolCtrlr::OverlayMessage(params);
  if (params->GetCode() == kZRMessageMouseDrag) {
    if (HBXCursorChanger* changer = cursorChanger()) changer->setCursor(QCursor(Qt::BlankCursor));
  } else if (params->GetCode() == kZRMessageMouseMove) {
    UpdateCursor();
  }
}

void KLCloneBrushToolCtrlr::ResetState() {
  ZRMessageParams params(code("rAST"));
  SendOverlayMessage(&params);
}

// The result is preset to 0 and its type checked afterwards, so a message left unanswered, or
// answered with another type, reads as no anchor.
int32_t KLCloneBrushToolCtrlr::AnchorState() {
  ZRMessageParams params(code("gAST"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(0));
  SendOverlayMessage(&params);
  return params.Result().isInt32() ? params.Result().int32Value() : 0;
}

ZRPoint KLCloneBrushToolCtrlr::AnchorVec() {
  ZRMessageParams params(code("gAVC"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(ZRPoint{0, 0}));
  SendOverlayMessage(&params);
  return params.Result().isZRPoint() ? params.Result().zrPointValue() : ZRPoint{0, 0};
}

// The overlay takes a fraction and the base class the percentage, so 50 is sent as 0.5 and kept as
// 50. Without an overlay only the base value changes.
void KLCloneBrushToolCtrlr::SetOpacity(int32_t opacity) {
  if (OverlayRef() != nullptr) {
    ZRMessageParams params(code("sOPA"));
    params.AddParam(ZRVariant(static_cast<float>(opacity) * 0.01f));
    SendOverlayMessage(&params);
  }
  HBXMaskBrushToolCtrlr::SetOpacity(opacity);
}

// The base class takes the ID in any case, but the overlay hears of it only when the document has
// that layer.
void KLCloneBrushToolCtrlr::SetTargetImageLayerID(int32_t layerID) {
  HBXMaskBrushToolCtrlr::SetTargetImageLayerID(layerID);
  KLDoc* doc = klDoc();
  if (doc == nullptr || doc->layerWithID(layerID) == nullptr) return;
  ZRMessageParams params(code("sTLA"));
  params.AddParam(ZRVariant(static_cast<int>(layerID)));
  SendOverlayMessage(&params);
}

// A return of 0 does not prove that a stroke began, since a missing document or anchor gives 0
// too; IsInBrushStroke() tells the two apart.
int32_t KLCloneBrushToolCtrlr::StartCloneBrushStroke(ZRPoint point, int32_t layerID) {
  KLDoc* doc = klDoc();
  if (doc == nullptr || AnchorState() != kAnchorReady) return 0;
  KLLayer* layer = doc->layerWithID(layerID);
  if (layer == nullptr) return kZRNotFoundErr;
  // Must be read before makeMask, after which a new mask can no longer be told from an old one.
  const bool fresh = layer->GetMaskWithType(kKLMaskTypeHidden) == nullptr;
  int32_t maskID = -1;
  const int32_t result = doc->makeMask(layerID, kKLMaskTypeHidden, nullptr, maskID, false);
  if (result != 0) return result;
  // The working surface must start empty: a new mask shows everything, and a full surface
  // leaves the stroke nothing to cover. A surface made for the stroke goes with it.
  if (KLMask* mask = layer->GetMaskWithType(kKLMaskTypeHidden); fresh && mask != nullptr && mask->getMaskImage()) {
    const float none[4] = {0, 0, 0, 0};
    ZREffectsFillColor(mask->getMaskImage(), ZRImageGetBounds(mask->getMaskImage()), none);
  }
  // With -1 an existing hidden mask is not ours, so dropWorkingMask leaves it on the layer.
  mWorkingMaskLayer = fresh ? layerID : -1;
  SetCloneBrushAnchorVec(AnchorVec());
  SetCloneBrushEnabled(true);
  SetSrcImageLayerID(layerID);
  SetTargetMaskID(layerID, maskID);
  // Names the base class on purpose: this class's override would also send the layer to the
  // overlay.
  HBXMaskBrushToolCtrlr::SetTargetImageLayerID(layerID);
  const int32_t started = StartBrushStroke(point);
  if (started != 0) {
    SetCloneBrushEnabled(false);
    dropWorkingMask();
  }
  return started;
}

int32_t KLCloneBrushToolCtrlr::RenderCloneBrushStroke(ZRPoint point) {
  if (!IsInBrushStroke() || AnchorState() != kAnchorReady) return 0;
  return RenderBrushStroke(point);
}

// The stroke has to end first, while clone mode is still on and the mask it painted through still
// exists.
int32_t KLCloneBrushToolCtrlr::EndCloneBrushStroke() {
  if (!IsInBrushStroke()) return 0;
  const int32_t result = EndBrushStroke();
  SetCloneBrushEnabled(false);
  dropWorkingMask();
  return result;
}

// Looks the layer up again by ID, so a layer deleted since the start is skipped. The ID is cleared
// on every path, which makes a second call harmless.
void KLCloneBrushToolCtrlr::dropWorkingMask() {
  KLDoc* doc = klDoc();
  KLLayer* layer = doc != nullptr && mWorkingMaskLayer != -1 ? doc->layerWithID(mWorkingMaskLayer) : nullptr;
  if (layer != nullptr && layer->GetMaskWithType(kKLMaskTypeHidden) != nullptr) layer->RemoveMask(kKLMaskTypeHidden);
  mWorkingMaskLayer = -1;
}
