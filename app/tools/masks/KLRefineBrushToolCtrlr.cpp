/*
 * Turns a finished brush stroke into a refined layer mask, and into cleaned layer colours when
 * decontamination is on, recorded as one undo command. The overlay base class collects the stroke;
 * HandleUndoRedo then copies the old pixels, lets the document refine the mask, copies the result
 * and pushes the command, or restores the old pixels on failure. Brush size, pen pressure and
 * decontamination are read back from the settings, so setters store a value before they refresh
 * the bar. Mode and size changes are announced through the emitter only while this is the current
 * tool.
 */
#include "KLRefineBrushToolCtrlr.h"

#include "KLRefineBrushOptionsBar.h"

#include "KLEmitter.h"
#include "KLSettings.h"
#include "KLMaskEditedChild.h"
#include "RefineBrushCommand.h"
#include "RefineBrushCommandFactory.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>

#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

// Clears the caller's pointer as well, so releasing the same variable twice does nothing the
// second time.
void release(__ZRImage*& image) {
  if (image != nullptr) ZRImageRelease(image);
  image = nullptr;
}

// +1: a copy, or null.
__ZRImage* copyOf(__ZRImage* image) {
  // A null image gives a null copy without an error. HandleUndoRedo counts on this: with
  // decontamination off there are no layer pixels, and both layer copies simply stay null.
  __ZRImage* copy = nullptr;
  if (image == nullptr || ZRImageCreateCopy(image, &copy) != kZRNoErr) return nullptr;
  return copy;
}

}  // namespace

KLRefineBrushToolCtrlr::KLRefineBrushToolCtrlr(const KLToolServices& services)
    : HBXBrushOverlayToolCtrlr(kHBXPreviewerToolRefineBrush), mServices(services) {
  SetSupportsSmartObject(true);
}

// Dropping the bar here clears the tool pointer it was lent, so a bar that others still hold
// cannot call into a destroyed tool.
KLRefineBrushToolCtrlr::~KLRefineBrushToolCtrlr() {
  SetTOB(nullptr);
  UnregisterUndoRedoCommandFactory();
}

MavrelToolOptionsBar* KLRefineBrushToolCtrlr::ToolOptionBar() {
  if (!mBar) {
    auto* bar = new KLRefineBrushOptionsBar(mServices, nullptr, this);
    SetTOB(bar);
    // SetTOB has taken its own reference, so the one from creation is given back and the tool's is
    // the only one left from here.
    bar->Release();
  }
  return mBar;
}

// A bar of another class becomes null in the cast, which lets go of the present bar and passes
// null to the base class. The new bar gains its reference before the old one loses its own. The
// old bar's tool pointer is cleared only if it still names this tool, as the bar may have been
// lent to another meanwhile.
void KLRefineBrushToolCtrlr::SetTOB(MavrelToolOptionsBar* bar) {
  auto* kept = qobject_cast<KLRefineBrushOptionsBar*>(bar);
  if (kept == mBar) {
    RefreshTOB();
    return;
  }
  if (kept) kept->AddRef();
  if (mBar) {
    if (mBar->controller() == this) mBar->setRefineBrushToolCtrlr(nullptr);
    mBar->Release();
  }
  mBar = kept;
  HBXBrushOverlayToolCtrlr::SetTOB(mBar);
  if (mBar) {
    mBar->setRefineBrushToolCtrlr(this);
    RefreshTOB();
  }
}

void KLRefineBrushToolCtrlr::RefreshTOB() {
  if (!mBar) return;
  mBar->updateBrushMode(BrushMode());
  mBar->updateBrushSizeSlider(BrushSize());
  mBar->updatePressureControlsBrushSizeButton(BrushSizeWacomState());
  mBar->updateColorDecontaminationButton(UseColorDecontaminationState());
}

// Switching on for a smart layer first asks the host to simplify it; a refusal, or no host, turns
// the request into off. The state is set even then, because that refreshes the bar and takes back
// the tick the user has just made.
void KLRefineBrushToolCtrlr::TOBUseColorDecontaminationStateChanged(bool on) {
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (on && doc != nullptr && layer >= 0 && doc->isLayerSmart(layer)) {
    HBXHost* host = GetHost();
    if (host == nullptr ||
        !host->askSimplyLayer(doc, kHBXPreviewerToolRefineBrush,
                              QCoreApplication::translate("KLRefineBrushToolCtrlr", "Refine Brush Color Decontamination"))) {
      on = false;
    }
  }
  SetUseColorDecontaminationState(on);
}

// Adding gives 1, removing 2 and any other mode, such as erasing, 0.
uint32_t KLRefineBrushToolCtrlr::ModeFlag(ZRBrushMode mode) {
  return mode == kZRBrushModePaintIn ? 1u : (mode == kZRBrushModePaintOut ? 2u : 0u);
}

// An explicitly set layer wins, and 0 is a valid ID; otherwise the document's target is used, or
// -1 without a document.
int32_t KLRefineBrushToolCtrlr::TargetLayer() const {
  if (TargetImageLayerID() >= 0) return TargetImageLayerID();
  HBXDoc* doc = GetDoc();
  return doc != nullptr ? doc->targetLayer() : -1;
}

int32_t KLRefineBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                     HBXDoc* doc) {
  const int32_t result = HBXBrushOverlayToolCtrlr::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  KLSettings& settings = mServices.settings();
  SetPressureControlsBrushSize(settings.pressureControlsRefineBrushSize());
  HBXBrushToolCtrlrBase::SetMode(kZRBrushModePaintIn);
  // The cast also fails on a null factory, so one is made on the first run, and a later Init keeps
  // the factory already registered.
  if (dynamic_cast<RefineBrushCommandFactory*>(UndoRedoCommandFactory()) == nullptr) {
    auto* factory = new RefineBrushCommandFactory(mServices.emitter);
    RegisterUndoRedoCommandFactory(factory);
    factory->Release();
  }
  // The base setter is called directly because this class's SetBrushSize compares with the stored
  // size, would find them equal and return before the base class learned it.
  HBXBrushToolCtrlrBase::SetBrushSize(settings.refineBrushSize());
  // Whatever was chosen last time, the tool starts by removing.
  SetBrushMode(kZRBrushModePaintOut);
  return kZRNoErr;
}

// The switch is written to the settings, so it stays off for later layers too until it is turned
// on again.
void KLRefineBrushToolCtrlr::OrderIn() {
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  // Colours of a smart layer come from its module: there is nothing to clean.
  if (doc != nullptr && layer >= 0 && doc->isLayerSmart(layer)) SetUseColorDecontaminationState(false);
}

void KLRefineBrushToolCtrlr::SetBrushMode(ZRBrushMode mode) {
  HBXBrushOverlayToolCtrlr::SetBrushMode(mode);
  mServices.settings().setRefineBrushMode(static_cast<uint32_t>(mode));
  HBXDoc* doc = GetDoc();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  if (tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolRefineBrush) {
    doc->invalidateCanvasRect(BrushRect());
    doc->refresh(10);
    mServices.emitter.emitBrushModeChanged(mode);
  }
}

// Cycles from removing to adding to erasing and back to removing.
void KLRefineBrushToolCtrlr::ToggleBrushMode() {
  const ZRBrushMode mode = BrushMode();
  SetBrushMode(mode == kZRBrushModePaintOut ? kZRBrushModePaintIn
                                            : (mode == kZRBrushModePaintIn ? kZRBrushModeErase : kZRBrushModePaintOut));
}

void KLRefineBrushToolCtrlr::SetBrushSize(int32_t size) {
  size = std::clamp(size, 1, kBrushSizeMax);
  // BrushSize reads the settings, so this must come before the new size is stored. It also stops a
  // repeated size from being announced again. A request for 0 is first raised to 1 and ends here
  // if 1 is already stored.
  if (size == BrushSize()) return;
  mServices.settings().setRefineBrushSize(size);
  HBXBrushToolCtrlrBase::SetBrushSize(size);
  RefreshTOB();
  HBXDoc* doc = GetDoc();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  if (tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolRefineBrush) {
    doc->invalidateCanvasRect(BrushRect());
    doc->refresh(2);
    mServices.emitter.emitBrushSizeChanged(size);
  }
}

int32_t KLRefineBrushToolCtrlr::BrushSize() const { return mServices.settings().refineBrushSize(); }

void KLRefineBrushToolCtrlr::SetBrushSizeWacomState(bool on) {
  mServices.settings().setPressureControlsRefineBrushSize(on);
  SetPressureControlsBrushSize(on);
  mServices.emitter.emitWacomSettingsChanged();
  RefreshTOB();
}

bool KLRefineBrushToolCtrlr::BrushSizeWacomState() const {
  return mServices.settings().pressureControlsRefineBrushSize();
}

void KLRefineBrushToolCtrlr::SetUseColorDecontaminationState(bool on) {
  mServices.settings().setRefineBrushUsesColorDecontamination(on);
  RefreshTOB();
}

bool KLRefineBrushToolCtrlr::UseColorDecontaminationState() const {
  return mServices.settings().refineBrushUsesColorDecontamination();
}

int32_t KLRefineBrushToolCtrlr::StartBrushOverlayStroke(ZRPoint point, int flags) {
  const ZRBrushMode mode = BrushMode();
  if (mode == kZRBrushModePaintOut) SetOverlayBrushColor(200, 20, 20, 200);
  else if (mode == kZRBrushModePaintIn) SetOverlayBrushColor(20, 200, 20, 200);
  else SetOverlayBrushColor(20, 20, 200, 200);
  // The overlay records coverage whatever the refine mode.
  HBXBrushToolCtrlrBase::SetMode(kZRBrushModePaintIn);
  return HBXBrushOverlayToolCtrlr::StartBrushOverlayStroke(point, flags);
}

// Undoes what the start of the stroke changed: the default overlay colour returns, and the base
// mode, held at painting in while coverage was recorded, follows the refine mode again. This
// happens even if the base class reports a failure, which is passed on.
int32_t KLRefineBrushToolCtrlr::EndBrushOverlayStroke() {
  const int32_t result = HBXBrushOverlayToolCtrlr::EndBrushOverlayStroke();
  SetOverlayDefaultBrushColor();
  HBXBrushToolCtrlrBase::SetMode(BrushMode());
  return result;
}

QUndoCommand* KLRefineBrushToolCtrlr::HandleUndoRedo() {
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (doc == nullptr || layer < 0 || StrokeImage() == nullptr) return nullptr;
  const int32_t maskID = doc->maskWithType(layer, 0);
  if (maskID < 0) return nullptr;
  const ZRRect rect = AccumulatedStrokeRect();
  // Refinement can read its colours from a separate original layer while the mask and pixels being
  // written belong to the target layer.
  const int32_t sourceLayer = OriginalImageLayerID() >= 0 ? OriginalImageLayerID() : layer;
  __ZRImage *source = nullptr, *pixels = nullptr, *mask = nullptr;
  __ZRImage *beforeLayer = nullptr, *beforeMask = nullptr, *afterLayer = nullptr, *afterMask = nullptr;
  auto releaseAll = [&] {
    for (__ZRImage** image : {&mask, &beforeLayer, &beforeMask, &afterLayer, &afterMask})
      release(*image);
  };
  int32_t result = doc->layerPixels(sourceLayer, 0, kHBXPixelOptionRead, source);
  // Layer pixels are fetched for writing only when colours are to be cleaned; otherwise the null
  // pointer goes to the refinement and the command carries no layer images.
  if (result == kZRNoErr && UseColorDecontaminationState() && !doc->isLayerSmart(layer)) {
    result = doc->layerPixels(layer, 0, kHBXPixelOptionWrite, pixels);
    beforeLayer = copyOf(pixels);
    if (result == kZRNoErr && beforeLayer == nullptr) result = kZRAllocationErr;
  }
  if (result == kZRNoErr) result = doc->maskPixels(layer, maskID, 0, kHBXPixelOptionWrite, mask);
  if (result == kZRNoErr) {
    // The copy must precede the refinement, which writes into the mask in place. If it cannot be
    // made the run stops, since there would be nothing to restore or undo to.
    beforeMask = copyOf(mask);
    if (beforeMask == nullptr) result = kZRAllocationErr;
  }
  if (result == kZRNoErr && source != nullptr && mask != nullptr)
    result = doc->refineMaskWithBrushStroke(source, layer, rect, StrokeImage(), mask, pixels, ModeFlag(BrushMode()),
                                            false);
  if (result != kZRNoErr) {
    // The tiles that ran wrote into the mask and the layer: put them back as they were.
    if (mask != nullptr && beforeMask != nullptr)
      ZRImageGetImage(beforeMask, ZRImageGetBounds(mask), mask);
    if (pixels != nullptr && beforeLayer != nullptr)
      ZRImageBlit(beforeLayer, ZRImageGetBounds(pixels), pixels, ZRImageGetBounds(pixels), kZRBlitModeBilinear);
    // The whole mask was copied back, so its full bounds are reported here, where a successful run
    // reports just the stroke's rectangle.
    if (mask != nullptr) doc->layerMaskPixelsChanged(layer, maskID, ZRImageGetBounds(mask), 1);
    releaseAll();
    EmitEndMaskEditingSignal();
    return nullptr;
  }
  afterMask = copyOf(mask);
  afterLayer = copyOf(pixels);
  doc->layerMaskPixelsChanged(layer, maskID, rect, 1);
  if (pixels != nullptr) doc->layerImagePixelsChanged(layer, ZRImageGetBounds(pixels), 2);
  QUndoCommand* command = nullptr;
  HBXUndoStack* stack = UndoStack();
  // Without an undo stack the refined mask stays in place, but no command is made and null is
  // returned.
  if (stack != nullptr) {
    HBXMaskEditedCommand* maskEdited =
        KLMaskEditedChild::make(MaskEditedCommandFactory(), docLink(), layer, maskID, beforeMask, afterMask, rect);
    if (auto* factory = dynamic_cast<RefineBrushCommandFactory*>(UndoRedoCommandFactory())) {
      factory->setTarget(docLink(), layer, this);
      factory->setBeforeImage(beforeLayer);
      factory->setAfterImage(afterLayer);
      factory->setBeforeTile(beforeMask);
      factory->setAfterTile(afterMask);
      factory->setMaskEditedCommand(maskEdited);
      command = factory->createUndoRedoCommand();
    } else {
      // With no matching factory registered, the command is built directly from the same images
      // and mask command.
      command = new RefineBrushCommand(mServices.emitter, docLink(), layer, this, beforeLayer, afterLayer, beforeMask, afterMask,
                                       maskEdited);
    }
  }
  if (command != nullptr) {
    stack->push(command);
    mServices.emitter.emitLayersChanged({doc->indexOfLayerWithID(layer)}, true);
    mServices.emitter.emitUpdateEditMenu();
  }
  EmitEndMaskEditingSignal();
  releaseAll();
  return command;
}

// Changes no pixels itself: it only announces the target layer as changed, and does nothing
// without a document.
void KLRefineBrushToolCtrlr::UpdateUndoRedo() {
  if (HBXDoc* doc = GetDoc())
    mServices.emitter.emitLayersChanged({doc->indexOfLayerWithID(TargetLayer())}, true);
}
