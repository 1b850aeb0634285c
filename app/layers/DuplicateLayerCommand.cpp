/*
 * Turns the chosen layers into undo objects once; each redo makes fresh copies from that array and
 * retains them, and undo deletes those copies wherever they then stand.
 */
#include "DuplicateLayerCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"

#include <QCoreApplication>

DuplicateLayerCommand::DuplicateLayerCommand(KLDoc* doc, const QList<int>& indexes, int position)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Duplicate Layers"), -1), mDoc(doc), mPosition(position) {
  mSources = LayerUndoObjectUtils::CreateUndoObjectArrayForIndexes(indexes, doc);
}

DuplicateLayerCommand::~DuplicateLayerCommand() {
  releaseCopies();
  if (mSources != nullptr) CFRelease(mSources);
}

void DuplicateLayerCommand::releaseCopies() {
  for (KLLayer* copy : mCopies) copy->Release();
  mCopies.clear();
}

void DuplicateLayerCommand::redoCommand() {
  // Copies from an earlier redo are let go first, so the list names only this run's layers.
  releaseCopies();
  if (mSources == nullptr) {
    mResult = -1;
    return;
  }
  QList<KLLayer*> made;
  mResult = mDoc->DoDuplicateLayers(mSources, mPosition, true, &made);
  for (KLLayer* copy : made) {
    copy->AddRef();
    mCopies.append(copy);
  }
}

void DuplicateLayerCommand::undoCommand() {
  for (KLLayer* copy : mCopies) {
    // Looked up for each copy, since deleting one can shift the others.
    const int index = mDoc->indexOfLayer(copy);
    if (index >= 0) mDoc->DoDeleteLayer(copy, index, true);
  }
}
