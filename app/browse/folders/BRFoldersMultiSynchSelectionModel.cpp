/*
 * Works out where the selected folder also appears under the other sources and answers the
 * delegate's question whether a row gets that highlight. findSelections fills a map from source to
 * node and asks for repaints; isSynchSelected reads the map during painting and moves an entry
 * when a better row is painted. Lookups go through the pane without expanding the tree.
 */
#include "BRFoldersMultiSynchSelectionModel.h"

#include "BRFoldersPane.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneTreeView.h"

BRFoldersMultiSynchSelectionModel::BRFoldersMultiSynchSelectionModel(BRFoldersPane* pane, BRFoldersPaneModel* model)
    : mPane(pane), mModel(model) {}

void BRFoldersMultiSynchSelectionModel::findSelections(const QModelIndex& index) {
  mSelections.clear();
  if (!index.isValid() || mModel == nullptr) return;
  const QModelIndex own = mModel->getSourceIndex(index);
  if (!own.isValid()) return;
  for (const QModelIndex& source : mModel->getSourceIndexes()) {
    if (source == own) continue;
    const QModelIndex synched = getSynchedSelectionForSource(source, index);
    if (!synched.isValid()) continue;
    mSelections.insert(QPersistentModelIndex(source), QPersistentModelIndex(synched));
    // The delegate paints the row again with its highlight.
    emit mModel->dataChanged(synched, synched);
  }
  mCurrentPath = mModel->filePath(index);
}

void BRFoldersMultiSynchSelectionModel::clearSelections() {
  if (mModel != nullptr) {
    for (const QPersistentModelIndex& synched : mSelections) {
      if (synched.isValid()) emit mModel->dataChanged(synched, synched);
    }
  }
  // The current path is kept. With the map empty, isSynchSelected finds no source and answers
  // false anyway.
  mSelections.clear();
}

bool BRFoldersMultiSynchSelectionModel::isSynchSelected(const QModelIndex& index) const {
  if (mCurrentPath.isEmpty() || !index.isValid() || mPane == nullptr || mModel == nullptr) return false;
  const QModelIndex source = mModel->getSourceIndex(index);
  const QPersistentModelIndex key(source);
  const auto found = mSelections.constFind(key);
  if (found == mSelections.constEnd() || !found.value().isValid()) return false;
  const ZRQtPath rowPath = mModel->filePath(index);
  const bool same = rowPath == mCurrentPath;
  // With /Data/Photos/May selected elsewhere, a collapsed /Data/Photos row is highlighted for it.
  // Once that row is expanded it no longer qualifies, and the row of May takes over when painted.
  const bool collapsedAncestor =
      !rowPath.isEmpty() && mCurrentPath.startsWith(rowPath) && !mPane->isNodeExpanded(index);
  if (!same && !collapsedAncestor) return false;
  // Replaces the remembered node, so that clearSelections later repaints the row that carries the
  // highlight now.
  mSelections.insert(key, QPersistentModelIndex(index));
  return true;
}

QModelIndex BRFoldersMultiSynchSelectionModel::getSynchedSelectionForSource(const QModelIndex& source,
                                                                            const QModelIndex& selected) const {
  if (!source.isValid() || !selected.isValid() || mModel == nullptr || mPane == nullptr) return QModelIndex();
  if (!mModel->isASourceNode(source)) return QModelIndex();
  const ZRQtPath path = mModel->filePath(selected);
  if (path.isEmpty()) return QModelIndex();
  // Expands nothing and stops at the first collapsed node, so the result may be an ancestor of the
  // folder, or the source row itself when that is collapsed.
  return mPane->findIndexForPath(path, false, source, true);
}
