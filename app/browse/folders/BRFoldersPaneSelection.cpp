// BRFoldersPane: keeping the selection while the sources are rebuilt and nodes go, and the
// slots that rebuild the sources after a catalogued folder moved or lost its mark.
#include "BRFoldersPane.h"
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelNode.h"
#include "KLSourcesModel.h"

#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRWidgets/MavrelLabelDropTarget.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QTimer>

// ---- Saving and restoring ------------------------------------------------------------------------------------

void BRFoldersPane::pushCurrentSelection(const QModelIndex& index) {
  // Emptied before the checks, so a call that finds no selection or no model leaves nothing behind
  // and the next popCurrentSelection has nothing to restore.
  mLastSelection.clear();
  const QModelIndex selected = index.isValid() ? index : selectedIndex();
  if (!selected.isValid() || mModel == nullptr) return;
  ZRQtPath path = mModel->filePath(selected);
  const QModelIndex source = mModel->getSourceIndex(selected);
  const ZRQtPath sourcePath = mModel->filePath(source);
  // A folder asked for inside a collapsed source is what the user wants back.
  if (!sourcePath.isEmpty() && mPendingSelection.contains(sourcePath)) path = mPendingSelection.value(sourcePath);
  mLastSelection.mPath = path;
  // A persistent index follows its row when the model inserts or removes rows around it and turns
  // invalid when the row itself goes. A plain QModelIndex kept across the rebuild could point at
  // the wrong row.
  mLastSelection.mSourceIndex = QPersistentModelIndex(source);
  clearFolderSelection(false);
}

// Tries three places in turn: the saved folder, the top row above its source, and the default
// pictures folder. `emitSignal` governs the announcement alone; the selection is set or cleared
// either way.
void BRFoldersPane::popCurrentSelection(bool emitSignal) {
  if (!mLastSelection.mSourceIndex.isValid() || mModel == nullptr) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::popCurrentSelection - nothing to do."));
    mLastSelection.clear();
    return;
  }
  // Both values are copied out before clear() empties the record. `savedSource` is a plain index,
  // good only while the model does not change, so it must not be kept beyond this call.
  const ZRQtPath path = mLastSelection.mPath;
  const QModelIndex savedSource = mLastSelection.mSourceIndex;
  mLastSelection.clear();
  bool stillTopRow = false;
  for (int row = 0; row < mModel->rowCount(); ++row) {
    // Nodes are matched by pointer and not by row number, since a source may sit at another row
    // after the rebuild.
    if (mModel->index(row, 0).internalPointer() == savedSource.internalPointer()) {
      stillTopRow = true;
      break;
    }
  }
  QModelIndex target;
  if (stillTopRow && !path.isEmpty() && ZRQtPathUtils::isVolumeOnline(path))
    target = findIndexForPath(path, false, QModelIndex(), false);
  if (!target.isValid()) {
    // The saved folder cannot be shown: the top row above its source takes over.
    const int savedRow = savedSource.row();
    // A source saved at row 3 gives row 2. One saved at row 0 has no row above and gives row 0
    // itself. If even that index is invalid, control falls through to the default folder below.
    int row = savedRow - 1;
    if (savedRow == 0 || row > mModel->rowCount()) row = 0;
    target = mModel->index(row, 0);
  }
  if (target.isValid()) {
    setCurrentItem(target, true);
    if (emitSignal) {
      const QModelIndex source = mModel->getSourceIndex(target);
      emitFolderPaneFolderChangedSignal(BRPhotoSource(mModel->filePath(source), mModel->sourceTypeForIndex(source)),
                                        mModel->filePath(target));
    }
    return;
  }
  clearFolderSelection(true);
  if (emitSignal) {
    const ZRQtPath pictures = KLSourcesModel::getUltimateDefaultFolder();
    emitFolderPaneFolderChangedSignal(BRPhotoSource(pictures, kBRSourceTypeNone), pictures);
  }
}

// ---- Nodes that go ---------------------------------------------------------------------------------------------

void BRFoldersPane::onNodeAboutToBeDeleted(const QModelIndex& index) {
  if (mModel == nullptr) return;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onNodeAboutToBeDeleted ") + mModel->filePath(index).text());
  // Between pushCurrentSelection and popCurrentSelection the selection lives in mLastSelection,
  // not in the view. When the saved source itself goes, the record is moved to another source
  // first; otherwise its persistent index would turn invalid and popCurrentSelection would restore
  // nothing.
  const QModelIndex saved = mLastSelection.mSourceIndex;
  if (saved.isValid() && index.isValid() && (saved == index || mModel->hasAncestor(saved, index))) {
    QModelIndex moved;
    ZRQtPath movedPath;
    findNewSourceSelection(index, moved, movedPath);
    mLastSelection.mSourceIndex = QPersistentModelIndex(moved);
    mLastSelection.mPath = movedPath;
  }
  if (!index.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("node is not valid"));
    return;
  }
  const QModelIndex selected = selectedIndex();
  // A sandboxed pane goes on without a selection, so that a source that goes still loses its entry
  // in mPendingSelection. The later check of `selected` then returns before anything is selected.
  if (!selected.isValid() && !isSandboxed()) return;
  if (selected.isValid() && selected != index && !mModel->hasAncestor(index, selected)) {
    BR_FOLDERS_TRACE(1, QStringLiteral("selectedIndex will not be deleted : ") + mModel->filePath(selected).text());
    return;
  }
  QModelIndex next;
  ZRQtPath nextPath;
  // A source is replaced by another source, while a folder inside one is replaced by its parent. A
  // parent without a path cannot be opened, so the search for another source takes over there too.
  if (mModel->isASourceNode(index)) {
    findNewSourceSelection(index, next, nextPath);
    mPendingSelection.remove(mModel->filePath(index));
  } else {
    next = mModel->parent(index);
    nextPath = mModel->filePath(next);
    if (nextPath.isEmpty()) {
      // The copy is needed: findNewSourceSelection takes its old source by reference and resets
      // `newIndex` first, so passing `next` for both would wipe the input before it is read.
      const QModelIndex parent = next;
      findNewSourceSelection(parent, next, nextPath);
    }
  }
  if (!selected.isValid()) return;
  // The announcement waits until the removal is over and no file operation runs.
  if (!next.isValid()) {
    clearFolderSelection(true);
    mDeferredPath = KLSourcesModel::getUltimateDefaultFolder();
    QTimer::singleShot(0, this, &BRFoldersPane::selectPathDeferred);
    return;
  }
  BR_FOLDERS_TRACE(1, QStringLiteral("Changing current selection to: ") + nextPath.text());
  // Both the replacement and its source need a path; if either is empty, the selection is left as
  // it is and nothing is scheduled.
  if (!nextPath.isEmpty() && !mModel->filePath(mModel->getSourceIndex(next)).isEmpty()) {
    setCurrentItem(next, true);
    // mDeferredPath holds a single path, so a second removal before the timer fires replaces the
    // first.
    mDeferredPath = nextPath;
    QTimer::singleShot(0, this, &BRFoldersPane::selectPathDeferred);
  }
}

// ---- Rebuilding the sources ---------------------------------------------------------------------------------------

void BRFoldersPane::refreshSources() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::refreshSources"));
  if (mModel == nullptr) return;
  const QModelIndex selected = selectedIndex();
  // Must be worked out before pushCurrentSelection, which clears the folder selection. The
  // restored folder is announced when nothing was selected or when the selected folder is the one
  // in the preview area; a selection that differs from the preview is restored silently.
  const bool announce = !selected.isValid() || mModel->filePath(selected) == previewAreaFolder();
  pushCurrentSelection(QModelIndex());
  mModel->refreshSources();
  // The drop row is drawn from the drop target: it shows the row's own text.
  for (int row = 0; row < mModel->rowCount(); ++row) {
    const QModelIndex index = mModel->index(row, 0);
    if (KLSourcesTypes::getNodeType(mModel->data(index, BRFoldersPaneModel::kNodeTypeRole).toUInt()) == kBRFoldersNodeDropTarget)
      mDropTarget->setText(mModel->data(index, Qt::DisplayRole).toString());
  }
  popCurrentSelection(announce);
  startRowCountTimer();
  // A folder whose volume went offline during the rebuild is treated as gone.
  const QModelIndex now = selectedIndex();
  if (now.isValid() && !ZRQtPathUtils::isVolumeOnline(mModel->filePath(now))) onNodeAboutToBeDeleted(now);
}

void BRFoldersPane::onSourcesChangedSlot() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onSourcesChangedSlot"));
  refreshSources();
}

void BRFoldersPane::renameFavoriteInternalSlot(const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  if (oldPath.isEmpty() || newPath.isEmpty()) return;
  // The stored sources change first, then the tree is rebuilt from them; the other way round the
  // tree would keep showing the old path.
  KLSourcesModel::renameFavorite(oldPath, newPath);
  refreshSources();
}

void BRFoldersPane::deleteFavoriteInternalSlot(const ZRQtPath& path) {
  if (path.isEmpty() || !path.isFolder()) return;
  KLSourcesModel::removeFavorite(path);
  refreshSources();
  onFavoriteRemovedFromSources(path);
}

// ---- Another source -----------------------------------------------------------------------------------------------

void BRFoldersPane::findNewSourceSelection(const QModelIndex& oldSource, QModelIndex& newIndex, ZRQtPath& newPath) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::findNewSourceelection()"));
  // Both results are reset first, so each early return, and a search without success, hands back
  // an invalid index and an empty path. Callers test for that.
  newIndex = QModelIndex();
  newPath = ZRQtPath();
  if (mModel == nullptr) return;
  if (!oldSource.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("invalid old source index"));
    // Without an old source there is no place to search from: the first row is taken as it is,
    // without asking canDisplayPath.
    newIndex = mModel->index(0, 0);
    newPath = mModel->filePath(newIndex);
    return;
  }
  const int rows = mModel->rowCount();
  if (rows < 1) return;
  const int start = mModel->getSourceIndex(oldSource).row();
  if (start < 0 || start >= rows) return;
  // Walks upwards from the row above and wraps to the last row, until it is back at the start.
  // With 4 rows and start 1 the order is 0, 3, 2. With a single row the first step wraps onto the
  // start, and nothing is found.
  for (int row = start - 1;; --row) {
    if (row < 0) row = rows - 1;
    if (row == start) return;
    const QModelIndex candidate = mModel->index(row, 0);
    const ZRQtPath path = mModel->filePath(candidate);
    if (canDisplayPath(path)) {
      newIndex = candidate;
      newPath = path;
      return;
    }
  }
}

bool BRFoldersPane::canDisplayPath(const ZRQtPath& path) const {
  // The volume is checked first, so sandbox access is not looked up for a folder that is offline.
  if (path.isEmpty() || !ZRQtPathUtils::isVolumeOnline(path)) return false;
  return mServices.bookmarks().hasSandboxAccess(path, nullptr);
}
