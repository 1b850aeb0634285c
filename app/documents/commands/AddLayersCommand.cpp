/*
 * Undoes and redoes the adding of a run of neighbouring layers. The first redo only records and
 * retains layers that already stand in the document; later ones insert those same objects again.
 * The command's references keep them alive while they are undone.
 */
#include "AddLayersCommand.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

AddLayersCommand::AddLayersCommand(KLDoc* doc, int first, int count)
    : KLLayerCommand(doc, count == 1 ? QCoreApplication::translate("KLDoc", "Add Layer")
                                     : QCoreApplication::translate("KLDoc", "Add Layers")),
      mFirst(first),
      mCount(count) {}

AddLayersCommand::~AddLayersCommand() {
  for (KLLayer* layer : mLayers) layer->Release();
}

void AddLayersCommand::redoLayers() {
  if (!mRecorded) {
    mRecorded = true;
    for (int i = 0; i < mCount; ++i) {
      KLLayer* layer = mDoc->GetLayerAtIndex(mFirst + i);
      if (layer == nullptr) {
        fail(kZRNotFoundErr, "AddLayersCommand::redo()", true);
        return;
      }
      layer->AddRef();
      mLayers.append(layer);
    }
    return;
  }
  // A position equal to the layer count is valid and appends the run.
  if (mFirst < 0 || mFirst > mDoc->layerCount()) {
    fail(kZRNotFoundErr, "AddLayersCommand::redo()", true);
    return;
  }
  for (int i = 0; i < mLayers.size(); ++i) mDoc->DoAddLayer(mLayers.at(i), mFirst + i, false, 1);
  if (mDoc->hasPreview()) mDoc->services().emitter().emitLayersAdded(mDoc->docID(), mFirst, mCount, true);
  mDoc->services().emitter().emitRefresh();
}

void AddLayersCommand::undoLayers() {
  // The whole run is checked before anything is deleted.
  for (int i = 0; i < mLayers.size(); ++i)
    if (mDoc->GetLayerAtIndex(mFirst + i) != mLayers.at(i)) {
      fail(kZRNotFoundErr, "AddLayersCommand::undo()", true);
      return;
    }
  // Deleting from the top keeps the lower positions valid: first 2 with three layers goes 4, 3, 2.
  for (int n = static_cast<int>(mLayers.size()); n >= 1; --n) mDoc->DoDeleteLayer(mLayers.at(n - 1), mFirst + n - 1, true);
}
