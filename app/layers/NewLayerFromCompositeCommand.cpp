/*
 * Makes one new layer from the listed ones, by duplication for a single index and by a merge for
 * several. Each redo drops the layer it held and builds a fresh one. A reference to the result is
 * kept so that undo can find and delete that very layer.
 */
#include "NewLayerFromCompositeCommand.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"

#include <QCoreApplication>

NewLayerFromCompositeCommand::NewLayerFromCompositeCommand(KLDoc* doc, const QList<int>& indexes)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "New Layer from Composite"), -1),
      mDoc(doc),
      mIndexes(indexes) {}

NewLayerFromCompositeCommand::~NewLayerFromCompositeCommand() {
  if (mMade != nullptr) mMade->Release();
}

void NewLayerFromCompositeCommand::redoCommand() {
  if (mMade != nullptr) {
    mMade->Release();
    mMade = nullptr;
  }
  if (mIndexes.isEmpty()) {
    mResult = -1;
    return;
  }
  KLLayer* made = nullptr;
  if (mIndexes.size() == 1) {
    CFMutableArrayRef sources = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(mIndexes, mDoc);
    if (sources == nullptr) {
      mResult = -1;
      return;
    }
    QList<KLLayer*> copies;
    mResult = mDoc->DoDuplicateLayers(sources, mIndexes.first(), true, &copies);
    CFRelease(sources);
    if (mResult == 0 && !copies.isEmpty()) made = copies.first();
  } else {
    QList<KLLayer*> layers;
    // Every index is resolved before the merge, so one missing layer ends the redo with -1 before
    // the document is touched.
    for (int index : mIndexes) {
      KLLayer* layer = mDoc->GetLayer(index);
      if (layer == nullptr) {
        mResult = -1;
        return;
      }
      layers.append(layer);
    }
    mResult = mDoc->DoMergeLayers(layers, mIndexes, false, made);
    if (mResult == 0) KLEmitter::getSharedInstance()->emitLayersAdded(mDoc->docID(), mIndexes.first(), 1, true);
  }
  if (mResult != 0 || made == nullptr) return;
  made->AddRef();
  mMade = made;
  mNewIndex = mDoc->indexOfLayer(made);
}

void NewLayerFromCompositeCommand::undoCommand() {
  if (mMade == nullptr) return;
  // Looked up again because the layer may have moved since redo; if the document no longer holds
  // it, nothing is deleted.
  const int index = mDoc->indexOfLayer(mMade);
  if (index >= 0) mDoc->DoDeleteLayer(mMade, index, 1);
}
