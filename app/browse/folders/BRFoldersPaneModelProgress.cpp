// BRFoldersPaneModel: the cataloguing progress fed from the catalogue's change messages,
// and the refresh of the rows whose status changed.
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelNode.h"

#include <ZRQtExplore/ZRExploreService.h>

// Keeps mCataloging in step with the catalogue's messages about watched folders and repaints the
// rows concerned. processExploreMessages() turns a message key into a path, changes the collection
// first and then calls refreshUiForCatalogStatusOfPath(), so a view that reacts to dataChanged()
// reads the new state. Progress entries and root entries go through separate calls, and root
// messages neither repaint rows nor change the counts.
bool BRFoldersPaneModel::isPathBeingCataloged(const ZRQtPath& path) const {
  return mCataloging.containsProgressForFolder(path);
}

bool BRFoldersPaneModel::isRootPathBeingCataloged(const ZRQtPath& path) const {
  return mCataloging.isRootPathBeingCataloged(path);
}

// Added counts new entries; removed counts only entries ended by a stop message. For one folder
// that reports 0, 40, 100 and then stop, the 0 adds an entry (added = 1), the 40 updates it, the
// 100 drops it, and the stop finds no entry, so removed stays 0. Without a service both are 0.
void BRFoldersPaneModel::processExploreMessages(const QList<ZRExploreServiceChange>& changes, int& added,
                                                int& removed) {
  BR_FOLDERS_TRACE(1, QStringLiteral(">>>> BRFoldersPaneModel::newExploreMessagesSlot()"));
  added = 0;
  removed = 0;
  ZRExploreService* service = mServices->exploreAddRef();
  if (service != nullptr) {
    for (const ZRExploreServiceChange& change : changes) {
      const int type = change.kind();
      if (type != kExploreMessageStartProcessingWatchedFolder && type != kExploreMessageProcessingWatchedFolder &&
          type != kExploreMessageStopProcessingWatchedFolder && type != kExploreMessageCatalogRootBegin &&
          type != kExploreMessageCatalogRootEnd)
        continue;
      ZRQtPath found;
      if (service->pathFromKey(change.key(), found) != 0 || found.isEmpty()) continue;
      const ZRQtPath path(found.text(), true);
      const float progress = change.progress();
      BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel Cataloging Progress : %1 %2 Progress:%3")
                              .arg(path.text())
                              .arg(type)
                              .arg(static_cast<int>(progress)));
      switch (type) {
        case kExploreMessageStartProcessingWatchedFolder:
        case kExploreMessageProcessingWatchedFolder:
          if (progress < 100.0f && !mCataloging.containsProgressForFolder(path)) {
            BR_FOLDERS_TRACE(1, QStringLiteral("Adding catalog Path : %1 %2").arg(path.text()).arg(type));
            mCataloging.addFolderProgressEntry(path, change.key());
            ++added;
          } else if (progress >= 100.0f) {
            mCataloging.removeFolderProgressEntry(path);
          } else {
            mCataloging.updateFolderProgressEntry(path, progress);
          }
          refreshUiForCatalogStatusOfPath(path);
          break;
        case kExploreMessageStopProcessingWatchedFolder:
          if (mCataloging.containsProgressForFolder(path)) {
            BR_FOLDERS_TRACE(1, QStringLiteral("Removing catalog Path : %1 %2").arg(path.text()).arg(type));
            mCataloging.removeFolderProgressEntry(path);
            refreshUiForCatalogStatusOfPath(path);
            ++removed;
          }
          break;
        case kExploreMessageCatalogRootBegin:
          mCataloging.addRootFolderProgressEntry(path, change.key());
          break;
        case kExploreMessageCatalogRootEnd:
          mCataloging.removeRootFolderProgressEntry(path);
          break;
        default:
          break;
      }
    }
    service->Release();
  }
  BR_FOLDERS_TRACE(1, QStringLiteral("<<<< BRFoldersPaneModel::newExploreMessagesSlot()"));
}

// Walks from each node found for the path up through its parents, because a closed ancestor may
// have to show the progress of a folder below it. Ancestors without a valid index are left out.
// Two nodes under one parent put that parent in the list twice, so it is signalled twice.
void BRFoldersPaneModel::refreshUiForCatalogStatusOfPath(const ZRQtPath& path) {
  if (path.isEmpty()) return;
  QList<QModelIndex> indexes;
  for (const BRFoldersPaneModelNode* node : getFavoriteOrDescendantNodes(path)) {
    for (const BRFoldersPaneModelNode* at = node; at != nullptr; at = at->parent()) {
      const QModelIndex index = indexFromNode(at);
      if (index.isValid()) indexes.append(index);
    }
  }
  for (const QModelIndex& index : indexes) {
    BR_FOLDERS_TRACE(1, QStringLiteral("dataChanged() : ") + filePath(index).text());
    emit dataChanged(index, index);
  }
}

// Rows are refreshed only after all matching entries are gone, so an ancestor's repaint no longer
// counts a sibling that is about to go.
void BRFoldersPaneModel::removeCatalogedFolderProgress(const ZRQtPath& path) {
  QList<ZRQtPath> removed;
  mCataloging.removeEntriesThatStartWithPath(path, removed);
  for (const ZRQtPath& gone : removed) refreshUiForCatalogStatusOfPath(gone);
}
