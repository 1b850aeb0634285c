/*
 * Runs the strokes and the options bar that the cleanup brushes share. Init hands the stored
 * values to the brush base; after that, mouse messages are moved into canvas coordinates and
 * passed to the down, drag and up handlers. The stored settings are the source for size, mode and
 * amount, so the getters read them back through the subclass. brushEntireMask makes the mask
 * itself, then starts, renders and ends a stroke at the layer's centre with a temporarily enlarged
 * brush.
 */
#include "KLCleanupBrushToolCtrlr.h"

#include "KLCleanupToolsOptionsBar.h"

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

KLCleanupBrushToolCtrlr::KLCleanupBrushToolCtrlr(const KLToolServices& services, HBXPreviewerToolName id,
                                                 HBXRoundBrushBase* engine)
    : KLLayerMaskBrushToolCtrlr(id, services.emitter), mServices(services) {
  SetRoundBrush(engine);
  engine->SetController(this);
  // Drops the creator's reference once SetRoundBrush has taken the engine.
  engine->Release();
  SetSupportsSmartObject(true);
  // The tool turns the messages into strokes itself (the mask is made first).
  SetDrivesStrokeFromMessages(false);
}

KLCleanupBrushToolCtrlr::~KLCleanupBrushToolCtrlr() {
  // The bar and the engine may be held elsewhere and outlive the tool, so the pointers they keep
  // to it are cleared here.
  SetTOB(nullptr);
  if (HBXRoundBrushBase* engine = RoundBrush()) engine->SetController(nullptr);
}

MavrelToolOptionsBar* KLCleanupBrushToolCtrlr::ToolOptionBar() {
  if (!mBar) {
    KLCleanupToolsOptionsBar* bar = CreateOptionsBar();
    SetTOB(bar);
    if (bar) bar->Release();
  }
  return mBar;
}

void KLCleanupBrushToolCtrlr::SetTOB(MavrelToolOptionsBar* bar) {
  auto* kept = qobject_cast<KLCleanupToolsOptionsBar*>(bar);
  // Only a bar of this tool's kind is kept: the blur brush's bar never drives the chisel.
  if (kept && kept->toolID() != Name()) kept = nullptr;
  if (kept == mBar) {
    RefreshTOB();
    return;
  }
  if (kept) kept->AddRef();
  if (mBar) {
    // The bar may have been given to another tool meanwhile, and that link must stay.
    if (mBar->tool() == this) mBar->setTool(nullptr);
    mBar->Release();
  }
  mBar = kept;
  HBXBrushToolCtrlrBase::SetTOB(mBar);
  if (mBar) {
    // Must come before the refresh: the bar's update methods do nothing until it has a tool, and
    // then only while that tool is current.
    mBar->setTool(this);
    RefreshTOB();
  }
}

void KLCleanupBrushToolCtrlr::RefreshTOB() {
  if (!mBar) return;
  mBar->updateMode(Mode());
  mBar->updateBrushSizeSlider(BrushSize());
  mBar->updateAmountSlider(Opacity());
}

int32_t KLCleanupBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                      HBXDoc* doc) {
  const int32_t result = HBXBrushToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  ApplyInitialValues();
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
  ZRMouse mouse(given->point, given->pressure, given->tablet);
  if (MavrelPreviewWidget* widget = previewWidget()) {
    const ZRPointF canvas = widget->localToCanvasPoint(given->point);
    // Floor keeps points left of or above the canvas origin outside it: -0.5 becomes -1, where a
    // plain cast would give 0.
    mouse.point = ZRPoint{int32_t(std::floor(canvas.x)), int32_t(std::floor(canvas.y))};
  }
  if (code == kZRMessageMouseDown) HandleMouseDown(mouse);
  else if (code == kZRMessageMouseDrag) HandleMouseDrag(mouse);
  else HandleMouseUp(mouse);
}

void KLCleanupBrushToolCtrlr::SetBrushSize(int32_t size) {
  size = std::clamp(size, 1, kBrushSizeMax);
  // Compared after clamping, so asking for 3000 at a size of 2500 stores and emits nothing.
  if (size == BrushSize()) return;
  SetStoredSize(size);
  HBXDoc* doc = GetDoc();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  if (mInitialized && tools != nullptr && tools->CurrentToolName() == Name()) {
    doc->invalidateCanvasRect(BrushRect());
    doc->refresh(2);
    mServices.emitter.emitBrushSizeChanged(size);
  }
}

void KLCleanupBrushToolCtrlr::SetBrushSizeWithoutLimits(int32_t size) {
  HBXBrushToolCtrlrBase::SetBrushSizeWithoutLimits(size);
  SetStoredSize(HBXBrushToolCtrlrBase::BrushSize());
}

int32_t KLCleanupBrushToolCtrlr::brushEntireMask() {
  auto* doc = dynamic_cast<KLDoc*>(GetDoc());
  KLLayer* layer = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  if (layer == nullptr) {
    mServices.emitter.emitWarnOfMultipleSelections();
    return kZRNotFoundErr;
  }
  const ZRRect bounds = doc->layerBounds(layer->GetLayerID());
  // Read before the enlarged size overwrites the stored setting; the return above comes before
  // that change and has nothing to restore.
  const int32_t remembered = BrushSize();
  const double halfW = bounds.width / 2.0, halfH = bounds.height / 2.0;
  // The diameter follows the layer's diagonal: 300 x 400 gives halves of 150 and 200, a radius of
  // 250 and a size of 500.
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
    mServices.emitter.emitUpdateEditMenu();
    if (result == kZRNoErr) result = RenderBrushStroke(centre);
    doc->SetDirty(1);
    // Runs even when the start or the render failed; the earlier error is the one returned.
    const int32_t ended = EndBrushStroke();
    if (result == kZRNoErr) result = ended;
    mServices.emitter.emitLayersChanged({doc->indexOfLayerWithID(layer->GetLayerID())}, true);
    mServices.emitter.emitUpdateEditMenu();
  }
  SetStoredSize(remembered);
  return result;
}
