#include "BRAlbumsControl.h"

#include "BRAlbumsPane.h"
#include "BRPreview.h"
#include "BRUndoCmdAddToAlbum.h"
#include "BRUndoCmdDeleteFromAlbum.h"
#include "BRViewLocation.h"
#include "SupportedImageTypes.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>

#include <QFileInfo>

#include <utility>

namespace {

int32_t loggedByAlbums(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRAlbumsControl", line);
  return code;
}

}  // namespace

BRAlbumsControl::BRAlbumsControl(const BRAlbumServices& services, Module module)
    : mServices(services), mModule(std::move(module)) {}

BRAlbumsControl::~BRAlbumsControl() = default;

BRAlbumsPane* BRAlbumsControl::albumsPane() const { return mAlbumsPane.data(); }

void BRAlbumsControl::deleteUnshownPane() {
  if (mAlbumsPane != nullptr && mAlbumsPane->parent() == nullptr) delete mAlbumsPane.data();
}

void BRAlbumsControl::startupAlbumsPane() {
  if (mAlbumsPane != nullptr) return;
  mAlbumsPane = new BRAlbumsPane(mServices);
  mAlbumsPane->initialize(mModule.controller());
  mAlbumsPane->setExpanded(mModule.paneExpanded());
  mModule.paneMade(mAlbumsPane.data());
  if (BRPreview* preview = mModule.preview())
    connect(preview, &BRPreview::keyOpen, mAlbumsPane.data(), &BRAlbumsPane::onFolderOpened);
}

int32_t BRAlbumsControl::addUrlsToAlbum(const ZRExploreKey& album, const QList<QUrl>& urls, bool undoable) {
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

int32_t BRAlbumsControl::addUrlsToAlbum(const ZRExploreKey& album, const QList<ZRQtPath>& paths, bool undoable) {
  if (paths.isEmpty()) return 0;
  auto* command = new BRUndoCmdAddToAlbum(mServices, mModule.controller(), album, paths);
  bool ok = false;
  int32_t result = command->preflight(ok);
  if (result != 0 || !ok) {
    delete command;
    return loggedByAlbums(result, __LINE__);
  }
  if (undoable) {
    mModule.pushUndo(command);
    // The stack owns it; a failed run left it as the only step.
    return loggedByAlbums(command->result(), __LINE__);
  }
  result = command->executeCommand();
  delete command;
  return loggedByAlbums(result, __LINE__);
}

int32_t BRAlbumsControl::addKeysToAlbum(const ZRExploreKey& album, const QList<ZRExploreKey>& keys) {
  if (keys.isEmpty()) return 0;
  auto* command = new BRUndoCmdAddToAlbum(mServices, mModule.controller(), album, keys);
  bool needed = false;
  const int32_t result = command->preflight(needed);
  // Photos the album holds already make no step.
  if (result != 0 || !needed) {
    delete command;
    return result;
  }
  mModule.pushUndo(command);
  return 0;
}

int32_t BRAlbumsControl::removeKeysFromShownAlbum(const QList<ZRExploreKey>& keys) {
  if (keys.isEmpty()) return 0;
  mModule.pushUndo(new BRUndoCmdDeleteFromAlbum(mServices, mModule.controller(), mModule.shownKey(), keys));
  return 0;
}

int32_t BRAlbumsControl::openSmartAlbum(const QString& name, bool persist) {
  if (mAlbumsPane == nullptr) return 0;
  ZRExploreSearchParams* params = mAlbumsPane->getSmartAlbumCopy(name);
  if (params == nullptr) return 0;
  const int32_t result = mAlbumsPane->selectSmartAlbum(name, false);
  BRPreview* preview = mModule.preview();
  if (result == 0 && preview != nullptr) loggedByAlbums(preview->openSmartAlbum(params, persist), __LINE__);
  params->Release();
  return result;
}

void BRAlbumsControl::onAlbumSelectionChanged(const ZRExploreKey& key) {
  if (!key.isValid()) {
    // No album is selected any more (one was deleted, say): the user is not asked for a
    // folder to browse then; without a place to show, the albums that are left show.
    if (!mModule.openDefaultSource(false)) mModule.openAlbumsOverview(true);
    return;
  }
  if (mModule.preview() == nullptr) return;
  // The album is searched afresh: the criteria of what was shown before (a smart album's
  // own among them) would otherwise narrow the album's photos down. In every view: the
  // album opened from the detail view is the same album.
  if (mModule.detailView() || mModule.compareView()) {
    mModule.location()->setKey(key, BRViewLocation::kAlbum);
    mModule.setStrategyType(kBRViewStrategyAlbum, false);
    mModule.resetSearch(kBRViewStrategyAlbum, false, true);
    loggedByAlbums(mModule.preview()->openKey(key, true, {}), __LINE__);
    mModule.openGridView();
  } else {
    mModule.resetSearch(kBRViewStrategyAlbum, false, true);
    loggedByAlbums(mModule.preview()->openKey(key, false, {}), __LINE__);
  }
}

void BRAlbumsControl::onSmartAlbumSelectionChanged(ZRExploreSearchParams* params) {
  if (params == nullptr) return;
  const QString name = params->name();
  if (mModule.detailView() || mModule.compareView()) {
    mModule.location()->setSmartAlbumName(name);
    mModule.setStrategyType(kBRViewStrategySmartAlbum, false);
    mModule.resetSearch(kBRViewStrategySmartAlbum, false, false);
    openSmartAlbum(name, false);
    mModule.openGridView();
  } else {
    mModule.resetSearch(kBRViewStrategySmartAlbum, false, true);
    openSmartAlbum(name, false);
  }
}
