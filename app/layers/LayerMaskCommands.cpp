/*
 * Runs mask changes as undoable steps around reference-counted snapshots. Reset and invert are
 * handed a snapshot taken beforehand and do nothing when it is null, while paste takes its own at
 * every redo. Each command holds a reference to the objects it was given until it is destroyed,
 * since undo or a repeated redo may need them much later.
 */
#include "LayerMaskCommands.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"

#include <QCoreApplication>

ResetMaskCommand::ResetMaskCommand(KLDoc* doc, LayerUndoObject* before)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Reset Mask"), -1), mDoc(doc), mBefore(before) {
  if (mBefore != nullptr) mBefore->AddRef();
}

ResetMaskCommand::~ResetMaskCommand() {
  if (mBefore != nullptr) mBefore->Release();
}

void ResetMaskCommand::redoCommand() {
  // The same call serves both directions: null resets the masks, and undo passes the snapshot
  // instead.
  if (mBefore != nullptr) mDoc->DoResetAllMasks(nullptr, mBefore->layerIndex);
}

void ResetMaskCommand::undoCommand() {
  if (mBefore != nullptr) mDoc->DoResetAllMasks(mBefore, mBefore->layerIndex);
}

InvertMaskCommand::InvertMaskCommand(KLDoc* doc, LayerUndoObject* before)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Invert Mask"), -1), mDoc(doc), mBefore(before) {
  if (mBefore != nullptr) mBefore->AddRef();
}

InvertMaskCommand::~InvertMaskCommand() {
  if (mBefore != nullptr) mBefore->Release();
}

void InvertMaskCommand::redoCommand() {
  if (mBefore == nullptr) return;
  KLLayer* layer = mDoc->GetLayer(mBefore->layerIndex);
  // Asked anew at each redo, from the layer now at that index; a missing layer counts as having
  // none.
  mDoc->DoInvertMasksForLayer(mBefore->layerIndex, layer != nullptr && mDoc->hasBugMasks(layer));
}

void InvertMaskCommand::undoCommand() {
  if (mBefore == nullptr) return;
  // Undo pastes the snapshot rather than inverting a second time.
  if (KLLayer* layer = mDoc->GetLayer(mBefore->layerIndex)) mDoc->DoPasteLayerMask(mBefore, layer);
}

PasteLayerMaskCommand::PasteLayerMaskCommand(KLDoc* doc, const QList<int>& indexes, LayerUndoObject* copy)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Paste Mask"), -1), mDoc(doc), mIndexes(indexes), mCopy(copy) {
  if (mCopy != nullptr) mCopy->AddRef();
}

PasteLayerMaskCommand::~PasteLayerMaskCommand() {
  if (mCopy != nullptr) mCopy->Release();
  if (mBefore != nullptr) CFRelease(mBefore);
}

void PasteLayerMaskCommand::redoCommand() {
  // A repeated redo replaces the snapshots of the run before, and they must be taken before the
  // paste changes the masks. If none can be made, nothing is pasted and the result is -1.
  if (mBefore != nullptr) CFRelease(mBefore);
  mBefore = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(mIndexes, mDoc);
  mResult = mBefore != nullptr ? mDoc->DoPasteLayerMasks(mBefore, mCopy) : -1;
}

void PasteLayerMaskCommand::undoCommand() {
  if (mBefore != nullptr) mDoc->DoPasteLayerMasks(mBefore, nullptr);
}
