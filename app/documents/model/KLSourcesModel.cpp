/*
 * Turns paths from the volume list, the catalogue and the cloud programs' folders into
 * reference-counted records, and writes folder marks back to the catalogue. The cloud code works
 * from one table, kCloudServices, for listing, lookup by label and start-up bookmarks. Adding and
 * removing marks ends in setMarkOnFolder, which reads a copy of the folder's item, changes it and
 * stores it with one update. A service taken with sharedInstanceAddRef has to be released on each
 * way out, while one taken with sharedInstance is used without a release.
 */
#include "KLSourcesModel.h"

#include "BRCloudSourceDialog.h"
#include "BRNoFoldersFoundDialog.h"
#include "KLAppWindow.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreDSWatcher.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

const QString KLSourcesModel::kDropboxLabel = QStringLiteral("Dropbox");
const QString KLSourcesModel::kGoogleDriveLabel = QStringLiteral("Google Drive");
const QString KLSourcesModel::kOneDriveLabel = QStringLiteral("OneDrive");

namespace {

const char kSourceFile[] = "Source/Common/Plugin/KLSourcesModel";

// Success and a user's cancel stay silent, so callers can pass a result straight in without
// testing it first. The line is the caller's own __LINE__, which is why it is a parameter.
void logUnlessCancelled(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, kSourceFile, line);
}

// Returned by reference so that setVolumeListForTesting and getVolumes share the one function
// object. It starts empty, and empty means the real volumes are used.
std::function<QList<ZRQtPath>()>& volumeList() {
  static std::function<QList<ZRQtPath>()> list;
  return list;
}

// Empties a list of records the caller handed in, releasing what it still holds.
template <typename T>
void releaseAll(std::vector<T*>& records) {
  for (T* record : records) {
    if (record != nullptr) record->Release();
  }
  records.clear();
}

// One service's row: label, icon, information page and where its folder is found.
struct CloudService {
  const QString* label;
  const char* icon;
  const char* infoURL;
  bool (*find)(QString& path);
};

// The order matters: checkoutPersistedBookmarks pairs these rows by index with its own array of
// bookmarks, so a row added or moved here needs the same change there. The addresses are only
// marked for translation at this point; makeCloudSource looks them up under the same
// "KLSourcesModel" context.
const CloudService kCloudServices[] = {
    {&KLSourcesModel::kDropboxLabel, ":/ZRWidgets/Browse/DropBox.png", QT_TRANSLATE_NOOP("KLSourcesModel", "https://www.dropbox.com/install"),
     &KLUtils::getDropboxPath},
    {&KLSourcesModel::kGoogleDriveLabel, ":/ZRWidgets/Browse/GoogleDrive.png",
     QT_TRANSLATE_NOOP("KLSourcesModel", "https://www.google.com/drive/download/"), &KLUtils::getGooglePath},
    {&KLSourcesModel::kOneDriveLabel, ":/ZRWidgets/Browse/OneDrive.png",
     QT_TRANSLATE_NOOP("KLSourcesModel", "https://www.microsoft.com/microsoft-365/onedrive/download"),
     &KLUtils::getOneDrivePath},
};

// Makes a record whether or not the folder is found; an empty mPath is how callers tell that it
// was not. The caller owns the one reference.
KLSourcesModel::CloudSource* makeCloudSource(const CloudService& service) {
  QString folder;
  const ZRQtPath path = service.find(folder) ? ZRQtPath(folder, true) : ZRQtPath();
  return new KLSourcesModel::CloudSource(path, *service.label,
                                         QCoreApplication::translate("KLSourcesModel", service.infoURL),
                                         QString::fromLatin1(service.icon));
}

// Usage tracking belongs to the application window, which lives on the main thread.
void trackOnMainThread(const QString& feature) {
  // Without a window there is no thread to queue to, and the feature goes uncounted.
  QWidget* window = KLAppWindow::dialogParent();
  if (window == nullptr) return;
  if (QThread::currentThread() == window->thread()) {
    KLAppWindow::installedHost()->trackFeature(feature);
    return;
  }
  // The feature name is captured by value because this function has returned by the time the call
  // runs. Having the window as context makes Qt run it on the window's thread and drop it if the
  // window is destroyed first. The host is looked up again inside, since it may be gone by then.
  QMetaObject::invokeMethod(
      window,
      [feature] {
        if (HBXHost* host = KLAppWindow::installedHost()) host->trackFeature(feature);
      },
      Qt::QueuedConnection);
}

}  // namespace

// Created on first use and never deleted, so the pointer stays valid until the process ends, even
// for code that runs during shutdown.
KLSourcesModel* KLSourcesModel::instance() {
  static KLSourcesModel* const sInstance = new KLSourcesModel();
  return sInstance;
}

void KLSourcesModel::setVolumeListForTesting(const std::function<QList<ZRQtPath>()>& volumes) { volumeList() = volumes; }

bool KLSourcesModel::showVolumes() { return KLSourcesTypes::showVolumes(); }
bool KLSourcesModel::showCloudSources() { return KLSourcesTypes::showCloudSources(); }

// ---- Sources -----------------------------------------------------------------------------------------

void KLSourcesModel::getVolumes(std::vector<VolumeSource*>& volumes) {
  releaseAll(volumes);
  // The first call fetches the stored function and tests it; the second pair of parentheses runs
  // it.
  const QList<ZRQtPath> roots = volumeList() ? volumeList()() : ZRQtPathUtils::getVolumes();
  for (const ZRQtPath& root : roots) {
    volumes.push_back(new VolumeSource(ZRQtPath(root.text(), true), ZRQtPathUtils::getPrettyVolumeName(root, false)));
  }
}

void KLSourcesModel::getCloudServices(std::vector<CloudSource*>& services) {
  releaseAll(services);
  // Only the services whose folder is on this machine: the suite reaches a service through
  // the folder its own program keeps in step, and has nothing to show of the others.
  for (const CloudService& service : kCloudServices) {
    CloudSource* source = makeCloudSource(service);
    // The record had to be made to learn whether the folder exists, so a service without one gives
    // its record back here instead of leaking it.
    if (source->mPath.isEmpty()) {
      source->Release();
      continue;
    }
    services.push_back(source);
  }
}

// Unlike getCloudServices, this returns a record for a known label even when its folder is not
// found, so check mPath before using it. Null means only that the label matches no row.
KLSourcesModel::CloudSource* KLSourcesModel::getCloudService(const QString& label) {
  for (const CloudService& service : kCloudServices) {
    if (*service.label == label) return makeCloudSource(service);
  }
  return nullptr;
}

// Tests the label alone: a service whose folder is absent still answers true. Each call also runs
// that service's folder search, because it builds a full record and throws it away.
bool KLSourcesModel::isCloudSource(const QString& label) {
  CloudSource* source = getCloudService(label);
  if (source == nullptr) return false;
  source->Release();
  return true;
}

// Works only for a label in the table, as the dialog needs that row's information page. An unknown
// label, a dialog closed without a choice and a choice without a folder all give an empty path and
// leave the settings untouched.
ZRQtPath KLSourcesModel::resolveCloudPath(const QString& label, QWidget* parent) {
  CloudSource* source = getCloudService(label);
  if (source == nullptr) return ZRQtPath();
  ZRQtPath result;
  BRCloudSourceDialog dialog(label, source->mInfoURL, parent);
  dialog.exec();
  if (dialog.userChoice() && !dialog.mLocatedFolder.isEmpty()) {
    result = ZRQtPath(dialog.mLocatedFolder, true);
    result.determineVolumeID();
    persistCloudPath(label, result);
  }
  source->Release();
  return result;
}

void KLSourcesModel::persistCloudPath(const QString& label, const ZRQtPath& path) {
  ZRBookmark* bookmark = nullptr;
  // When no bookmark can be made, the setting keeps its earlier value; the caller is not told.
  if (ZRBookmark::create(path.text(), true, bookmark) != 0 || bookmark == nullptr) return;
  KLSettings* settings = KLSettings::sharedInstance();
  if (label == kDropboxLabel) {
    settings->setDropboxPath(bookmark);
  } else if (label == kGoogleDriveLabel) {
    settings->setGoogleDrivePath(bookmark);
  } else if (label == kOneDriveLabel) {
    settings->setOneDrivePath(bookmark);
  }
  // Drops the reference that create gave. It is reached for an unknown label too, where nothing
  // was stored.
  bookmark->Release();
}

// The list is emptied before anything can fail, so on an error the caller gets an empty list, not
// the old one. A single key that cannot be resolved is logged and skipped, and the rest are still
// listed.
void KLSourcesModel::getFavorites(std::vector<FavoriteSource*>& favorites, bool presentOnly) {
  releaseAll(favorites);
  ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
  if (service == nullptr) return;
  QList<ZRExploreKey> keys;
  const int32_t result = service->getRootFavorites(keys);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    service->Release();
    return;
  }
  for (const ZRExploreKey& key : keys) {
    ZRQtPath path;
    ExploreItemType type = kExploreItemTypeUnknown;
    const int32_t found = service->pathFromKey(key, path, type);
    if (found != 0) {
      logUnlessCancelled(found, __LINE__);
      continue;
    }
    if (type != kExploreItemTypeFolder) continue;
    const ZRQtPath folder(path.text(), true);
    // The name goes into mDisplayName; the base class's mName stays empty for favourites.
    if (!presentOnly || folder.exists()) favorites.push_back(new FavoriteSource(folder, favoriteSourcePrettyName(folder)));
  }
  service->Release();
}

// Picks a name in order: the root's own text, a mounted volume's label, then the last component.
// For example "/data/Photos", if it is not itself a volume, shows as "Photos".
QString KLSourcesModel::favoriteSourcePrettyName(const ZRQtPath& path) {
  if (path.isEmpty()) return QString();
  // The root shows as itself, whatever its volume's label.
  if (path.text() == QLatin1String("/")) return path.text();
  // Existence is tested first, so a folder that is missing is named from its text without asking
  // about volumes.
  if (path.exists() && ZRQtPathUtils::isVolume(path)) return ZRQtPathUtils::getPrettyVolumeName(path, false);
  if (path.length() == 1) return QString();
  const QStringList parts = path.split();
  return parts.isEmpty() ? QString() : parts.last();
}

ZRQtPath KLSourcesModel::getFavoriteGivenPath(const ZRQtPath& path) {
  ZRQtPath best;
  ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
  if (service == nullptr || path.isEmpty()) {
    // A missing service and an empty path share this exit, hence the second test before the
    // release.
    if (service != nullptr) service->Release();
    return best;
  }
  QList<ZRExploreKey> keys;
  const int32_t result = service->getRootFavorites(keys);
  if (result != 0) logUnlessCancelled(result, __LINE__);
  // Looks at every favourite and keeps the longest match, so the catalogue's order does not
  // matter. With "/a" and "/a/b" as favourites, "/a/b/c" gives "/a/b" whichever comes first.
  for (const ZRExploreKey& key : keys) {
    ZRQtPath favourite;
    ExploreItemType type = kExploreItemTypeUnknown;
    if (service->pathFromKey(key, favourite, type) != 0 || type != kExploreItemTypeFolder || favourite.isEmpty()) continue;
    // By whole components: "/a/bc" does not lie in "/a/b".
    if (path.startsWith(favourite) && favourite.length() > best.length()) best = ZRQtPath(favourite.text(), true);
  }
  service->Release();
  return best;
}

// ---- Marks ---------------------------------------------------------------------------------------------

bool KLSourcesModel::addFavorite(const ZRQtPath& path, int32_t* failure) {
  // Counted before the mark is tried, so failed attempts are counted as well.
  trackOnMainThread(QStringLiteral("BrowseAddCatalogedFolder"));
  return setMarkOnFolder(path, true, true, failure);
}

int32_t KLSourcesModel::removeFavorite(const ZRQtPath& path) {
  // No failure pointer is passed on, so whatever went wrong comes out as the same code. Callers
  // that need the cause must use addFavorite's style of call.
  return setFavoritePropertyOnFolder(path, false) ? 0 : kZRUnexpectedErr;
}

bool KLSourcesModel::addWatchedFolder(const ZRQtPath& path) { return setWatchedPropertyOnFolder(path, true); }

int32_t KLSourcesModel::removeWatchedFolder(const ZRQtPath& path) {
  return setWatchedPropertyOnFolder(path, false) ? 0 : kZRUnexpectedErr;
}

bool KLSourcesModel::setFavoritePropertyOnFolder(const ZRQtPath& path, bool on) { return setMarkOnFolder(path, on, true); }

bool KLSourcesModel::setWatchedPropertyOnFolder(const ZRQtPath& path, bool on) { return setMarkOnFolder(path, on, false); }

// The one place where marks are set and cleared. A favourite is also watched, so with `favourite`
// both counts and both root flags change; without it only the watch count and watched flag do.
bool KLSourcesModel::setMarkOnFolder(const ZRQtPath& path, bool on, bool favourite, int32_t* failure) {
  // Preset for the exit just below, where no service could be had; the later exits overwrite it.
  if (failure != nullptr) *failure = kZRObjectNotObtainedErr;
  ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
  if (service == nullptr) return false;
  if (path.isEmpty()) {
    service->Release();
    if (failure != nullptr) *failure = kZRBadArgumentErr;
    return false;
  }
  const ZRQtPath folder(path.text(), true);
  ZRExploreKey key;
  ZRExploreBaseItem* item = nullptr;
  // Only favourite changes pause the watcher; a null pointer here is what skips the pause for
  // plain watched marks.
  ZRExploreDSWatcher* watcher = favourite ? service->dataSourceWatcher() : nullptr;
  bool watcherPaused = false;
  bool stored = false;
  int32_t result = 0;
  // Runs once. A break jumps to the shared clean-up below, which resumes the watcher and releases
  // the item and the service.
  do {
    result = service->keyFromPath(folder, key);
    if (result == 0) result = service->readCopy(key, kExploreReadItemOnly, item);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      break;
    }
    // A zero result with a null item means the folder is not in the catalogue yet, which is not an
    // error.
    if (item == nullptr) {
      // The folder's own record alone: the mark is stored before any of its photos is
      // catalogued. Cataloguing them is the cataloguer's, afterwards; a run killed while it
      // works leaves a marked folder, which the next start brings up to date.
      ZRExploreParams ownRecord;
      ownRecord.recursion = [](int32_t, const ZRQtPath&, ExploreItemType, int32_t, int32_t, bool&) { return false; };
      ownRecord.removeMissing = false;
      ZRExploreKey explored;
      result = service->explore(folder, ownRecord, explored, nullptr);
      if (result == 0) result = service->readCopy(key, kExploreReadItemOnly, item);
      // Exploring can succeed and still leave no record to read. The result is then 0, nothing is
      // logged, and the last step reports kZRUnexpectedErr.
      if (result != 0 || item == nullptr) {
        logUnlessCancelled(result, __LINE__);
        break;
      }
    }
    // The folder's own watching is held still while its marks change.
    if (watcher != nullptr) {
      result = watcher->pause();
      if (result != 0) {
        logUnlessCancelled(result, __LINE__);
        break;
      }
      watcherPaused = true;
    }
    // An item that is not a folder leaves with result 0 and `stored` false, so it too is reported
    // as kZRUnexpectedErr. The watcher may be paused by now, and the clean-up resumes it.
    if (item->type() != kExploreItemTypeFolder) break;
    if (on) {
      if (favourite) item->incrementFavorite();
      item->incrementWatchCount();
    } else {
      // A mark that was never set takes nothing away: the watch count another mark holds
      // stays (the counts themselves never go below 0).
      const bool wasSet = favourite ? (item->favoriteCount() > 0 || item->isFavoriteRoot()) : item->isWatchedRoot();
      if (wasSet) {
        if (favourite) item->decrementFavorite();
        item->decrementWatchCount();
      }
    }
    if (favourite) item->setFavoriteRoot(on);
    item->setWatchedRoot(on);
    // Runs after the counts have changed. Clearing a favourite with watch count 1 brings it to 0
    // and unpublishes the item; with watch count 2 it ends at 1 and stays published.
    if (favourite && item->watchCount() <= 0) item->setPublished(false);
    // Until this call the changes exist only in the copy that readCopy gave; an earlier break
    // therefore leaves the catalogue's marks as they were.
    result = service->update(item, kExploreUpdateItem);
    if (result != 0) logUnlessCancelled(result, __LINE__);
    stored = result == 0;
  } while (false);
  // Resumed only if the pause succeeded. A failure to resume is logged but does not turn a stored
  // mark into a failed one.
  if (watcherPaused) logUnlessCancelled(watcher->resume(), __LINE__);
  if (item != nullptr) item->Release();
  service->Release();
  if (failure != nullptr) *failure = stored ? 0 : (result != 0 ? result : kZRUnexpectedErr);
  return stored;
}

// Has two outcomes. If the new path is not catalogued, the old records are moved to it with
// updatePath; if it is, that item is made the favourite and the old one is removed. Both paths
// must be non-empty, different and existing folders.
bool KLSourcesModel::renameFavorite(const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
  if (service == nullptr) return false;
  bool done = false;
  ZRExploreBaseItem* oldItem = nullptr;
  ZRExploreBaseItem* newItem = nullptr;
  do {
    if (oldPath.isEmpty() || newPath.isEmpty() || oldPath == newPath || !oldPath.isFolder() || !newPath.isFolder()) break;
    ZRExploreKey oldKey;
    ZRExploreKey newKey;
    if (service->keyFromPath(oldPath, oldKey) != 0 || service->readCopy(oldKey, kExploreReadItemOnly, oldItem) != 0)
      break;
    if (service->keyFromPath(newPath, newKey) != 0) break;
    int32_t result = service->readCopy(newKey, kExploreReadItemOnly, newItem);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      break;
    }
    if (newItem == nullptr) {
      ZRExploreKey parentKey;
      // The parent's key is not used further; the call only checks that one can be had. The old
      // item must exist here, since there would otherwise be nothing to move.
      if (service->keyFromPath(newPath.pathOnly(), parentKey) != 0 || oldItem == nullptr) break;
      result = service->updatePath(oldPath, newPath);
      logUnlessCancelled(result, __LINE__);
      done = result == 0;
      break;
    }
    if (newItem->type() == kExploreItemTypeFolder && (!newItem->isFavoriteRoot() || newItem->watchCount() <= 0)) {
      newItem->setFavoriteRoot(true);
      logUnlessCancelled(service->update(newItem, kExploreUpdateItem), __LINE__);
    }
    done = true;
    // The keys are compared because two different path texts may lead to the same item, and
    // removing the old key would then delete the favourite just kept.
    if (oldItem != nullptr && oldItem->key() != newItem->key())
      logUnlessCancelled(service->remove(oldKey, true), __LINE__);
  } while (false);
  if (oldItem != nullptr) oldItem->Release();
  if (newItem != nullptr) newItem->Release();
  service->Release();
  return done;
}

// Refuses only an empty selection or a single item known not to be a folder. Several keys are
// accepted unread, and a failed lookup answers true; setMarkOnFolder checks the type again when
// the mark is set.
bool KLSourcesModel::canAddFavorite(QList<ZRExploreKey>& keys) {
  if (keys.isEmpty()) return false;
  if (keys.size() > 1) return true;
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return true;
  ZRExploreBaseItem* item = nullptr;
  if (service->readCopy(keys.first(), kExploreReadItemOnly, item) != 0 || item == nullptr) return true;
  const bool folder = item->type() == kExploreItemTypeFolder;
  item->Release();
  return folder;
}

// ---- Queries -------------------------------------------------------------------------------------------

bool KLSourcesModel::isVolumeOnline(const ZRQtPath& path) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  // Asked with the path itself: a folder on a removable volume that is not mounted has no
  // volume root of its own (its "full volume" is the system's, which is always online).
  return service != nullptr && service->isVolumeOnline(path);
}

// A root's setting covers the folders beneath it: with "/photos/trip" enabled, "/photos/trip/day1"
// answers true.
bool KLSourcesModel::doesPathHaveSubfolderViewsEnabled(const ZRQtPath& path) {
  if (path.isEmpty()) return false;
  QList<ZRQtPath> roots;
  KLSettings::sharedInstance()->rootPathsWithSubfolderViewEnabled(roots);
  for (const ZRQtPath& root : roots) {
    if (path.startsWith(root)) return true;
  }
  return false;
}

ZRQtPath KLSourcesModel::getUltimateDefaultFolder() {
  // Qt names this location whether or not the folder exists, so existence is the caller's to
  // check.
  return ZRQtPath(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), true);
}

ZRQtPath KLSourcesModel::noFolderFoundPromptUser(const ZRQtPath& missing) {
  BRNoFoldersFoundDialog dialog(KLAppWindow::dialogParent(), missing);
  if (dialog.exec() != QDialog::Accepted) return ZRQtPath();
  return dialog.folderPath();
}

// ---- Sandbox access ------------------------------------------------------------------------------------

bool KLSourcesModel::checkoutPath(const ZRQtPath& path, const BookmarkGetter& getter) {
  // True means that this call started access. False covers access that was there already as well
  // as a missing bookmark or a failed checkout, so it does not mean the path is unreachable.
  if (path.isEmpty()) return false;
  // Access is there already (always, outside a sandbox): nothing to start.
  if (ZRBookmark::hasSandboxAccess(path.text(), true)) return false;
  ZRBookmark* bookmark = getter ? getter(path) : nullptr;
  return bookmark != nullptr && bookmark->checkout() == 0;
}

bool KLSourcesModel::checkinPath(const ZRQtPath& path, const BookmarkGetter& getter) {
  if (path.isEmpty()) return false;
  ZRBookmark* bookmark = getter ? getter(path) : nullptr;
  // The mirror of checkoutPath: without current access there is nothing to give back. The getter's
  // bookmark is not released in either method.
  if (bookmark == nullptr || !ZRBookmark::hasSandboxAccess(path.text(), true)) return false;
  return bookmark->checkin() == 0;
}

void KLSourcesModel::checkoutPersistedBookmarks() {
  if (!showCloudSources()) return;
  KLSettings* settings = KLSettings::sharedInstance();
  // Must stay in the order of kCloudServices, because the loop uses one index for both: 0 Dropbox,
  // 1 Google Drive, 2 OneDrive.
  ZRBookmark* const bookmarks[] = {settings->DropboxPath(), settings->GoogleDrivePath(), settings->OneDrivePath()};
  for (size_t i = 0; i < 3; ++i) {
    QString folder;
    if (!kCloudServices[i].find(folder)) continue;
    ZRBookmark* bookmark = bookmarks[i];
    // The getter ignores its path and hands back this row's bookmark. A null one is fine, as
    // checkoutPath tests for it, and one service's failure does not stop the next.
    checkoutPath(ZRQtPath(folder, true), [bookmark](const ZRQtPath&) { return bookmark; });
  }
}
