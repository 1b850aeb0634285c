// BRPreviewGeneratorBridge: the catalogue's preview maker. The catalogue asks it, from its
// cataloguer threads, to make, renew or drop one photo's preview in the watched-content
// disk cache; an exchangeable policy decides whether work is needed and queues it with the
// preview service under the bridge's own client; the bridge tells the catalogue when each
// job it took on ends: ready, failed or cancelled.
//
// Policies: BRFitSizeFavoriteStrategy (fit-size previews, the default),
// BRThumbnailFavoriteStrategy (thumbnails) and BRFastFavoritePreviewStrategy (the preview
// service's "favorites" state machines, asked at once).
//
// Threads: the catalogue and the preview service call in on their own threads. The
// in-flight and no-image sets have a lock each, never held together nor across a call
// into a service; the shutting-down flag is atomic.
#pragma once

#include "BRPreviewServices.h"

#include <ZRQtExplore/IExplorePreviewBridge.h>
#include <ZRQtPreview/IPreviewSvcListener.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ZRExploreProcessedMarks;
class KLPreviewSvcMetadataTools;
class ZRConfig;
class ZRExplorePhoto;
class ZRExploreService;
class ZRImageCache;
class ZRImageCacheParams;
class ZRNDService;
class ZRPreviewSvc;
class ZRPreviewSvcParams;
class ZRPreviewSvcRunnable;

// What the bridge hands a policy with each request.
struct BRFavoritePreviewParams {
  ZRSize maxPreviewSize{0, 0};
  ZRSize secondPreviewSize{0, 0};
  ZRImageCacheParams* diskCacheParams = nullptr;  // borrowed
  int32_t clientID = -1;
  // Told when a job the policy queued is cancelled: the catalogue waits for every request
  // it handed on, and the preview service's listeners never hear of a cancel.
  std::function<void(const ZRExploreKey&, int32_t)> notify;
};

class IFavoritePreviewStrategy : public CBaseCore {
 public:
  virtual int32_t checkFavoritePreview(const BRFavoritePreviewParams& params, const ZRQtPath& path,
                                       const ZRExploreKey& key, bool& cached, bool& wanted) = 0;

 protected:
  ~IFavoritePreviewStrategy() override = default;
};

class BRPreviewGeneratorBridge : public IExplorePreviewBridge, public IPreviewSvcListener {
 public:
  static const char* const kBRPreviewBridgeID;       // "PreviewBridge"
  static const char* const kFavoritesStrategyFSM;    // "favorites"

  // Takes the previews and the catalogue `services` answer now (a reference each).
  explicit BRPreviewGeneratorBridge(const BRPreviewServices& services);

  int32_t clientID() const { return mClientID; }
  void setDiskCacheParams(ZRImageCacheParams* params);
  ZRImageCacheParams* diskCacheParams() const { return mCacheParams; }
  void setStrategy(IFavoritePreviewStrategy* strategy);
  // The preview service's thread limit for the bridge's client from "catalog_cores".
  void loadConfig(ZRConfig* config);
  // The limit for a configured value (absent: 1) on `processors` processors: -1 is half
  // of them, and the result always lies in 1 .. processors.
  static int32_t threadLimit(bool configured, int32_t value, int32_t processors);
  void setPreviewSizes(const ZRSize& max, const ZRSize& second) {
    mMaxSize = max;
    mSecondSize = second;
  }
  void setShuttingDown(bool down) { mShuttingDown.store(down); }
  bool isShuttingDown() const { return mShuttingDown.load(); }
  int32_t updateCount() const { return mUpdateCount.load(); }

  int32_t createPreview(const ZRQtPath& path, const ZRExploreKey& key, bool& cached, bool& wanted) override;
  int32_t updatePreview(const ZRQtPath& path, const ZRExploreKey& key) override;
  int32_t removePreview(const ZRQtPath& path, const ZRExploreKey& key) override;
  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;
  // Cancels the bridge's jobs for the photos below a folder.
  int32_t stopPreviewProcessing(const ZRQtPath& folder, bool recursive);

 protected:
  ~BRPreviewGeneratorBridge() override;

 private:
  void report(const ZRPreviewSvcInfo& info, int32_t code);

  int32_t mClientID = -1;
  std::atomic<bool> mShuttingDown{false};
  ZRSize mMaxSize{0, 0};
  ZRSize mSecondSize{0, 0};
  ZRImageCacheParams* mCacheParams = nullptr;  // one reference
  std::atomic<int32_t> mUpdateCount{0};
  QMutex mStrategyLock;                         // guards the policy and the cache pointers
  IFavoritePreviewStrategy* mStrategy = nullptr;  // one reference
  ZRImageCache* mCache = nullptr;                 // one reference
  ZRPreviewSvc* mPreviews = nullptr;              // one reference
  ZRExploreService* mCatalogue = nullptr;         // one reference
};

// The fit-size policy (cache level 4) and, derived from it, the thumbnail policy (level 1).
class BRFitSizeFavoriteStrategy : public IFavoritePreviewStrategy {
 public:
  explicit BRFitSizeFavoriteStrategy(const BRPreviewServices& services);

  int32_t checkFavoritePreview(const BRFavoritePreviewParams& params, const ZRQtPath& path, const ZRExploreKey& key,
                               bool& cached, bool& wanted) override;
  bool isInFlight(const ZRExploreKey& key) const;
  // The file's modification date differs from the one the photo was last processed with
  // (an unreadable date counts as not newer); tests put their own clock of files in place.
  typedef std::function<QDateTime(const ZRQtPath&)> FileDate;
  void setFileDate(FileDate date) { mFileDate = std::move(date); }
  // The request a check would queue is handed here instead of to the preview service
  // when set (tests).
  void setQueue(std::function<int32_t(ZRPreviewSvcParams*)> queue) { mQueue = std::move(queue); }
  // Waits until the photos whose jobs ended are marked processed in the catalogue.
  void flushProcessedMarks();
  // The kind flags of a photo's request: 128 (a small one) for a file that is no raw file
  // and 300 pixels or less on a side, else the policy's.
  static int32_t kindFlagsFor(bool raw, int32_t width, int32_t height, int32_t normal);

 protected:
  ~BRFitSizeFavoriteStrategy() override;
  virtual int32_t cacheLevel() const { return 4; }
  virtual bool thumbnails() const { return false; }
  // Queues the photo's preview; its completion marks the photo processed with `fileDate`
  // (when valid) unless the job was cancelled.
  int32_t makePreview(const BRFavoritePreviewParams& params, const ZRQtPath& path, const ZRExploreKey& key,
                      const QString& guid, CBaseCore* preset, const QString& presetUUID, ZRExplorePhoto* photo,
                      const QDateTime& fileDate);
  void completed(const BRFavoritePreviewParams& params, const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable,
                 const QDateTime& fileDate);
  // Stores the file date the photo's preview was made for.
  int32_t markProcessed(ZRExplorePhoto* photo, const QDateTime& fileDate);
  void leaveInFlight(const ZRExploreKey& key);

  KLServiceAsk<KLSettings&> mUserSettings;     // read again by each request
  ZRPreviewSvc* mPreviews = nullptr;           // one reference
  ZRExploreService* mCatalogue = nullptr;      // one reference
  ZRNDService* mSettings = nullptr;            // one reference
  KLPreviewSvcMetadataTools* mTools = nullptr; // one reference
  ZRSize mMaxSize{0, 0};
  ZRSize mSecondSize{0, 0};
  mutable QMutex mInFlightLock;
  QSet<ZRExploreKey> mInFlight;
  mutable QMutex mNoImageLock;
  QSet<ZRExploreKey> mNoImage;
  FileDate mFileDate;
  std::function<int32_t(ZRPreviewSvcParams*)> mQueue;
  // The marks of the jobs that ended, written off the preview service's workers.
  std::unique_ptr<ZRExploreProcessedMarks> mMarks;
};

class BRThumbnailFavoriteStrategy : public BRFitSizeFavoriteStrategy {
 public:
  using BRFitSizeFavoriteStrategy::BRFitSizeFavoriteStrategy;
  bool hasNoImage(const ZRExploreKey& key) const;

 protected:
  int32_t cacheLevel() const override { return 1; }
  bool thumbnails() const override { return true; }
};

class BRFastFavoritePreviewStrategy : public IFavoritePreviewStrategy {
 public:
  BRFastFavoritePreviewStrategy(const BRPreviewServices& services, int32_t level);
  int32_t checkFavoritePreview(const BRFavoritePreviewParams& params, const ZRQtPath& path, const ZRExploreKey& key,
                               bool& cached, bool& wanted) override;

 protected:
  ~BRFastFavoritePreviewStrategy() override;

 private:
  const BRPreviewServices mServices;
  int32_t mLevel;
  ZRExploreService* mCatalogue = nullptr;  // one reference
};
