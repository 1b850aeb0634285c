// Smart layers of a document and the public mask operations of the layers pane: each
// change goes through an undo command when the document has an undo stack, and straight to
// its Do operation otherwise.
#include "KLDoc.h"

#include "KLAppWindow.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "KLSmartItemCompositor.h"
#include "LayerMaskCommands.h"
#include "LayerUndoObject.h"
#include "SetLayerSmartCmd.h"
#include "SmartItemCommands.h"

#include <HBX/HBXBrushOverlayToolCtrlr.h>
#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXToolManager.h>

#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZREffects/ZREffects.h>

#include <QCoreApplication>

namespace {

int32_t logged(const char* text, int32_t result) {
  // A cancel by the user is passed on to the caller like any other result but is not logged as an
  // error.
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

// Runs the command on the stack, or at once (and then drops it) without one.
void perform(HBXUndoStack* stack, QUndoCommand* command) {
  if (stack != nullptr) {
    // Pushing runs the command's redo and hands the command to the stack, so it must not be
    // deleted here. The branch without a stack does the same work, but nothing can be undone
    // afterwards.
    stack->push(command);
  } else {
    command->redo();
    delete command;
  }
}

}  // namespace

// ---- Masks of the selected layer ------------------------------------------------------------------

void KLDoc::ResetAllMasksForSelectedLayer() {
  const int index = indexOfLayer(mTargetLayer);
  if (index < 0) return;
  // Taken before the command runs, since it records the state that undo has to bring back.
  LayerUndoObject* before = LayerUndoObjectUtils::CreateUndoObjectForLayer(index, this);
  if (before == nullptr) return;
  perform(undoStack(), new ResetMaskCommand(this, before));
  // Gives up the reference that came with creating the object; the pointer must not be used here
  // after this.
  before->Release();
}

void KLDoc::InvertAllMasksForSelectedLayer() {
  KLLayer* layer = mTargetLayer;
  const int index = indexOfLayer(layer);
  if (index < 0) return;
  // A layer without a brush mask gets one first, so that there is something to invert. This comes
  // before the snapshot, so the recorded state already contains the mask.
  if (layer->GetMaskWithType(kKLMaskTypeBrush) == nullptr) {
    KLMask* mask = nullptr;
    if (logged("KLDoc::InvertAllMasksForSelectedLayer() ",
               layer->CreateMaskWithType(kKLMaskTypeBrush, nullptr, mask, mTrimask)) != 0)
      return;
  }
  LayerUndoObject* before = LayerUndoObjectUtils::CreateUndoObjectForLayer(index, this);
  if (before == nullptr) return;
  perform(undoStack(), new InvertMaskCommand(this, before));
  before->Release();
}

int32_t KLDoc::pasteLayerMask(HBXUndoStack* stack, LayerUndoObject* copy, QList<int>& indexes) {
  // Nothing copied counts as success: the result is 0 and no command is made.
  if (copy == nullptr) return 0;
  auto* command = new PasteLayerMaskCommand(this, indexes, copy);
  if (stack == nullptr) {
    command->redo();
    // Read before the delete, because the result lives in the command.
    const int32_t result = command->result();
    delete command;
    return result;
  }
  stack->push(command);
  return command->result();
}

void KLDoc::toggleBrushMode() {
  HBXToolManager* tools = toolManager();
  if (tools == nullptr) return;
  HBXToolCtrlrBase* tool = tools->CurrentTool();
  // Every mode other than ptIN, an unset 0 included, turns into ptIN, so repeated calls settle
  // into switching between the two values.
  auto next = [](ZRBrushMode mode) -> ZRBrushMode { return mode == HBXFourCC("ptIN") ? HBXFourCC("pOUT") : HBXFourCC("ptIN"); };
  ZRBrushMode mode = 0;
  if (auto* overlay = dynamic_cast<HBXBrushOverlayToolCtrlr*>(tool)) {
    mode = next(overlay->BrushMode());
    overlay->SetBrushMode(mode);
  } else if (auto* brush = dynamic_cast<HBXMaskBrushToolCtrlr*>(tool)) {
    mode = next(brush->Mode());
    brush->SetMode(mode);
  }
  KLEmitter::getSharedInstance()->emitBrushModeChanged(mode);
  refresh(2);
}

// Builds a one-channel gray image from the layer's luminosity and places it as the brush mask in
// an undo object for that layer. The caller owns the returned object and must release it; null
// means that the layer has no image or a step failed.
LayerUndoObject* KLDoc::createAndCopyLuminosityMask(int index) {
  KLLayer* layer = GetLayer(index);
  __ZRImage* image = layer != nullptr ? ZRLayerGetImage(layer->GetLayerRef()) : nullptr;
  if (image == nullptr) return nullptr;
  const ZRRect bounds = ZRImageGetBounds(image);
  __ZRImage* mask = nullptr;
  int32_t result = ZRImageCreateWithParams2(bounds, ZRImageGetDepth(image), 1, kZRColorSpaceGray, 0,
                                            kZRImageDataSourceMemory, &mask);
  if (result == 0) result = ZREffectsConvertImageMode(image, mask, bounds, kZREffectsImageModeLuminosity);
  // Converts the mask in place, so it has to follow the luminosity step that fills it.
  if (result == 0 && mTrimask) result = ZRPreviewMaskConvertNormalMaskImageToTrimask(mask);
  LayerUndoObject* copy = result == 0 ? LayerUndoObjectUtils::CreateUndoObjectForLayer(index, this) : nullptr;
  if (copy != nullptr) copy->SetMaskImageWithType(mask, kKLMaskTypeBrush);
  // Also reached when a later step fails, so the image is not leaked once it has been created.
  if (mask != nullptr) ZRImageRelease(mask);
  logged("KLDoc::createAndCopyLuminosityMask() ", result);
  return copy;
}

// ---- Smart layers ------------------------------------------------------------------------------------

int32_t KLDoc::SetLayerSmart(int index, int smart) {
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return kZRBadArgumentErr;
  // A layer already in the wanted state succeeds without a command, which keeps steps that change
  // nothing off the undo stack. Any non-zero value counts as smart.
  if ((smart != 0) == layer->isSmart()) return 0;
  __ZRImage* copy = nullptr;
  if (smart != 0) {
    // The info gets its own copy of the layer's image, so later drawing into the layer does not
    // alter the stored one. When smart is turned off, copy stays null.
    const int32_t result = ZRImageCreateCopy(ZRLayerGetImage(layer->GetLayerRef()), &copy);
    if (result != 0) return logged("KLDoc::SetLayerSmart() ", result);
  }
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(smart, copy);
  // Only this function's reference is dropped, and it must go whether or not the info could be
  // made.
  if (copy != nullptr) ZRImageRelease(copy);
  if (info == nullptr) return logged("KLDoc::SetLayerSmart() ", kZRAllocationErr);
  perform(undoStack(), new SetLayerSmartCmd(this, index, info));
  ZRLayerSmartInfoRelease(info);
  return 0;
}

int32_t KLDoc::SetLayersSmart(const QList<int>& indexes, int smart) {
  HBXUndoStack* stack = undoStack();
  // The macro joins the single commands into one step, so one undo reverts all the layers.
  if (stack != nullptr) stack->beginMacro(QCoreApplication::translate("KLDoc", "Set Layers Smart"));
  int32_t result = 0;
  // The first error stops further changes but does not revert earlier ones. With indexes 0, 1, 2
  // and a failure at 1, layer 0 stays changed, layer 2 is not tried, and the error of layer 1 is
  // returned.
  for (int index : indexes)
    if (result == 0) result = SetLayerSmart(index, smart);
  if (stack != nullptr) stack->endMacro();
  return result;
}

int32_t KLDoc::SimplifyAllSmartLayers() {
  HBXUndoStack* stack = undoStack();
  if (stack != nullptr) stack->beginMacro(QCoreApplication::translate("KLDoc", "Simplify all Smart Layers"));
  int32_t result = 0;
  // From the bottom (the last of the array) up.
  for (int i = static_cast<int>(mLayers.size()) - 1; result == 0 && i >= 0; --i)
    if (mLayers.at(i)->isSmart()) result = SetLayerSmart(i, 0);
  // Must run after a failure too; an open macro would swallow every command pushed later.
  if (stack != nullptr) stack->endMacro();
  return result;
}

int32_t KLDoc::MakeTargetLayerSmart() {
  if (mTargetLayer == nullptr) return 0;
  // Calls the layer directly; no undo command is made in this method.
  return logged("KLDoc::MakeTargetLayerSmart() ", mTargetLayer->makeSmart());
}

void KLDoc::DoSetLayerSmart(int index, __ZRLayerSmartInfo* info) {
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return;
  mDirty = 1;
  const CFArrayRef items = info != nullptr ? ZRLayerSmartInfoGetItems(info) : nullptr;
  const int incoming = items != nullptr ? static_cast<int>(CFArrayGetCount(items)) : 0;
  // Counted before setSmart, because the removal messages below must state how many items there
  // were.
  const int present = layer->GetSmartItemCount();
  const bool smart = info != nullptr && ZRLayerSmartInfoGetState(info) != 0;
  const bool notify = mPreviewModel != nullptr;
  KLEmitter* emitter = KLEmitter::getSharedInstance();
  // The paired messages must enclose setSmart, so that listeners hear of the change while the old
  // items are still there and again once it is done. Turning smart with 3 items announces an
  // insertion at 0 of 3; turning it off with 2 items present announces a removal at 0 of 2.
  if (smart && incoming > 0) {
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeInserted, mDocID, index, 0, incoming));
    layer->setSmart(info);
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsInserted, mDocID, index, 0, incoming));
  } else if (!smart && present > 0) {
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeRemoved, mDocID, index, 0, present));
    layer->setSmart(info);
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsRemoved, mDocID, index, 0, present));
  } else {
    // No items come or go in this case, for example a layer turned smart with an empty list, so no
    // item messages are due.
    layer->setSmart(info);
  }
  LayerChanged(index);
}

void KLDoc::ShowSmartItem(int index, int item, bool visible) {
  KLLayer* layer = GetLayer(index);
  HBXUndoStack* stack = undoStack();
  // Unlike the mask operations, showing, inserting and removing items have no direct path: without
  // an undo stack the request is ignored.
  if (layer == nullptr || stack == nullptr || layer->GetSmartItemAtIndex(item) == nullptr) return;
  stack->push(new SetSmartItemVisibleCmd(this, index, item, visible));
}

void KLDoc::InsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite) {
  HBXUndoStack* stack = undoStack();
  // The position is not checked here, only the layer, the item and the stack.
  if (GetLayer(index) == nullptr || item == nullptr || stack == nullptr) return;
  stack->push(new InsertSmartItemCmd(this, index, position, item, recomposite));
}

void KLDoc::RemoveSmartItem(int index, int position) {
  KLLayer* layer = GetLayer(index);
  HBXUndoStack* stack = undoStack();
  if (layer == nullptr || stack == nullptr || layer->GetSmartItemAtIndex(position) == nullptr) return;
  stack->push(new RemoveSmartItemCmd(this, index, position));
}

bool KLDoc::IsSmartItemVisible(int index, int item) const {
  KLLayer* layer = GetLayer(index);
  return layer != nullptr && layer->smartItemVisible(item);
}

int32_t KLDoc::recompositeSmartLayer(int index) {
  auto* compositor = new KLSmartItemCompositor();
  compositor->initialize(KLAppWindow::dialogParent(), this, index, kKLCompositeResetToSmartImage);
  const int32_t result = compositor->compositeAll();
  // Deferred deletion keeps the compositor alive until control is back in the event loop, so
  // events still under way for it do not meet a deleted object.
  compositor->deleteLater();
  return result;
}

void KLDoc::DoShowSmartItem(int index, int item, bool visible, bool refresh) {
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return;
  layer->setSmartItemVisible(item, visible);
  // Must follow the change of visibility, since the composite is built from the items' current
  // state. Its result is not used, so the document is marked changed either way.
  recompositeSmartLayer(index);
  mDirty = 1;
  if (refresh) {
    // The parameter hides the method of the same name, hence this->. When it is false, the caller
    // has to see to the redraw and the layer notice.
    this->refresh(4);
    LayerChanged(index);
  }
}

void KLDoc::DoInsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite) {
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return;
  const bool notify = mPreviewModel != nullptr;
  KLEmitter* emitter = KLEmitter::getSharedInstance();
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeInserted, mDocID, index, position, 1));
  layer->insertSmartItem(item, position);
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsInserted, mDocID, index, position, 1));
  // With recomposite false the layer's image stays as it is, and bringing it up to date is left to
  // the caller.
  if (recomposite) recompositeSmartLayer(index);
  mDirty = 1;
  LayerChanged(index);
}

void KLDoc::DoRemoveSmartItem(int index, int position, bool refresh) {
  KLLayer* layer = GetLayer(index);
  // With 3 items, only positions 0 to 2 pass. The check comes before the messages, so listeners
  // are never told of a removal that does not take place.
  if (layer == nullptr || position < 0 || position >= layer->GetSmartItemCount()) return;
  const bool notify = mPreviewModel != nullptr;
  KLEmitter* emitter = KLEmitter::getSharedInstance();
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeRemoved, mDocID, index, position, 1));
  layer->removeSmartItemAtIndex(position);
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsRemoved, mDocID, index, position, 1));
  // Runs after the item is gone, so that the new composite no longer contains it.
  recompositeSmartLayer(index);
  mDirty = 1;
  if (refresh) {
    this->refresh(4);
    LayerChanged(index);
  }
}
