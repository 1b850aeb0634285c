// BRFoldersPaneModel: how sub-folder lists get into the tree (catalogue reads, scan
// results) and how the tree notices changes on disk (the catalogue's data-source watcher),
// the missing catalogued folders, and rebuilding the sources.
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelHiddenRoot.h"
#include "BRFoldersPaneModelNode.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace {

// The line is a parameter because __LINE__ expanded in here would name this helper, not the place
// that failed. A cancel by the user is an ordinary outcome and is not logged.
void logUnlessCancelled(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
}

}  // namespace

// May be called again without a deactivate() in between: the connection handles are tested first,
// since a second connect() would make each signal run its slot twice.
void BRFoldersPaneModel::activate() {
  if (mRoot != nullptr) mRoot->activate();
  mScanThread->activate();
  if (!mResultsConnection)
    mResultsConnection = connect(this, &BRFoldersPaneModel::newScanResultsAvailableSignal, this,
                                 &BRFoldersPaneModel::newScanResultsAvailableSlot);
  if (!mRemovalConnection)
    mRemovalConnection = connect(this, &BRFoldersPaneModel::removeCatalogedFolderSignal, this,
                                 &BRFoldersPaneModel::removeCatalogedFolderSlot);
}

// Once the connections are cut, a result announced by newScanResultsAvailable() no longer reaches
// its slot through them; the next activate() makes them again.
void BRFoldersPaneModel::deactivate() {
  if (mRoot != nullptr) mRoot->deactivate();
  mScanThread->deactivate();
  disconnect(mResultsConnection);
  disconnect(mRemovalConnection);
  mResultsConnection = QMetaObject::Connection();
  mRemovalConnection = QMetaObject::Connection();
}

// ---- Scan results ---------------------------------------------------------------------------------------------

void BRFoldersPaneModel::newScanResultsAvailable() { emit newScanResultsAvailableSignal(); }

// Drains the queue instead of taking one result per signal: when three results wait, the first
// call merges all three and the later two calls find nothing. Every result taken is released here,
// including one skipped for a missing context or an empty path.
void BRFoldersPaneModel::newScanResultsAvailableSlot() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::newScanResultsAvailableSlot"));
  while (BRFoldersPaneScanResult* result = mScanThread->getScanResult()) {
    if (result->context() != nullptr && !result->context()->path().isEmpty()) moveScanResultsToUi(result);
    result->Release();
  }
}

// The caller keeps its own reference whether the request is queued or dropped, which is why
// callers release the context straight after this call.
void BRFoldersPaneModel::doScanForNodeFromSystemAsyc(BRFoldersPaneScanRequestContext* context) {
  if (context == nullptr || mScanThread == nullptr || context->path().isEmpty()) return;
  mScanThread->addPathToScan(context);
}

// One path can stand in several places in the tree, so the same list of names is merged into every
// node that indexesForPath() finds.
void BRFoldersPaneModel::moveScanResultsToUi(BRFoldersPaneScanResult* result) {
  if (result == nullptr || result->context() == nullptr) return;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::moveScanResultsToUi"));
  BRFoldersPaneScanRequestContext* context = result->context();
  const QList<QModelIndex> indexes = indexesForPath(context->path());
  for (const QModelIndex& index : indexes) {
    // A node merged earlier in this loop can have removed a row another index stood for.
    BRFoldersPaneModelNode* node = nodeFromIndex(index);
    if (node == nullptr) continue;
    node->updateUIForNode(result->childNames());
    signalChanged(indexFromNode(node));
  }
  // Expansion comes after the merge, so the children are already in the tree when the view opens
  // the row. Only requests that were given an index ask for it.
  if (context->indexSet() && context->index().isValid()) emit onPseudoExpandNodeSignal(context->index());
  if (indexes.isEmpty())
    BR_FOLDERS_TRACE(1, QStringLiteral("path not in model"));
  else
    emit rowCountChangedSignal();
}

// Returns false, with an empty list, when the service, the key or the folder can't be had. A
// folder without sub-folders gives true and an empty list, so callers must look at the result and
// not at the size of the list. A break from the outer block leads to the one place that releases
// the service.
bool BRFoldersPaneModel::getChildFoldersForPathFromExploreService(const ZRQtPath& path, QList<QString>& names) const {
  ZRExploreService* service = mServices->exploreAddRef();
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::getChildFoldersForPathFromExploreService ") + path.text());
  names.clear();
  bool answered = false;
  do {
    if (service == nullptr) break;
    ZRExploreKey key;
    int32_t result = service->keyFromPath(path, key);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      break;
    }
    ZRExploreFolder* folder = nullptr;
    result = service->readFolderCopy(key, folder);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      break;
    }
    if (folder == nullptr) break;
    {
      // The inner block ends the locker's life before folder->Release(): the lock must not outlive
      // the reference that keeps the folder alive.
      ZRExploreItemLocker locker(folder);
      QList<ZRExploreKey> children;
      result = folder->getChildren(children);
      if (result != 0) {
        logUnlessCancelled(result, __LINE__);
      } else {
        for (const ZRExploreKey& child : children) {
          ZRQtPath childPath;
          ExploreItemType type = kExploreItemTypeUnknown;
          result = service->pathFromKey(child, childPath, type);
          if (result != 0) {
            logUnlessCancelled(result, __LINE__);
            break;
          }
          // Only the last path component is kept, because a child node builds its path from its
          // parent's path and its name. Files and filtered folders never reach the tree from here.
          if (type == kExploreItemTypeFolder && !mPathFilter.isDirectoryFiltered(childPath))
            names.append(childPath.filename());
        }
      }
    }
    folder->Release();
    answered = true;
  } while (false);
  if (service != nullptr) service->Release();
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::getChildFoldersForPathFromExploreService found folders: %1")
                          .arg(names.size()));
  return answered;
}

// ---- Watching what the user looks at ----------------------------------------------------------------------------------

bool BRFoldersPaneModel::isPathFocusOfUser(const ZRQtPath& path) const { return mWatchedPaths.contains(path); }

// The node decides first: if it refuses the selection, its path is not watched. A failure to watch
// the path does not change the answer.
bool BRFoldersPaneModel::nodeSelected(const QModelIndex& index) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::nodeSelected"));
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  if (node == nullptr || !node->nodeSelected(mDialogParent.data())) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::nodeSelected() returning FALSE"));
    return false;
  }
  BR_FOLDERS_TRACE(1, QStringLiteral("nodeSelected: ") + node->path().text());
  if (!node->path().isEmpty()) addPathToFileWatcher(node->path());
  return true;
}

bool BRFoldersPaneModel::nodeExpanded(const QModelIndex& index) {
  const bool selected = nodeSelected(index);
  BRFoldersPaneModelNode* node = nodeFromIndex(index);
  // Unthrottled, so opening a row scans even when the last request is less than 10,001 ms old. The
  // second argument has the row expanded through moveScanResultsToUi() once the result is in.
  if (selected && node != nullptr) node->requestFileSystemScan(false, true);
  return selected;
}

void BRFoldersPaneModel::stopWatchingPath(const QModelIndex& index) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::stopWatchingPath"));
  const BRFoldersPaneModelNode* node = nodeFromIndex(index);
  if (node != nullptr) removePathFromFileWatcher(node->path());
}

// True only when this call started the watch; a path that is already watched gives false. In a
// sandboxed process a folder without access is refused before the watcher is asked.
bool BRFoldersPaneModel::addPathToFileWatcher(const ZRQtPath& path) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::addPathToFileWatcher: ") + path.text());
  ZRExploreService* service = mServices->explore();
  ZRExploreDSWatcher* watcher = service != nullptr ? service->dataSourceWatcher() : nullptr;
  if (watcher == nullptr || path.isEmpty() || mWatchedPaths.contains(path)) return false;
  if (ZRProcessGetSandboxed() && !ZRBookmark::hasSandboxAccess(path.text(), path.isFolder())) return false;
  if (watcher->watchPath(path, this) != 0) return false;
  // Recorded only after watchPath() succeeded, so a failed attempt can be repeated on the next
  // selection.
  mWatchedPaths.insert(path);
  return true;
}

// Watches are not counted: if two rows show the same path, it is watched once, and the first
// stopWatchingPath() for either row ends it for both.
bool BRFoldersPaneModel::removePathFromFileWatcher(const ZRQtPath& path) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::removePathFromFileWatcher: ") + path.text());
  ZRExploreService* service = mServices->explore();
  ZRExploreDSWatcher* watcher = service != nullptr ? service->dataSourceWatcher() : nullptr;
  if (!mWatchedPaths.contains(path)) return false;
  // Forgotten even when there is no watcher left to tell, so that addPathToFileWatcher() can
  // register the path again later.
  mWatchedPaths.remove(path);
  if (watcher == nullptr) return false;
  watcher->unwatchPath(path, this);
  return true;
}

void BRFoldersPaneModel::dataSourceChanged(const ZRQtPath&, const ZRExploreDSPathResultList& results) {
  dataSourceChangedCallback(results);
}

void BRFoldersPaneModel::dataSourceNeedsRescan(const ZRQtPath& folder) {
  // Changes were missed: the folder's sub-folders are listed again.
  if (folder.isEmpty()) return;
  BRFoldersPaneScanRequestContext* context = new BRFoldersPaneScanRequestContext(ZRQtPath(folder.text(), true));
  doScanForNodeFromSystemAsyc(context);
  context->Release();
}

void BRFoldersPaneModel::dataSourceChangedCallback(const ZRExploreDSPathResultList& results) {
  // On the watcher's thread: only the locked collection, the scan queue and queued
  // signals are touched here, never a node.
  QList<ZRQtPath> folders;
  for (const ZRExploreDSPathResult& result : results) {
    const ZRQtPath folder = result.path().pathOnly();
    // The tree shows folders only, so changes to files cause no scan.
    if (folder.isEmpty() || !result.path().isFolder() || result.kind() < ZRExploreDSPathResult::kAdded) continue;
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::dataSourceChangedCallback mChangeType:%1").arg(result.kind()));
    // The entry is removed by way of a signal, so that the work happens in
    // removeCatalogedFolderSlot() on the model's thread. That connection exists only between
    // activate() and deactivate().
    if (result.kind() == ZRExploreDSPathResult::kRemoved && mCataloging.containsProgressForFolder(folder))
      emit removeCatalogedFolderSignal(folder);
    // A move is reported as its old place (flag off) and its new one: the old place is
    // the previous path.
    if (result.kind() == ZRExploreDSPathResult::kMoved && !result.flag()) {
      if (mCataloging.containsProgressForFolder(folder)) emit removeCatalogedFolderSignal(folder);
    }
    // Several changes in one place cost one scan: three new sub-folders that share the same
    // pathOnly() leave a single entry here and queue a single request.
    if (!folders.contains(folder)) folders.append(folder);
  }
  for (const ZRQtPath& folder : folders) {
    BRFoldersPaneScanRequestContext* context = new BRFoldersPaneScanRequestContext(folder);
    doScanForNodeFromSystemAsyc(context);
    context->Release();
  }
}

void BRFoldersPaneModel::removeCatalogedFolderSlot(ZRQtPath path) { mCataloging.removeFolderProgressEntry(path); }

// ---- Missing catalogued folders and refresh ------------------------------------------------------------------------------

void BRFoldersPaneModel::updateFavoritesMissingState() {
  QList<ZRQtPath> favourites;
  getFavorites(favourites);
  for (const ZRQtPath& path : favourites) {
    if (path.isEmpty()) continue;
    // Existence is tested only once the volume is online. A folder on an unplugged disk thus
    // counts as missing, and the mark goes when this runs again with the disk back.
    if (ZRQtPathUtils::isVolumeOnline(path) && ZRQtPathUtils::pathExists(path.text(), true))
      mMissingFavorites.remove(path);
    else
      mMissingFavorites.insert(path);
  }
}

// Empty paths are kept out of the set, as in updateFavoritesMissingState(); adding the same path
// twice has no further effect.
void BRFoldersPaneModel::addMissingFavorite(const ZRQtPath& path) {
  if (!path.isEmpty()) mMissingFavorites.insert(path);
}

void BRFoldersPaneModel::removeMissingFavorite(const ZRQtPath& path) {
  if (!path.isEmpty()) mMissingFavorites.remove(path);
}

void BRFoldersPaneModel::refreshSources() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::refreshSources"));
  if (mRoot == nullptr) return;
  mRoot->updateUi();
  // Has to follow updateUi() and precede the signals: the state is worked out for the refreshed
  // sources, and views that respond to the signals then read current marks.
  updateFavoritesMissingState();
  signalChanged(QModelIndex());
  emit rowCountChangedSignal();
}

// With a delay of 0 on the model's own thread the signal goes out before this returns; otherwise
// it comes later from the event loop. Calls are not merged: two calls with a delay start two
// timers and give two signals.
void BRFoldersPaneModel::rootChanged(long delayMs) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::rootChanged"));
  if (QThread::currentThread() != thread()) {
    // The watcher's thread has no event loop for a timer: the delay starts on the
    // model's own thread.
    QMetaObject::invokeMethod(this, [this, delayMs] { rootChanged(delayMs); }, Qt::QueuedConnection);
    return;
  }
  if (delayMs == 0) {
    emit rootChangedSignal();
    return;
  }
  // Delays up to 1999 ms use a precise timer; from 2000 ms on a coarse one will do, which Qt may
  // fire up to 5% early or late, about 100 ms at 2000.
  QTimer::singleShot(static_cast<int>(delayMs), delayMs > 1999 ? Qt::CoarseTimer : Qt::PreciseTimer, this,
                     &BRFoldersPaneModel::rootChangedSlot);
}

void BRFoldersPaneModel::rootChangedSlot() { emit rootChangedSignal(); }

void BRFoldersPaneModel::onRenamePathsBegin(const QList<ZRQtPath>&) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::onRenamePathsBegin"));
}

void BRFoldersPaneModel::onRenamePathsEnd(const QList<ZRQtPath>&, const QList<ZRQtPath>&) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::onRenamePathsEnd"));
}

// Resolving waits for the event loop, so the code that asked has returned before the node is
// worked on. There is room for one request: if A and then B ask before the loop runs, the first
// timer resolves B and the second finds null and does nothing.
void BRFoldersPaneModel::fireResolvePath(BRFoldersPaneModelNode* node, QWidget* parentWidget) {
  mNodeToResolve = node;
  mResolveParentWidget = parentWidget;
  QTimer::singleShot(0, this, &BRFoldersPaneModel::doResolvePath);
}

void BRFoldersPaneModel::doResolvePath() {
  BRFoldersPaneModelNode* node = mNodeToResolve;
  QWidget* parent = mResolveParentWidget.data();
  // Cleared before the node is resolved, so a new fireResolvePath() made during that work is not
  // wiped out afterwards.
  mNodeToResolve = nullptr;
  mResolveParentWidget = nullptr;
  // The node may have gone with a refresh since it asked: only a node still in the tree
  // is resolved.
  if (node == nullptr || mRoot == nullptr || mRoot->indexOfChild(node) < 0 ||
      mRoot->childAtIndex(mRoot->indexOfChild(node)) != node)
    return;
  // Reached only by a direct child of the hidden root, as the row found must hold this very
  // pointer; a node deeper in the tree is passed over.
  node->doResolvePath(parent);
}
