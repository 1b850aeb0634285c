#include "DeleteLayerCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <QCoreApplication>

DeleteLayerCommand::DeleteLayerCommand(KLDoc* doc, int index, KLLayer* layer)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Delete Layer"), layer != nullptr ? layer->GetLayerID() : -1),
      mDoc(doc),
      mIndex(index),
      mLayer(layer) {
  if (mLayer != nullptr) mLayer->AddRef();
}

DeleteLayerCommand::~DeleteLayerCommand() {
  if (mLayer != nullptr) mLayer->Release();
}

void DeleteLayerCommand::redoCommand() {
  if (mLayer != nullptr && mDoc->GetLayerAtIndex(mIndex) == mLayer) mDoc->DoDeleteLayer(mLayer, mIndex, true);
}

void DeleteLayerCommand::undoCommand() {
  // The layer comes back with the id it had, so later commands that name it still find it.
  if (mLayer != nullptr && mDoc->indexOfLayer(mLayer) < 0) mDoc->DoAddLayer(mLayer, mIndex, true, 1);
}
