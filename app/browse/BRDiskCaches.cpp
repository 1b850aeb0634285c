// BRDiskCaches: where the two caches live, the parameters they open with, switching the
// fast-browse cache, moving both, the cache for a photo and the out-of-space check.
#include "BRDiskCaches.h"

#include "BRUtils.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtPreview/IPreviewSvcDiskCacheProvider.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPushButton>

namespace {

// The texts keep the translation context of the browse controller they were written for.
QString controllerText(const char* text) { return QCoreApplication::translate("BRController", text); }

// Used twice for each cache: as the folder appended below the cache location and, with ".db"
// added, as the name of the database file. Changing a name leads to a new folder and a new
// database.
const char kFastBrowseFolder[] = "FastBrowse";
const char kWatchedContentFolder[] = "WatchedContent";

void logUnlessCancelled(const char* what, int32_t code) {
  // A cancelled operation is left out of the log, but callers still return its code, so cancelling
  // counts as a failure further up.
  if (code != 0 && code != kUserCancelledErr) ZRLogUTF8("BRController::%s error: %d\n", what, code);
}

// The databases stay in the application's data folder whatever the cache location.
ZRQtPath databaseFile(const KLHostConfig& config, const char* folderName) {
  // Built from the default path rather than the configured one, so the fast-browse database is
  // FastBrowse.db in the default folder even while its pictures lie on another volume. The false
  // marks the appended part as a file, not a folder.
  ZRQtPath file = KLSettings::DefaultBrowseCachePath(config);
  file.append(QString::fromLatin1(folderName) + QStringLiteral(".db"), false);
  return file;
}

// The size map: the thumbnail box for the thumbnail kind and the preview size for the
// preview kind, the keys of the preview service's kind table.
QMap<int, ZRSize> cacheSizes(const KLSettings& settings) {
  ZRSize first;
  ZRSize second;
  // Fills two sizes, of which only the second goes into the map; the thumbnail box is fixed at 160
  // by 120 whatever the settings say.
  KLUtils::calculateMaxPreviewSize(settings, first, second);
  QMap<int, ZRSize> sizes;
  sizes.insert(kPreviewSvcKindThumbnail, ZRSize{160, 120});
  sizes.insert(kPreviewSvcKindPreview, second);
  return sizes;
}

// Gives -1 when the URL cannot be made or the query fails. That keeps "unknown" apart from 0, the
// one value onImageCacheWriteError takes as a full volume.
int64_t volumeFreeBytes(const ZRQtPath& path) {
  CFURLRef url = path.makeCFUrl();
  if (url == nullptr) return -1;
  int64_t free = -1;
  if (ZRFileMgrGetBytesFreeFromPath(url, free) != 0) free = -1;
  CFRelease(url);
  return free;
}

}  // namespace

BRDiskCaches::BRDiskCaches(const BRPreviewServices& services, Owner owner, QObject* parent)
    : QObject(parent), mServices(services), mOwner(std::move(owner)) {}

// Closing calls the owner's functions through releaseFastBrowseCache, so whatever they capture
// must still be alive when this object is destroyed.
BRDiskCaches::~BRDiskCaches() { close(); }

ZRPreviewSvc* BRDiskCaches::previewService() const { return mOwner.previewService ? mOwner.previewService() : nullptr; }

QWidget* BRDiskCaches::dialogParent() const { return mOwner.dialogParent ? mOwner.dialogParent() : nullptr; }

// Finds the root first, then appends the cache's own folder and creates it if missing. With the
// stored root gone, the first call may show the warning and later calls switch to the default
// silently. On a non-zero result `path` names a folder that could not be created.
int32_t BRDiskCaches::makeDiskCacheLocation(ZRQtPath& path, const QString& folderName) {
  KLSettings* settings = &mServices.settings();
  path = settings->browseDiskCacheLocation();
  const ZRQtPath fallback = KLSettings::DefaultBrowseCachePath(mServices.hostConfig());
  if (path.isEmpty() || !ZRQtPathUtils::pathExists(path, true)) {
    // No warning when the missing path is the default itself, since there is nothing else to fall
    // back to. The flag drops before the dialog opens and is never raised again, so one object
    // asks at most once, even when the setting suppresses the dialog.
    if (path != fallback && mLocationWarning) {
      mLocationWarning = false;
      showDiskCacheLocWarningDialog(path);
    }
    // A stored location that is gone (an unmounted volume) is never made again at its
    // stored place: the caches use the default folder until the location comes back.
    if (path.isEmpty() || !ZRQtPathUtils::pathExists(path, true)) path = fallback;
  }
  // Rebuilt from its text with the folder flag set, so that the name appended next goes below a
  // directory path.
  path = ZRQtPath(path.text(), true);
  path.append(folderName, true);
  if (!ZRQtPathUtils::pathExists(path, true)) {
    const int32_t result = ZRQtPathUtils::createFolder(path);
    if (result != 0) {
      logUnlessCancelled("makeDiskCacheLocation", result);
      return result;
    }
  }
  return 0;
}

namespace {

// The cache is reached through its parameters and held by a reference of its own only for the
// move. Without parameters there is nothing to move, which counts as success. `progress` may be
// null; the move then runs without reporting.
int32_t moveCacheBelow(ZRImageCacheParams* params, const ZRQtPath& newRoot, const char* folderName,
                       MavrelProgressMgr* progress) {
  if (params == nullptr) return 0;
  ZRImageCache* cache = nullptr;
  int32_t result = ZRImageCacheMgr::getCacheCopy(params, cache);
  if (result != 0) return result;
  ZRQtPath folder = newRoot;
  folder.append(QString::fromLatin1(folderName), true);
  result = cache->moveLocation(folder, progress ? progress->progress() : nullptr);
  cache->Release();
  return result;
}

}  // namespace

// The lock covers only taking the reference, not the move, which would otherwise block other
// threads asking for parameters. The extra reference keeps the parameters alive if the member is
// replaced or cleared meanwhile.
int32_t BRDiskCaches::moveFastBrowseCacheLocation(const ZRQtPath& newRoot, MavrelProgressMgr* progress) {
  ZRImageCacheParams* params = nullptr;
  {
    QMutexLocker lock(&mParamsLock);
    params = mFastParams;
    if (params) params->AddRef();
  }
  const int32_t result = moveCacheBelow(params, newRoot, kFastBrowseFolder, progress);
  if (params) params->Release();
  return result;
}

int32_t BRDiskCaches::moveWatchedContentCacheLocation(const ZRQtPath& newRoot, MavrelProgressMgr* progress) {
  ZRImageCacheParams* params = nullptr;
  {
    QMutexLocker lock(&mParamsLock);
    params = mWatchedParams;
    if (params) params->AddRef();
  }
  const int32_t result = moveCacheBelow(params, newRoot, kWatchedContentFolder, progress);
  if (params) params->Release();
  return result;
}

void BRDiskCaches::showDiskCacheLocWarningDialog(ZRQtPath& path) {
  KLSettings* settings = &mServices.settings();
  // With the warning switched off `path` is left as it was, still missing; this is why
  // makeDiskCacheLocation tests it again after the call.
  if (!settings->isMemoryCacheShowPathNotExistWarning()) return;
  MavrelMessageBox box(dialogParent());
  box.setWindowTitle(controllerText("Disk Cache Location"));
  box.setText(controllerText("The disk cache location cannot be found."));
  box.setInformativeText(
      controllerText("The location %1 cannot be found.  The default location will be used for this section or you "
                     "can reset to the default.")
          .arg(path.text()));
  QPushButton* reset = box.addButton(controllerText("Reset"), QMessageBox::ResetRole);
  box.addButton(controllerText("OK"), QMessageBox::AcceptRole);
  box.exec();
  const ZRQtPath fallback = KLSettings::DefaultBrowseCachePath(mServices.hostConfig());
  // The default folder may not exist yet. The result is not needed here, because
  // makeDiskCacheLocation checks the path again and reports a folder it cannot create.
  if (!ZRQtPathUtils::pathExists(fallback, true)) ZRQtPathUtils::createFolder(fallback);
  path = fallback;
  // Both buttons lead to the default location for now. Only Reset stores it; after OK the
  // configured location stays in the settings and is tried again at the next opening.
  if (box.clickedButton() == reset) settings->setBrowseDiskCacheLocation(fallback);
}

int32_t BRDiskCaches::initializeWatchedContentDiskCache() {
  auto* params = new ZRImageCacheParams();
  {
    QMutexLocker locker(&mParamsLock);
    if (mWatchedParams != nullptr) mWatchedParams->Release();
    // The member takes over the reference that came with the new object, so the failure returns
    // below do not release `params`.
    mWatchedParams = params;
  }
  const QMap<int, ZRSize> sizes = cacheSizes(mServices.settings());
  ZRQtPath folder;
  int32_t result = makeDiskCacheLocation(folder, QString::fromLatin1(kWatchedContentFolder));
  if (result != 0) return result;
  params->setCacheFolder(folder);
  params->setDatabaseFile(databaseFile(mServices.hostConfig(), kWatchedContentFolder));
  params->setSizes(sizes);
  ZRImageCache* cache = nullptr;
  result = ZRImageCacheMgr::getCacheCopy(params, cache);
  if (result != 0) {
    logUnlessCancelled("initializeWatchedContentDiskCache", result);
    return result;
  }
  if (mWatchedCache != nullptr) mWatchedCache->Release();
  mWatchedCache = cache;
  // Called last, when the cache and its parameters are both in place, so the owner can use them
  // from within the callback. It is not called after a failure.
  if (mOwner.watchedContentOpened) mOwner.watchedContentOpened();
  return 0;
}

// Builds the parameters and proves them by opening the cache once. Failures before that opening
// leave `params` null, but a failed opening returns an error with `params` still set. The caller
// then owns a reference and has to release it, as initializeDiskCache does.
int32_t BRDiskCaches::makeDiskCacheParams(ZRImageCacheParams*& params) {
  params = nullptr;
  const QMap<int, ZRSize> sizes = cacheSizes(mServices.settings());
  auto* made = new ZRImageCacheParams();
  ZRQtPath folder;
  int32_t result = makeDiskCacheLocation(folder, QString::fromLatin1(kFastBrowseFolder));
  if (result != 0) {
    made->Release();
    return result;
  }
  made->setCacheFolder(folder);
  made->setSizes(sizes);
  const int megabytes = mServices.settings().browseDiskCacheSize();
  if (megabytes < 1) {
    ZRLogUTF8("BRController::makeDiskCacheParams: BrowseDiskCacheSize %d is below 1 MB\n", megabytes);
    made->Release();
    return kZRBadArgumentErr;
  }
  // Widened before multiplying: 4096 MB is 4294967296 bytes, which no longer fits in 32 bits.
  made->setMaxSize(static_cast<int64_t>(megabytes) * 1048576LL);
  made->setDatabaseFile(databaseFile(mServices.hostConfig(), kFastBrowseFolder));
  params = made;
  // This copy is only a trial and is released at once; initializeDiskCache asks for the one it
  // keeps.
  ZRImageCache* check = nullptr;
  result = ZRImageCacheMgr::getCacheCopy(params, check);
  if (check != nullptr) check->Release();
  logUnlessCancelled("makeDiskCacheParams", result);
  return result;
}

int32_t BRDiskCaches::initializeDiskCache() {
  // The old cache goes before the new one is built, so any failure below leaves the fast-browse
  // cache off rather than on its former parameters. When one was open, the owner hears
  // fastBrowseChanged twice: once for the release and once for the opening.
  releaseFastBrowseCache();
  ZRImageCacheParams* params = nullptr;
  int32_t result = makeDiskCacheParams(params);
  if (result != 0) {
    ZRLogUTF8("BRController::makeDiskCacheParams() error: %d\n", result);
    if (params != nullptr) params->Release();
    return result;
  }
  ZRImageCache* cache = nullptr;
  result = ZRImageCacheMgr::getCacheCopy(params, cache);
  if (result != 0) {
    // The parameters have not reached the member yet, so dropping this reference is all the
    // cleanup needed.
    params->Release();
    return result;
  }
  {
    QMutexLocker locker(&mParamsLock);
    mFastParams = params;
  }
  mFastCache = cache;
  // Write errors come from the cache's writer thread; the check runs on this thread.
  connect(mFastCache, &ZRImageCache::writeError, this, &BRDiskCaches::onImageCacheWriteError, Qt::QueuedConnection);
  // Each successful opening arms the out-of-space message again, so a user who switches the cache
  // back on is told if the volume is still full.
  mWriteErrorWarned = false;
  if (ZRPreviewSvc* service = previewService()) service->setPreflightDiskCacheProvider(mOwner.provider);
  if (mOwner.fastBrowseChanged) mOwner.fastBrowseChanged();
  return 0;
}

// The order matters: the provider is unregistered first so the preview service stops asking it,
// then the cache goes, then the parameters leave the member under the lock. Calling it with
// nothing open is harmless and does not notify the owner.
void BRDiskCaches::releaseFastBrowseCache() {
  if (ZRPreviewSvc* service = previewService()) service->setPreflightDiskCacheProvider(nullptr);
  const bool wasOpen = mFastCache != nullptr;
  if (mFastCache != nullptr) {
    // Disconnected before the release, because the cache may live on through references held
    // elsewhere and would otherwise keep reporting to this object.
    disconnect(mFastCache, nullptr, this, nullptr);
    mFastCache->Release();
    mFastCache = nullptr;
  }
  ZRImageCacheParams* params = nullptr;
  {
    QMutexLocker locker(&mParamsLock);
    params = mFastParams;
    mFastParams = nullptr;
  }
  // The owner lets go of its copies before the last reference here goes; threads that
  // asked for the parameters hold their own references.
  if ((wasOpen || params != nullptr) && mOwner.fastBrowseChanged) mOwner.fastBrowseChanged();
  if (params != nullptr) params->Release();
}

void BRDiskCaches::setDiskCacheEnabled(bool enabled) {
  if (enabled)
    initializeDiskCache();
  else
    releaseFastBrowseCache();
}

void BRDiskCaches::close() {
  releaseFastBrowseCache();
  ZRImageCache* cache = mWatchedCache;
  ZRImageCacheParams* params = nullptr;
  {
    QMutexLocker locker(&mParamsLock);
    params = mWatchedParams;
    // Cleared under the lock, so another thread either took its own reference before this or finds
    // null.
    mWatchedParams = nullptr;
  }
  mWatchedCache = nullptr;
  if (cache != nullptr) cache->Release();
  if (params != nullptr) params->Release();
}

void BRDiskCaches::sync() {
  if (mFastCache != nullptr) mFastCache->sync();
  if (mWatchedCache != nullptr) mWatchedCache->sync();
}

QList<ZRImageCache*> BRDiskCaches::openCaches() const {
  // The pointers are lent without extra references; a caller must not keep them past a release or
  // close.
  QList<ZRImageCache*> caches;
  for (ZRImageCache* cache : {mFastCache, mWatchedCache})
    if (cache != nullptr) caches.append(cache);
  return caches;
}

ZRImageCacheParams* BRDiskCaches::getCacheParamsForPhoto(const ZRExploreKey& key, ZRExplorePhoto* photo) {
  ZRImageCacheParams* fast = nullptr;
  ZRImageCacheParams* watched = nullptr;
  {
    // References are taken under the lock, so a release on the main thread cannot free
    // the parameters between the answer and the caller's use of them.
    QMutexLocker locker(&mParamsLock);
    if (mFastParams == nullptr && mWatchedParams == nullptr) return nullptr;
    fast = mFastParams;
    watched = mWatchedParams;
    if (fast != nullptr) fast->AddRef();
    if (watched != nullptr) watched->AddRef();
  }
  // The fast-browse parameters are the default answer, even when null. With that cache off, a
  // photo outside a watched folder gets null although the watched-content cache is open.
  ZRImageCacheParams* answer = fast;
  ZRExploreService* service = mServices.catalogue();
  bool readPhoto = false;
  // Looks the photo up by key only when the caller passed none. The flag remembers that this copy
  // belongs to this method, so a caller's photo is never released here.
  if (photo == nullptr && service != nullptr && key.isValid() && service->readPhotoCopy(key, photo) == 0) readPhoto = true;
  if (photo != nullptr && service != nullptr && photo->parent().isValid()) {
    ZRExploreFolder* folder = nullptr;
    if (service->readFolderCopy(photo->parent(), folder) == 0 && folder != nullptr) {
      if (folder->watchCount() > 0 && watched != nullptr) answer = watched;
      folder->Release();
    }
  }
  if (readPhoto && photo != nullptr) photo->Release();
  // Two references were taken and one is handed out. If `watched` is the answer, `fast` is
  // released here; if `fast` is, the next line releases `watched`.
  if (answer != fast && fast != nullptr) fast->Release();
  if (answer != watched && watched != nullptr) watched->Release();
  return answer;
}

int32_t BRDiskCaches::getCachedImage(const ZRQtPath& path, int32_t kind, int32_t level, ZRImage*& image) {
  image = nullptr;
  if (path.isEmpty()) {
    ZRLogUTF8("BRController::getCachedImage: empty path\n");
    return kZRBadArgumentErr;
  }
  if (mFastCache != nullptr) {
    int32_t found = 0;
    const int32_t result = mFastCache->read(path, kind, level, nullptr, image, found);
    if (result != 0) {
      logUnlessCancelled("getCachedImage", result);
      return result;
    }
    // Only an exact level ends the search. If level 3 is asked for and level 2 comes back, that
    // picture is released and the watched-content cache is tried.
    if (image != nullptr && found == level) return 0;
    if (image != nullptr) ZRImageRelease(image);
    image = nullptr;
  }
  // A miss is not an error: the result is 0 with `image` null, so callers have to test the image
  // as well as the code.
  if (mWatchedCache == nullptr) return 0;
  int32_t found = 0;
  const int32_t result = mWatchedCache->read(path, kind, level, nullptr, image, found);
  logUnlessCancelled("getCachedImage", result);
  return result;
}

void BRDiskCaches::removePhotoFromDiskCache(const ZRQtPath& path) {
  // Called from the folder watcher's thread too: the parameters are taken, with a
  // reference, under the lock the main thread lets them go under.
  ZRImageCacheParams* held[2] = {nullptr, nullptr};
  {
    QMutexLocker locker(&mParamsLock);
    held[0] = mFastParams;
    held[1] = mWatchedParams;
    for (ZRImageCacheParams* params : held)
      if (params != nullptr) params->AddRef();
  }
  for (ZRImageCacheParams* params : held) {
    if (params == nullptr) continue;
    ZRImageCache* cache = nullptr;
    // Other threads get the cache from the manager rather than from mFastCache or mWatchedCache,
    // since the lock guards the parameter pointers and not those two.
    if (ZRImageCacheMgr::getCacheCopy(params, cache) == 0 && cache != nullptr) {
      cache->remove(path);
      cache->Release();
    }
    params->Release();
  }
}

void BRDiskCaches::onImageCacheWriteError(int code) {
  (void)code;
  // The message box below runs its own event loop, which can deliver further queued write errors
  // to this slot. tryLock drops those, where a plain lock would block this thread on itself.
  if (!mWriteErrorLock.tryLock()) return;
  const ZRQtPath location = mServices.settings().browseDiskCacheLocation();
  const int64_t free = mFreeBytes ? mFreeBytes(location) : volumeFreeBytes(location);
  // A write error alone does not switch the cache off; only a measured 0 does. An unknown amount
  // (-1) or a few bytes left keep it open.
  if (free == 0 && mFastCache != nullptr) {
    ZRLogUTF8("The volume that contains Browse's disk cache is out of space. Please free up space.\n");
    // The application keeps running: the fast-browse cache goes off (previews are still
    // made, only not kept) and the user is told once.
    releaseFastBrowseCache();
    if (!mWriteErrorWarned) {
      mWriteErrorWarned = true;
      MavrelMessageBox::warning(dialogParent(), controllerText("Out of Disk Space"),
                                controllerText("The volume that contains Browse's disk cache is out of space. Please "
                                               "free up space. Browse keeps no more previews on disk until it is "
                                               "switched on again."));
    }
  }
  mWriteErrorLock.unlock();
}
