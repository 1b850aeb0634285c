/*
 * Copies layers on the first redo and afterwards only moves those same copies in and out of the
 * document. mCopies decides the path: while it is empty redo duplicates from mSources, and once
 * filled it inserts the kept layers again. The copies stand as one block from mPosition on, which
 * undo checks in full before it removes the first one.
 */
#include "DuplicateLayerCommand.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

DuplicateLayerCommand::DuplicateLayerCommand(KLDoc* doc, const QList<int>& indexes, int position)
    : KLLayerCommand(doc, indexes.size() == 1 ? QCoreApplication::translate("KLDoc", "Duplicate Layer")
                                              : QCoreApplication::translate("KLDoc", "Duplicate Layers")),
      mPosition(position) {
  mSources = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(indexes, doc);
}

DuplicateLayerCommand::~DuplicateLayerCommand() {
  for (KLLayer* copy : mCopies) copy->Release();
  if (mSources != nullptr) CFRelease(mSources);
}

void DuplicateLayerCommand::redoLayers() {
  if (!mCopies.isEmpty()) {
    if (mPosition < 0 || mPosition > mDoc->layerCount()) {
      fail(kZRNotFoundErr, "DuplicateLayerCommand::redo()", true);
      return;
    }
    // Ascending order keeps the block in sequence: with position 2 and three copies they go to 2,
    // 3 and 4. One signal then announces the whole block.
    for (int i = 0; i < mCopies.size(); ++i) mDoc->DoAddLayer(mCopies.at(i), mPosition + i, false, 1);
    if (mDoc->hasPreview())
      mDoc->services().emitter().emitLayersAdded(mDoc->docID(), mPosition, static_cast<int>(mCopies.size()), true);
    return;
  }
  if (mSources == nullptr) {
    mResult = kZRBadArgumentErr;
    fail(mResult, "DuplicateLayerCommand::redo()", true);
    return;
  }
  // The sources were recorded when the command was made, so each must still be at its index before
  // the copying starts.
  for (CFIndex i = 0; i < CFArrayGetCount(mSources); ++i) {
    auto* source = static_cast<const LayerUndoObject*>(CFArrayGetValueAtIndex(mSources, i));
    if (!expect(source->layerIndex, source->layerID, "DuplicateLayerCommand::redo()")) {
      mResult = kZRNotFoundErr;
      return;
    }
  }
  QList<KLLayer*> made;
  mResult = mDoc->DoDuplicateLayers(mSources, mPosition, true, &made);
  // The document logged its failure and changed nothing.
  if (mResult != 0) {
    fail(mResult, "DuplicateLayerCommand::redo()", false);
    return;
  }
  for (KLLayer* copy : made) {
    // This reference keeps a copy alive while undo has it out of the document; the destructor
    // gives it up.
    copy->AddRef();
    mCopies.append(copy);
  }
}

void DuplicateLayerCommand::undoLayers() {
  for (int i = 0; i < mCopies.size(); ++i)
    if (mDoc->GetLayerAtIndex(mPosition + i) != mCopies.at(i)) {
      fail(kZRNotFoundErr, "DuplicateLayerCommand::undo()", true);
      return;
    }
  // From the bottom copy up, so the indexes still to come stay valid.
  for (int i = static_cast<int>(mCopies.size()) - 1; i >= 0; --i)
    mDoc->DoDeleteLayer(mCopies.at(i), mPosition + i, true);
}
