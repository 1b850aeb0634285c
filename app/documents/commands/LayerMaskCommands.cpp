/*
 * Resets, inverts and pastes layer masks through the document's mask edits, with snapshots as the
 * way back. A snapshot also carries the index and id of its layer, which every redo and undo
 * compares with the document first. After an edit, showMasksChanged makes the view and the Layers
 * pane catch up. The snapshots are reference counted and held until the command is destroyed,
 * since undo and redo may alternate any number of times.
 */
#include "LayerMaskCommands.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

ResetMaskCommand::ResetMaskCommand(KLDoc* doc, LayerUndoObject* before)
    : KLLayerCommand(doc, QStringLiteral("Reset Mask"), before != nullptr ? before->layerID : -1), mBefore(before) {
  if (mBefore != nullptr) mBefore->AddRef();
}

ResetMaskCommand::~ResetMaskCommand() {
  if (mBefore != nullptr) mBefore->Release();
}

void ResetMaskCommand::redoLayers() {
  // A null snapshot makes the command do nothing, without latching an error; the test must come
  // first, as expect reads the snapshot's fields.
  if (mBefore == nullptr || !expect(mBefore->layerIndex, mBefore->layerID, "ResetMaskCommand::redo()")) return;
  mDoc->maskEdits().DoResetAllMasks(nullptr, mBefore->layerIndex);
  showMasksChanged({mBefore->layerIndex});
}

void ResetMaskCommand::undoLayers() {
  if (mBefore == nullptr || !expect(mBefore->layerIndex, mBefore->layerID, "ResetMaskCommand::undo()")) return;
  // The same call as in redo, now with the snapshot in place of null, so the saved masks are put
  // back.
  mDoc->maskEdits().DoResetAllMasks(mBefore, mBefore->layerIndex);
  showMasksChanged({mBefore->layerIndex});
}

InvertMaskCommand::InvertMaskCommand(KLDoc* doc, LayerUndoObject* before)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Invert Mask"), before != nullptr ? before->layerID : -1),
      mBefore(before) {
  if (mBefore != nullptr) mBefore->AddRef();
}

InvertMaskCommand::~InvertMaskCommand() {
  if (mBefore != nullptr) mBefore->Release();
}

void InvertMaskCommand::redoLayers() {
  if (mBefore == nullptr || !expect(mBefore->layerIndex, mBefore->layerID, "InvertMaskCommand::redo()")) return;
  KLLayer* layer = mDoc->GetLayer(mBefore->layerIndex);
  // Whether the layer has such masks is asked at each redo, so the answer fits the masks it has
  // then.
  mDoc->maskEdits().DoInvertMasksForLayer(mBefore->layerIndex, layer != nullptr && mDoc->maskEdits().hasBugMasks(layer));
  // Redo and undo each flip the brush once, so a pair of them leaves it as it was.
  mDoc->maskEdits().toggleBrushMode();
  showMasksChanged({mBefore->layerIndex});
}

void InvertMaskCommand::undoLayers() {
  if (mBefore == nullptr || !expect(mBefore->layerIndex, mBefore->layerID, "InvertMaskCommand::undo()")) return;
  // The paste makes the snapshot's masks first and replaces the layer's only when they are
  // all made, so a failure leaves the inverted masks rather than none.
  if (KLLayer* layer = mDoc->GetLayer(mBefore->layerIndex)) mDoc->maskEdits().DoPasteLayerMask(mBefore, layer);
  mDoc->maskEdits().toggleBrushMode();
  showMasksChanged({mBefore->layerIndex});
}

PasteLayerMaskCommand::PasteLayerMaskCommand(KLDoc* doc, const QList<int>& indexes, LayerUndoObject* copy)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Paste Mask")), mCopy(copy) {
  if (mCopy != nullptr) mCopy->AddRef();
  // Taken at construction, before the first redo can overwrite the targets' masks. The command
  // owns the array and releases it in the destructor.
  mBefore = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(indexes, doc);
}

PasteLayerMaskCommand::~PasteLayerMaskCommand() {
  if (mCopy != nullptr) mCopy->Release();
  if (mBefore != nullptr) CFRelease(mBefore);
}

// Checks every target before the caller pastes anything, so one moved layer stops the whole paste
// instead of leaving it half done. expect latches its own failure; mResult is set besides, for the
// callers of result().
bool PasteLayerMaskCommand::targetsInPlace(const char* where) {
  if (mBefore == nullptr || mCopy == nullptr) {
    mResult = kZRBadArgumentErr;
    fail(mResult, where, true);
    return false;
  }
  for (CFIndex i = 0; i < CFArrayGetCount(mBefore); ++i) {
    auto* target = static_cast<const LayerUndoObject*>(CFArrayGetValueAtIndex(mBefore, i));
    if (!expect(target->layerIndex, target->layerID, where)) {
      mResult = kZRNotFoundErr;
      return false;
    }
  }
  return true;
}

void PasteLayerMaskCommand::redoLayers() {
  if (!targetsInPlace("PasteLayerMaskCommand::redo()")) return;
  // The paste's code is kept for result() but does not latch the command, so undo stays possible.
  mResult = mDoc->maskEdits().DoPasteLayerMasks(mBefore, mCopy);
  showTargets();
}

void PasteLayerMaskCommand::undoLayers() {
  // Each target gets its own masks back.
  if (!targetsInPlace("PasteLayerMaskCommand::undo()")) return;
  // A null copy stands for each target's own snapshot.
  mDoc->maskEdits().DoPasteLayerMasks(mBefore, nullptr);
  showTargets();
}

// Needs mBefore to be non-null, which targetsInPlace has established for both callers.
void PasteLayerMaskCommand::showTargets() {
  QList<int> indexes;
  for (CFIndex i = 0; i < CFArrayGetCount(mBefore); ++i)
    indexes.append(static_cast<const LayerUndoObject*>(CFArrayGetValueAtIndex(mBefore, i))->layerIndex);
  showMasksChanged(indexes);
}
