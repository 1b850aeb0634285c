// BRFoldersMultiSynchSelectionModel: the folders pane's highlights of the selected folder
// in the other sources that also hold it. For each other top row it remembers the node of
// the selected folder, found through expanded nodes only; while painting, the tree's
// delegate asks whether a row is such a highlight, which is also true for a collapsed
// ancestor of the selected folder (so a collapsed source still shows where the folder is).
//
// Main thread.
#pragma once

#include "BRFoldersViewDelegate.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QMap>
#include <QPersistentModelIndex>

class BRFoldersPane;
class BRFoldersPaneModel;

class BRFoldersMultiSynchSelectionModel : public IBRFoldersSynchedMultiSelect {
 public:
  BRFoldersMultiSynchSelectionModel(BRFoldersPane* pane, BRFoldersPaneModel* model);

  void findSelections(const QModelIndex& index);
  void clearSelections();
  // Asked for every painted row; a hit becomes the remembered highlight of its source.
  bool isSynchSelected(const QModelIndex& index) const override;
  QModelIndex getSynchedSelectionForSource(const QModelIndex& source, const QModelIndex& selected) const;

  const ZRQtPath& currentPath() const { return mCurrentPath; }
  QMap<QPersistentModelIndex, QPersistentModelIndex> selections() const { return mSelections; }

 private:
  // Source row -> the highlighted row below it. Updated from isSynchSelected, which the
  // delegate calls through a const pointer while painting.
  mutable QMap<QPersistentModelIndex, QPersistentModelIndex> mSelections;
  BRFoldersPane* mPane;         // borrowed: the pane owns this object
  BRFoldersPaneModel* mModel;   // borrowed
  ZRQtPath mCurrentPath;
};
