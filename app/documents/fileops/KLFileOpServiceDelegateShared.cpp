/*
 * Turns drops on a browser into service calls and brings catalogue, previews, selection and view
 * into line with the disk around an operation. A drop becomes either a preset import or a copy or
 * move handed to the service, which reports back through begin, complete and end with a message
 * holding the items. Begin records in two flags which pauses took hold, and end resumes by those
 * flags alone. Completion picks a handler by the message's command. Catalogue, previews, browser
 * and browse side can each be null, so the steps test for the one they use.
 */
#include "KLFileOpServiceDelegateShared.h"

#include "KLAppWindow.h"
#include "KLFileOpBrowseSide.h"
#include "KLFileOpModules.h"
#include "KLFileOpService.h"
#include "KLFileUtils.h"
#include "KLHostConfig.h"
#include "KLOpenInfo.h"
#include "KLUtils.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QMap>
#include <QPushButton>
#include <QTimer>

namespace {

// A cancel by the user is an ordinary outcome and is not logged. The caller passes its own line,
// so the log entry points to the call and not to this helper.
void logFailure(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
}

// Empty paths are left out, so the result can be shorter than the input and must not be matched to
// it by index.
QStringList texts(const QList<ZRQtPath>& paths) {
  QStringList list;
  for (const ZRQtPath& path : paths)
    if (!path.isEmpty()) list.append(path.text());
  return list;
}

}  // namespace

KLFileOpServiceDelegateShared::~KLFileOpServiceDelegateShared() { QObject::disconnect(mDropConnection); }

QWidget* KLFileOpServiceDelegateShared::parentWindow() { return mDialogParent(); }

// True also means that mBrowse is not null; callers rely on this and use mBrowse without a test of
// their own.
bool KLFileOpServiceDelegateShared::isBrowseGrid() const {
  return mBrowse != nullptr && mBrowser && mBrowse->isGrid(mBrowser.data());
}

void KLFileOpServiceDelegateShared::activate() {
  mFileOps().setDelegate(this);
  // The old connection goes first, so a second activate does not make one drop run the slot twice.
  // The connection belongs to the browser set at this moment; after setBrowser, activate must run
  // again to hear the new one.
  QObject::disconnect(mDropConnection);
  if (mBrowser)
    mDropConnection = connect(mBrowser.data(), &MavrelBrowserController::browserDropSignal, this,
                              &KLFileOpServiceDelegateShared::onBrowserDropSignal);
}

void KLFileOpServiceDelegateShared::deactivate() {
  KLFileOpService* service = &mFileOps();
  // Another delegate may have registered since this one did; its registration is left alone.
  if (service->delegate() == this) service->setDelegate(nullptr);
  QObject::disconnect(mDropConnection);
}

// ---- Drops ---------------------------------------------------------------------------------------

void KLFileOpServiceDelegateShared::onBrowserDropSignal(const MavrelFileOpMsg& message) {
  // Only absolute local paths count; anything else in the drop is passed over here and again when
  // the list for the copy or move is built.
  QStringList dropped;
  for (const ZRQtPath& path : message.sourcePaths())
    if (!path.isEmpty() && path.text().startsWith(QLatin1Char('/'))) dropped.append(path.text());
  KLOpenInfo request(dropped);
  // Presets decide for the whole drop: packages come first, then preset files, and either one
  // returns before a copy or move is made. A drop of one package and two photos installs the
  // package and leaves the photos where they are.
  if (!request.mPresetPackages.isEmpty()) {
    if (KLFileOpModules* modules = mFileOps().modules())
      modules->installPresetPackages(request.mPresetPackages);
    return;
  }
  if (!request.mPresetFiles.isEmpty()) {
    mPendingPresets = request.mPresetFiles;
    // The import starts from the event loop, after the drop's handler has returned. With this
    // object as the timer's context, the slot is not called once the delegate is gone.
    QTimer::singleShot(30, this, &KLFileOpServiceDelegateShared::onImportPresets);
    return;
  }
  QList<ZRQtPath> paths;
  for (const ZRQtPath& path : message.sourcePaths())
    if (!path.isEmpty() && path.text().startsWith(QLatin1Char('/'))) paths.append(path);
  KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, ZRQtPath(message.targetPath().text(), true));
  KLFileOpService* service = &mFileOps();
  // Stays 0 for a drop code that is neither copy nor move; nothing is run then.
  int32_t result = 0;
  if (message.fileOpCode() == MavrelFileOpMsg::kFileOpCopy) result = service->copySelection(groups);
  else if (message.fileOpCode() == MavrelFileOpMsg::kFileOpMove) result = service->moveSelection(groups);
  groups->Release();
  // -1 means the service refused before it touched anything, so it is not logged as a failure.
  logFailure(result == -1 ? 0 : result, __LINE__);
  if (mBrowse) mBrowse->addUndoProxy();
}

void KLFileOpServiceDelegateShared::onImportPresets() {
  // Two drops in quick succession start two timers; the later one to fire finds the list already
  // taken.
  if (mPendingPresets.isEmpty()) return;
  // The list is taken and cleared before the import runs, so a drop that arrives during the import
  // can fill it again without being wiped afterwards.
  const QStringList files = mPendingPresets;
  mPendingPresets.clear();
  if (KLFileOpModules* modules = mFileOps().modules()) modules->importPresets(files);
}

// ---- Begin and end -------------------------------------------------------------------------------

int32_t KLFileOpServiceDelegateShared::fileOperationBegin(KLFileOpMsg& message) {
  const QList<ZRQtPath> folders = message.sourceItemFolders();
  ZRExploreService* catalogue = mCatalogue();
  ZRExploreDSWatcher* watcher = catalogue ? catalogue->dataSourceWatcher() : nullptr;
  // The flag is set only when the watcher accepted the pause, so fileOperationEnd is not called on
  // it without a matching begin.
  if (watcher && watcher->fileOperationBegin() == 0) mWatcherPaused = true;
  if (mBrowse) mBrowse->foldersPaneOperationBegin();
  const KLFileOpCmd command = message.command();
  // Only the browse module's grid shares its pictures.
  const bool grid = isBrowseGrid();
  if (command == kFileOpCmdMove || command == kFileOpCmdRecycle || command == kFileOpCmdDelete) {
    if (!folders.isEmpty()) {
      if (grid) mBrowse->gridNonShareableBegin();
      // The watcher hears of the folders whether or not the browse grid is in use; only the call
      // on the grid depends on that.
      if (watcher)
        for (const ZRQtPath& folder : folders) watcher->fileOperationRemovesFolder(folder);
    }
  } else if (command == kFileOpCmdRename) {
    ZRPreviewSvc* previews = mPreviews();
    // Previews are paused for a rename only, and as with the watcher the flag notes just a pause
    // that succeeded.
    if (previews && previews->pause() == 0) mPreviewsPaused = true;
    if (!folders.isEmpty() && grid) mBrowse->gridNonShareableBegin();
    if (mBrowse && message.resultItems()) mBrowse->foldersPaneRenameBegin(folders);
  }
  return 0;
}

int32_t KLFileOpServiceDelegateShared::fileOperationEnd(KLFileOpMsg&) {
  if (mBrowse) mBrowse->foldersPaneOperationEnd();
  // Whatever the operation's result: every pause of its begin is resumed here.
  if (mPreviewsPaused) {
    // Cleared even when the service has stopped in the meantime, so a stale flag cannot cause a
    // resume after a later operation.
    mPreviewsPaused = false;
    if (ZRPreviewSvc* previews = mPreviews()) previews->resume();
  }
  if (mWatcherPaused) {
    mWatcherPaused = false;
    // The catalogue is asked for again, not remembered from the begin, because it may have stopped
    // while the operation ran.
    ZRExploreService* catalogue = mCatalogue();
    if (ZRExploreDSWatcher* watcher = catalogue ? catalogue->dataSourceWatcher() : nullptr)
      watcher->fileOperationEnd(true);
  }
  return 0;
}

// ---- Completion ----------------------------------------------------------------------------------

int32_t KLFileOpServiceDelegateShared::fileOperationComplete(KLFileOpMsg& message) {
  // Copy and move share a handler, as do trash and permanent delete; a command not listed needs no
  // follow-up and gives 0.
  switch (message.command()) {
    case kFileOpCmdCopy:
    case kFileOpCmdMove: return copyMoveCompletion(message);
    case kFileOpCmdRecycle:
    case kFileOpCmdDelete: return recycleCompletion(message);
    case kFileOpCmdRestoreRecycle: return restoreCompletion(message);
    case kFileOpCmdCreateFolder: return folderCompletion(message);
    case kFileOpCmdRename: return renameCompletion(message);
    default: return 0;
  }
}

int32_t KLFileOpServiceDelegateShared::updatePath(KLFileOpItem* item) {
  ZRExploreService* catalogue = mCatalogue();
  // Tested before the destination, so while the catalogue is stopped even an item that went
  // nowhere answers 1036.
  if (!catalogue) return 1036;
  if (item->destination().isEmpty()) return 0;
  // The operation has moved the records already; a second call finds nothing to move. A
  // source that is there again holds another file: the one an undone Replace brought back
  // from the trash, with its own record and place in the grid, which stay where they are.
  const bool backAgain = item->fullPath().exists();
  if (!backAgain) {
    const int32_t result = catalogue->updatePath(item->fullPath(), item->destination());
    // On failure the grid's path map and the disk cache keep the old path, in step with the record
    // that did not move.
    if (result != 0) return result;
  }
  if (mBrowser && mBrowse) {
    mBrowse->scheduleRefreshGrid(100);
    MavrelCommonObjectModel* model = mBrowser->model();
    if (model != nullptr && !backAgain) model->updateModelMapPath(item->fullPath(), item->destination());
  }
  // Dropped in both cases: the old path now has either no file or a different one, so a picture
  // cached under it no longer fits.
  if (mBrowse) mBrowse->removePhotoFromDiskCache(item->fullPath());
  return 0;
}

void KLFileOpServiceDelegateShared::setSelectionForTransaction(KLFileOpMsg& message, bool clearFirst) {
  if (!mBrowser || !message.resultItems()) return;
  const QStringList destinations = texts(message.resultItems()->finalPaths());
  // Returns before the clearing below, so an operation that produced nothing leaves the user's
  // selection as it was.
  if (destinations.isEmpty()) return;
  if (clearFirst) mBrowser->clearBrowserItemSelection();
  mBrowser->setBrowserItemsSelectedByPath(destinations, kZRSelectionStateSelected, true);
  // Scrolls to the first selected item in the browser's sort order, which need not be the first
  // item of the operation. Without clearFirst that may be an item selected earlier.
  const QList<ZRExploreKey> selected = mBrowser->sortedSelectionKeys();
  if (!selected.isEmpty()) mBrowser->ensureItemVisible(selected.first());
}

void KLFileOpServiceDelegateShared::removeSelectionForTransaction(KLFileOpMsg& message) {
  if (!mBrowser || !message.resultItems()) return;
  mBrowser->setBrowserItemsSelectedByPath(texts(message.resultItems()->fullPaths(kFileOpRolePrimary)),
                                          kZRSelectionStateSelected, true);
}

void KLFileOpServiceDelegateShared::updateViewImmediate(KLFileOpMsg&) {
  // Calls the browser's update slot directly with its own model's ID, so the view catches up now
  // and not at the model's next signal.
  if (mBrowser && mBrowser->model()) mBrowser->modelUpdatedSlot(mBrowser->model()->getID());
}

int32_t KLFileOpServiceDelegateShared::copyMoveCompletion(KLFileOpMsg& message) {
  KLFileOpItemGroups* groups = message.resultItems();
  if (!groups) return 0;
  // Only a move takes records to new paths; after a copy the sources are still in place. This
  // comes before the selection, which looks items up by their destination paths. A failure on one
  // item does not stop the others.
  if (message.command() == kFileOpCmdMove)
    for (KLFileOpItemGroup* group : groups->groups())
      for (KLFileOpItem* item : group->items()) updatePath(item);
  setSelectionForTransaction(message, true);
  if (mBrowse) mBrowse->openGridView();
  return 0;
}

int32_t KLFileOpServiceDelegateShared::recycleCompletion(KLFileOpMsg& message) {
  int32_t result = 0;
  KLFileOpItemGroups* groups = message.resultItems();
  if (groups) {
    // Only what went: a photo that stayed keeps its place in the grid.
    QList<ZRQtPath> paths;
    for (const KLFileOpItemGroup* group : groups->groups())
      for (const KLFileOpItem* item : group->items())
        if (item->role() == kFileOpRolePrimary && (item->done() || !item->destination().isEmpty()) &&
            !item->fullPath().exists())
          paths.append(item->fullPath());
    // Keys are looked up for all paths before anything is removed, while the model can still find
    // them. The map also folds a path that occurs twice into one entry.
    QMap<QString, ZRExploreKey> keys;
    for (const ZRQtPath& path : paths)
      keys.insert(path.text(), mBrowser && mBrowser->model() ? mBrowser->model()->getObjectIDByPath(path) : ZRExploreKey());
    // The selection moves on only when at least as many items went as were selected. With three
    // selected and three gone it advances; with three selected and two gone, the one that stayed
    // remains selected. It must run before the loop below takes the keys out of the selection.
    if (mBrowser && paths.size() >= mBrowser->browserSelectionCount()) mBrowser->advanceSelectionAfterItemRemoval(keys.values());
    ZRExploreService* catalogue = mCatalogue();
    ZRPreviewSvc* previews = mPreviews();
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
      const ZRQtPath path(it.key(), false);
      if (mBrowse) mBrowse->leaveFolder(path);
      if (mBrowser) mBrowser->removeBrowserItemSelectionByKeyNoEmit(it.value());
      // The Photo view does not step to a photo that went.
      if (mBrowse) mBrowse->forgetKey(it.value());
      if (catalogue) {
        // The catalogue is asked for its own key, since the one from the model is empty when there
        // is no browser or model.
        ZRExploreKey key;
        if (catalogue->keyFromPath(path, key) == 0 && key.isValid()) result = catalogue->remove(key, false);
        logFailure(result, __LINE__);
      }
      // Previews and cached pictures are found by path, so they are dropped even when the
      // catalogue has no record.
      if (previews) previews->removePreview(path);
      if (mBrowse) mBrowse->removePhotoFromDiskCache(path);
    }
  }
  if (mBrowse) {
    mBrowse->scheduleRefreshGrid(100);
    mBrowse->openGridViewIfNothingShowable();
  } else if (mBrowser) {
    // Without a browse side the browser has to list its grid again itself.
    mBrowser->scheduleReinitGrid();
  }
  return result;
}

int32_t KLFileOpServiceDelegateShared::restoreCompletion(KLFileOpMsg& message) {
  if (!message.firstResultItem()) return 0;
  // The model is brought up to date first, so the restored items can be found when the selection
  // is set.
  updateViewImmediate(message);
  if (mBrowse) {
    mBrowse->setSelectionForRestore(message);
    mBrowse->scheduleRefreshGrid(100);
  }
  return 0;
}

int32_t KLFileOpServiceDelegateShared::folderCompletion(KLFileOpMsg& message) {
  KLFileOpItemGroup* group = message.firstResultItem();
  if (!group) return 0;
  updateViewImmediate(message);
  // A new folder has no destination; its path is the primary item's own full path.
  if (KLFileOpItem* primary = group->findPrimaryFile(); mBrowse && primary) mBrowse->foldersPaneReveal(primary->fullPath());
  return 0;
}

int32_t KLFileOpServiceDelegateShared::renameCompletion(KLFileOpMsg& message) {
  int32_t result = 0;
  KLFileOpItemGroups* groups = message.resultItems();
  ZRExploreService* catalogue = mCatalogue();
  ZRPreviewSvc* previews = mPreviews();
  bool renamedFile = false;
  if (groups) {
    for (KLFileOpItemGroup* group : groups->groups()) {
      for (KLFileOpItem* item : group->items()) {
        const ZRQtPath& source = item->fullPath();
        const ZRQtPath& destination = item->destination();
        // Only what was renamed; a photo's sidecars follow the photo.
        if (destination.isEmpty() || source.isEmpty() || source.isXMP() || source.isCorvane()) continue;
        // A folder's rename takes the browse view along once the group is done.
        const bool follow = mBrowse && source.isFolder();
        // Paired with folderRenameEnd below. A continue or break added between the two would leave
        // the browse view's rename open.
        if (follow) mBrowse->folderRenameBegin();
        ZRExploreKey oldKey, newKey;
        if (catalogue) {
          // Both keys are read before updatePath further down moves the record away from the
          // source path. The return codes are not needed, because a key that was not found stays
          // invalid and is tested where it is used.
          catalogue->keyFromPath(source, oldKey);
          catalogue->keyFromPath(destination, newKey);
          if (source.isFolder())
            if (ZRExploreDSWatcher* watcher = catalogue->dataSourceWatcher())
              watcher->fileOperationMovesFolder(source, destination);
        }
        if (previews) previews->updateUrl(source, destination);
        if (mBrowse) mBrowse->removePhotoFromDiskCache(source);
        if (catalogue) logFailure(catalogue->updatePath(source, destination), __LINE__);
        // The thumbnail's settings marker stays with the renamed photo.
        if (KLFileOpModules* modules = mFileOps().modules();
            modules && !source.isFolder() && oldKey.isValid() && newKey.isValid())
          logFailure(modules->rekeyPhotoSettings(oldKey, newKey), __LINE__);
        // A renamed item that this grid does not list, such as one in another folder, is left to
        // the catalogue update alone.
        if (mBrowser && oldKey.isValid() && newKey.isValid() && mBrowser->gridKeysContains(oldKey)) {
          result = mBrowser->rename(oldKey, newKey, false);
          logFailure(result, __LINE__);
        }
        if (source.isFolder() && mBrowse) mBrowse->foldersPaneRenameEnd(source, destination);
        if (source.isFolder() && isBrowseGrid()) mBrowse->gridAfterFolderRename(newKey);
        if (follow) mBrowse->folderRenameEnd(source, destination);
        // The Photo view names the renamed photo and steps on from it.
        if (!source.isFolder() && mBrowse) mBrowse->viewAfterFileRename(source, destination);
        if (source.isFolder()) break;  // a folder group: its first item
        // Reached for photos only, since a folder has left the loop by now; it decides whether the
        // grid is also refreshed at once.
        renamedFile = true;
      }
    }
  }
  if (mBrowser) mBrowser->scheduleReinitGrid();
  // The renamed photo keeps its old place in the grid's order only until the grid is
  // listed again: that is done now rather than when the folder's change is next heard,
  // seconds later, so the arrow keys of the Photo view never step in an order that then
  // changes under them.
  if (renamedFile && mBrowse) mBrowse->scheduleRefreshGrid(0);
  return result;
}

// ---- Write check ---------------------------------------------------------------------------------

bool KLFileOpServiceDelegateShared::isPathWriteable(const ZRQtPath& path) {
  const bool writeable = KLUtils::isPathWriteable(path);
  if (writeable) return true;
  // Extras folders get their own message, because the user can change them through the manager and
  // not by altering permissions.
  const bool extras = mBrowse && mBrowse->isExtrasPath(path);
  if (extras) {
    const QString product = mHostConfig().productName();
    MavrelMessageBox box(QMessageBox::Warning, tr("The folder cannot be changed, it is used by %1").arg(product),
                         tr("The folder contains extras (presets, borders, textures, etc.) that %1 uses.\n\nTo modify "
                            "them use the Extras Manager.")
                             .arg(product),
                         QMessageBox::Ok | QMessageBox::Cancel, parentWindow());
    // The buttons are relabelled: the standard Ok opens the manager, while the one that reads "Ok"
    // is the standard Cancel and just closes the box. The test after exec therefore compares
    // buttons, not their texts.
    box.button(QMessageBox::Ok)->setText(tr(" Manage Extras... "));
    box.button(QMessageBox::Cancel)->setText(tr("Ok"));
    box.exec();
    KLFileOpModules* modules = mFileOps().modules();
    if (modules && box.clickedButton() == box.button(QMessageBox::Ok)) modules->manageAssets(parentWindow());
  } else {
    mFileOps().warnPermissionDenied(true);
  }
  // Also false after the manager was opened, so the refused operation does not carry on by itself.
  return false;
}
