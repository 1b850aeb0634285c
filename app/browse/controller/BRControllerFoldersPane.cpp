// The browse controller's side of the folders pane: making it, the folders it chooses, and
// the catalogued folders added through the controller.
#include "BRController.h"
#include "BRFoldersPane.h"
#include "BRGridController.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRUndoCmdAddFavoriteFolder.h"
#include "KLSourcesModel.h"
#include "BRModelAdaptor.h"

#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QAbstractButton>

BRFoldersPane* BRController::foldersPane() const { return mFoldersPane.data(); }

// Null until startupFoldersPane() has made the pane.
QAbstractButton* BRController::addFavoriteSourceButton() const {
  return mFoldersPane != nullptr ? mFoldersPane->addButton() : nullptr;
}

void BRController::startupFoldersPane() {
  // A second call ends here, so there is one pane and its signals are not connected twice.
  if (mFoldersPane != nullptr) return;
  mFoldersPane = new BRFoldersPane(mServices);
  mFoldersPane->initialize(this);
  mFoldersPane->setExpanded(isFoldersPaneExpanded());
  // Connected after initialize() and setExpanded(), so a folder change signalled while the pane is
  // being set up does not reach onSourceFolderSelectionChanged() through this connection.
  connect(mFoldersPane.data(), &BRFoldersPane::folderPaneFolderChangedSignal, this,
          &BRController::onSourceFolderSelectionChanged);
  // The preview is optional; this link is made only if it exists by the time the pane is started.
  if (mBrowsePreview != nullptr)
    connect(mBrowsePreview.data(), &BRPreview::keyOpen, mFoldersPane.data(), &BRFoldersPane::onFolderOpenedSlot);
}

void BRController::onSourceFolderSelectionChanged(const BRPhotoSource& source, const ZRQtPath& path) {
  mViews->clearPushedActiveView();
  mPhotoSource = source;
  // A source that comes without a path is replaced by the favourite that KLSourcesModel finds for
  // the chosen folder.
  if (source.path.isEmpty()) mPhotoSource = BRPhotoSource(KLSourcesModel::getFavoriteGivenPath(path), kBRSourceTypeFavorite);
  // With an empty path the source changes and the open folder stays.
  if (!path.isEmpty()) openFolder(path);
  if (isDetailView() || isCompareView()) {
    // A locked detail or compare view stays open on its photos. Otherwise the old selection is
    // cleared first and the grid then opens on the new folder.
    if (!mViews->isCurrentViewLocked()) {
      if (mGridController != nullptr) mGridController->clearBrowserItemSelectionNoEmit();
      openGridView();
    }
    // The preview is told directly, in the locked case as well.
    if (mBrowsePreview != nullptr) mBrowsePreview->onSelectionChanged();
  }
}

// Changes the source only when the key leads to a path and its folder record is a favourite root;
// in every other case mPhotoSource keeps its value.
void BRController::setPhotoSource(const ZRExploreKey& folder) {
  if (!folder.isValid() || mModel == nullptr) return;
  const ZRQtPath path = mModel->getObjectPathByID(folder);
  ZRExploreService* service = mServices.explore();
  if (path.isEmpty() || service == nullptr) return;
  ZRExploreFolder* record = nullptr;
  if (service->readFolderCopy(folder, record) == 0 && record != nullptr && record->isFavoriteRoot())
    mPhotoSource = BRPhotoSource(path, kBRSourceTypeFavorite);
  // The record is released whatever the read returned, since it may have been set.
  if (record != nullptr) record->Release();
}

void BRController::addFavorites(const QList<ZRQtPath>& paths, bool select) {
  if (mFoldersPane == nullptr) return;
  // All or nothing: of three paths with the second one refused, none is added, because the command
  // is pushed only after the whole list has passed.
  for (const ZRQtPath& path : paths)
    if (!mFoldersPane->isValidFavoritePath(path, false)) return;
  mServices.browsePlugin().pushUndoAction(new BRUndoCmdAddFavoriteFolder(mFoldersPane.data(), paths, select));
}

void BRController::addFavoriteFolderConfirm(const ZRQtPath& path, bool confirm, bool allowExisting) {
  if (mFoldersPane == nullptr) return;
  mFoldersPane->addFavoriteSourceConfirm(path, confirm, allowExisting);
  emit folderBrowsed(path);
}

QList<BRFoldersPaneUtils::Refusal> BRController::addFavoriteFoldersFromPeer(const QList<ZRQtPath>& paths) {
  QList<BRFoldersPaneUtils::Refusal> refusals;
  if (mFoldersPane == nullptr) return refusals;
  // The pane's call runs once, before the loop, so refusals is complete by the time the first
  // signal goes out. Only the paths the pane returns are announced.
  for (const ZRQtPath& path : mFoldersPane->addFavoriteSourcesFromPeer(paths, refusals)) emit folderBrowsed(path);
  return refusals;
}

void BRController::revealPathInSources(const ZRQtPath& path) {
  if (mFoldersPane == nullptr) return;
  mFoldersPane->expandTopNodeForPath(path);
  mFoldersPane->revealPath(path);
}
