/*
 * Gets previews made for the catalogue and passes on how the jobs ended. createPreview() gives a
 * photo to the current strategy, which looks in the disk cache and, if the preview is missing,
 * sends the preview service a request bearing the bridge's client ID and name. Outcomes return as
 * listener calls, which report() filters by that name, or, for cancelled jobs of the fit-size and
 * thumbnail policies, through params.notify. The strategy, cache and cache parameters are shared
 * under mStrategyLock, while those policies guard their key sets with locks of their own.
 * References are counted by hand, so an early return must drop what was taken.
 */
#include "BRPreviewGeneratorBridge.h"

#include "KLPreviewSvcMetadataTools.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreProcessedMarks.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcFSM.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>

#include <QFileInfo>
#include <QQueue>

#include <algorithm>
#include <memory>

// The same text names the client at registration, goes into the strategies' requests and is
// compared in report(). A request sent under another name would have its outcome dropped there.
const char* const BRPreviewGeneratorBridge::kBRPreviewBridgeID = "PreviewBridge";
const char* const BRPreviewGeneratorBridge::kFavoritesStrategyFSM = "favorites";

namespace {

// Codes of the catalogue's preview maker: no disk cache to write into, a service missing.
constexpr int32_t kZRNoCacheErr = 1044;
constexpr int32_t kZRMissingServiceErr = 1063;

// A cancel is an ordinary end of a job and stays out of the log. The line comes in as an argument
// so that the entry points at the caller and not at this helper.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRPreviewGeneratorBridge", line);
}

QString bridgeName() { return QString::fromLatin1(BRPreviewGeneratorBridge::kBRPreviewBridgeID); }

}  // namespace

// ---- The bridge -------------------------------------------------------------------------------------------

BRPreviewGeneratorBridge::BRPreviewGeneratorBridge(const BRPreviewServices& services) {
  mPreviews = services.previewsAddRef();
  // A client of its own: pausing, limiting or cancelling the bridge's jobs leaves every
  // other client's alone.
  if (mPreviews != nullptr) {
    mClientID = mPreviews->makeClientID(bridgeName());
    mPreviews->addListener(this);
  }
  mCatalogue = services.catalogueAddRef();
}

BRPreviewGeneratorBridge::~BRPreviewGeneratorBridge() {
  // Listening stops before anything is released, so the members are not taken down while the
  // bridge is still registered for notices.
  if (mPreviews != nullptr) {
    mPreviews->removeListener(this);
    mPreviews->Release();
  }
  setDiskCacheParams(nullptr);
  setStrategy(nullptr);
  if (mCatalogue != nullptr) mCatalogue->Release();
}

void BRPreviewGeneratorBridge::setDiskCacheParams(ZRImageCacheParams* params) {
  // The new reference is taken before the old one is dropped, so setting the object that is
  // already held does not destroy it in between.
  if (params != nullptr) params->AddRef();
  ZRImageCache* cache = nullptr;
  if (params != nullptr) {
    // The cache is fetched before the lock is taken, so createPreview() does not wait for it. If
    // the fetch fails, the parameters are still kept with a null cache: checks go on, and removals
    // from the disk cache do nothing.
    const int32_t result = ZRImageCacheMgr::getCacheCopy(params, cache);
    logUnlessCancelled(result, __LINE__);
  }
  QMutexLocker lock(&mStrategyLock);
  if (mCacheParams != nullptr) mCacheParams->Release();
  if (mCache != nullptr) mCache->Release();
  mCacheParams = params;
  mCache = cache;
}

void BRPreviewGeneratorBridge::setStrategy(IFavoritePreviewStrategy* strategy) {
  if (strategy != nullptr) strategy->AddRef();
  QMutexLocker lock(&mStrategyLock);
  if (mStrategy != nullptr) mStrategy->Release();
  mStrategy = strategy;
}

// Turns the configured number of cores into a thread limit. Without a setting it is 1; -1 means
// half the processors, so 8 give 4, 3 give 1 and a single one still gives 1. Other values are
// clamped: on 8 processors, 0 becomes 1 and 16 becomes 8.
int32_t BRPreviewGeneratorBridge::threadLimit(bool configured, int32_t value, int32_t processors) {
  const int32_t p = std::max(processors, 1);
  const int32_t n = configured ? value : 1;
  if (n == -1) return p >= 2 ? p / 2 : 1;
  // Zero and other negatives would stop the bridge's work altogether; more than the
  // processors buys nothing.
  return std::clamp(n, 1, p);
}

void BRPreviewGeneratorBridge::loadConfig(ZRConfig* config) {
  int32_t value = 1;
  const bool configured =
      config != nullptr && config->valueInt(QStringLiteral("browse"), QStringLiteral("catalog_cores"), value) == 0;
  const int32_t limit = threadLimit(configured, value, ZRProcessGetNumProcessors());
  if (mPreviews != nullptr) mPreviews->setMaxThreadsForClient(mClientID, limit);
}

// Takes its own references to the strategy and the cache parameters under the lock and runs the
// check outside it, so a slow check does not block setStrategy() and either object may be replaced
// meanwhile. Missing cache parameters are an error; a missing strategy answers 0 with nothing
// cached and no job queued.
int32_t BRPreviewGeneratorBridge::createPreview(const ZRQtPath& path, const ZRExploreKey& key, bool& cached,
                                                bool& wanted) {
  cached = false;
  wanted = true;
  BRFavoritePreviewParams params;
  IFavoritePreviewStrategy* strategy = nullptr;
  {
    QMutexLocker lock(&mStrategyLock);
    if (mCacheParams == nullptr) return kZRNoCacheErr;
    if (mStrategy == nullptr) return 0;
    strategy = mStrategy;
    strategy->AddRef();
    params.diskCacheParams = mCacheParams;
    mCacheParams->AddRef();
  }
  params.maxPreviewSize = mMaxSize;
  params.secondPreviewSize = mSecondSize;
  params.clientID = mClientID;
  // This reference covers the call itself and is dropped just before the return; the one taken
  // next belongs to the shared pointer and goes with the last copy of the notice.
  AddRef();
  // The notice runs when the job ends, which can be after this call and after the catalogue
  // let the bridge go (the preview service ends the jobs it never ran as it shuts down):
  // the notice holds the bridge for as long as it can be called.
  AddRef();
  const std::shared_ptr<BRPreviewGeneratorBridge> self(this, [](BRPreviewGeneratorBridge* bridge) { bridge->Release(); });
  params.notify = [self](const ZRExploreKey& done, int32_t code) {
    if (!self->isShuttingDown()) self->notify(done, code);
  };
  const int32_t result = strategy->checkFavoritePreview(params, path, key, cached, wanted);
  strategy->Release();
  params.diskCacheParams->Release();
  Release();
  return result;
}

// Drops the stored preview from disk and then from the preview service, the latter outside the
// lock. The service is told and the update counted even when the disk removal failed; the code
// returned is that of the disk removal.
int32_t BRPreviewGeneratorBridge::updatePreview(const ZRQtPath& path, const ZRExploreKey&) {
  int32_t result = 0;
  {
    QMutexLocker lock(&mStrategyLock);
    if (mCacheParams != nullptr && mCache != nullptr) result = mCache->remove(path);
  }
  if (mPreviews != nullptr) mPreviews->invalidatePreview(path, true);
  mUpdateCount.fetch_add(1);
  return result;
}

// Unlike updatePreview(), this clears the disk cache only: the preview service is not told and the
// update count stays as it is.
int32_t BRPreviewGeneratorBridge::removePreview(const ZRQtPath& path, const ZRExploreKey&) {
  QMutexLocker lock(&mStrategyLock);
  if (mCacheParams != nullptr && mCache != nullptr) return mCache->remove(path);
  return 0;
}

// The listener is called for other clients' jobs too, so the name decides whether an outcome
// belongs to the bridge. Without a valid key there is nothing to tell the catalogue, and during
// shutdown nothing more is passed on.
void BRPreviewGeneratorBridge::report(const ZRPreviewSvcInfo& info, int32_t code) {
  if (!info.key().isValid() || isShuttingDown() || info.clientName() != bridgeName()) return;
  notify(info.key(), code);
}

void BRPreviewGeneratorBridge::previewReady(const ZRPreviewSvcInfo& info) { report(info, 0); }

void BRPreviewGeneratorBridge::previewError(const ZRPreviewSvcInfo& info) {
  // An error notice that carries code 0 is given a general error instead, since 0 would reach the
  // catalogue as a success.
  report(info, info.error() != 0 ? info.error() : kZRUnexpectedErr);
}

// Walks the folders breadth first with a queue instead of recursion and cancels the bridge's own
// jobs for the photos found. Without `recursive`, subfolders are not queued, so just the photos
// directly in the folder are affected. A folder that cannot be read ends the walk with its code,
// while an unreadable child is skipped.
int32_t BRPreviewGeneratorBridge::stopPreviewProcessing(const ZRQtPath& folder, bool recursive) {
  if (mCatalogue == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreKey key;
  int32_t result = mCatalogue->keyFromPath(folder, key);
  if (result != 0) return result;
  QQueue<ZRExploreKey> queue;
  queue.enqueue(key);
  while (!queue.isEmpty()) {
    ZRExploreBaseItem* item = nullptr;
    result = mCatalogue->readCopy(queue.dequeue(), kExploreReadDefault, item);
    if (result != 0) return result;
    if (item == nullptr) continue;
    QList<ZRExploreKey> children;
    {
      // The lock is held just long enough to copy the list of children; it must end before the
      // item is released below.
      ZRExploreItemLocker lock(item);
      item->getChildren(children);
    }
    item->Release();
    for (const ZRExploreKey& child : children) {
      ZRExploreBaseItem* entry = nullptr;
      result = mCatalogue->readCopy(child, kExploreReadItemOnly, entry);
      if (result != 0 || entry == nullptr) {
        if (entry != nullptr) entry->Release();
        continue;
      }
      if (entry->type() == kExploreItemTypeFolder) {
        if (recursive) queue.enqueue(child);
      } else if (entry->type() == kExploreItemTypePhoto && mPreviews != nullptr) {
        mPreviews->cancelJobByClientID(mClientID, entry->path());
      }
      entry->Release();
    }
  }
  return result;
}

// ---- Fit-size and thumbnail policies ------------------------------------------------------------------------

BRFitSizeFavoriteStrategy::BRFitSizeFavoriteStrategy(const BRPreviewServices& services)
    : mUserSettings(services.settings) {
  mPreviews = services.previewsAddRef();
  mCatalogue = services.catalogueAddRef();
  mSettings = services.photoSettingsAddRef();
  mTools = new KLPreviewSvcMetadataTools(services.catalogueAddRef(), services.settings);
  // The sizes are worked out at construction, whereas the fast policy works them out anew at each
  // check.
  KLUtils::calculateMaxPreviewSize(mUserSettings(), mMaxSize, mSecondSize);
  // The date source is a replaceable function. For a file that does not exist it gives an invalid
  // date, which the checks treat as no date at all.
  mFileDate = [](const ZRQtPath& path) { return QFileInfo(path.text()).lastModified(); };
  mMarks = std::make_unique<ZRExploreProcessedMarks>(mCatalogue);
}

BRFitSizeFavoriteStrategy::~BRFitSizeFavoriteStrategy() {
  // The marks were built on the catalogue pointer, so they go before the catalogue's reference is
  // released.
  mMarks.reset();
  if (mTools != nullptr) mTools->Release();
  if (mSettings != nullptr) mSettings->Release();
  if (mCatalogue != nullptr) mCatalogue->Release();
  if (mPreviews != nullptr) mPreviews->Release();
}

bool BRFitSizeFavoriteStrategy::isInFlight(const ZRExploreKey& key) const {
  QMutexLocker lock(&mInFlightLock);
  return mInFlight.contains(key);
}

bool BRThumbnailFavoriteStrategy::hasNoImage(const ZRExploreKey& key) const {
  QMutexLocker lock(&mNoImageLock);
  return mNoImage.contains(key);
}

// Called from completed(), and also when queueing or a thumbnail check fails. Removing a key that
// is not in the set does nothing, so calling it twice for one key does no harm.
void BRFitSizeFavoriteStrategy::leaveInFlight(const ZRExploreKey& key) {
  QMutexLocker lock(&mInFlightLock);
  mInFlight.remove(key);
}

// Small images that are not raw get 128 in place of the normal flags, and one short side is
// enough: 300 x 2000 gives 128, 301 x 301 keeps `normal`. An unknown size (0) and raw photos keep
// `normal` too.
int32_t BRFitSizeFavoriteStrategy::kindFlagsFor(bool raw, int32_t width, int32_t height, int32_t normal) {
  if (!raw && width > 0 && height > 0 && (width <= 300 || height <= 300)) return 128;
  return normal;
}

// Looks the photo up by path, decides whether it may be tried, asks the disk cache and queues a
// job if the preview is missing. `cached` and `wanted` start as false and true, so returning 0
// early for a photo that is absent or has no guid leaves it uncached and still wanted.
int32_t BRFitSizeFavoriteStrategy::checkFavoritePreview(const BRFavoritePreviewParams& params, const ZRQtPath& path,
                                                        const ZRExploreKey& inKey, bool& cached, bool& wanted) {
  cached = false;
  wanted = true;
  if (mCatalogue == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreKey key;
  QString guid;
  // An entry the preview service already holds can supply key and guid without a catalogue lookup.
  // If it has no valid key, the one found by path is written back into it for next time.
  ZRPreviewSvcEntry* record = mPreviews != nullptr ? mPreviews->checkCacheCopy(path) : nullptr;
  if (record != nullptr) {
    key = record->key();
    guid = record->guid();
  }
  if (!key.isValid()) {
    const int32_t result = mCatalogue->keyFromPath(path, key);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      if (record != nullptr) record->Release();
      return result;
    }
    if (record != nullptr) record->setKey(key);
  }
  if (record != nullptr) record->Release();
  auto fail = [&](int32_t code) {
    // A check that ends in a failure leaves no key waiting.
    if (thumbnails() && code != 0) leaveInFlight(inKey);
    return code;
  };

  ZRExplorePhoto* photo = nullptr;
  int32_t result = mCatalogue->readPhotoCopy(key, photo);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return fail(result);
  }
  if (photo == nullptr) return 0;
  if (guid.isEmpty()) guid = photo->guid();

  bool retried = false;  // a damaged photo whose file changed
  if (photo->corrupt() != ZRExplorePhoto::kCorruptNone || !photo->isReadable()) {
    const QDateTime fileDate = mFileDate ? mFileDate(path) : QDateTime();
    // Any difference counts, not just a later date: a file processed with a date of 10:00 and then
    // replaced by a copy dated 9:00 is tried again. A missing file has no valid date and is not.
    const bool newer = fileDate.isValid() && fileDate != photo->lastDateProcessed();
    if (!newer) {
      // A damaged photo is not tried again until its file changes.
      wanted = false;
      photo->Release();
      return 0;
    }
    if (mPreviews != nullptr) mPreviews->removeExclusion(path);
    retried = true;
  }
  if (guid.isEmpty()) {
    photo->Release();
    return 0;
  }
  ZRNDPresetWrapper* preset = nullptr;
  QString uuid;
  if (mSettings != nullptr) {
    result = mSettings->getSettingForPhotoCopy(guid, preset, true);
    // A failure to read the settings is logged and the check goes on. Without a preset the uuid
    // stays empty, and the cache is asked with that.
    logUnlessCancelled(result, __LINE__);
    if (preset != nullptr) uuid = preset->uuid();
  }
  ZRImageCache* cache = nullptr;
  result = params.diskCacheParams != nullptr ? ZRImageCacheMgr::getCacheCopy(params.diskCacheParams, cache)
                                             : kZRNoCacheErr;
  if (result != 0 || cache == nullptr) {
    logUnlessCancelled(result, __LINE__);
    if (preset != nullptr) preset->Release();
    photo->Release();
    return fail(result);
  }
  const bool exists = cache->entryExists(path, cacheLevel(), uuid);
  cache->Release();
  if (exists) {
    cached = true;
    // Made before on another road (or before its date was kept): it counts as processed, so
    // a start does not ask for it again.
    const QDateTime fileDate = mFileDate ? mFileDate(path) : QDateTime();
    // The date is written only when it differs, so a photo found in the cache again with an
    // unchanged file costs no catalogue update.
    if (fileDate.isValid() && photo->lastDateProcessed() != fileDate) result = markProcessed(photo, fileDate);
  } else {
    const QDateTime fileDate = mFileDate ? mFileDate(path) : QDateTime();
    // The photo counts as processed once its preview was made or failed for good: one still
    // queued when the program ends has no date, and the next start asks for it again. A
    // damaged photo is tried once per change of its file, so its date is kept at once.
    if (fileDate.isValid() && retried) result = markProcessed(photo, fileDate);
    // A retried photo had its date saved just above, so it passes an empty one and completed()
    // does not mark it again; other photos send the date along with the job. If saving the date
    // failed, no job is queued.
    if (result == 0) result = makePreview(params, path, key, guid, preset, uuid, photo, retried ? QDateTime() : fileDate);
  }
  if (preset != nullptr) preset->Release();
  photo->Release();
  return fail(result);
}

void BRFitSizeFavoriteStrategy::flushProcessedMarks() { mMarks->flush(); }

// Writes one photo's date to the catalogue at once. Dates of finished jobs go through mMarks
// instead, which flushProcessedMarks() flushes.
int32_t BRFitSizeFavoriteStrategy::markProcessed(ZRExplorePhoto* photo, const QDateTime& fileDate) {
  photo->setLastDateProcessed(fileDate);
  QString error;
  const int32_t result = mCatalogue->update(photo, kExploreUpdateItem, nullptr, error);
  logUnlessCancelled(result, __LINE__);
  return result;
}

int32_t BRFitSizeFavoriteStrategy::makePreview(const BRFavoritePreviewParams& params, const ZRQtPath& path,
                                               const ZRExploreKey& key, const QString& guid, CBaseCore* preset,
                                               const QString& presetUUID, ZRExplorePhoto* photo,
                                               const QDateTime& fileDate) {
  {
    // Test and insert happen under one lock, so two threads checking the same photo cannot both
    // queue a job. The second gets 0, as if it had queued one itself.
    QMutexLocker lock(&mInFlightLock);
    if (mInFlight.contains(key)) return 0;  // a job is queued already
    mInFlight.insert(key);
  }
  auto* request = new ZRPreviewSvcParams(path);
  request->setKey(key);
  request->setGuid(guid);
  request->setClientID(params.clientID);
  request->setClientName(QString::fromLatin1(BRPreviewGeneratorBridge::kBRPreviewBridgeID));
  request->setPriority(0);
  request->setWorkingColorSpace(mUserSettings().workingColorSpace());
  const bool raw = path.isRawPhoto();
  // The starting flags depend on the policy and the file: 8 for thumbnails, else 1540 for raw and
  // 4 for the rest. A thumbnail job that earlier found no embedded image makes its key start from
  // 4 here. kindFlagsFor() may still turn 8 or 4 into 128 for a small photo, so a 200 x 1000 one
  // that is not raw gets 128.
  int32_t normal = thumbnails() ? 8 : (raw ? 1540 : 4);
  if (thumbnails()) {
    QMutexLocker lock(&mNoImageLock);
    if (mNoImage.contains(key)) normal = 4;
  }
  int32_t width = 0, height = 0;
  // Without metadata, width and height stay 0 and the normal flags are used.
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    {
      ZRExploreMetadataLocker lock(properties);
      width = properties->width();
      height = properties->height();
      if (thumbnails()) {
        request->setOrientation(properties->orientation());
        request->setSecondOrientation(properties->cameraOrientation());
      }
    }
    properties->Release();
  }
  request->setKindFlags(kindFlagsFor(raw, width, height, normal));
  if (!thumbnails()) {
    request->setSize(mMaxSize);
    request->setSecondSize(mSecondSize);
  } else {
    // Thumbnail requests get a size only where the key had no embedded image. The test is on
    // `normal`, so it holds even if the flags became 128.
    if (normal == 4) request->setSize(mMaxSize);
    if (preset != nullptr) request->setPresetObject(preset, presetUUID);
  }
  if (params.diskCacheParams != nullptr) request->setDiskCacheParams(params.diskCacheParams);
  // The job may end long after this check, so the strategy holds a reference to itself that the
  // completion releases as its last act. Nothing may touch members after that Release().
  AddRef();
  // The copy carries the notice, which in turn keeps the bridge alive. createPreview() drops its
  // reference to diskCacheParams when the check returns, so the completion must not rely on that
  // pointer.
  const BRFavoritePreviewParams kept = params;
  request->setCompletion([this, kept, key, fileDate](ZRPreviewSvcRunnable* runnable) {
    completed(kept, key, runnable, fileDate);
    Release();
  });
  // A queue function, when set, takes the place of the preview service. With neither of them the
  // request fails, and the key leaves the in-flight set below so that a later check can try again.
  const int32_t result = mQueue ? mQueue(request) : mPreviews != nullptr ? mPreviews->queueJob(request)
                                                                          : kZRObjectNotObtainedErr;
  request->Release();
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    leaveInFlight(key);
  }
  return result;
}

// Runs when a job ends, cancelled or not. It marks the photo as processed, saves the metadata that
// was read, frees the key, notes whether the file has an embedded image and finally reports a
// cancel. The runnable may be null, which counts as cancelled for the date but sends no notice.
void BRFitSizeFavoriteStrategy::completed(const BRFavoritePreviewParams& params, const ZRExploreKey& key,
                                          ZRPreviewSvcRunnable* runnable, const QDateTime& fileDate) {
  const bool cancelled = runnable == nullptr || runnable->status() == kUserCancelledErr;
  // A job that failed for a reason other than a cancel is marked as well, so its photo is not
  // asked for again at each start. A cancelled one keeps its old date and is.
  if (!cancelled && fileDate.isValid()) mMarks->add(key, fileDate);
  if (runnable != nullptr && runnable->doc() != nullptr && mTools != nullptr) {
    if (__ZRMetaData* metadata = ZRDocGetMetaData(runnable->doc())) {
      bool changed = false;
      ZRMetaDataOrientation orientation{};
      const int32_t result =
          mTools->saveMetadata(key, runnable->readerImplementation(), metadata, changed, orientation);
      logUnlessCancelled(result, __LINE__);
    }
  }
  // Out of the in-flight set whichever way the job ended, a cancel included: the key may be
  // asked for again.
  leaveInFlight(key);
  if (thumbnails() && runnable != nullptr && runnable->doc() != nullptr) {
    // The key is remembered only if both the thumbnail and the intermediate preview are missing,
    // and makePreview() then asks with other flags. A later job that finds either one takes the
    // key out again.
    const bool noImage =
        ZRDocGetThumbnail(runnable->doc()) == nullptr && ZRDocGetIntermediatePreview(runnable->doc()) == nullptr;
    QMutexLocker lock(&mNoImageLock);
    if (noImage)
      mNoImage.insert(key);
    else
      mNoImage.remove(key);
  }
  // The preview service's listeners never hear of a cancelled job; the catalogue still
  // waits for it.
  if (runnable != nullptr && runnable->status() == kUserCancelledErr && params.notify) params.notify(key, kUserCancelledErr);
}

// ---- Fast policy ----------------------------------------------------------------------------------------

BRFastFavoritePreviewStrategy::BRFastFavoritePreviewStrategy(const BRPreviewServices& services, int32_t level)
    : mServices(services), mLevel(level) {
  mCatalogue = mServices.catalogueAddRef();
}

BRFastFavoritePreviewStrategy::~BRFastFavoritePreviewStrategy() {
  if (mCatalogue != nullptr) mCatalogue->Release();
}

// Asks the preview service directly for an entry instead of queueing a job with a completion.
// There is no in-flight set, params.notify is not used and no processed date is written. A valid
// `inKey` is used as it is; the path is looked up only without one.
int32_t BRFastFavoritePreviewStrategy::checkFavoritePreview(const BRFavoritePreviewParams& params,
                                                            const ZRQtPath& path, const ZRExploreKey& inKey,
                                                            bool& cached, bool& wanted) {
  cached = false;
  wanted = true;
  ZRPreviewSvc* previews = mServices.previews();
  ZRNDService* settings = mServices.photoSettings();
  if (previews == nullptr || settings == nullptr || mCatalogue == nullptr) return kZRMissingServiceErr;
  ZRSize maxSize{0, 0}, second{0, 0};
  KLUtils::calculateMaxPreviewSize(mServices.settings(), maxSize, second);
  QString guid;
  if (ZRPreviewSvcEntry* record = previews->checkCacheCopy(path)) {
    guid = record->guid();
    record->Release();
  }
  ZRExploreKey key = inKey;
  int32_t result = 0;
  if (!key.isValid() && (result = mCatalogue->keyFromPath(path, key)) != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  ZRExplorePhoto* photo = nullptr;
  if ((result = mCatalogue->readPhotoCopy(key, photo)) != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  if (photo == nullptr) return 0;
  if (guid.isEmpty()) guid = photo->guid();
  int32_t orientation = 0;
  if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
    {
      // The inner block ends the lock before the properties are released; otherwise the locker
      // would unlock an object that may be gone.
      ZRExploreMetadataLocker lock(properties);
      orientation = properties->orientation();
    }
    properties->Release();
  }
  photo->Release();
  if (guid.isEmpty()) return 0;
  ZRNDPresetWrapper* preset = nullptr;
  result = settings->getSettingForPhotoCopy(guid, preset, true);
  logUnlessCancelled(result, __LINE__);
  const QString uuid = preset != nullptr ? preset->uuid() : QString();
  ZRImageCache* cache = nullptr;
  result = params.diskCacheParams != nullptr ? ZRImageCacheMgr::getCacheCopy(params.diskCacheParams, cache)
                                             : kZRNoCacheErr;
  if (result != 0 || cache == nullptr) {
    if (preset != nullptr) preset->Release();
    return result;
  }
  int32_t level = 0;
  // An entry alone is not enough: the cache must also hold the wanted size, and at level 3. If the
  // size is there at level 2, the preview counts as missing and is requested.
  const bool present =
      cache->entryExists(path, 1, uuid) && cache->sizeExists(path, maxSize, 0, level, uuid) && level == 3;
  cache->Release();
  if (present) {
    cached = true;
    if (preset != nullptr) preset->Release();
    return 0;
  }
  // The machine is chosen by the text after the last dot, so "a.b.jpg" is looked up as "jpg". A
  // file type without one cannot be served by this policy and is answered as not wanted, with code
  // 0.
  const ZRPreviewSvcFSM* machine =
      previews->getStateMachine(QFileInfo(path.text()).suffix(), QString::fromLatin1(BRPreviewGeneratorBridge::kFavoritesStrategyFSM));
  if (machine == nullptr) {
    wanted = false;
    if (preset != nullptr) preset->Release();
    return 0;
  }
  auto* request = new ZRPreviewSvcParams(path);
  request->setStateMachine(machine);
  request->setClientID(params.clientID);
  request->setSize(maxSize);
  // report() passes an outcome on only with this name and a valid key, so the request needs both.
  request->setClientName(QString::fromLatin1(BRPreviewGeneratorBridge::kBRPreviewBridgeID));
  request->setPriority(0);
  request->setKey(key);
  request->setGuid(guid);
  request->setWorkingColorSpace(mServices.settings().workingColorSpace());
  request->setOrientation(orientation);
  if (preset != nullptr) request->setPresetObject(preset, uuid);
  if (params.diskCacheParams != nullptr) request->setDiskCacheParams(params.diskCacheParams);
  // The entry comes with a reference to release. None at all is an error; one in state 1 tells the
  // caller that the preview is not wanted, still with code 0.
  ZRPreviewSvcEntry* entry = previews->getPreviewCopy(request);
  request->Release();
  if (preset != nullptr) preset->Release();
  if (entry == nullptr) {
    ZRLogEvent(kZRObjectNotObtainedErr, "BRPreviewGeneratorBridge", __LINE__);
    return kZRObjectNotObtainedErr;
  }
  if (entry->state() == 1) wanted = false;
  entry->Release();
  return 0;
}
