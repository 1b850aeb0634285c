// The smart-layer edits of a document: each change goes through an undo command when the
// document has an undo stack, and straight to its Do operation otherwise.
#include "KLDocSmartLayers.h"
#include "KLPerformCommand.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLSmartItemCompositor.h"
#include "SetLayerSmartCmd.h"
#include "SmartItemCommands.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRLayerSmart.h>

#include <QCoreApplication>

namespace {

// Hands the code back unchanged, so a caller can log and return in one statement. Success and a
// user's cancel write nothing to the log.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}


}  // namespace

// ---- Smart layers ------------------------------------------------------------------------------------

int32_t KLDocSmartLayers::SetLayerSmart(int index, int smart) {
  KLLayer* layer = mDoc.GetLayer(index);
  if (layer == nullptr) return kZRBadArgumentErr;
  // Any nonzero `smart` means on, so a request that matches the layer's present state returns
  // success before a copy is made or a command reaches the undo stack.
  if ((smart != 0) == layer->isSmart()) return 0;
  __ZRImage* copy = nullptr;
  if (smart != 0) {
    // Turning smart on needs its own copy of the layer's pixels to put into the info. Turning it
    // off leaves `copy` null.
    const int32_t result = ZRImageCreateCopy(ZRLayerGetImage(layer->GetLayerRef()), &copy);
    if (result != 0) return logged("KLDoc::SetLayerSmart() ", result);
  }
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(smart, copy);
  // Released before the null check below, so that the failure return doesn't leak the copy.
  if (copy != nullptr) ZRImageRelease(copy);
  if (info == nullptr) return logged("KLDoc::SetLayerSmart() ", kZRAllocationErr);
  KLPerformCommand(mDoc.undoStack(), new SetLayerSmartCmd(&mDoc, index, info));
  // Ends only the reference made here, after the command has been performed.
  ZRLayerSmartInfoRelease(info);
  return 0;
}

// Groups the changes into one undo step. The first error stops further changes but undoes nothing:
// if the second of three indexes fails, the first layer stays changed, the third is left alone and
// the error is returned.
int32_t KLDocSmartLayers::SetLayersSmart(const QList<int>& indexes, int smart) {
  HBXUndoStack* stack = mDoc.undoStack();
  if (stack != nullptr) stack->beginMacro(QCoreApplication::translate("KLDoc", "Set Layers Smart"));
  int32_t result = 0;
  for (int index : indexes)
    if (result == 0) result = SetLayerSmart(index, smart);
  // Runs after an error too, because a macro left open would swallow the commands pushed later.
  if (stack != nullptr) stack->endMacro();
  return result;
}

// Turns smart off layer by layer inside one macro. With layers 1 and 3 smart out of four, layer 3
// is changed first, then layer 1.
int32_t KLDocSmartLayers::SimplifyAllSmartLayers() {
  HBXUndoStack* stack = mDoc.undoStack();
  if (stack != nullptr) stack->beginMacro(QCoreApplication::translate("KLDoc", "Simplify all Smart Layers"));
  int32_t result = 0;
  // From the bottom (the last of the array) up.
  for (int i = static_cast<int>(mDoc.layerArray().size()) - 1; result == 0 && i >= 0; --i)
    if (mDoc.layerArray().at(i)->isSmart()) result = SetLayerSmart(i, 0);
  if (stack != nullptr) stack->endMacro();
  return result;
}

// Having no target layer counts as success, not as an error.
int32_t KLDocSmartLayers::MakeTargetLayerSmart() {
  if (mDoc.GetTargetLayer() == nullptr) return 0;
  return logged("KLDoc::MakeTargetLayerSmart() ", mDoc.GetTargetLayer()->makeSmart());
}

// Applies the info and tells listeners how the layer's item list changes. An info that is on with
// 3 items announces an insertion at 0 of 3; a null or off info on a layer holding 2 items
// announces a removal at 0 of 2. Otherwise no item message is sent.
void KLDocSmartLayers::DoSetLayerSmart(int index, __ZRLayerSmartInfo* info) {
  KLLayer* layer = mDoc.GetLayer(index);
  if (layer == nullptr) return;
  mDoc.SetDirty(1);
  const CFArrayRef items = info != nullptr ? ZRLayerSmartInfoGetItems(info) : nullptr;
  const int incoming = items != nullptr ? static_cast<int>(CFArrayGetCount(items)) : 0;
  // Counted before setSmart() runs, since the removal messages need the number of items the layer
  // had.
  const int present = layer->GetSmartItemCount();
  const bool smart = info != nullptr && ZRLayerSmartInfoGetState(info) != 0;
  const bool notify = mDoc.hasPreview();
  const int32_t id = mDoc.docID();
  KLEmitter* emitter = &mDoc.services().emitter();
  if (smart && incoming > 0) {
    // The "will be" message must come before the change and its partner after it, both with the
    // same position and count, so that listeners can keep in step with the item list.
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeInserted, id, index, 0, incoming));
    layer->setSmart(info);
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsInserted, id, index, 0, incoming));
  } else if (!smart && present > 0) {
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeRemoved, id, index, 0, present));
    layer->setSmart(info);
    if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsRemoved, id, index, 0, present));
  } else {
    layer->setSmart(info);
  }
  mDoc.LayerChanged(index);
}

// Acts only through the undo stack: without one, or without an item at that place, nothing
// changes.
void KLDocSmartLayers::ShowSmartItem(int index, int item, bool visible) {
  KLLayer* layer = mDoc.GetLayer(index);
  HBXUndoStack* stack = mDoc.undoStack();
  if (layer == nullptr || stack == nullptr || layer->GetSmartItemAtIndex(item) == nullptr) return;
  stack->push(new SetSmartItemVisibleCmd(&mDoc, index, item, visible));
}

void KLDocSmartLayers::InsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite) {
  HBXUndoStack* stack = mDoc.undoStack();
  if (mDoc.GetLayer(index) == nullptr || item == nullptr || stack == nullptr) return;
  stack->push(new InsertSmartItemCmd(&mDoc, index, position, item, recomposite));
}

// Asking the layer for the item doubles as the range check, so a position without an item never
// leaves an empty step on the undo stack.
void KLDocSmartLayers::RemoveSmartItem(int index, int position) {
  KLLayer* layer = mDoc.GetLayer(index);
  HBXUndoStack* stack = mDoc.undoStack();
  if (layer == nullptr || stack == nullptr || layer->GetSmartItemAtIndex(position) == nullptr) return;
  stack->push(new RemoveSmartItemCmd(&mDoc, index, position));
}

bool KLDocSmartLayers::IsSmartItemVisible(int index, int item) const {
  KLLayer* layer = mDoc.GetLayer(index);
  return layer != nullptr && layer->smartItemVisible(item);
}

// Rebuilds the layer's picture from its smart items. The compositor is freed through
// deleteLater(), so it lives until control returns to the event loop rather than ending inside
// this call.
int32_t KLDocSmartLayers::recompositeSmartLayer(int index) {
  auto* compositor = new KLSmartItemCompositor();
  compositor->initialize(mDoc.services().dialogParent(), &mDoc, index, kKLCompositeResetToSmartImage);
  const int32_t result = compositor->compositeAll();
  compositor->deleteLater();
  return result;
}

void KLDocSmartLayers::DoShowSmartItem(int index, int item, bool visible, bool refresh) {
  KLLayer* layer = mDoc.GetLayer(index);
  if (layer == nullptr) return;
  layer->setSmartItemVisible(item, visible);
  // Must follow the visibility change, so that the new composite takes it into account.
  recompositeSmartLayer(index);
  mDoc.SetDirty(1);
  // With `refresh` false the layer is still recomposited and the document marked dirty; only the
  // redraw and the layer's change notice are left out.
  if (refresh) {
    mDoc.refresh(4);
    mDoc.LayerChanged(index);
  }
}

void KLDocSmartLayers::DoInsertSmartItem(int index, int position, KLLayerSmartItem* item, bool recomposite) {
  KLLayer* layer = mDoc.GetLayer(index);
  if (layer == nullptr) return;
  const bool notify = mDoc.hasPreview();
  const int32_t id = mDoc.docID();
  KLEmitter* emitter = &mDoc.services().emitter();
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeInserted, id, index, position, 1));
  layer->insertSmartItem(item, position);
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsInserted, id, index, position, 1));
  // With `recomposite` false the item joins the list while the layer's picture stays as it was.
  if (recomposite) recompositeSmartLayer(index);
  mDoc.SetDirty(1);
  mDoc.LayerChanged(index);
}

void KLDocSmartLayers::DoRemoveSmartItem(int index, int position, bool refresh) {
  KLLayer* layer = mDoc.GetLayer(index);
  // Checked before any message goes out, so a removal is never announced and then not carried out.
  // With 3 items, positions 0 to 2 pass.
  if (layer == nullptr || position < 0 || position >= layer->GetSmartItemCount()) return;
  const bool notify = mDoc.hasPreview();
  const int32_t id = mDoc.docID();
  KLEmitter* emitter = &mDoc.services().emitter();
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsWillBeRemoved, id, index, position, 1));
  layer->removeSmartItemAtIndex(position);
  if (notify) emitter->emitDocModelMsg(KLDocModelMsg(kKLDocModelMsgSmartItemsRemoved, id, index, position, 1));
  // Done whatever `refresh` says, because the removed item's share of the picture has to go.
  recompositeSmartLayer(index);
  mDoc.SetDirty(1);
  if (refresh) {
    mDoc.refresh(4);
    mDoc.LayerChanged(index);
  }
}
