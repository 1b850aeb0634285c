// The browse controller's side of the albums: the albums pane it shows, files added to an
// album, the selection changes the album commands ask for, and opening what the pane
// picks.
#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRGridController.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRUndoCmdAddToAlbum.h"
#include "BRUndoCmdDeleteFromAlbum.h"
#include "BRViewLocation.h"
#include "SupportedImageTypes.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>

#include <QFileInfo>

namespace {

int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRController", line);
  return code;
}

}  // namespace

BRAlbumsPane* BRController::albumsPane() const { return mAlbumsPane.data(); }

void BRController::startupAlbumsPane() {
  if (mAlbumsPane != nullptr) return;
  mAlbumsPane = new BRAlbumsPane(mAlbumServices);
  mAlbumsPane->initialize(this);
  mAlbumsPane->setExpanded(isAlbumsPaneExpanded());
  connect(mAlbumsPane.data(), &BRAlbumsPane::albumSelectionChanged, this, &BRController::onAlbumSelectionChanged);
  connect(mAlbumsPane.data(), &BRAlbumsPane::smartAlbumSelectionChanged, this,
          &BRController::onSmartAlbumSelectionChanged);
  if (mBrowsePreview != nullptr)
    connect(mBrowsePreview.data(), &BRPreview::keyOpen, mAlbumsPane.data(), &BRAlbumsPane::onFolderOpened);
}

int32_t BRController::addUrlsToAlbum(const ZRExploreKey& album, const QList<QUrl>& urls, bool undoable) {
  QList<ZRQtPath> paths;
  for (const QUrl& url : urls) {
    // Only files of this machine go into an album.
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    if (info.isDir() || !SupportedImageTypes::isSupported(info.suffix())) continue;
    ZRQtPath path(info.absoluteFilePath(), false);
    path.determineVolumeID();
    paths.append(path);
  }
  return addUrlsToAlbum(album, paths, undoable);
}

int32_t BRController::addUrlsToAlbum(const ZRExploreKey& album, const QList<ZRQtPath>& paths, bool undoable) {
  if (paths.isEmpty()) return 0;
  auto* command = new BRUndoCmdAddToAlbum(mAlbumServices, this, album, paths);
  bool ok = false;
  int32_t result = command->preflight(ok);
  if (result != 0 || !ok) {
    delete command;
    return logged(result, __LINE__);
  }
  if (undoable) {
    mServices.browsePlugin().pushUndoAction(command);
    // The stack owns it; a failed run left it as the only step.
    return logged(command->result(), __LINE__);
  }
  result = command->executeCommand();
  delete command;
  return logged(result, __LINE__);
}

int32_t BRController::addKeysToAlbum(const ZRExploreKey& album, const QList<ZRExploreKey>& keys) {
  if (keys.isEmpty()) return 0;
  auto* command = new BRUndoCmdAddToAlbum(mAlbumServices, this, album, keys);
  bool needed = false;
  const int32_t result = command->preflight(needed);
  // Photos the album holds already make no step.
  if (result != 0 || !needed) {
    delete command;
    return result;
  }
  mServices.browsePlugin().pushUndoAction(command);
  return 0;
}

int32_t BRController::removeKeysFromShownAlbum(const QList<ZRExploreKey>& keys) {
  if (keys.isEmpty()) return 0;
  mServices.browsePlugin().pushUndoAction(new BRUndoCmdDeleteFromAlbum(mAlbumServices, this, currentViewKey(), keys));
  return 0;
}

void BRController::setSelection(const QList<ZRExploreKey>& keys, EZRSelectionState state, bool clearFirst) {
  if (mGridController == nullptr) return;
  if (clearFirst) mGridController->clearBrowserItemSelection();
  mGridController->setBrowserItemSelectedByKey(keys, state);
}

bool BRController::advanceSelectionAfterItemRemoval(const QList<ZRExploreKey>& keys) {
  return mGridController != nullptr && mGridController->advanceSelectionAfterItemRemoval(keys);
}

int32_t BRController::openSmartAlbum(const QString& name, bool persist) {
  if (mAlbumsPane == nullptr) return 0;
  ZRExploreSearchParams* params = mAlbumsPane->getSmartAlbumCopy(name);
  if (params == nullptr) return 0;
  const int32_t result = mAlbumsPane->selectSmartAlbum(name, false);
  if (result == 0 && mBrowsePreview != nullptr) logged(mBrowsePreview->openSmartAlbum(params, persist), __LINE__);
  params->Release();
  return result;
}

void BRController::onAlbumSelectionChanged(const ZRExploreKey& key) {
  if (!key.isValid()) {
    // No album is selected any more (one was deleted, say): the user is not asked for a
    // folder to browse then; without a place to show, the albums that are left show.
    if (!mSources->openDefaultSource(false)) openAlbumsOverview(true);
    return;
  }
  if (mBrowsePreview == nullptr) return;
  // The album is searched afresh: the criteria of what was shown before (a smart album's
  // own among them) would otherwise narrow the album's photos down. In every view: the
  // album opened from the detail view is the same album.
  if (isDetailView() || isCompareView()) {
    mLocation->setKey(key, BRViewLocation::kAlbum);
    setCurrentViewStrategyType(kBRViewStrategyAlbum, false);
    resetSearchParams(kBRViewStrategyAlbum, false, true);
    logged(mBrowsePreview->openKey(key, true, {}), __LINE__);
    openGridView();
  } else {
    resetSearchParams(kBRViewStrategyAlbum, false, true);
    logged(mBrowsePreview->openKey(key, false, {}), __LINE__);
  }
}

void BRController::onSmartAlbumSelectionChanged(ZRExploreSearchParams* params) {
  if (params == nullptr) return;
  const QString name = params->name();
  if (isDetailView() || isCompareView()) {
    mLocation->setSmartAlbumName(name);
    setCurrentViewStrategyType(kBRViewStrategySmartAlbum, false);
    resetSearchParams(kBRViewStrategySmartAlbum, false, false);
    openSmartAlbum(name, false);
    openGridView();
  } else {
    resetSearchParams(kBRViewStrategySmartAlbum, false, true);
    openSmartAlbum(name, false);
  }
}
