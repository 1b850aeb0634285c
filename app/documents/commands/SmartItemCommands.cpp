/*
 * Shows, hides, inserts, removes and edits the smart items of a layer as undoable steps. The
 * commands address an item by layer index and item index and check the layer's id before they
 * touch it; the item index is not adjusted, so it fits only while undo and redo run in stack
 * order. Insert and remove hold the item itself, while the edit command holds copies of its state
 * from before and after and writes them into the item in place.
 */
#include "SmartItemCommands.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayerSmartItem.h"
#include "KLSmartItemCompositor.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

SetSmartItemVisibleCmd::SetSmartItemVisibleCmd(KLDoc* doc, int layerIndex, int itemIndex, bool visible)
    : KLLayerCommand(doc, visible ? QCoreApplication::translate("KLDoc", "Show Smart Item")
                                  : QCoreApplication::translate("KLDoc", "Hide Smart Item")),
      mLayerIndex(layerIndex),
      mLayerID(idAt(layerIndex)),
      mItemIndex(itemIndex),
      mVisible(visible) {}

void SetSmartItemVisibleCmd::redoLayers() {
  if (expect(mLayerIndex, mLayerID, "SetSmartItemVisibleCmd::redo()"))
    mDoc->smartLayers().DoShowSmartItem(mLayerIndex, mItemIndex, mVisible, true);
}

void SetSmartItemVisibleCmd::undoLayers() {
  // The earlier visibility is not recorded: undo sets the opposite of what redo set. The command
  // thus presumes a real change, such as showing an item that was hidden.
  if (expect(mLayerIndex, mLayerID, "SetSmartItemVisibleCmd::undo()"))
    mDoc->smartLayers().DoShowSmartItem(mLayerIndex, mItemIndex, !mVisible, true);
}

InsertSmartItemCmd::InsertSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex, KLLayerSmartItem* item,
                                       bool recomposite)
    : KLLayerCommand(doc, QString()),
      mLayerIndex(layerIndex),
      mLayerID(idAt(layerIndex)),
      mItemIndex(itemIndex),
      mItem(item),
      mRecomposite(recomposite) {
  if (mItem != nullptr) mItem->AddRef();
}

InsertSmartItemCmd::~InsertSmartItemCmd() {
  if (mItem != nullptr) mItem->Release();
}

void InsertSmartItemCmd::redoLayers() {
  if (mItem == nullptr || !expect(mLayerIndex, mLayerID, "InsertSmartItemCmd::redo()")) return;
  mDoc->smartLayers().DoInsertSmartItem(mLayerIndex, mItemIndex, mItem, mRecomposite);
  // The caller's choice counts for the first insertion only. After an undo has taken the item out
  // with the flag set, each later redo passes true as well.
  mRecomposite = true;
}

void InsertSmartItemCmd::undoLayers() {
  if (expect(mLayerIndex, mLayerID, "InsertSmartItemCmd::undo()")) mDoc->smartLayers().DoRemoveSmartItem(mLayerIndex, mItemIndex, true);
}

RemoveSmartItemCmd::RemoveSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex)
    : KLLayerCommand(doc, QString()), mLayerIndex(layerIndex), mLayerID(idAt(layerIndex)), mItemIndex(itemIndex) {}

RemoveSmartItemCmd::~RemoveSmartItemCmd() {
  if (mItem != nullptr) mItem->Release();
}

void RemoveSmartItemCmd::redoLayers() {
  if (!expect(mLayerIndex, mLayerID, "RemoveSmartItemCmd::redo()")) return;
  KLLayer* layer = mDoc->GetLayer(mLayerIndex);
  KLLayerSmartItem* present = layer->GetSmartItemAtIndex(mItemIndex);
  // The first redo takes whatever item sits at the index; later ones insist on that same object.
  // If another item has moved to the index, the command fails instead of removing the wrong one.
  if (present == nullptr || (mItem != nullptr && present != mItem)) {
    fail(kZRNotFoundErr, "RemoveSmartItemCmd::redo()", true);
    return;
  }
  if (mItem == nullptr) {
    mItem = present;
    // Our reference is taken before the removal, so the item outlives its place in the layer and
    // undo can insert it again.
    mItem->AddRef();
  }
  mDoc->smartLayers().DoRemoveSmartItem(mLayerIndex, mItemIndex, true);
}

void RemoveSmartItemCmd::undoLayers() {
  if (mItem != nullptr && expect(mLayerIndex, mLayerID, "RemoveSmartItemCmd::undo()"))
    mDoc->smartLayers().DoInsertSmartItem(mLayerIndex, mItemIndex, mItem, true);
}

EditSmartItemCmd::EditSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex)
    : KLLayerCommand(doc, QString()), mLayerIndex(layerIndex), mLayerID(idAt(layerIndex)), mItemIndex(itemIndex) {
  setText(displayName());
  // The command has to be made before the edit begins: this copy is the state that undo returns
  // to.
  mBefore = smartItemShallowCopy();
}

EditSmartItemCmd::~EditSmartItemCmd() {
  if (mBefore != nullptr) ZRLayerSmartItemRelease(mBefore);
  if (mAfter != nullptr) ZRLayerSmartItemRelease(mAfter);
}

__ZRLayerSmartItem* EditSmartItemCmd::smartItemShallowCopy() const {
  KLLayer* layer = mDoc != nullptr ? mDoc->GetLayer(mLayerIndex) : nullptr;
  KLLayerSmartItem* item = layer != nullptr ? layer->GetSmartItemAtIndex(mItemIndex) : nullptr;
  __ZRLayerSmartItem* copy = nullptr;
  // The module gives the item new data blocks rather than changing the old ones, so a copy
  // that shares them keeps the state it was made in.
  if (item != nullptr && item->smartItem() != nullptr) ZRLayerSmartItemCreateCopy(item->smartItem(), true, &copy);
  return copy;
}

QString EditSmartItemCmd::displayName() const {
  KLLayer* layer = mDoc != nullptr ? mDoc->GetLayer(mLayerIndex) : nullptr;
  KLLayerSmartItem* item = layer != nullptr ? layer->GetSmartItemAtIndex(mItemIndex) : nullptr;
  return item != nullptr ? item->displayName() : QString();
}

void EditSmartItemCmd::redoLayers() {
  // The first redo, run when the command is pushed, records the edited state and applies nothing.
  // Pushing before the edit is finished would store the wrong result. From the second redo on, the
  // recorded copy is written back.
  if (mAfter == nullptr) {
    // The module's result is in the layer already.
    mAfter = smartItemShallowCopy();
    if (mAfter == nullptr || mBefore == nullptr) fail(kZRNotFoundErr, "EditSmartItemCmd::redo()", true);
    return;
  }
  updateSmartItem(mAfter, "EditSmartItemCmd::redo()");
}

void EditSmartItemCmd::undoLayers() { updateSmartItem(mBefore, "EditSmartItemCmd::undo()"); }

void EditSmartItemCmd::updateSmartItem(__ZRLayerSmartItem* state, const char* where) {
  // Must come before the line below, which uses the layer without a null check.
  if (!expect(mLayerIndex, mLayerID, where)) return;
  KLLayerSmartItem* item = mDoc->GetLayer(mLayerIndex)->GetSmartItemAtIndex(mItemIndex);
  if (item == nullptr || state == nullptr) {
    fail(kZRNotFoundErr, where, true);
    return;
  }
  // The state goes into the item the layer holds, so the document's item (what a save
  // writes) and the list's item stay one.
  __ZRLayerSmartItem* native = item->smartItem();
  // Data, extended data and visibility are what an edit step restores; a change to anything else
  // in the item is not undone here. The blocks are then shared with the stored copy, which relies
  // on edits replacing blocks and not writing into them.
  ZRLayerSmartItemSetData(native, ZRLayerSmartItemGetData(state));
  ZRLayerSmartItemSetDataExtended(native, ZRLayerSmartItemGetDataExtended(state));
  ZRLayerSmartItemSetVisible(native, ZRLayerSmartItemGetVisible(state));
  // Follows the three setters so that the item is set up again from the restored state, before the
  // layer is composited.
  item->initialize(native);
  auto* compositor = new KLSmartItemCompositor();
  compositor->initialize(mDoc->services().dialogParent(), mDoc, mLayerIndex, kKLCompositeResetToSmartImage);
  compositor->compositeAll();
  // Deletion is left to the event loop, so the object still exists for events already queued to
  // it.
  compositor->deleteLater();
  mDoc->refresh(4);
}
