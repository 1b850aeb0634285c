/*
 * Makes one new layer from the listed layers on the first redo; from then on it only takes that
 * same layer out and puts it back. The first redo checks the recorded ids, duplicates a single
 * source or merges several, and records the new layer with its id and index. Undo checks that id
 * at that index before deleting, and a later redo adds the retained layer there again.
 */
#include "NewLayerFromCompositeCommand.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

NewLayerFromCompositeCommand::NewLayerFromCompositeCommand(KLDoc* doc, const QList<int>& indexes)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "New Layer from Composite")),
      mIndexes(indexes),
      mIDs(idsAt(indexes)) {}

NewLayerFromCompositeCommand::~NewLayerFromCompositeCommand() {
  if (mMade != nullptr) mMade->Release();
}

void NewLayerFromCompositeCommand::redoLayers() {
  if (mMade != nullptr) {
    // An index equal to the layer count still fits (with 3 layers, 3 puts the layer at the end); a
    // layer already in the document must not be added twice.
    if (mNewIndex < 0 || mNewIndex > mDoc->layerCount() || mDoc->indexOfLayer(mMade) >= 0) {
      fail(kZRNotFoundErr, "NewLayerFromCompositeCommand::redo()", true);
      return;
    }
    if (mDoc->DoAddLayer(mMade, mNewIndex, false, 1) == 0 && mDoc->hasPreview())
      mDoc->services().emitter().emitLayersAdded(mDoc->docID(), mNewIndex, 1, true);
    return;
  }
  if (mIndexes.isEmpty()) {
    fail(kZRBadArgumentErr, "NewLayerFromCompositeCommand::redo()", true);
    return;
  }
  if (!expect(mIndexes, mIDs, "NewLayerFromCompositeCommand::redo()")) return;
  KLLayer* made = nullptr;
  int32_t result = 0;
  if (mIndexes.size() == 1) {
    CFMutableArrayRef sources = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(mIndexes, mDoc);
    if (sources == nullptr) {
      fail(kZRBadArgumentErr, "NewLayerFromCompositeCommand::redo()", true);
      return;
    }
    QList<KLLayer*> copies;
    result = mDoc->DoDuplicateLayers(sources, mIndexes.first(), true, &copies);
    CFRelease(sources);
    if (result == 0 && !copies.isEmpty()) made = copies.first();
  } else {
    QList<KLLayer*> layers;
    for (int index : mIndexes) layers.append(mDoc->GetLayer(index));
    // The merge tells the layers model of the new row itself.
    result = mDoc->DoMergeLayers(layers, mIndexes, false, made);
  }
  if (result != 0 || made == nullptr) {
    // The document logged its failure and changed nothing.
    fail(result != 0 ? result : kZRNoResultErr, "NewLayerFromCompositeCommand::redo()", result == 0);
    return;
  }
  // This reference keeps the layer alive while undo has it out of the document; the destructor
  // gives it back.
  made->AddRef();
  mMade = made;
  mMadeID = made->GetLayerID();
  // Read back from the document, since undo looks for the layer's id at exactly this place.
  mNewIndex = mDoc->indexOfLayer(made);
}

void NewLayerFromCompositeCommand::undoLayers() {
  if (!expect(mNewIndex, mMadeID, "NewLayerFromCompositeCommand::undo()")) return;
  mDoc->DoDeleteLayer(mMade, mNewIndex, 1);
}
