/*
 * Replaces several layers by one merged layer and can bring the sources back. References held on
 * the sources and on the merged layer keep them alive while they are out of the document.
 */
#include "MergeLayersCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <QCoreApplication>

MergeLayersCommand::MergeLayersCommand(KLDoc* doc, const QList<int>& indexes)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Merge Layers"), -1), mDoc(doc), mIndexes(indexes) {
  for (int index : mIndexes) {
    KLLayer* layer = doc->GetLayer(index);
    // A skipped index leaves mSources shorter than mIndexes; redo then refuses with -1, because
    // the two lists are paired by position.
    if (layer == nullptr) continue;
    layer->AddRef();
    mSources.append(layer);
  }
}

MergeLayersCommand::~MergeLayersCommand() {
  for (KLLayer* layer : mSources) layer->Release();
  if (mMerged != nullptr) mMerged->Release();
}

void MergeLayersCommand::redoCommand() {
  // The result of an earlier redo is dropped, as each redo merges afresh.
  if (mMerged != nullptr) {
    mMerged->Release();
    mMerged = nullptr;
  }
  if (mSources.size() != mIndexes.size()) {
    mResult = -1;
    return;
  }
  KLLayer* merged = nullptr;
  mResult = mDoc->DoMergeLayers(mSources, mIndexes, true, merged);
  if (mResult == 0 && merged != nullptr) {
    merged->AddRef();
    mMerged = merged;
  }
}

void MergeLayersCommand::undoCommand() {
  if (mMerged == nullptr) return;
  const int index = mDoc->indexOfLayer(mMerged);
  // The merged layer goes first, so that it does not shift the places the sources return to.
  if (index >= 0) mDoc->DoDeleteLayer(mMerged, index, true);
  // Sources still in the document are skipped, so none is added twice.
  for (int i = 0; i < mSources.size(); ++i)
    if (mDoc->indexOfLayer(mSources.at(i)) < 0) mDoc->DoAddLayer(mSources.at(i), mIndexes.at(i), true, 1);
}
