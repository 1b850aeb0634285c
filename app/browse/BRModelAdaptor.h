// BRModelAdaptor: the object model behind the browse grid and the filmstrip, answered from
// the catalogue service. It lists the children of a container by catalogue searches,
// answers item types, labels, parents and path/key conversions, explores folders on disk,
// and keeps three tables about the current listing: which keys are containers, the item
// type of each key, and the representative photo of each container.
//
// Pictures: a cell's thumbnail comes from the resized-image cache (the grid's
// MavrelBrowserCache, lent with setCache) when a current one is there; otherwise a preview
// job goes to the adaptor's preview worker, which asks the preview service under the
// grid's client ("BrowseGridView") and sends a preview the service already holds to the
// cache for resizing (on the main thread, which owns the cache).
//
// Threads: main thread, except three entry points: the folder-preview discovery thread
// calls isContainer and setAdditionalVisibleKeys, and the preview worker runs
// queuePreviewImpl. Hence the container set has its read-write lock, the representative
// map its mutex, the disk-cache parameters theirs, and the members the worker reads (sizes,
// client ids, log level) are atomics. shutdown stops the worker and the destructor waits
// for it.
#pragma once

#include "BRModelAdapterPreviewThread.h"
#include "BRPreviewServices.h"
#include "BRSearchServices.h"

#include <ZRWidgets/MavrelCommonObjectModel.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QReadWriteLock>
#include <QSet>

#include <atomic>

class MavrelBrowserCache;
class ZRExploreBaseItem;
class ZRExploreMetadataProperties;
class ZRExplorePhoto;
class ZRExploreResultView;
class ZRExploreSearchNode;
class ZRExploreSearchParams;
class ZRExploreService;
class ZRConfig;
class ZRImageCacheParams;
class ZRPreviewSvc;
class ZRPreviewSvcParams;
class ZRQtPathFilter;

class BRModelAdaptor : public MavrelCommonObjectModel {
  Q_OBJECT

 public:
  // How many queue entries the walk for a representative photo looks at.
  static constexpr int32_t kRepresentativeWalkLimit = 300;

  // `services` answer what the items are read from, `searches` what a search on the main
  // thread runs behind.
  BRModelAdaptor(const BRPreviewServices& services, const BRSearchServices& searches, QObject* parent = nullptr);
  ~BRModelAdaptor() override;

  // ---- Configuration -------------------------------------------------------------------------
  void setDiskCacheParams(ZRImageCacheParams* params);
  void setWatchedContentCacheParams(ZRImageCacheParams* params);
  void setCache(MavrelBrowserCache* cache);
  MavrelBrowserCache* cache() const { return mCache; }
  // Reads "browse_model_logging" of group "browse".
  void loadConfig(ZRConfig* config);
  int32_t logLevel() const { return mLogLevel.load(); }
  void setExtrasPath(const ZRQtPath& path) { mExtrasPath = path; }
  void setUserExtrasPath(const ZRQtPath& path) { mUserExtrasPath = path; }
  void setExtrasPath(const QString&) {}
  void setUserExtrasPath(const QString&) {}
  void setShowFirstSubPhoto(bool show) { mShowFirstSubPhoto = show; }
  void setUseLoadingImageGraphic(bool) {}
  void setIgnoreFolderList(const QList<QString>&) {}
  bool isWritable() const { return true; }
  // The preview-service client ids of the grid and of the favourite preview generator.
  int32_t clientID() const { return mGridClientID.load(); }
  void setGridClientID(int32_t id) { mGridClientID.store(id); }
  int32_t favoritePreviewClientID() const { return mFavoriteClientID.load(); }
  void setFavoritePreviewClientID(int32_t id) { mFavoriteClientID.store(id); }
  void setFilmstripSize(const QSize& size);
  QSize filmstripSize() const;
  // The device-pixel size of the last thumbnail asked for.
  QSize pixelSize() const;
  // Computed once at construction; read by the worker.
  ZRSize maximumPreviewSize() const { return mMaxPreviewSize; }

  void shutdown();
  void activate() override;
  void deactivate() override;
  bool isActive() const { return mActive; }
  BRModelAdapterPreviewThread& previewWorker() { return mWorker; }

  // ---- Search and filter nodes ---------------------------------------------------------------
  ZRExploreSearchNode* searchNode();  // lent; made empty on first use
  ZRExploreSearchNode* filterNode();
  void setSearchNode(ZRExploreSearchNode* node);  // retained
  void setFilterNode(ZRExploreSearchNode* node);

  // ---- Listings ----------------------------------------------------------------------------------
  int32_t getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) override;
  int32_t search(const ZRExploreSearchParams& params, ZRExploreResultView*& result);
  // +1 in `result`; the tables are rebuilt from it.
  int32_t searchAdvanced(ZRExploreSearchNode* node, ZRExploreResultView*& result);
  QList<ZRExploreKey> getSortedContainersList() override;
  QList<ZRExploreKey> getNonContainerIDList() override;
  int32_t getAllItemsList(QList<ZRExploreKey>& keys, const ZRExploreKey& parent) override;
  // Paths whose items never come back from a search (macOS: "/Volumes").
  const QList<ZRQtPath>& excludedResultPaths() const { return mExcludedPaths; }

  // ---- Item queries ----------------------------------------------------------------------------
  bool isContainer(const ZRExploreKey& key) override;
  ExploreItemType getTypeByID(const ZRExploreKey& key) override;
  int32_t typeFromKey(const ZRExploreKey& key, ExploreItemType& type);
  ZRExplorePreviewType getViewTypeFromKey(const ZRExploreKey& key);
  QString labelForItem(const ZRExploreKey& key) override;
  QString getTooltipByID(const ZRExploreKey& key) override;
  ZRExploreKey parent(const ZRExploreKey& key) override;
  ZRExploreKey getObjectIDByPath(const ZRQtPath& path) override;
  ZRQtPath getObjectPathByID(const ZRExploreKey& key) override;
  bool exists(const ZRExploreKey& key);
  // +1 in `properties` (null first).
  int32_t getMetaData(const ZRExploreKey& key, ZRExploreMetadataProperties*& properties);
  void rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);

  // ---- Representative photos ---------------------------------------------------------------------
  QList<ZRExploreKey> getAdditionalVisibleKeys(const ZRExploreKey& container) const;
  void setAdditionalVisibleKeys(const ZRExploreKey& container, const ZRExploreKey& photo);
  ZRExploreKey parentOfAdditionalKey(const ZRExploreKey& photo) const;
  ZRExploreKey photoForParentPreview(const ZRExploreKey& container);

  // ---- Files and folders ------------------------------------------------------------------------
  int32_t explorePath(const ZRQtPath& path, const ZRQtPathFilter& filter, int32_t metadata, bool recursive,
                      int32_t itemTypes, bool limitDepth, int32_t maxDepth, __ZRProgress* progress,
                      ZRExploreKey& key) override;
  bool isExtrasPath(const ZRQtPath& path);

  // ---- Pictures ------------------------------------------------------------------------------------
  QImage imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass) override;
  QImage overlayForItem(const ZRExploreKey& key) override;
  QImage previewForFolder(const ZRExploreKey& key, const QSize& size, int32_t unused) override;
  QImage getPhotoImage(ZRExploreBaseItem* item, const QSize& size, bool bypass, bool allowFallback);
  // The filmstrip's thumbnail (+1, may be null), whether the photo is available and the
  // key's serial.
  __ZRImage* getPhotoImage(const ZRExploreKey& key, const QSize& size, bool queueAlways, bool unused,
                           bool& available, int32_t& serial);
  QImage getFolderPreview(ZRExploreBaseItem* item, const QSize& size, bool bypass);
  QImage getAlbumPreview(ZRExploreBaseItem* item, const QSize& size, bool bypass);
  QImage getSmartAlbumPreview(ZRExploreBaseItem* item, const QSize& size, bool bypass);
  QImage getDefaultFolderImage(const QSize& size);
  QImage getDefaultDriveImage(const QSize& size);
  QImage getDefaultAlbumImage(const QSize& size);
  QImage getDefaultSmartAlbumImage(const QSize& size);
  QImage getItemUnavailableImage(const QSize& size);
  bool needResizeImageForItem(const QSize& size) const { return size != mLastItemSize; }
  // The preview fitted into a box of the width and height.
  QImage preparePreview(__ZRImage* preview, const QString& keyText, int32_t width, int32_t height);
  int32_t queuePreviewForResize(ZRExploreBaseItem* item, const QSize& size);
  void clearLocalResizedImageCache() override { clearCache(); }
  void clearCache();
  void removeFromLocalResizedImageCache(const ZRExploreKey& key) override;

  // ---- Preview requests -------------------------------------------------------------------------
  int32_t queuePreview(ZRExplorePhoto* photo, const QSize& size);
  int32_t queueJobForSubFolderPreview(ZRExploreBaseItem* item);
  // The job the worker runs for a key and size.
  virtual int32_t queuePreviewImpl(const ZRExploreKey& key, const QSize& size);
  int32_t processPreview(ZRExplorePhoto* photo);
  // Borrowed; may be null. Main thread (the worker takes its own reference).
  ZRImageCacheParams* getCacheParamsForPhoto(const ZRExploreKey& key, ZRExplorePhoto* photo);
  bool isFavorite(ZRExplorePhoto* photo);
  QString getPreviewModeString() const;
  QSize sizeForPreview() const;
  void clearPreviewQueue() {}
  // A preview job for the item finished (main thread): those showing the item's facts
  // hear of it through itemImageReady.
  void previewArrived(const ZRExploreKey& key) { emit itemImageReady(key); }

 signals:
  void itemImageReady(const ZRExploreKey& key);

 protected:
  const BRPreviewServices mServices;
  const BRSearchServices mSearches;

 private:
  // +1 (or null): the parameters taken under their lock, for any thread.
  ZRImageCacheParams* cacheParamsForPhotoCopy(const ZRExploreKey& key, ZRExplorePhoto* photo);
  ZRPreviewSvcParams* makeGridParams(const ZRExploreKey& key, ZRExplorePhoto* photo, int32_t serial);
  void resetTables();
  // Records one listed item in the tables (p: the listing's preview type).
  void updateState(const ZRExploreResultView& result, int32_t index, ZRExplorePreviewType listingType);
  void log(int32_t level, const QString& text) const;
  QImage scaledDefault(QImage& copy, const QImage& source, const QSize& size);

  ZRExploreSearchNode* mSearchNode = nullptr;  // one reference
  ZRExploreSearchNode* mFilterNode = nullptr;  // one reference
  QSize mLastItemSize{-1, -1};
  MavrelBrowserCache* mCache = nullptr;               // one reference; main thread only
  ZRImageCacheParams* mDiskCacheParams = nullptr;     // one reference; guarded by mCacheParamsLock
  ZRImageCacheParams* mWatchedCacheParams = nullptr;  // one reference; guarded by mCacheParamsLock
  mutable QMutex mCacheParamsLock;  // the worker reads the two while the main thread may replace them
  ZRSize mMaxPreviewSize{0, 0};
  std::atomic<int32_t> mLogLevel{0};
  ZRPreviewSvc* mPreviewSvc = nullptr;  // one reference

  QImage mFolderBadge, mFavoriteFolderBadge, mDropboxBadge, mGoogleDriveBadge, mOneDriveBadge;
  QImage mSmartAlbumBadge, mSmartAlbumImage, mFolderImage, mFolderDefault, mAlbumBadge, mAlbumDefault;
  QImage mHardDriveBadge, mDriveDefault, mUnavailableImage, mUnavailableDefault;

  ZRQtPath mUserExtrasPath;
  ZRQtPath mExtrasPath;
  QSet<ZRExploreKey> mContainers;
  mutable QReadWriteLock mStateLock;  // guards mContainers
  QHash<ZRExploreKey, ExploreItemType> mTypeCache;  // main thread
  std::atomic<int32_t> mGridClientID{-1};
  std::atomic<int32_t> mFavoriteClientID{-1};
  bool mShowFirstSubPhoto = false;
  bool mActive = false;
  QList<ZRQtPath> mExcludedPaths;
  // The sizes the preview worker reads: packed width and height, written whole.
  std::atomic<uint64_t> mFilmstripSize{0};
  std::atomic<uint64_t> mPixelSize{0};
  QMap<ZRExploreKey, QList<ZRExploreKey>> mRepresentatives;
  mutable QMutex mRepresentativeLock;  // guards mRepresentatives
  ZRExploreService* mCatalogue = nullptr;  // one reference
  BRModelAdapterPreviewThread mWorker;
};
