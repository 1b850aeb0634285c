/*
 * Forwards the requests of file operations to the browse part they concern, such as the folders
 * pane, the grid or the view switcher. The parts are looked up anew on each call, and a missing
 * pane or grid turns the request into nothing. The one state held here is the folder rename under
 * way, opened by the begin call and closed by the end call.
 */
#include "BRFileOpBrowseSide.h"

#include "BRController.h"
#include "BRFoldersPane.h"
#include "BRFoldersPaneModel.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRPrepareFolderRename.h"
#include "BRViewSwitcher.h"

BRFileOpBrowseSide::BRFileOpBrowseSide(BRController* controller) : mController(controller) {}

BRFileOpBrowseSide::~BRFileOpBrowseSide() = default;

bool BRFileOpBrowseSide::isGrid(const MavrelBrowserController* browser) const {
  // Without the null test, a null browser would count as the grid whenever the controller has no
  // grid.
  return browser != nullptr && browser == mController->gridController();
}

void BRFileOpBrowseSide::foldersPaneOperationBegin() {
  if (BRFoldersPane* pane = mController->foldersPane()) pane->onFileOperationBegin();
}

void BRFileOpBrowseSide::foldersPaneOperationEnd() {
  if (BRFoldersPane* pane = mController->foldersPane()) pane->onFileOperationEnd();
}

void BRFileOpBrowseSide::foldersPaneRenameBegin(const QList<ZRQtPath>& folders) {
  // The pane can be there without a model, so both are checked before the call.
  if (BRFoldersPane* pane = mController->foldersPane(); pane && pane->model()) pane->model()->onRenamePathsBegin(folders);
}

void BRFileOpBrowseSide::foldersPaneRenameEnd(const ZRQtPath& source, const ZRQtPath& destination) {
  if (BRFoldersPane* pane = mController->foldersPane(); pane && pane->model())
    pane->model()->onRenamePathsEnd({source}, {destination});
}

void BRFileOpBrowseSide::foldersPaneReveal(const ZRQtPath& path) {
  if (BRFoldersPane* pane = mController->foldersPane()) pane->revealPath(path);
}

void BRFileOpBrowseSide::gridNonShareableBegin() {
  if (BRGridController* grid = mController->gridController()) grid->nonShareableFileOpBegin();
}

void BRFileOpBrowseSide::scheduleRefreshGrid(int32_t delay) {
  if (BRGridController* grid = mController->gridController()) grid->scheduleRefreshGrid(delay);
}

void BRFileOpBrowseSide::gridAfterFolderRename(const ZRExploreKey& newKey) {
  if (BRGridController* grid = mController->gridController()) grid->updateViewAfterRename(newKey);
}

void BRFileOpBrowseSide::removePhotoFromDiskCache(const ZRQtPath& path) { mController->removePhotoFromDiskCache(path); }

void BRFileOpBrowseSide::openGridView() { mController->openGridView(); }

void BRFileOpBrowseSide::openGridViewIfNothingShowable() { mController->views()->openGridViewIfNothingShowable(); }

void BRFileOpBrowseSide::leaveFolder(const ZRQtPath& folder) {
  // Only an exact match of the path text moves the view: with /a/b open, a call for /a changes
  // nothing.
  if (mController->currentFolder().text() == folder.text()) mController->jumpToParentDir();
}

void BRFileOpBrowseSide::forgetKey(const ZRExploreKey& key) { mController->views()->removeKey(key); }

void BRFileOpBrowseSide::setSelectionForRestore(KLFileOpMsg& message) { mController->setSelectionForRestore(message); }

void BRFileOpBrowseSide::viewAfterFileRename(const ZRQtPath& source, const ZRQtPath& destination) {
  mController->updateViewAfterFileRename(source, destination);
}

// A second begin without an end replaces the first object, which is then destroyed without having
// been given paths.
void BRFileOpBrowseSide::folderRenameBegin() { mFolderRename = std::make_unique<BRPrepareFolderRename>(mController); }

void BRFileOpBrowseSide::folderRenameEnd(const ZRQtPath& source, const ZRQtPath& destination) {
  // An end without a begin does nothing.
  if (!mFolderRename) return;
  // The paths must be set before the reset, which destroys the object.
  mFolderRename->setPaths(source, destination);
  mFolderRename.reset();
}

bool BRFileOpBrowseSide::isExtrasPath(const ZRQtPath& path) {
  // Without a model adaptor no path counts as an extras path.
  return mController->modelAdaptor() != nullptr && mController->modelAdaptor()->isExtrasPath(path);
}

void BRFileOpBrowseSide::addUndoProxy() { mController->services().browsePlugin().addFileOpServiceUndoProxy(); }
