/*
 * Shows, hides, inserts or removes one smart item through the document, with each undo calling the
 * opposite operation at the same indexes. The indexes are stored once, so a command must run with
 * the layers and items placed as they were when it was made, as undo stack order provides.
 * Insertion and removal retain the item, which keeps it alive while it is out of the layer.
 */
#include "SmartItemCommands.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayerSmartItem.h"

#include <QCoreApplication>

SetSmartItemVisibleCmd::SetSmartItemVisibleCmd(KLDoc* doc, int layerIndex, int itemIndex, bool visible)
    : HBXUndoCommand(visible ? QCoreApplication::translate("KLDoc", "Show Smart Item")
                             : QCoreApplication::translate("KLDoc", "Hide Smart Item"),
                     -1),
      mDoc(doc),
      mLayerIndex(layerIndex),
      mItemIndex(itemIndex),
      mVisible(visible) {}

void SetSmartItemVisibleCmd::redoCommand() { mDoc->DoShowSmartItem(mLayerIndex, mItemIndex, mVisible, true); }

// Sets the opposite of mVisible, not a saved state, so the command should be made only for a real
// change.
void SetSmartItemVisibleCmd::undoCommand() { mDoc->DoShowSmartItem(mLayerIndex, mItemIndex, !mVisible, true); }

InsertSmartItemCmd::InsertSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex, KLLayerSmartItem* item,
                                       bool recomposite)
    : HBXUndoCommand(QString(), -1),
      mDoc(doc),
      mLayerIndex(layerIndex),
      mItemIndex(itemIndex),
      mItem(item),
      mRecomposite(recomposite) {
  if (mItem != nullptr) mItem->AddRef();
}

InsertSmartItemCmd::~InsertSmartItemCmd() {
  if (mItem != nullptr) mItem->Release();
}

void InsertSmartItemCmd::redoCommand() {
  if (mItem == nullptr) return;
  mDoc->DoInsertSmartItem(mLayerIndex, mItemIndex, mItem, mRecomposite);
  // Undo recomposites the layer without the item, so the next redo can no longer rely on pixels
  // that already show it.
  mRecomposite = true;
}

void InsertSmartItemCmd::undoCommand() { mDoc->DoRemoveSmartItem(mLayerIndex, mItemIndex, true); }

RemoveSmartItemCmd::RemoveSmartItemCmd(KLDoc* doc, int layerIndex, int itemIndex)
    : HBXUndoCommand(QString(), -1), mDoc(doc), mLayerIndex(layerIndex), mItemIndex(itemIndex) {}

RemoveSmartItemCmd::~RemoveSmartItemCmd() {
  if (mItem != nullptr) mItem->Release();
}

void RemoveSmartItemCmd::redoCommand() {
  // The item is looked up once; later redos remove the same one that undo put back.
  if (mItem == nullptr) {
    KLLayer* layer = mDoc->GetLayer(mLayerIndex);
    mItem = layer != nullptr ? layer->GetSmartItemAtIndex(mItemIndex) : nullptr;
    if (mItem == nullptr) return;
    // Retained before the removal below, after which the layer may no longer keep it alive.
    mItem->AddRef();
  }
  mDoc->DoRemoveSmartItem(mLayerIndex, mItemIndex, true);
}

void RemoveSmartItemCmd::undoCommand() {
  if (mItem != nullptr) mDoc->DoInsertSmartItem(mLayerIndex, mItemIndex, mItem, true);
}
