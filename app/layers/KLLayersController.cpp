/*
 * Routes brush, mask, zoom and trim commands to the current KLDoc and its KLToolManager, both
 * borrowed pointers that may be null and are tested before use. Binding runs through initialize
 * and onTargetDocChanged, which takes the tool manager from the document and connects its signals;
 * forgetToolManager undoes that. A typical value setter clamps the value, stores it in the tool,
 * redraws and then emits on the hub. Mask display rests on two shared fields, mMaskDisplayOn and
 * mMaskMode, which are applied again when a new document arrives.
 */
#include "KLLayersController.h"

#include "KLAppServiceProvider.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLLayersEmitter.h"
#include "KLLayersPane.h"
#include "KLLayersPlugin.h"
#include "KLMaskBugToolCtrlr.h"
#include "KLQuickMaskToolCtrlr.h"
#include "KLSettings.h"
#include "KLToolManager.h"

#include <HBX/HBXBrushOverlayToolCtrlr.h>
#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXRetouchToolCtrlrs.h>
#include <HBX/HBXTransformToolCtrlr.h>
#include <HBX/HBXTrimToolCtrlr.h>
#include <ZRWidgets/MavrelBrushSizeHS.h>
#include <ZRWidgets/MavrelKestinBrushHelpDialog.h>
#include <ZRWidgets/MavrelPreviewWidget.h>
#include <ZRQtTestUI/ZRAutoUpdateTestUI.h>
#include <ZRQtTestUI/ZRCrashReportTestUI.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRImaging/ZRPreviewView.h>

#include <algorithm>

namespace {

// Size setters and shortcut steps pass through here, so a size of 0 becomes 1 before it reaches a
// tool.
int clampSize(int size) {
  return std::clamp(size, KLLayersController::kBrushSizeMin, KLLayersController::kBrushSizeMax);
}
// Used for feather and opacity: 98 plus a step of 5 gives 103, which is held at 100, and 3 minus 5
// gives -2, held at 0.
int clampPercent(int value) { return std::clamp(value, 0, 100); }

// The tools the target layer is handed to when the selection changes.
constexpr HBXPreviewerToolName kTargetedTools[] = {
    kHBXPreviewerToolQuickMask,    kHBXPreviewerToolPolygonalMask, kHBXPreviewerToolRefineBrush,
    kHBXPreviewerToolBlurBrush,    kHBXPreviewerToolChiselBrush,   kHBXPreviewerToolRetouchBrush,
    kHBXPreviewerToolCloneStamp,   kHBXPreviewerToolRedEye,        kHBXPreviewerToolKestinEraser};

// Anything other than paint in gives paint in, erase included, so toggleBrushMode tests for erase
// before it calls this.
ZRBrushMode otherMode(ZRBrushMode mode) { return mode == kZRBrushModePaintIn ? kZRBrushModePaintOut : kZRBrushModePaintIn; }

}  // namespace

KLLayersController* KLLayersController::sharedInstance() {
  return &KLAppServiceProvider::process("layers controller").layersCtrlr();
}

void KLLayersController::deleteInstance() { KLAppServiceProvider::process("layers controller").discardLayersCtrlr(); }

// Gray is only the starting value; initialize replaces it with the mode kept in the settings.
KLLayersController::KLLayersController(const KLLayersServices& services)
    : mServices(services), mMaskMode(kZRPreviewContentGray) {}

KLLayersController::~KLLayersController() {
  forgetToolManager();
  mDoc = nullptr;
  // Only this object's connections to the hub: other receivers keep theirs.
  QObject::disconnect(&mServices.emitter(), nullptr, this, nullptr);
}

// ---- Binding -----------------------------------------------------------------------------------------

void KLLayersController::initialize(HBXHost* host, HBXToolManager* toolManager, KLLayersPane* pane) {
  mHost = host;
  // A manager of another class casts to null, which the other methods treat as having no tools.
  // When the host has a document, onTargetDocChanged below replaces this pointer with that
  // document's own manager.
  mToolManager = dynamic_cast<KLToolManager*>(toolManager);
  // The pane and the host are stored before onTargetDocChanged runs, because that method passes
  // the document to the pane and the display mode to the host.
  mPane = pane;
  if (host != nullptr)
    if (auto* doc = dynamic_cast<KLDoc*>(host->targetDoc())) {
      onTargetDocChanged(doc);
      // onTargetDocChanged does not announce the target layer on the hub, so listeners are told
      // here, and only when there is one.
      if (doc->GetTargetLayer() != nullptr) mServices.emitter().emitTargetLayerChanged(doc->GetTargetLayer());
    }
  for (int& opacity : mRetouchOpacity) opacity = 100;
  const ZRPreviewContentMode stored = static_cast<ZRPreviewContentMode>(mServices.settings().currentMaskMode());
  // The settings hold a plain number, so any stored value except overlay is read as gray.
  mMaskMode = stored == kZRPreviewContentOverlay ? kZRPreviewContentOverlay : kZRPreviewContentGray;
  // The host's mask display is the one Show Mask toggles: it says what this module shows.
  if (host != nullptr) host->setShowMaskEnabled(mMaskDisplayOn);
}

// Cuts the signal connections while the tool manager is still known, then drops the pointers
// without deleting anything. The selection, mask state and opacities stay as they are, and methods
// act as they do without a document until the next binding.
void KLLayersController::uninitialize() {
  forgetToolManager();
  mDoc = nullptr;
  mPane = nullptr;
  mHost = nullptr;
}

void KLLayersController::forgetToolManager() {
  // The bug and quick mask connections are cut through their stored handles, so this works even
  // when the tools can no longer be looked up.
  disconnectFromBugSignals();
  disconnectFromQuickMaskSignals();
  if (mToolManager != nullptr) {
    disconnect(mToolManager, &KLToolManager::decrementBrushSizeSignal, this, &KLLayersController::decrementBrushSize);
    disconnect(mToolManager, &KLToolManager::incrementBrushSizeSignal, this, &KLLayersController::incrementBrushSize);
  }
  // Cleared last, since the two disconnects above need the pointer as the sender.
  mToolManager = nullptr;
}

// Lets go of the document before it disappears. Unlike onTargetDocChanged with null, this leaves
// the pane untold and keeps the record of features already tracked.
void KLLayersController::onDocWillBeRemoved() {
  forgetToolManager();
  mDoc = nullptr;
}

// Moves the controller from one document to another, or to none. The old manager's signals are cut
// before the new pointer is taken, so a shortcut cannot reach this object from a document that is
// no longer current.
void KLLayersController::onTargetDocChanged(KLDoc* doc) {
  if (mDoc != nullptr) forgetToolManager();
  mDoc = doc;
  if (doc == nullptr) {
    // Losing the document ends a tracking session, so each feature can be reported once more
    // afterwards.
    resetOncePerSessionTracking();
    if (mPane != nullptr) mPane->OnTargetDocChanged(nullptr);
    return;
  }
  // Drawing stays off while the preview, mask and tool are set up, and is turned on again just
  // before the final refresh. A return added between the two would leave the document without
  // drawing.
  doc->setDrawingEnabled(false);
  mToolManager = dynamic_cast<KLToolManager*>(doc->toolManager());
  if (mToolManager != nullptr) {
    // The unique connection type makes a repeated binding to the same manager harmless: without
    // it, one key press could step the size twice.
    connect(mToolManager, &KLToolManager::decrementBrushSizeSignal, this, &KLLayersController::decrementBrushSize,
            Qt::UniqueConnection);
    connect(mToolManager, &KLToolManager::incrementBrushSizeSignal, this, &KLLayersController::incrementBrushSize,
            Qt::UniqueConnection);
    connectToBugSignals();
    connectToQuickMaskSignals();
    // The masking brush's bar shows the mode of this document's brush.
    if (auto* masking = dynamic_cast<HBXBrushToolCtrlrBase*>(mToolManager->ExistingTool(kHBXPreviewerToolMaskBrush)))
      if (KLLayersPlugin* module = KLLayersPlugin::sInstance) module->setBrushModeInMaskingBrushTOB(masking->Mode());
  }
  if (MavrelPreviewWidget* widget = doc->previewWidget()) {
    doc->setPreviewType(kHBXPreviewerOld);
    doc->setCurrent();
    // The host takes over the display mode the document's own preview already has, which
    // getGlobalPreviewGeometry later reads back from the host.
    if (mHost != nullptr) mHost->setDisplayMode(ZRPreviewViewGetDisplayMode(widget->imagingViewRef()), true);
  }
  // Sets layer visibility and mask mode of the before parts from the current selection; the
  // argument is ignored by the method.
  onBeforePreviewModeChanged(0);
  // A document made current while the mask is shown shows its target layer's mask too.
  if (mMaskDisplayOn) doc->setMaskMode(mMaskMode, kZRPreviewFacetSingle, true);
  // A manager with no tool chosen yet gets the pan tool; a tool already current in this document
  // is left alone.
  if (mToolManager != nullptr && mToolManager->CurrentToolName() == kHBXPreviewerToolUnknown)
    mToolManager->SetCurrentTool(kHBXPreviewerToolPan, 0);
  if (mPane != nullptr) mPane->OnTargetDocChanged(doc);
  doc->setDrawingEnabled(true);
  doc->refresh(4);
}

// These three read through the document on each call and give null, or a size of 0 by 0, when
// there is none.
HBXUndoStack* KLLayersController::undoStack() const { return mDoc != nullptr ? mDoc->undoStack() : nullptr; }
KLLayer* KLLayersController::getTargetLayer() const { return mDoc != nullptr ? mDoc->GetTargetLayer() : nullptr; }
ZRSize KLLayersController::getCanvasSize() const { return mDoc != nullptr ? mDoc->canvas().GetCanvasSize() : ZRSize{0, 0}; }

// ---- Tools -------------------------------------------------------------------------------------------------

HBXToolCtrlrBase* KLLayersController::tool(HBXPreviewerToolName id) const {
  return mToolManager != nullptr ? mToolManager->GetTool(id) : nullptr;
}

// Null covers three cases at once: no tool manager, no such tool, and a tool that is not a brush.
// The setters below therefore need a single test.
HBXBrushToolCtrlrBase* KLLayersController::brush(HBXPreviewerToolName id) const {
  return dynamic_cast<HBXBrushToolCtrlrBase*>(tool(id));
}

HBXBrushToolCtrlrBase* KLLayersController::currentBrush() const {
  auto* current = mToolManager != nullptr ? dynamic_cast<HBXBrushToolCtrlrBase*>(mToolManager->CurrentTool()) : nullptr;
  // The class alone is not enough: a tool can derive from the brush base and still answer false to
  // IsBrushTool, and the shortcuts must not change its values.
  return current != nullptr && current->IsBrushTool() ? current : nullptr;
}

// False without a tool manager, so code that runs after a true result may use mToolManager without
// testing it again.
bool KLLayersController::isCurrent(HBXPreviewerToolName id) const {
  return mToolManager != nullptr && mToolManager->CurrentToolName() == id;
}

void KLLayersController::redraw(HBXBrushToolCtrlrBase* tool) {
  if (mDoc == nullptr) return;
  // Marks the area under the brush as needing to be drawn before the refresh; with a null tool
  // only the refresh is asked for.
  if (tool != nullptr) mDoc->invalidateCanvasRect(tool->BrushRect());
  mDoc->refresh(2);
}

bool KLLayersController::redrawIfCurrent(HBXBrushToolCtrlrBase* tool, HBXPreviewerToolName id) {
  if (mDoc == nullptr || !isCurrent(id)) return false;
  redraw(tool);
  return true;
}

// Switches the tool even if there is no document, in which case only the refresh is left out.
void KLLayersController::setCurrentTool(HBXPreviewerToolName id) {
  if (mToolManager == nullptr) return;
  mToolManager->SetCurrentTool(id, 0);
  if (mDoc != nullptr) mDoc->refresh(4);
}

// ---- Brush values -----------------------------------------------------------------------------------

void KLLayersController::updateMaskingBrushSize(int size) {
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolMaskBrush);
  size = clampSize(size);
  // The comparison uses the clamped size, so asking for 0 when the brush is already at 1 changes
  // nothing and emits nothing. This also stops a bar that sends back the value it was just shown.
  if (target == nullptr || target->BrushSize() == size) return;
  target->SetBrushSize(size);
  // The tool keeps the new size even when it is not current, but the hub is told only after a
  // redraw, so the bars are not shown a value belonging to another tool.
  if (redrawIfCurrent(target, kHBXPreviewerToolMaskBrush)) mServices.emitter().emitBrushSizeChanged(size);
}

void KLLayersController::updateMaskingBrushFeatherSize(int feather) {
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolMaskBrush);
  feather = clampPercent(feather);
  if (target == nullptr || target->Feather() == feather) return;
  target->SetFeather(feather);
  if (redrawIfCurrent(target, kHBXPreviewerToolMaskBrush)) mServices.emitter().emitBrushFeatherChanged(feather);
}

void KLLayersController::updateRefineBrushSize(int size) {
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolRefineBrush);
  size = clampSize(size);
  if (target == nullptr || target->BrushSize() == size) return;
  target->SetBrushSize(size);
  if (redrawIfCurrent(target, kHBXPreviewerToolRefineBrush)) mServices.emitter().emitBrushSizeChanged(size);
}

void KLLayersController::updatePolygonalMaskFeatherSize(int feather) {
  // Looks the tool up by name, so the feather is kept for later use even while another tool is
  // current.
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolPolygonalMask);
  feather = clampPercent(feather);
  if (target == nullptr || target->Feather() == feather) return;
  target->SetFeather(feather);
  if (redrawIfCurrent(target, kHBXPreviewerToolPolygonalMask))
    mServices.emitter().emitBrushFeatherChanged(feather);
}

void KLLayersController::updateRetouchBrushSize(int size) {
  // Works on whichever tool is current, provided it is of the retouch class, which is why
  // updateCloneStampBrushSize can simply call this method. With another kind of tool the value is
  // dropped.
  auto* target = mToolManager != nullptr ? dynamic_cast<HBXRetouchBrushToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  size = clampSize(size);
  if (target == nullptr || target->BrushSize() == size) return;
  target->SetBrushSize(size);
  // Without a document the size is already stored in the tool, but there is nothing to redraw and
  // nothing is announced.
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushSizeChanged(size);
}

void KLLayersController::updateCloneStampBrushSize(int size) { updateRetouchBrushSize(size); }

void KLLayersController::updateRetouchBrushFeatherSize(int feather) {
  auto* target = mToolManager != nullptr ? dynamic_cast<HBXRetouchBrushToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  feather = clampPercent(feather);
  if (target == nullptr || target->Feather() == feather) return;
  target->SetFeather(feather);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushFeatherChanged(feather);
}

void KLLayersController::updateRetouchBrushOpacity(int opacity, int slot) {
  opacity = clampPercent(opacity);
  // The slot is remembered before the tool is looked for, so the value survives when no retouch
  // tool is current. Slots 1 and 2 index the array directly and element 0 is not used by them;
  // other slot numbers store nothing.
  if (slot >= 1 && slot <= 2) mRetouchOpacity[slot] = opacity;
  auto* target = mToolManager != nullptr ? dynamic_cast<HBXRetouchBrushToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  if (target == nullptr || target->Opacity() == opacity) return;
  target->SetOpacity(opacity);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushOpacityChanged(opacity);
}

// An unknown slot gives full opacity and never reads outside the array.
int KLLayersController::retouchBrushOpacity(int slot) const { return slot >= 1 && slot <= 2 ? mRetouchOpacity[slot] : 100; }

// Serves three tools in spite of its name: the masking brush, the retouch brush and the clone
// stamp. For any other current tool it returns before the hub is told.
void KLLayersController::updateMaskingBrushOpacity(int opacity) {
  if (mDoc == nullptr || mToolManager == nullptr) return;
  opacity = clampPercent(opacity);
  const HBXPreviewerToolName current = mToolManager->CurrentToolName();
  if (current == kHBXPreviewerToolMaskBrush) {
    HBXBrushToolCtrlrBase* target = brush(current);
    // Only the masking brush stops on an equal value; the retouch branch sets the value and lets
    // the announcement follow in any case.
    if (target == nullptr || target->Opacity() == opacity) return;
    target->SetOpacity(opacity);
  } else if (current == kHBXPreviewerToolRetouchBrush || current == kHBXPreviewerToolCloneStamp) {
    if (HBXBrushToolCtrlrBase* target = brush(current)) target->SetOpacity(opacity);
  } else {
    return;
  }
  mServices.emitter().emitBrushOpacityChanged(opacity);
}

void KLLayersController::updateSmartBrushEnableState(bool on) {
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolMaskBrush);
  if (target == nullptr) return;
  target->SetSmartBrushEnabled(on);
  // The setting is already stored by now; the redraw, the cursor and the help dialog matter only
  // while the masking brush is in use on a document.
  if (mDoc == nullptr || !isCurrent(kHBXPreviewerToolMaskBrush)) return;
  redraw(target);
  // The cursor follows the size; setting it again rebuilds it for the new brush kind.
  target->SetBrushSize(target->BrushSize());
  if (on && mHost != nullptr) mHost->showKestinBrushExampleDialogIfAllowed();
}

void KLLayersController::updateSmartBrushTransition(int transition) {
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolMaskBrush);
  // The transition is passed on only while the brush is enabled and in smart mode; otherwise it is
  // dropped, not kept for later. The threshold below follows the same rule.
  if (target != nullptr && target->IsEnabled() && target->IsSmartBrushEnabled()) target->SetSmartBrushTransition(transition);
}

void KLLayersController::updateSmartBrushThreshold(int threshold) {
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolMaskBrush);
  if (target != nullptr && target->IsEnabled() && target->IsSmartBrushEnabled()) target->SetSmartBrushThreshold(threshold);
}

void KLLayersController::updateEraseModeEnableState(bool on) {
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolMaskBrush);
  if (target == nullptr) return;
  if (on) {
    // The mode is saved before erase overwrites it, so that switching erase off can return to
    // paint in or paint out.
    mModeBeforeErase = target->Mode();
    target->SetMode(kZRBrushModeErase);
  } else if (mModeBeforeErase != 0) {
    target->SetMode(mModeBeforeErase);
  }
}

void KLLayersController::redEyeToolSizeChanged(int size) {
  auto* target = mToolManager != nullptr ? dynamic_cast<HBXRedEyeBrushToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  if (target == nullptr) return;
  target->SetBrushSize(clampSize(size));
  // Stores the size read back from the tool, so the settings hold what the tool really took after
  // clamping.
  mServices.settings().setRedEyeToolSize(target->BrushSize());
  if (mDoc != nullptr) redraw(target);
}

void KLLayersController::redEyeThresholdChanged(int threshold) {
  auto* target = mToolManager != nullptr ? dynamic_cast<HBXRedEyeBrushToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  if (target == nullptr) return;
  target->SetColorThresholdValue(threshold);
  // The red-eye values are announced without a redraw, and also when they have not changed.
  mServices.emitter().emitRedEyeThresholdChanged(threshold);
}

void KLLayersController::redEyeBrightnessChanged(int brightness) {
  auto* target = mToolManager != nullptr ? dynamic_cast<HBXRedEyeBrushToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  if (target == nullptr) return;
  target->SetBrightness(brightness);
  mServices.emitter().emitRedEyeBrightnessChanged(brightness);
}

// ---- Steps of the shortcuts ---------------------------------------------------------------------------

void KLLayersController::decrementBrushSize() {
  HBXBrushToolCtrlrBase* target = currentBrush();
  if (target == nullptr) return;
  const int size = clampSize(MavrelBrushSizeHS::nextBrushSizeDecremented(target->BrushSize()));
  target->SetBrushSize(size);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushSizeChanged(size);
}

void KLLayersController::incrementBrushSize() {
  HBXBrushToolCtrlrBase* target = currentBrush();
  if (target == nullptr) return;
  const int size = clampSize(MavrelBrushSizeHS::nextBrushSizeIncremented(target->BrushSize()));
  target->SetBrushSize(size);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushSizeChanged(size);
}

void KLLayersController::decrementBrushFeather() {
  HBXBrushToolCtrlrBase* target = currentBrush();
  if (target == nullptr) return;
  // Moves by kStep, so a feather of 12 becomes 7, then 2, then 0 since -3 is clamped.
  const int feather = clampPercent(target->Feather() - kStep);
  target->SetFeather(feather);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushFeatherChanged(feather);
}

void KLLayersController::incrementBrushFeather() {
  HBXBrushToolCtrlrBase* target = currentBrush();
  if (target == nullptr) return;
  const int feather = clampPercent(target->Feather() + kStep);
  target->SetFeather(feather);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushFeatherChanged(feather);
}

void KLLayersController::decrementBrushOpacity() {
  HBXBrushToolCtrlrBase* target = currentBrush();
  if (target == nullptr) return;
  const bool retouch = isCurrent(kHBXPreviewerToolRetouchBrush);
  // For the retouch brush the step starts from the remembered slot 1 and not from the tool. With
  // 100 in the slot, one step down gives 95, which goes to both the slot and the tool so the two
  // stay equal.
  const int opacity = clampPercent((retouch ? mRetouchOpacity[1] : target->Opacity()) - kStep);
  if (retouch) mRetouchOpacity[1] = opacity;
  target->SetOpacity(opacity);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushOpacityChanged(opacity);
}

void KLLayersController::incrementBrushOpacity() {
  HBXBrushToolCtrlrBase* target = currentBrush();
  if (target == nullptr) return;
  const bool retouch = isCurrent(kHBXPreviewerToolRetouchBrush);
  const int opacity = clampPercent((retouch ? mRetouchOpacity[1] : target->Opacity()) + kStep);
  if (retouch) mRetouchOpacity[1] = opacity;
  target->SetOpacity(opacity);
  if (mDoc == nullptr) return;
  redraw(target);
  mServices.emitter().emitBrushOpacityChanged(opacity);
}

void KLLayersController::decrementRedEyeToolSize() {
  // The cast also handles a null current brush, so nothing happens without a tool. Clamping,
  // saving to the settings and redrawing are left to redEyeToolSizeChanged.
  if (auto* target = dynamic_cast<HBXRedEyeBrushToolCtrlr*>(currentBrush()))
    redEyeToolSizeChanged(MavrelBrushSizeHS::nextBrushSizeDecremented(target->BrushSize()));
}

void KLLayersController::incrementRedEyeToolSize() {
  if (auto* target = dynamic_cast<HBXRedEyeBrushToolCtrlr*>(currentBrush()))
    redEyeToolSizeChanged(MavrelBrushSizeHS::nextBrushSizeIncremented(target->BrushSize()));
}

// The controller keeps no blend mode of its own; both steps are only passed on as signals for a
// listener on the hub.
void KLLayersController::incrementBlendMode() { mServices.emitter().emitIncrementBlendMode(); }
void KLLayersController::decrementBlendMode() { mServices.emitter().emitDecrementBlendMode(); }

// Swaps paint in and paint out for the current tool, testing the tool classes one after another.
// Overlay and masking brushes that are erasing stay in erase mode, because otherMode would turn it
// into paint in.
void KLLayersController::toggleBrushMode() {
  if (mToolManager == nullptr) return;
  HBXToolCtrlrBase* current = mToolManager->CurrentTool();
  if (auto* overlay = dynamic_cast<HBXBrushOverlayToolCtrlr*>(current)) {
    if (overlay->BrushMode() != kZRBrushModeErase) overlay->TOBBrushModeChanged(otherMode(overlay->BrushMode()));
  } else if (auto* polygon = dynamic_cast<HBXPolygonalMaskToolCtrlr*>(current)) {
    polygon->ToggleBrushMode();
  } else if (auto* masking = dynamic_cast<HBXMaskBrushToolCtrlr*>(current)) {
    if (masking->Mode() == kZRBrushModeErase) return;
    // The chisel brush shares the masking brush's class but has its own tool name.
    // brushModeChangedSlot returns unless the masking brush is current, so the chisel's mode has
    // to be set directly here.
    if (mToolManager->CurrentToolName() == kHBXPreviewerToolChiselBrush) masking->SetMode(otherMode(masking->Mode()));
    else brushModeChangedSlot(otherMode(masking->Mode()));
  } else if (mToolManager->CurrentToolName() == kHBXPreviewerToolRefineBrush) {
    if (HBXBrushToolCtrlrBase* refine = brush(kHBXPreviewerToolRefineBrush)) refine->ToggleBrushMode();
  }
}

void KLLayersController::brushModeChangedSlot(ZRBrushMode mode) {
  if (!isCurrent(kHBXPreviewerToolMaskBrush)) return;
  HBXBrushToolCtrlrBase* target = brush(kHBXPreviewerToolMaskBrush);
  if (target == nullptr) return;
  // The old mode is read before it is overwritten, so the hub hears only real changes; the refresh
  // is done either way.
  const ZRBrushMode previous = target->Mode();
  target->SetMode(mode);
  if (previous != mode) mServices.emitter().emitBrushModeChanged(mode);
  if (mDoc != nullptr) mDoc->refresh(2);
}

// ---- Masks ----------------------------------------------------------------------------------------------

void KLLayersController::connectToBugSignals() {
  // Cutting the earlier connections first keeps one Reset from clearing the masks twice when this
  // is called again. The quick mask version does the same.
  disconnectFromBugSignals();
  auto* bugs = dynamic_cast<KLMaskBugToolCtrlr*>(tool(kHBXPreviewerToolMaskBug));
  if (bugs == nullptr) return;
  // The handle is kept so that exactly this connection can be cut later without needing the tool.
  mBugConnections << connect(bugs, &KLMaskBugToolCtrlr::bugCtrlrResetMaskSignal, this,
                             &KLLayersController::resetAllMasksForTargetLayer);
}

void KLLayersController::connectToQuickMaskSignals() {
  disconnectFromQuickMaskSignals();
  auto* quick = dynamic_cast<KLQuickMaskToolCtrlr*>(tool(kHBXPreviewerToolQuickMask));
  if (quick == nullptr) return;
  mQuickMaskConnections << connect(quick, &KLQuickMaskToolCtrlr::resetQuickMaskSignal, this,
                                   &KLLayersController::resetAllMasksForTargetLayer)
                        << connect(quick, &KLQuickMaskToolCtrlr::invertQuickMaskSignal, this,
                                   &KLLayersController::invertAllMasksForTargetLayer);
}

void KLLayersController::disconnectFromBugSignals() {
  for (const QMetaObject::Connection& connection : mBugConnections) disconnect(connection);
  // The handles are of no use once cut, so the list is emptied and a second call finds nothing to
  // do.
  mBugConnections.clear();
}

void KLLayersController::disconnectFromQuickMaskSignals() {
  for (const QMetaObject::Connection& connection : mQuickMaskConnections) disconnect(connection);
  mQuickMaskConnections.clear();
}

void KLLayersController::onInvertAllMasks() {
  // Inverts only if burnBugMasksPrompt answers true; invertAllMasksForTargetLayer, which the quick
  // mask tool's signal reaches, skips that question.
  if (mDoc != nullptr && mDoc->burnBugMasksPrompt(HBXFourCC("BBMi"))) mDoc->maskEdits().InvertAllMasksForSelectedLayer();
}

void KLLayersController::invertAllMasksForTargetLayer() {
  if (mDoc != nullptr) mDoc->maskEdits().InvertAllMasksForSelectedLayer();
}

void KLLayersController::resetAllMasksForTargetLayer() {
  if (mDoc != nullptr) mDoc->maskEdits().ResetAllMasksForSelectedLayer();
}

// Applies one mode to both the single view and the before parts of a split, refreshing after each.
// It changes neither mMaskMode nor the settings, so showHideMask can pass the normal mode without
// losing the user's choice.
void KLLayersController::applyMaskMode(ZRPreviewContentMode mode) {
  if (mDoc == nullptr) return;
  mDoc->setMaskMode(mode, kZRPreviewFacetSingle, true);
  mDoc->refresh(4);
  mDoc->setMaskMode(mode, kZRPreviewFacetsBefore, true);
  mDoc->refresh(4);
}

// Keeps the flag, the host's copy and the hub in step. It does not touch the preview, so callers
// that want the picture to change follow it with applyMaskMode.
void KLLayersController::setMaskDisplay(bool on) {
  mMaskDisplayOn = on;
  if (mHost != nullptr) mHost->setShowMaskEnabled(on);
  mServices.emitter().emitShowHideMaskChanged(on);
}

// Choosing a mask style also turns the display on. The style is kept in mMaskMode and in the
// settings, from which initialize restores it; showGrayscaleMask works the same way.
void KLLayersController::showOverlayMask() {
  setMaskDisplay(true);
  mMaskMode = kZRPreviewContentOverlay;
  applyMaskMode(mMaskMode);
  mServices.settings().setCurrentMaskMode(static_cast<int>(mMaskMode));
}

void KLLayersController::showGrayscaleMask() {
  setMaskDisplay(true);
  mMaskMode = kZRPreviewContentGray;
  applyMaskMode(mMaskMode);
  mServices.settings().setCurrentMaskMode(static_cast<int>(mMaskMode));
}

void KLLayersController::showHideMask(bool show) {
  setMaskDisplay(show);
  // Hiding shows the normal picture but leaves mMaskMode alone: after overlay, hide and show
  // again, the overlay comes back.
  applyMaskMode(show ? mMaskMode : kZRPreviewContentNormal);
}

// Changes only the on or off state; the preview keeps its present mode until something applies
// another.
void KLLayersController::setMaskModeEnabled(bool enabled) { setMaskDisplay(enabled); }

// Sets a mode for one facet directly on the document, leaving the remembered style and the on or
// off flag untouched.
void KLLayersController::setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facet) {
  if (mDoc == nullptr) return;
  mDoc->setMaskMode(mode, facet, true);
  mDoc->refresh(4);
}

// The before parts of a split show the mask: in the plain mode only the selected layers.
void KLLayersController::onBeforePreviewModeChanged(int) {
  if (mDoc == nullptr) return;
  const ZRPreviewContentMode mode = mMaskDisplayOn ? mMaskMode : kZRPreviewContentNormal;
  // Positions in this list are the same indexes that mSelected holds. With layers 0 to 2,
  // mSelected at 1 and the mask off, only layer 1 is visible in the before parts; with the mask
  // on, all three are.
  const QList<KLLayer*>& layers = mDoc->layerArray();
  for (int i = 0; i < layers.size(); ++i)
    layers.at(i)->SetIsVisible(mode != kZRPreviewContentNormal || mSelected.contains(i), kZRPreviewFacetsBefore, true);
  mDoc->setMaskMode(mode, kZRPreviewFacetsBefore, true);
  mDoc->refresh(4);
}

void KLLayersController::onAfterPreviewModeChanged(int) {}

// Adds or removes indexes from the selection, then hands the target layer to the tools. The second
// part runs even if the selection did not change, because the document's target layer may have.
void KLLayersController::OnLayerSelectionChanged(QList<int> indexes, bool selected) {
  bool changed = false;
  for (int index : indexes) {
    // Testing first keeps an index from being stored twice and leaves the changed flag false for
    // repeats.
    if (selected && !mSelected.contains(index)) {
      mSelected.prepend(index);
      changed = true;
    } else if (!selected && mSelected.removeAll(index) > 0) {
      changed = true;
    }
  }
  if (changed) {
    // Restores ascending order after the prepends: adding 4 and then 1 to a list holding 2 gives
    // 1, 4, 2, sorted to 1, 2, 4. The before parts are redone once for the whole batch.
    std::sort(mSelected.begin(), mSelected.end());
    onBeforePreviewModeChanged(0);
  }
  if (mToolManager == nullptr || mDoc == nullptr) return;
  // Only the tools the document has made: a selection change makes none (a tool made later
  // reads the target layer from the document when it works).
  const auto existing = [this](HBXPreviewerToolName id) {
    return dynamic_cast<HBXBrushToolCtrlrBase*>(mToolManager->ExistingTool(id));
  };
  const int32_t target = mDoc->targetLayer();
  for (HBXPreviewerToolName id : kTargetedTools)
    if (HBXBrushToolCtrlrBase* tool = existing(id); tool != nullptr && tool->IsBrushTool())
      tool->SetTargetImageLayerID(target);
  if (HBXBrushToolCtrlrBase* masking = existing(kHBXPreviewerToolMaskBrush)) {
    // The masking brush needs the layer as both target and source, so it is handled apart from the
    // tools in kTargetedTools.
    masking->SetTargetImageLayerID(target);
    masking->SetSrcImageLayerID(target);
  }
  for (HBXPreviewerToolName id : {kHBXPreviewerToolRefineBrush, kHBXPreviewerToolQuickMask})
    if (HBXBrushToolCtrlrBase* tool = existing(id)) tool->SetOriginalImageLayerID(target);
}

// ---- Geometry and zoom ----------------------------------------------------------------------------------

void KLLayersController::transformLayer(KLLayer* layer, ZROrientation orientation, bool previewOnly) {
  if (mToolManager == nullptr || mDoc == nullptr || layer == nullptr) return;
  // A transform tool in use gets the orientation as well, so its state agrees with the layer's
  // before the document carries out the transform.
  if (auto* transform = dynamic_cast<HBXTransformToolCtrlr*>(mToolManager->CurrentTool()))
    transform->SetTransformOrientation(orientation);
  layer->SetOrientation(orientation);
  mDoc->layerTransforms().TransformLayer(mDoc->indexOfLayer(layer), orientation, previewOnly);
}

ZRPreviewScene KLLayersController::getTrimScene() const {
  // isCurrent is false without a tool manager, so the pointer is used only when it is valid.
  // Without the trim tool an empty scene is returned.
  auto* trim = isCurrent(kHBXPreviewerToolTrim) ? dynamic_cast<HBXTrimToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  return trim != nullptr ? trim->GetTrimScene() : ZRPreviewScene{};
}

void KLLayersController::setTrimScene(ZRPreviewScene scene) {
  auto* trim = isCurrent(kHBXPreviewerToolTrim) ? dynamic_cast<HBXTrimToolCtrlr*>(mToolManager->CurrentTool()) : nullptr;
  if (trim == nullptr) return;
  trim->SetTrimScene(scene);
  // Announced on the module's own emitter, not on the application's hub, and only after the trim
  // tool has taken the scene.
  mServices.layersEmitter().emitUpdateCropScene(scene);
  if (mDoc != nullptr) mDoc->refresh(4);
}

// A value of -1 stands for no document; the stop queries below give 0 in that case, and the zoom
// commands do nothing.
float KLLayersController::currentZoom() const { return mDoc != nullptr ? mDoc->currentZoom() : -1.0f; }
ZRPreviewZoomStop KLLayersController::currentZoomStop() const { return mDoc != nullptr ? mDoc->currentZoomStop() : 0; }
ZRPreviewZoomStop KLLayersController::zoomStopFromMag(float magnification) const {
  return mDoc != nullptr ? mDoc->zoomStopFromMag(magnification) : 0;
}
void KLLayersController::zoomToStop(ZRPreviewZoomStop stop) {
  if (mDoc != nullptr) mDoc->zoomToStop(stop);
}
void KLLayersController::zoomTo(float magnification) {
  if (mDoc != nullptr) mDoc->zoomTo(magnification);
}
void KLLayersController::zoomFit() {
  if (mDoc != nullptr) mDoc->zoomFit();
}
void KLLayersController::zoomFill() {
  if (mDoc != nullptr) mDoc->zoomFill();
}

QRect KLLayersController::getGlobalPreviewGeometry() const {
  MavrelPreviewWidget* widget = mDoc != nullptr ? mDoc->previewWidget() : nullptr;
  if (widget == nullptr || mHost == nullptr) return QRect();
  const QRect local = widget->geometry();
  QWidget* parent = widget->parentWidget();
  // The widget's geometry is relative to its parent, so the parent does the mapping to the screen.
  // A widget without a parent is a window whose geometry is in screen coordinates already.
  const QPoint topLeft = parent != nullptr ? parent->mapToGlobal(local.topLeft()) : local.topLeft();
  const QPoint bottomRight = parent != nullptr ? parent->mapToGlobal(local.bottomRight()) : local.bottomRight();
  int left = topLeft.x(), top = topLeft.y(), right = bottomRight.x(), bottom = bottomRight.y();
  const ZRPreviewDisplayMode mode = mHost->displayMode();
  // The result is the lower or right half of a split. QRect corners are inclusive, hence the 1:
  // top 100 and bottom 299 span 200 rows, so top moves by 100 to 200 and rows 200 to 299 remain.
  if (mode == kZRPreviewDisplaySplitBeforeAfterV) top += (bottom - top + 1) / 2;
  else if (mode == kZRPreviewDisplaySplitBeforeAfterH) left += (right - left + 1) / 2;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// ---- Usage ------------------------------------------------------------------------------------------------

void KLLayersController::trackFeature(CFStringRef feature) {
  if (mHost != nullptr && feature != nullptr) mHost->trackFeature(feature);
}

void KLLayersController::trackFeatureOncePerSession(CFStringRef feature) {
  // Nothing is seen while there is no host to report to.
  if (feature == nullptr || mHost == nullptr) return;
  // Compares by text and not by pointer, so two string objects with the same characters count as
  // one feature.
  const QString name = ZRQtStringUtils::createQStringFromCFStringRef(feature);
  if (mTracked.contains(name)) return;
  // The name stays in the set until resetOncePerSessionTracking clears it, which also happens when
  // the target document becomes null.
  mTracked.insert(name);
  trackFeature(feature);
}

void KLLayersController::testAutoUpdateUI() { ZRAutoUpdateTestUI(QStringLiteral("all"), mServices.dialogParent()); }

void KLLayersController::testCrashReportUI() { ZRCrashReportTestUI(mServices.dialogParent()); }

void KLLayersController::testZRWidgetsUI() {
  // The dialog lives on the stack and exec blocks until it is closed, so it is gone when the
  // method returns.
  MavrelKestinBrushHelpDialog dialog(mServices.dialogParent());
  dialog.exec();
}

void KLLayersController::testOpenGLErrorUI() {
  // Without a main window there is nothing to show the message over, and the call does nothing.
  if (KLDocWindow* window = mServices.docMgr().window())
    window->showDocOpenedErrorDialog(QStringLiteral("Test Photo"), 1018);
}

// The tool with the open edit listens on the module's emitter.
void KLLayersController::cancelToolEdit() { mServices.layersEmitter().emitToolbarWidgetCancel(); }
void KLLayersController::commitToolEdit() { mServices.layersEmitter().emitToolbarWidgetCommit(); }
