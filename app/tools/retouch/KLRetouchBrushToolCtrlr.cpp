/*
 * Presents three brushes (blemish, eraser and clone) as one tool. Init creates them and the tool
 * ID selects one as mCurrent, which answers the getters; before that the getters return fallback
 * values. Most setters reach all three brushes, while enabling and showing are limited to the
 * current one. Mouse and key messages from the brushes arrive at static callbacks, which pass them
 * to a handler between the pre-event and event messages. The handlers run the stroke from press
 * through drag to release, including pen pressure, undo and the document's changed flag.
 */
#include "KLRetouchBrushToolCtrlr.h"

#include "KLBlemishBrushToolCtrlr.h"
#include "KLCloneBrushToolCtrlr.h"
#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLKestinEraserBrushCtrlr.h"

#include <HBX/HBXToolUndoRedoCommand.h>
#include <HBX/HBXUndoStack.h>
#include <HBX/HBXToolImageTileUndoRedoCommandFactory.h>

#include <ZRWidgets/MavrelImagingWidget.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

// The base is built with a fixed code, and SetName then sets the ID this instance was made for.
// The three brushes do not exist until Init.
KLRetouchBrushToolCtrlr::KLRetouchBrushToolCtrlr(const KLToolServices& services, HBXPreviewerToolName id, QObject* parent)
    : HBXRetouchBrushToolCtrlr(HBXFourCC("PTmb"), parent), mServices(services), mToolID(id) {
  SetName(id);
}

// Each handler is unregistered before the release, because a brush that someone else still holds
// would otherwise call back into a destroyed object. mCurrent only aliases one of the three and
// has no reference of its own to release.
KLRetouchBrushToolCtrlr::~KLRetouchBrushToolCtrlr() {
  if (mClone != nullptr) {
    mClone->UnregisterEventHandler(&CloneBrushEventCB, this);
    mClone->Release();
  }
  if (mBlemish != nullptr) {
    mBlemish->UnregisterEventHandler(&BlemishBrushEventCB, this);
    mBlemish->Release();
  }
  if (mEraser != nullptr) {
    mEraser->UnregisterEventHandler(&KestinEraserBrushEventCB, this);
    mEraser->Release();
  }
  mCurrent = nullptr;
}

KLDoc* KLRetouchBrushToolCtrlr::klDoc() const { return dynamic_cast<KLDoc*>(GetDoc()); }

// Stops at the first nonzero result and returns it. Brushes made up to then are kept: a later call
// reuses them, and the destructor releases them.
int32_t KLRetouchBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                      HBXDoc* doc) {
  if (mBlemish == nullptr) mBlemish = new KLBlemishBrushToolCtrlr(mServices);
  int32_t result = mBlemish->Init(widget, cursorChanger, host, doc);
  if (result == 0) result = mBlemish->RegisterEventHandler(&BlemishBrushEventCB, this);
  if (result != 0) return result;
  if (mEraser == nullptr) mEraser = new KLKestinEraserBrushCtrlr(mServices);
  result = mEraser->Init(widget, cursorChanger, host, doc);
  if (result == 0) result = mEraser->RegisterEventHandler(&KestinEraserBrushEventCB, this);
  if (result != 0) return result;
  if (mClone == nullptr) mClone = new KLCloneBrushToolCtrlr();
  result = mClone->Init(widget, cursorChanger, host, doc);
  if (result == 0) result = mClone->RegisterEventHandler(&CloneBrushEventCB, this);
  if (result != 0) return result;
  // Any ID other than the clone stamp's or the eraser's selects the blemish brush.
  if (mToolID == kHBXPreviewerToolCloneStamp) mCurrent = mClone;
  else if (mToolID == kHBXPreviewerToolKestinEraser) mCurrent = mEraser;
  else mCurrent = mBlemish;
  // The composite draws nothing of its own: its base only holds the document and host.
  HBXToolCtrlrBase::Init(nullptr, cursorChanger, host, doc);
  // This has to follow the choice of mCurrent, since SetBrushSize reaches only the current brush.
  // The feather also goes to the clone brush, and the opacity to all three.
  if (mCurrent == mBlemish) {
    SetBrushSize(40);
    SetFeather(25);
    SetOpacity(100);
  }
  SetVisible(false);
  SetEnabled(false);
  return 0;
}

// ---- Forwarding -------------------------------------------------------------------------------

int32_t KLRetouchBrushToolCtrlr::BrushSize() const { return mCurrent != nullptr ? mCurrent->BrushSize() : 0; }
// Only the current brush is resized, so the temporary sizes of a pen stroke never touch the other
// two.
void KLRetouchBrushToolCtrlr::SetBrushSize(int32_t size) {
  if (mCurrent != nullptr) mCurrent->SetBrushSize(size);
}
int32_t KLRetouchBrushToolCtrlr::Feather() const { return mCurrent != nullptr ? mCurrent->Feather() : 0; }
int32_t KLRetouchBrushToolCtrlr::Opacity() const { return mCurrent != nullptr ? mCurrent->Opacity() : 0; }
ZRBrushMode KLRetouchBrushToolCtrlr::Mode() const {
  return mCurrent != nullptr ? mCurrent->Mode() : kZRBrushModePaintIn;
}
bool KLRetouchBrushToolCtrlr::IsEnabled() const { return mCurrent != nullptr && mCurrent->IsEnabled(); }
bool KLRetouchBrushToolCtrlr::IsVisible() const { return mCurrent != nullptr && mCurrent->IsVisible(); }
void KLRetouchBrushToolCtrlr::OrderIn() {
  if (mCurrent != nullptr) mCurrent->OrderIn();
}
void KLRetouchBrushToolCtrlr::OrderOut() {
  if (mCurrent != nullptr) mCurrent->OrderOut();
}
// -1 means that no layer is set; strokeLayer then asks the document.
int32_t KLRetouchBrushToolCtrlr::TargetImageLayerID() const {
  return mCurrent != nullptr ? mCurrent->TargetImageLayerID() : -1;
}

void KLRetouchBrushToolCtrlr::SetTargetImageLayerID(int32_t layerID) {
  HBXRetouchBrushToolCtrlr::SetTargetImageLayerID(layerID);
  if (mClone != nullptr) mClone->SetTargetImageLayerID(layerID);
  if (mBlemish != nullptr) mBlemish->SetTargetImageLayerID(layerID);
  if (mEraser != nullptr) mEraser->SetTargetImageLayerID(layerID);
}
void KLRetouchBrushToolCtrlr::SetOpacity(int32_t opacity) {
  if (mClone != nullptr) mClone->SetOpacity(opacity);
  if (mBlemish != nullptr) mBlemish->SetOpacity(opacity);
  if (mEraser != nullptr) mEraser->SetOpacity(opacity);
}
// The eraser gets no feather from here and keeps its own.
void KLRetouchBrushToolCtrlr::SetFeather(int32_t feather) {
  if (mClone != nullptr) mClone->SetFeather(feather);
  if (mBlemish != nullptr) mBlemish->SetFeather(feather);
}
void KLRetouchBrushToolCtrlr::SetMode(ZRBrushMode mode) {
  if (mClone != nullptr) mClone->SetMode(mode);
  if (mBlemish != nullptr) mBlemish->SetMode(mode);
  if (mEraser != nullptr) mEraser->SetMode(mode);
}
// The base keeps the flag too, because penPress asks this object for it and not the brush.
void KLRetouchBrushToolCtrlr::SetPressureControlsBrushSize(bool on) {
  HBXRetouchBrushToolCtrlr::SetPressureControlsBrushSize(on);
  if (mClone != nullptr) mClone->SetPressureControlsBrushSize(on);
  if (mBlemish != nullptr) mBlemish->SetPressureControlsBrushSize(on);
  if (mEraser != nullptr) mEraser->SetPressureControlsBrushSize(on);
}
// Each brush needs the stack itself: the handlers take it from the brush that painted.
void KLRetouchBrushToolCtrlr::SetUndoStack(HBXUndoStack* stack) {
  HBXRetouchBrushToolCtrlr::SetUndoStack(stack);
  if (mClone != nullptr) mClone->SetUndoStack(stack);
  if (mBlemish != nullptr) mBlemish->SetUndoStack(stack);
  if (mEraser != nullptr) mEraser->SetUndoStack(stack);
}
// The brushes that are not current are switched off whatever is passed. With the clone brush
// current, true enables it and disables the other two.
void KLRetouchBrushToolCtrlr::SetEnabled(bool enabled) {
  if (mClone != nullptr) mClone->SetEnabled(enabled && mCurrent == mClone);
  if (mBlemish != nullptr) mBlemish->SetEnabled(enabled && mCurrent == mBlemish);
  if (mEraser != nullptr) mEraser->SetEnabled(enabled && mCurrent == mEraser);
}
void KLRetouchBrushToolCtrlr::SetVisible(bool visible) {
  if (mClone != nullptr) mClone->SetVisible(visible && mCurrent == mClone);
  if (mBlemish != nullptr) mBlemish->SetVisible(visible && mCurrent == mBlemish);
  if (mEraser != nullptr) mEraser->SetVisible(visible && mCurrent == mEraser);
}
void KLRetouchBrushToolCtrlr::ResetState() {
  if (mBlemish != nullptr) mBlemish->ResetState();
  if (mClone != nullptr) mClone->ResetState();
  if (mEraser != nullptr) mEraser->ResetState();
}

// ---- Strokes ----------------------------------------------------------------------------------

void KLRetouchBrushToolCtrlr::BlemishBrushEventCB(ZRMessageParams* params) {
  // The handler data is the `this` given to RegisterEventHandler in Init.
  auto* self = params != nullptr ? static_cast<KLRetouchBrushToolCtrlr*>(params->GetHandlerData()) : nullptr;
  if (self == nullptr) return;
  // The order matters to this tool's own listeners: the event message goes out after the stroke
  // has been handled, so they find its result in place.
  self->SendPreEventMessage(params);
  self->HandleBlemishBrushEvent(params);
  self->SendEventMessage(params);
  self->SendPostEventMessage(params);
}

void KLRetouchBrushToolCtrlr::KestinEraserBrushEventCB(ZRMessageParams* params) {
  auto* self = params != nullptr ? static_cast<KLRetouchBrushToolCtrlr*>(params->GetHandlerData()) : nullptr;
  if (self == nullptr) return;
  self->SendPreEventMessage(params);
  self->HandleKestinEraserBrushEvent(params);
  self->SendEventMessage(params);
  self->SendPostEventMessage(params);
}

void KLRetouchBrushToolCtrlr::CloneBrushEventCB(ZRMessageParams* params) {
  auto* self = params != nullptr ? static_cast<KLRetouchBrushToolCtrlr*>(params->GetHandlerData()) : nullptr;
  if (self == nullptr) return;
  self->SendPreEventMessage(params);
  self->HandleCloneBrushEvent(params);
  self->SendEventMessage(params);
  self->SendPostEventMessage(params);
}

// Tries the brush's own target first and the document's second. If both are -1 it raises the
// warning and returns -1, and the caller must then not start a stroke.
int32_t KLRetouchBrushToolCtrlr::strokeLayer() {
  int32_t layer = TargetImageLayerID();
  KLDoc* doc = klDoc();
  if (layer == -1 && doc != nullptr) layer = doc->targetLayer();
  if (layer == -1) mServices.emitter.emitWarnOfMultipleSelections();
  return layer;
}

// Converts from preview widget to canvas coordinates and rounds to the nearest pixel, halves away
// from zero: 10.5 becomes 11 and -10.5 becomes -11. Without a widget the point comes back
// unconverted.
ZRPoint KLRetouchBrushToolCtrlr::canvasPoint(const ZRMouse& mouse) const {
  MavrelPreviewWidget* widget = mCurrent != nullptr ? mCurrent->previewWidget() : nullptr;
  if (widget == nullptr) return mouse.point;
  const ZRPointF canvas = widget->localToCanvasPoint(mouse.point);
  return ZRPoint{static_cast<int32_t>(std::lround(canvas.x)), static_cast<int32_t>(std::lround(canvas.y))};
}

// Decides once, at the press, whether this is a pen stroke; penDrag and penRelease go by
// mPenStroke, so changing the setting in mid-stroke has no effect. With `remember` false, the size
// saved earlier stays the reference.
void KLRetouchBrushToolCtrlr::penPress(const ZRMouse& mouse, bool remember) {
  mPenStroke = mouse.tablet && PressureControlsBrushSize();
  if (!mPenStroke) return;
  if (remember) SetSavedBrushSize(BrushSize());
  // The stroke starts at the smallest size and grows with the pressure of the drags. The full size
  // has to be saved before this line, or 1 would be saved in its place.
  SetBrushSize(1);
}

// Scales the saved size, not the present one, so that successive drags do not compound. With 40
// saved, pressure 0.5 gives 20; pressure 0.01 gives 0.4, cut to 0 and raised to 1; pressure above
// 1 is held at 40.
void KLRetouchBrushToolCtrlr::penDrag(const ZRMouse& mouse) {
  if (!mPenStroke) return;
  const int32_t saved = SavedBrushSize();
  SetBrushSize(std::max(1, std::min(saved, static_cast<int32_t>(static_cast<float>(saved) * mouse.pressure))));
}

void KLRetouchBrushToolCtrlr::penRelease(const ZRMouse&) {
  if (!mPenStroke) return;
  mPenStroke = false;
  SetBrushSize(SavedBrushSize());
}

void KLRetouchBrushToolCtrlr::HandleBlemishBrushEvent(ZRMessageParams* params) {
  if (mCurrent == mBlemish && mBlemish != nullptr) handleHealingEvent(mBlemish, params);
}

void KLRetouchBrushToolCtrlr::HandleKestinEraserBrushEvent(ZRMessageParams* params) {
  if (mCurrent == mEraser && mEraser != nullptr) handleHealingEvent(mEraser, params);
}

// Serves both the blemish brush and the eraser, which run the same stroke calls. The eraser
// additionally has a button flag of its own, so `eraser` is null for the blemish brush and those
// steps are skipped.
void KLRetouchBrushToolCtrlr::handleHealingEvent(KLBlemishBrushToolCtrlr* tool, ZRMessageParams* params) {
  KLDoc* doc = klDoc();
  if (doc == nullptr || params == nullptr) return;
  auto* eraser = tool == mEraser ? mEraser : nullptr;
  ZRMouse* mouse = nullptr;
  if (params->ParamObject(0, &mouse) != 0) return;
  const ZRPoint point = canvasPoint(*mouse);
  switch (params->GetCode()) {
    case kZRMessageMouseDown: {
      // A second press during a stroke must not reach penPress, which would save the pen-reduced
      // size as the full one.
      if (tool->IsInBrushStroke() || (eraser != nullptr && eraser->mouseDown())) return;  // a second press
      if (eraser != nullptr) eraser->setMouseDown(true);
      penPress(*mouse, true);
      const int32_t layer = strokeLayer();
      if (layer == -1) return;
      const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
      // A shift-press draws a straight join from the last point: with (100,100) remembered, a
      // press at (200,100) starts the stroke at the first and renders to the second. A -1 in
      // either coordinate counts as no last point, and the press then starts an ordinary stroke.
      if (shift && mLastPoint.x != -1 && mLastPoint.y != -1) {
        if (tool->StartBlemishBrushStroke(mLastPoint, layer) == 0) tool->RenderBlemishBrushStroke(point, false);
      } else {
        tool->StartBlemishBrushStroke(point, layer);
      }
      mServices.emitter.emitUpdateEditMenu();
      break;
    }
    case kZRMessageMouseDrag:
      if (!tool->IsInBrushStroke()) return;
      penDrag(*mouse);
      mLastPoint = point;
      tool->RenderBlemishBrushStroke(point, true);
      break;
    case kZRMessageMouseUp: {
      // The flag is cleared before the test for a running stroke. A press that found no layer has
      // set it without starting a stroke, and would otherwise block every later press.
      if (eraser != nullptr) {
        if (!eraser->mouseDown()) return;
        eraser->setMouseDown(false);
      }
      if (!tool->IsInBrushStroke()) return;
      __ZRImage* before = nullptr;
      __ZRImage* after = nullptr;
      tool->EndBlemishBrushStroke(before, after);
      // The size is restored only after the stroke has ended, so the end of the stroke still sees
      // the pen's size.
      penRelease(*mouse);
      mLastPoint = point;
      // An undo step needs both images. If either is missing, nothing is pushed and the document
      // is not marked as changed.
      if (before != nullptr && after != nullptr) {
        auto* factory = dynamic_cast<HBXToolImageTileUndoRedoCommandFactory*>(tool->UndoRedoCommandFactory());
        HBXUndoStack* stack = tool->UndoStack();
        QUndoCommand* command = nullptr;
        if (factory != nullptr) {
          factory->setBeforeTile(before);
          factory->setAfterTile(after);
          command = factory->createUndoRedoCommand();
          // Cleared right after the command is made, so the factory does not carry these tiles
          // into the next stroke.
          factory->clearTiles();
        }
        if (command == nullptr || stack == nullptr) {
          // Without a step to record, the healed pixels are not kept: the layer stays as it
          // was (the effect wrote only the after tile).
          delete command;
          ZR_LOG_EVENT(kZRNoResultErr);
        } else {
          // The recording flag goes in before the push, because pushing runs the command at once.
          if (auto* step = dynamic_cast<HBXToolUndoRedoCommand*>(command)) step->setRecording(tool->GetRecording());
          stack->push(command);  // writes the healed pixels
          doc->setDocDirty(true);
        }
      }
      // Each image is released on its own test, so one that came back without its partner is
      // released too.
      if (before != nullptr) ZRImageRelease(before);
      if (after != nullptr) ZRImageRelease(after);
      mServices.emitter.emitUpdateEditMenu();
      break;
    }
    default:
      break;
  }
}

// Unlike the healing handler, this one builds no undo command: ending the stroke leaves the step
// on the stack, and the handler only looks for it there.
void KLRetouchBrushToolCtrlr::HandleCloneBrushEvent(ZRMessageParams* params) {
  KLDoc* doc = klDoc();
  if (doc == nullptr || params == nullptr || mCurrent != mClone) return;
  const uint32_t code = params->GetCode();
  // Key messages are dealt with before a mouse parameter is asked for. They only repaint the area
  // under the brush and never touch the stroke.
  if (code == kZRMessageKeyDown || code == kZRMessageKeyUp) {
    doc->invalidateCanvasRect(mClone->BrushRect());
    doc->refresh(2);
    return;
  }
  ZRMouse* mouse = nullptr;
  if (params->ParamObject(0, &mouse) != 0) return;
  const ZRPoint point = canvasPoint(*mouse);
  switch (code) {
    case kZRMessageMouseDown: {
      const int32_t layer = strokeLayer();
      if (layer == -1 || mClone->IsInBrushStroke()) return;
      // The layer found is stored in the clone brush, which is where strokeLayer looks first on
      // the next press.
      mClone->SetTargetImageLayerID(layer);
      // State 0 means that there is no anchor to copy from. The test comes before penPress, so a
      // refused press does not shrink the brush.
      if (mClone->AnchorState() == 0) {
        MavrelMessageBox::warning(mServices.dialogParent(), mServices.hostConfig().productName(),
                                  QCoreApplication::translate("KLRetouchBrushToolCtrlr",
                                                              "The clone brush requires an anchor point. Please "
                                                              "(Ctrl-click) to select an anchor point first."));
        return;
      }
      // The current size is saved only in anchor state 2; in any other state a pen stroke scales
      // from the size saved before.
      penPress(*mouse, mClone->AnchorState() == 2);
      // A failed start is only logged. If no stroke is running afterwards, the drags and the
      // release that follow return early.
      const int32_t result = mClone->StartCloneBrushStroke(point, layer);
      if (result != 0) ZR_LOG_EVENT(result);
      mServices.emitter.emitUpdateEditMenu();
      break;
    }
    case kZRMessageMouseDrag:
      if (!mClone->IsInBrushStroke()) return;
      penDrag(*mouse);
      mClone->RenderCloneBrushStroke(point);
      break;
    case kZRMessageMouseUp: {
      if (!mClone->IsInBrushStroke()) return;
      // Taken before the stroke ends, for comparison afterwards: going from 5 steps to 6 marks the
      // document changed, while staying at 5 does not. Without a stack it is never marked here.
      const int count = mClone->UndoStack() != nullptr ? mClone->UndoStack()->count() : 0;
      mClone->EndCloneBrushStroke();
      penRelease(*mouse);
      // Only a stroke that painted (and so left its step) marks the document changed.
      if (mClone->UndoStack() != nullptr && mClone->UndoStack()->count() != count) doc->setDocDirty(true);
      mServices.emitter.emitUpdateEditMenu();
      break;
    }
    default:
      break;
  }
}
