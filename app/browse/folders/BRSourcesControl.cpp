/*
 * Picks a folder to browse when none is given, and keeps the list of folders being watched. The
 * choice runs through a chain of replaceable provider functions, each asked only when those before
 * it gave no folder, and the result goes to the module's openPath. Watch calls are recorded here
 * first and then forwarded to the preview watcher, which is looked up on each call because it may
 * not exist yet.
 */
#include "BRSourcesControl.h"

#include "BRPreviewWatcher.h"
#include "KLUtils.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

BRDefaultSourceProviders BRDefaultSourceProviders::systemProviders(const BRServices& services) {
  BRDefaultSourceProviders providers;
  // The catalogue service is looked up when the provider runs, not when it is made. A missing
  // service or a failed listing gives an empty list, which sends openDefaultSource on to its next
  // choice.
  providers.favorites = [catalogue = services.explore] {
    QList<ZRQtPath> paths;
    ZRExploreService* service = catalogue();
    QList<ZRExploreKey> keys;
    if (service == nullptr || service->getRootFavorites(keys) != 0) return paths;
    for (const ZRExploreKey& key : keys) {
      ZRQtPath path;
      // A favourite whose key no longer resolves to a path is left out without failing the rest.
      if (service->pathFromKey(key, path) == 0 && !path.isEmpty()) paths.append(ZRQtPath(path.text(), true));
    }
    return paths;
  };
  providers.volumes = [] {
    // The system volume is not offered as a place to browse; removable and mounted
    // volumes are (the mount table takes the place of the watched volumes folder).
    QList<ZRQtPath> volumes = ZRQtPathUtils::getVolumes();
    volumes.removeAll(ZRQtPath(QStringLiteral("/"), true));
    return volumes;
  };
  providers.cloudServices = [] {
    QList<ZRQtPath> paths;
    QString path;
    // The order matters: openDefaultSource takes the first of these folders that exists.
    if (KLUtils::getDropboxPath(path)) paths.append(ZRQtPath(path, true));
    if (KLUtils::getGooglePath(path)) paths.append(ZRQtPath(path, true));
    if (KLUtils::getOneDrivePath(path)) paths.append(ZRQtPath(path, true));
    return paths;
  };
  providers.pictures = [] {
    return ZRQtPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), true);
  };
  providers.sandboxed = [] { return ZRProcessGetSandboxed(); };
  providers.prompt = [] {
    const QString title = QCoreApplication::translate("KLSourcesModel", "Choose a Folder to Browse");
    // Under an answerer (tests) the chooser offers the start folder: 0 takes it, -1 none.
    ZRAlertRequest request{QStringLiteral("folder"), title, QString(), QStringList{QDir::homePath()}};
    int answer = -1;
    // An answered request never opens the dialog, and any answer but 0 counts as no folder chosen.
    if (ZRAlertAnswerer::answer(request, &answer))
      return answer == 0 ? ZRQtPath(QDir::homePath(), true) : ZRQtPath();
    const QString folder = QFileDialog::getExistingDirectory(nullptr, title, QDir::homePath(),
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    return folder.isEmpty() ? ZRQtPath() : ZRQtPath(folder, true);
  };
  return providers;
}

BRSourcesControl::BRSourcesControl(const BRServices& services, Module module)
    : mModule(std::move(module)), mProviders(BRDefaultSourceProviders::systemProviders(services)) {}

QList<ZRQtPath> BRSourcesControl::displayedFavorites() const {
  return mProviders.favorites ? mProviders.favorites() : QList<ZRQtPath>();
}

// Favourites and cloud folders are checked on disk, while the volume or pictures folder is taken
// as given. If favourite "/a" is missing and "/b" exists, "/b" is opened and no later provider is
// asked.
bool BRSourcesControl::openDefaultSource(bool mayAsk) {
  ZRQtPath folder;
  for (const ZRQtPath& favorite : displayedFavorites()) {
    if (ZRQtPathUtils::pathExists(favorite, true)) {
      folder = favorite;
      break;
    }
  }
  if (folder.isEmpty()) {
    // In a sandbox the volumes are not consulted, even when the pictures provider gives nothing;
    // the search then moves on to the cloud folders.
    if (mProviders.sandboxed && mProviders.sandboxed()) {
      if (mProviders.pictures) folder = mProviders.pictures();
    } else if (mProviders.volumes) {
      const QList<ZRQtPath> volumes = mProviders.volumes();
      if (!volumes.isEmpty()) folder = volumes.first();
    }
  }
  if (folder.isEmpty() && mProviders.cloudServices) {
    for (const ZRQtPath& cloud : mProviders.cloudServices()) {
      if (ZRQtPathUtils::pathExists(cloud, true)) {
        folder = cloud;
        break;
      }
    }
  }
  if (folder.isEmpty() && mayAsk && mProviders.prompt) folder = mProviders.prompt();
  if (folder.isEmpty()) return false;
  mModule.openPath(ZRQtPath(folder.text(), true), true);
  return true;
}

int32_t BRSourcesControl::watchPath(const ZRQtPath& path) {
  // A path is remembered once but handed to the watcher on every call, so repeating the call can
  // pass on a folder first named when there was no watcher.
  if (!mWatchedPaths.contains(path)) mWatchedPaths.append(path);
  BRPreviewWatcher* watcher = mModule.previewWatcher();
  return watcher != nullptr ? watcher->watchPath(path) : 0;
}

void BRSourcesControl::unwatchPaths() {
  mWatchedPaths.clear();
  if (BRPreviewWatcher* watcher = mModule.previewWatcher()) watcher->unwatchPaths();
}

void BRSourcesControl::pauseFileWatchers(bool pause) {
  // Pauses do not nest: after two calls with true, a single call with false resumes. The new state
  // is recorded before the watcher is looked up, so it changes even without one.
  if (pause == mWatchersPaused) return;
  mWatchersPaused = pause;
  BRPreviewWatcher* watcher = mModule.previewWatcher();
  if (watcher == nullptr) return;
  if (pause)
    watcher->pause();
  else
    watcher->resume();
}
