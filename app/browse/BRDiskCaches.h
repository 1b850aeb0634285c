// BRDiskCaches: the browse module's two disk caches of previews. The fast-browse cache
// ("FastBrowse") keeps the previews of photos met anywhere and can be switched off; the
// watched-content cache ("WatchedContent") keeps those of catalogued folders and stays open
// until `close`. Both lie below the configured location, their databases in the
// application's data folder. While the fast-browse cache is open the owner's provider is
// registered with the preview service.
//
// Threads: `getCacheParamsForPhoto` and `removePhotoFromDiskCache` are also called on the
// services' and the folder watcher's threads; they take their references to the parameters
// under the lock the main thread replaces them under. Everything else runs on the main
// thread.
#pragma once

#include "BRPreviewServices.h"

#include <ZRCore/ZRImageTypes.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class IPreviewSvcDiskCacheProvider;
class MavrelProgressMgr;
class QWidget;
class ZRExplorePhoto;
class ZRImageCache;
class ZRImageCacheParams;
class ZRPreviewSvc;
typedef __ZRImage ZRImage;

class BRDiskCaches : public QObject {
  Q_OBJECT

 public:
  // What the caches need of their owner; each function answers now, when asked.
  struct Owner {
    std::function<ZRPreviewSvc*()> previewService;     // null without the service (any more)
    IPreviewSvcDiskCacheProvider* provider = nullptr;  // registered while the fast-browse cache is open
    std::function<QWidget*()> dialogParent;
    // The watched-content cache opened: the catalogue's watchers may start.
    std::function<void()> watchedContentOpened;
    // The fast-browse cache opened or went off (also after a write error): those who keep
    // its parameters take them again from `fastBrowseParams`.
    std::function<void()> fastBrowseChanged;
  };

  BRDiskCaches(const BRPreviewServices& services, Owner owner, QObject* parent = nullptr);
  ~BRDiskCaches() override;

  // Builds the watched-content parameters and opens that cache.
  int32_t initializeWatchedContentDiskCache();
  // Builds the fast-browse parameters and opens that cache (the one open before goes).
  int32_t initializeDiskCache();
  // Fresh fast-browse parameters (+1 in `params`), or the failure.
  int32_t makeDiskCacheParams(ZRImageCacheParams*& params);
  // The configured location with `folderName` appended, made when missing; the default
  // location, after a warning the first time, while the configured one is gone.
  int32_t makeDiskCacheLocation(ZRQtPath& path, const QString& folderName);
  // The missing-location warning; `path` becomes the default location.
  void showDiskCacheLocWarningDialog(ZRQtPath& path);
  void setDiskCacheEnabled(bool enabled);
  void releaseFastBrowseCache();
  // Both caches go (the fast-browse one first); nothing is open afterwards.
  void close();
  // Writes what the caches hold in memory to disk.
  void sync();

  bool isDiskCacheEnabled() const { return mFastCache != nullptr; }
  // Lent; null while off.
  ZRImageCacheParams* fastBrowseParams() const { return mFastParams; }
  ZRImageCacheParams* watchedContentParams() const { return mWatchedParams; }
  ZRImageCache* fastBrowseCache() const { return mFastCache; }
  ZRImageCache* watchedContentCache() const { return mWatchedCache; }
  // The open caches, fast-browse first.
  QList<ZRImageCache*> openCaches() const;

  // The parameters of the cache that holds the photo's previews (+1, the caller releases
  // them), or null: the watched-content cache for a photo of a watched folder, else the
  // fast-browse cache.
  ZRImageCacheParams* getCacheParamsForPhoto(const ZRExploreKey& key, ZRExplorePhoto* photo);
  // A cached picture of the path at the level, fast-browse cache first.
  int32_t getCachedImage(const ZRQtPath& path, int32_t kind, int32_t level, ZRImage*& image);
  void removePhotoFromDiskCache(const ZRQtPath& path);
  // Moves one cache's picture files below a new root (into its own folder there): 0 when
  // the cache has no parameters, else the move's code. Neither the parameters nor the
  // stored location change here.
  int32_t moveFastBrowseCacheLocation(const ZRQtPath& newRoot, MavrelProgressMgr* progress);
  int32_t moveWatchedContentCacheLocation(const ZRQtPath& newRoot, MavrelProgressMgr* progress);

  // Free bytes of the cache location's volume; tests put their own answer in place.
  void setFreeBytesProvider(std::function<int64_t(const ZRQtPath&)> provider) { mFreeBytes = std::move(provider); }

 public slots:
  // A write of the fast-browse cache failed: on a full volume that cache goes off and the
  // user is told once.
  void onImageCacheWriteError(int code);

 private:
  ZRPreviewSvc* previewService() const;
  QWidget* dialogParent() const;

  const BRPreviewServices mServices;
  Owner mOwner;
  ZRImageCacheParams* mFastParams = nullptr;     // one reference; null while off
  ZRImageCache* mFastCache = nullptr;            // one reference; null while off
  ZRImageCacheParams* mWatchedParams = nullptr;  // one reference
  ZRImageCache* mWatchedCache = nullptr;         // one reference
  mutable QMutex mParamsLock;                    // guards the two parameter pointers for other threads
  QMutex mWriteErrorLock;
  bool mLocationWarning = true;
  bool mWriteErrorWarned = false;
  std::function<int64_t(const ZRQtPath&)> mFreeBytes;
};
