// BRCompareController: the load road of one compared photo. Pictures come in rising
// quality: the cached document, else the preview service's stored thumbnail, else the
// file's embedded preview, then a document of 50 % or better, on request the photo at
// 100 %. Results arrive on the preview service's threads and are cached; the stack is
// built on the load thread; what is to be shown is done by commands that a 10 ms timer
// runs on the main thread.
#include "BRCompareController.h"

#include "BRCompareViewController.h"
#include "BRCompareViewLoadCmd.h"
#include "BRCompareViewLoadCmdJob.h"
#include "KLOpenFailure.h"
#include "KLPhotoBuilder.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>

#include <QElapsedTimer>
#include <QMutexLocker>

#include <mutex>

namespace {

// onLoadPreview leaves this result out of the log, as it does 0.
constexpr int32_t kBusyErr = 1066;

// Hands the result back unchanged, so a return statement can be wrapped in it. A user's cancel is
// not logged, since it is no failure.
int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// Returns 0 once the requests are made or a command is queued; the pictures come later through
// scheduleDisplay and sizedLoaded. A photo that cannot be loaded can also give 0, with
// kCmdLoadUnavailable queued, so a result of 0 does not mean that a picture will show.
int32_t BRCompareController::loadItem(BRCompareViewItem* item, bool logIt) {
  if (item == nullptr) return logged(kZRObjectNotObtainedErr);
  if (!item->key.isValid()) return logged(kZRBadArgumentErr);
  // The lock must be recursive because the road nests: loadThumbnailItem takes it again further
  // down, and rebuildCachedItem calls this method while holding it.
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  ZRQtPath path;
  int32_t result = mCatalogue != nullptr ? mCatalogue->pathFromKey(item->key, path) : kZRObjectNotObtainedErr;
  if (result != 0) return logged(result);
  const bool raw = path.isRawPhoto();
  if (logIt)
    log(QStringLiteral("BRCompareController::load(%1,%2) ").arg(item->key.show(), path.filename()));
  // With a cache entry no request goes to the service here. The preview command is queued with
  // rebuild false, so a cached stack is used as it is, and loadCachedEntryIntoPreviewer has one
  // built when the item still has none.
  if (mCache->contains(item->key)) {
    if (item->loadable) {
      log(QStringLiteral("BRCompareController::load() cached doc present"));
      if (loadCachedItem(item) == 0) queueCommand(kCmdLoadPreview, item->key, false, false);
    } else {
      queueCommand(kCmdLoadUnavailable, item->key, false, true);
    }
    return 0;
  }
  if (item->quality == 3) {
    log(QStringLiteral("BRCompareController::load() need to load 100%."));
    return loadActualPixels(item);
  }
  log(QStringLiteral("BRCompareController::load() need to load fit"));
  result = loadMetadataItem(item);
  if (result != 0) return logged(result);
  if (!item->loadable) {
    queueCommand(kCmdLoadUnavailable, item->key, false, true);
    return 0;
  }
  bool found = false;
  result = loadThumbnailItem(item, true, found);
  if (result != 0) return logged(result);
  result = loadEmbeddedJpegItem(item, found);
  if (result != 0) return logged(result);
  // In fast mode a raw photo stops at its embedded preview.
  const bool fastRaw = raw && isFastPreviewMode();
  // Without a sized request item->jobID is not set here, and previewError relies on that: a jobID
  // of 0 tells it that no better picture follows a failed embedded preview.
  if (!fastRaw) result = load50PercentOrBetterItem(item);
  return logged(result);
}

int32_t BRCompareController::loadCachedItem(BRCompareViewItem* item) {
  loadMetadataItem(item);
  __ZRDoc* doc = nullptr;
  PCStackCtrlr* stack = nullptr;
  bool burned = false, fullSize = false;
  mCache->get(item->key, doc, burned, stack, fullSize);
  if (stack != nullptr) {
    // With burned settings the document's own bounds are the photo's size. Otherwise the size
    // comes from the stack's rectangle at 100 %, cut to whole pixels, so 4000.7 becomes 4000.
    if (burned && doc != nullptr) {
      const ZRRect bounds = ZRDocGetBounds(doc);
      item->docBounds = ZRSize{bounds.width, bounds.height};
    } else {
      const ZRRectF rect = stack->filteredImageRectAt100();
      item->docBounds = ZRSize{static_cast<int32_t>(rect.width), static_cast<int32_t>(rect.height)};
    }
    item->settingsBurned = burned;
    item->setStackCtrlr(stack);
    item->actualPixels = fullSize;
    // State 0 makes a kCmdLoadThumbnail still in the queue do nothing, so a late thumbnail cannot
    // replace this stack.
    item->thumbnailState = 0;
    item->quality = fullSize ? 3 : 2;
  }
  if (doc != nullptr) ZRDocRelease(doc);
  if (stack != nullptr) releaseLater(stack);
  return 0;
}

// A missing entry, or an entry without a thumbnail, is a normal case: the result is 0 with found
// left false, and loadItem goes on to the embedded preview.
int32_t BRCompareController::loadThumbnailItem(BRCompareViewItem* item, bool zoomToActual, bool& found) {
  found = false;
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  log(QStringLiteral("BRCompareController::loadThumbnail(%1,%2)").arg(item->key.show()).arg(zoomToActual));
  ZRQtPath path;
  int32_t result = mCatalogue != nullptr ? mCatalogue->pathFromKey(item->key, path) : kZRObjectNotObtainedErr;
  if (result != 0) return logged(result);
  ZRPreviewSvcEntry* entry = mPreviewSvc != nullptr ? mPreviewSvc->checkCacheCopy(path) : nullptr;
  if (entry == nullptr) return 0;
  const ZRSize size = entry->documentSize();
  // The photo's own size is taken before the thumbnail is shown, because loadZRImageIntoPreviewer
  // lays the image over docBounds and builds nothing while they are empty. A 160 x 120 thumbnail
  // of a 4000 x 3000 photo is thus laid over 4000 x 3000.
  if (size.width > 0 && size.height > 0) {
    log(QStringLiteral("BRCompareController::loadThumbnail() PEntry says doc bounds are: %1x%2")
            .arg(size.width).arg(size.height));
    item->docBounds = size;
  }
  __ZRImage* thumbnail = nullptr;
  entry->getThumbnailCopy(thumbnail);
  entry->Release();
  if (thumbnail == nullptr) return 0;
  const ZRRect bounds = ZRImageGetBounds(thumbnail);
  log(QStringLiteral("BRCompareController::loadThumbnail() Proxy image found in PreviewService: %1x%2")
          .arg(bounds.width).arg(bounds.height));
  result = loadZRImageIntoPreviewer(item, thumbnail, shownProfile(thumbnail));
  ZRImageRelease(thumbnail);
  if (result != 0) return logged(result);
  item->quality = 1;
  // State 1 marks a small thumbnail that scheduleDisplay should still replace: 160 x 107 gives 1.
  // One of 1024 x 683 gives 2 for a raw photo and 4 for another kind, and the embedded preview
  // then leaves it in place.
  item->thumbnailState = bounds.width <= 160 && bounds.height <= 120 ? 1 : path.isRawPhoto() ? 2 : 4;
  found = true;
  return 0;
}

// There are three cases: the entry already has its large thumbnail and no job is needed, a job is
// already making it, or a new job is queued whose result goes to scheduleDisplay.
int32_t BRCompareController::loadEmbeddedJpegItem(BRCompareViewItem* item, bool& found) {
  KLPhotoBuilder builder;
  builder.setApplyLensCorrection(mServices.settings().mApplyLensCorrectionToRaw);
  ZRPreviewSvcParams* params = nullptr;
  int32_t result = builder.makeParams(item->key, params);
  if (result != 0) return logged(result);
  if (builder.isUnsupported() || builder.isUnavailable()) {
    params->Release();
    // An unsupported file carries its error code. An unavailable one carries 0, and
    // onLoadUnavailableItem then looks for the reason itself, in the file's kind and in the
    // service's entry.
    queueCommand(kCmdLoadUnavailable, item->key, true, true, builder.isUnsupported() ? kZRNotSupportedErr : 0);
    return 0;
  }
  ZRPreviewSvcEntry* entry = mPreviewSvc != nullptr ? mPreviewSvc->makeCacheCopy(builder.path(), item->key) : nullptr;
  if (entry == nullptr) {
    params->Release();
    return logged(kZRObjectNotObtainedErr);
  }
  if (entry->hasThumbnailHQ()) {
    found = true;
  } else if (entry->state() == kPreviewSvcStateProcessing) {
    QMutexLocker lock(&mEmbeddedMutex);
    // A job found in the map was started by this controller and reports to it already, so the
    // client is added just for a job that is not in the map.
    if (!mEmbeddedJobs.contains(item->key)) entry->addClient(mClientID);
  } else {
    params->setThreadCount(1);
    params->setClientName(QString::fromLatin1(kCompareViewID));
    params->setClientID(mClientID);
    params->setPriority(110);
    const QSize largest = mViewController != nullptr ? mViewController->calcMaxViewSize() : QSize();
    params->setSize(ZRSize{largest.width(), largest.height()});
    params->setKindFlags(kPreviewSvcKindPreview);
    params->setCompletion([this](ZRPreviewSvcRunnable* runnable) { scheduleDisplay(runnable); });
    // The orientation is noted before the job starts, so onLoadPreview can tell by
    // orientationInfoSame whether the photo was turned while the job ran.
    loadOrientationInfo(item);
    bool queued = false;
    result = mPreviewSvc->queueJob(entry, params, queued);
    if (result == 0 && params->jobID() != 0) {
      {
        // The id is kept under the photo's key so that cancelEmbeddedJpegs can cancel the job and
        // previewError can tell its failure from a sized request's.
        QMutexLocker lock(&mEmbeddedMutex);
        mEmbeddedJobs.insert(item->key, params->jobID());
      }
      log(QStringLiteral("BRCompareController::loadEmbeddedJpeg(%1) job: %2").arg(builder.path().text()).arg(params->jobID()));
    }
    logged(result);
  }
  entry->Release();
  params->Release();
  return result;
}

// The sized requests: 50 % or better, fit and actual pixels.
int32_t BRCompareController::loadSizedItem(BRCompareViewItem* item, int kind) {
  enum { kFit = 0, kFiftyPercent = 1, kActual = 2 };
  KLPhotoBuilder builder;
  builder.setApplyLensCorrection(mServices.settings().mApplyLensCorrectionToRaw);
  ZRPreviewSvcParams* params = nullptr;
  int32_t result = builder.makeParams(item->key, params);
  if (result != 0) return logged(result);
  if (builder.isUnsupported() || builder.isUnavailable()) {
    params->Release();
    queueCommand(kCmdLoadUnavailable, item->key, true, true, builder.isUnsupported() ? kZRNotSupportedErr : 0);
    return 0;
  }
  const bool raw = builder.path().isRawPhoto();
  params->setThreadCount(ZRProcessGetNumProcessors());
  params->setClientName(QString::fromLatin1(kCompareViewID));
  params->setClientID(mClientID);
  // The item keeps the token of its latest fit or 50 % request. A loadToken of 0 means there was
  // none, and cancelItemLoad then has nothing to do.
  const int32_t token = ++mTokens;
  params->setToken(token);
  if (kind == kActual) {
    params->setPriority(120);
    params->setKindFlags(kPreviewSvcKindFullSize);
    params->setCompletion([this](ZRPreviewSvcRunnable* runnable) { sizedLoaded(runnable, true); });
    item->actualPixelsRequested = true;
    log(QStringLiteral("BRCompareController::loadActualPixels(%1)").arg(item->key.show()));
  } else {
    params->setPriority(80);
    item->loadToken = token;
    if (kind == kFit) {
      const QSize largest = mViewController != nullptr ? mViewController->calcMaxViewSize() : QSize();
      params->setSize(ZRSize{largest.width(), largest.height()});
      params->setKindFlags(raw ? kPreviewSvcKindRawAccurate : kPreviewSvcKindPreview);
      params->setCompletion([this](ZRPreviewSvcRunnable* runnable) { sizedLoaded(runnable, false); });
    } else {
      const bool jpeg = builder.path().suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
                        builder.path().suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
      // Halving needs a known size: a 6000 x 4000 JPEG is asked for at 3000 x 2000. With empty
      // bounds there is nothing to halve, so the JPEG is requested in full like the other formats
      // that are not raw.
      const bool known = !item->docBoundsEmpty();
      if (raw) {
        params->setKindFlags(kPreviewSvcKindRawAccurate);
      } else if (jpeg && known) {
        // Half the photo is enough for a side-by-side look and decodes far faster.
        params->setSize(ZRSize{item->docBounds.width / 2, item->docBounds.height / 2});
        params->setKindFlags(kPreviewSvcKindPreview);
      } else {
        params->setKindFlags(kPreviewSvcKindFullSize);
      }
      loadOrientationInfo(item);
      // Passing true merely allows full size; sizedLoaded still checks the kind that was
      // requested, so the halved JPEG ends at quality 2 and a photo requested in full at 3.
      params->setCompletion([this](ZRPreviewSvcRunnable* runnable) { sizedLoaded(runnable, true); });
    }
    log(QStringLiteral("BRCompareController::loadFit(%1) token: %2").arg(item->key.show()).arg(token));
  }
  result = mPreviewSvc != nullptr ? mPreviewSvc->queueJob(params) : kZRObjectNotObtainedErr;
  if (result == 0) item->jobID = params->jobID();
  params->Release();
  return logged(result);
}

// The bare numbers here and in the next two methods are the values of the enum inside
// loadSizedItem: 0 fit, 1 half or better, 2 actual pixels. They must change together.
int32_t BRCompareController::load50PercentOrBetterItem(BRCompareViewItem* item) { return loadSizedItem(item, 1); }

int32_t BRCompareController::loadFitItem(BRCompareViewItem* item) { return loadSizedItem(item, 0); }

int32_t BRCompareController::loadActualPixels(BRCompareViewItem* item) { return loadSizedItem(item, 2); }

// ---- Completions (preview service threads) -----------------------------------------------------------

void BRCompareController::scheduleDisplay(ZRPreviewSvcRunnable* runnable) {
  ZRPreviewSvcParams* params = runnable != nullptr ? runnable->params() : nullptr;
  if (params == nullptr || params->clientName() != QLatin1String(kCompareViewID) || params->clientID() != mClientID)
    return;
  const ZRExploreKey key = params->key();
  // A failed job's notice comes after its completion: previewError takes it out of the map
  // then, and so knows it was the embedded preview's.
  if (runnable->status() != 0 && runnable->status() != kUserCancelledErr) return;
  {
    // The map's mutex is let go before the main lock is taken. previewError takes the main lock
    // first and the map's mutex inside it, so waiting here for the main lock with the mutex held
    // could deadlock.
    QMutexLocker lock(&mEmbeddedMutex);
    mEmbeddedJobs.remove(key);
  }
  if (runnable->status() != 0) return;  // cancelled
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  BRCompareViewItem* item = mItems != nullptr ? mItems->find(key) : nullptr;
  if (item == nullptr) return;  // no longer compared
  const double ms = runnable->runTimeNanoseconds() / 1.0e6;
  __ZRDoc* doc = runnable->doc();
  if (item->loadToken != 0 && item->loadToken == params->token()) {
    log(QStringLiteral("BRCompareController::previewReady() token: %1  key: %2 job time: %3")
            .arg(params->token()).arg(key.show()).arg(ms));
    if (doc == nullptr || ZRPreviewSvcEntry::isFileSupported(doc))
      queueCommand(kCmdLoadPreview, key, true, false);
    else
      queueCommand(kCmdLoadUnavailable, key, false, true, kZRNotSupportedErr);
  } else if (item->thumbnailState <= 1) {
    // State 0 or 1 means no large thumbnail is shown, so the embedded preview is worth using.
    // State 0 is also what a finished stack leaves, which is why the cache is checked before the
    // preview is stored.
    log(QStringLiteral("BRCompareController::previewReady() Magic for current photo is ready. PreviewSvc time: %1 ms.")
            .arg(ms));
    // The embedded preview is kept as the photo's document, so its stack can be built
    // while the better picture comes.
    if (doc != nullptr && ZRDocGetBestPreview(doc) != nullptr) {
      if (item->docBoundsEmpty()) {
        const ZRRect bounds = ZRDocGetBounds(doc);
        item->docBounds = ZRSize{bounds.width, bounds.height};
      }
      // A sized document may have arrived first, and the embedded preview must not take its place
      // in the cache.
      if (!mCache->contains(key))
        mCache->store(key, doc, false, BRDetailViewCache::kEmbeddedJpeg, nullptr, false, runnable->fromDiskCache());
    }
    queueCommand(kCmdLoadPreview, key, true, false);
  }
  // The small thumbnail is read again from the service's entry, which may hold a larger one now
  // that the job is done.
  if (item->thumbnailState == 1) queueCommand(kCmdLoadThumbnail, key, true, false);
  log(QStringLiteral("BRCompareController::previewReady() Magic: %1 is ready. PreviewSvc time: %2 ms.")
          .arg(params->path().filename()).arg(ms));
}

// Stores the decoded document and starts the building of its stack. A failed job ends here without
// a word, because previewError deals with the failure.
void BRCompareController::sizedLoaded(ZRPreviewSvcRunnable* runnable, bool fullSize) {
  ZRPreviewSvcParams* params = runnable != nullptr ? runnable->params() : nullptr;
  if (params == nullptr || runnable->status() != 0 || runnable->doc() == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  BRCompareViewItem* item = mItems != nullptr ? mItems->find(params->key()) : nullptr;
  if (item == nullptr) return;  // no longer compared
  item->notice.clear();
  // Only a whole photo counts as full size: a half-size decode is not the photo's pixels.
  const bool whole = fullSize && (params->kindFlags() & kPreviewSvcKindFullSize) != 0;
  // Stored with a null stack, since an older stack would still show the older document.
  // rebuildCachedItem reads this document back from the cache and has a new stack built.
  mCache->store(params->key(), runnable->doc(), false, nullptr, whole);
  rebuildCachedItem(item);
}

// Has a new stack built for the cached document on the load thread and returns before it is done.
// The result comes back through the job's completion, which stores it and queues a preview
// command.
int32_t BRCompareController::rebuildCachedItem(BRCompareViewItem* item) {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  __ZRDoc* doc = nullptr;
  PCStackCtrlr* cachedStack = nullptr;
  bool burned = false, fullSize = false;
  mCache->get(item->key, doc, burned, cachedStack, fullSize);
  if (cachedStack != nullptr) releaseLater(cachedStack);
  if (doc == nullptr) return loadItem(item, true);
  ZRNDPresetWrapper* settings = nullptr;
  if (!item->settingsBurned) {
    const int32_t result = loadPhotoSettings(item->key, settings);
    if (result != 0) {
      ZRDocRelease(doc);
      return result == kUserCancelledErr ? 0 : result;
    }
  }
  logged(calcDocBounds(item, doc));
  // Noted before the build and compared again in the completion, so a stack built for an
  // orientation that has since changed is not stored.
  loadOrientationInfo(item);
  auto* job = new BRCompareViewLoadCmdJob();
  job->setDoc(doc);
  const ZRRect own = ZRDocGetBounds(doc);
  // calcDocBounds has to run before this, since a photo without burned settings is sized by the
  // item's bounds. A 6000 x 4000 JPEG decoded at half size still gets a job of 6000 x 4000.
  job->size = burned ? ZRSize{own.width, own.height} : item->docBounds;
  job->actualPixels = fullSize;
  job->key = item->key;
  job->setLensCorrectionData(item->lensCorrectionData);
  if (settings != nullptr && settings->hasData()) job->setSettings(settings->data());
  if (settings != nullptr) settings->Release();
  const ZRExploreKey key = item->key;
  // The completion runs on the load thread and looks the photo up again: the item it was
  // made for may be gone by then.
  job->completion = [this, key, burned, fullSize](BRCompareViewLoadCmdJob* done) {
    std::lock_guard<std::recursive_mutex> completionLock(mMainLock);
    BRCompareViewItem* current = mItems != nullptr ? mItems->find(key) : nullptr;
    if (current != nullptr && orientationInfoSame(current)) {
      mCache->store(key, done->doc(), burned, done->stackCtrlr(), fullSize);
      current->setStackCtrlr(done->stackCtrlr());
      current->quality = fullSize ? 3 : 2;
      current->actualPixels = fullSize;
      current->thumbnailState = 0;
    }
    // Queued even when the result was dropped. If the orientation changed, onLoadPreview then
    // requests the photo anew; otherwise it finds the stack in place and does not build again,
    // because rebuild is false.
    queueCommand(kCmdLoadPreview, key, true, false);
  };
  mLoadThread->pushJob(job);
  job->Release();
  ZRDocRelease(doc);
  return 0;
}

// Picks the photo's size at 100 % in this order: the raw data's image rectangle, bounds already
// known, the raw full frame, the document's own bounds.
int32_t BRCompareController::calcDocBounds(BRCompareViewItem* item, __ZRDoc* doc) {
  if (item->metadata == nullptr) loadMetadataItem(item);
  CImageDocRawData* rawData = nullptr;
  ZRDocGetRawData(doc, &rawData);
  if (rawData != nullptr) {
    ZRRect rect{0, 0, 0, 0};
    if (ZRDocRawDataCalcRawOrigImageRectAt100(rawData, &rect) == 0 && rect.width > 0 && rect.height > 0)
      item->docBounds = ZRSize{rect.width, rect.height};
  }
  // Known bounds are kept. A document decoded at 3000 x 2000 for a 6000 x 4000 photo would
  // otherwise halve the size from which the magnifications are reckoned.
  if (item->docBoundsEmpty()) {
    ZRSize full{0, 0};
    if (rawData != nullptr && ZRDocRawDataGetFullFrameSize(rawData, &full) == 0 && full.width > 0) {
      item->docBounds = full;
    } else {
      const ZRRect bounds = ZRDocGetBounds(doc);
      item->docBounds = ZRSize{bounds.width, bounds.height};
    }
  }
  return 0;
}

// Nothing is done here: results arrive through the completions set on the request's params.
void BRCompareController::previewReady(const ZRPreviewSvcInfo&) {}

void BRCompareController::previewError(const ZRPreviewSvcInfo& info) {
  if (info.clientID() != mClientID) return;
  log(QStringLiteral("BRCompareController::previewError() key: %1").arg(info.key().show()));
  // The main lock first: a request is made under it, and its job may fail on the service's
  // thread before the request has noted the job's id (a damaged file fails at once); once
  // the lock is had, the id is noted and the failure is known for the request's.
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  bool embedded = false;
  {
    QMutexLocker embeddedLock(&mEmbeddedMutex);
    // The id is compared as well as the key, so a late failure of an older job does not take out
    // the entry of a newer one for the same photo.
    if (mEmbeddedJobs.value(info.key(), 0) == info.jobID()) {
      mEmbeddedJobs.remove(info.key());
      embedded = true;
    }
  }
  BRCompareViewItem* item = mItems != nullptr ? mItems->find(info.key()) : nullptr;
  if (item == nullptr) return;
  // The sized request's failure says the photo cannot be drawn; so does the embedded
  // preview's when no sized request follows it (a camera file in the fast preview mode),
  // else the photo would stay an empty cell.
  if (item->jobID == info.jobID()) {
    queueCommand(kCmdLoadUnavailable, info.key(), false, true, info.error());
    item->jobID = 0;
  } else if (embedded && item->jobID == 0) {
    queueCommand(kCmdLoadUnavailable, info.key(), false, true, info.error());
  }
}

int32_t BRCompareController::cancelItemLoad(BRCompareViewItem* item) {
  if (item == nullptr) return logged(kZRObjectNotObtainedErr);
  if (item->loadToken == 0) return 0;
  QElapsedTimer timer;
  timer.start();
  log(QStringLiteral("BRCompareController::cancelItemLoad() photo: %1").arg(item->key.show()));
  int32_t result = mPreviewSvc != nullptr && item->jobID != 0 ? mPreviewSvc->cancelJob(item->jobID) : 0;
  // A job that has just ended is no longer known: nothing was left to cancel.
  if (result == kZRNotFoundErr) result = 0;
  log(QStringLiteral("BRCompareController::cancelCurrentJob() tool %1 ms.").arg(timer.elapsed()));
  return result;
}

// Cancels the embedded preview jobs of photos not in keep. The ids are gathered under the mutex
// and cancelled after it is let go, so a completion on a service thread can take the mutex
// meanwhile.
void BRCompareController::cancelEmbeddedJpegs(const QList<ZRExploreKey>& keep) {
  QList<int32_t> cancelled;
  {
    QMutexLocker lock(&mEmbeddedMutex);
    for (auto it = mEmbeddedJobs.begin(); it != mEmbeddedJobs.end();) {
      if (keep.contains(it.key())) {
        ++it;
        continue;
      }
      cancelled.append(it.value());
      // Once out of the map, the job's error notice no longer counts as an embedded preview's
      // failure in previewError.
      it = mEmbeddedJobs.erase(it);
    }
  }
  if (mPreviewSvc != nullptr)
    for (int32_t job : cancelled) mPreviewSvc->cancelJob(job);
}

// ---- Commands ------------------------------------------------------------------------------------------

void BRCompareController::queueCommand(BRDetailViewCmd cmd, const ZRExploreKey& key, bool zoomToActual, bool rebuild,
                                       int32_t code) {
  mCommands.queue(cmd, key, zoomToActual, rebuild, code);
}

QList<BRDetailViewCmdRec> BRCompareController::queuedCommands() const { return mCommands.queued(); }

// Takes the whole queue first, so commands queued by the handlers wait for the next run and cannot
// keep this loop going. The view is refreshed once at the end, however many commands ran.
void BRCompareController::dispatchCommands() {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  const QList<BRDetailViewCmdRec> commands = mCommands.takeAll();
  bool counted = false;
  for (const BRDetailViewCmdRec& record : commands) {
    BRCompareViewItem* item = mItems != nullptr ? mItems->find(record.key) : nullptr;
    if (item == nullptr) continue;
    switch (record.cmd) {
      case kCmdLoadUnavailable:
        onLoadUnavailableItem(item, record.code);
        counted = true;
        break;
      case kCmdLoadPreview:
        onLoadPreview(item, record.zoomToActual, record.rebuild);
        counted = true;
        break;
      case kCmdLoadThumbnail:
        // The state is tested again here, because a better picture may have replaced the small
        // thumbnail since the command was queued.
        if (item->thumbnailState == 1) {
          bool found = false;
          loadThumbnailItem(item, record.zoomToActual, found);
          counted = true;
        }
        break;
      case kCmdPreparePreviewForGPU:
        counted = true;
        break;
    }
  }
  if (counted) updateCompareViewItems();
}

void BRCompareController::onLoadPreview(BRCompareViewItem* item, bool, bool rebuild) {
  if (!mActive.load()) return;
  QElapsedTimer timer;
  timer.start();
  log(QStringLiteral("BRCompareController::onLoadPreview(%1)").arg(item->key.show()));
  // A photo loaded from the cache recorded no orientation yet: it is the current one.
  if (item->orientation == 0 && item->orientedSize.width == 0 && item->orientedSize.height == 0) loadOrientationInfo(item);
  if (orientationInfoSame(item)) {
    const int32_t result = loadCachedEntryIntoPreviewer(item, false, rebuild);
    if (result != 0 && result != kBusyErr) logged(result);
  } else {
    // The photo was turned since its orientation was noted, so the cached stack no longer fits it
    // and a fresh document is requested.
    load50PercentOrBetterItem(item);
  }
  log(QStringLiteral("BRCompareController::onLoadPreview(%1) took %2 ms").arg(item->key.show()).arg(timer.elapsed()));
}

int32_t BRCompareController::loadCachedEntryIntoPreviewer(BRCompareViewItem* item, bool, bool rebuild) {
  if (item == nullptr) return logged(kZRObjectNotObtainedErr);
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  // The build runs on the load thread, and its completion queues kCmdLoadPreview with rebuild
  // false. That second pass finds the stack and ends with setting the focus, so building and
  // showing do not chase each other.
  if (rebuild || item->stackCtrlr == nullptr) return rebuildCachedItem(item);
  if (mActive.load()) {
    if (mCoreView != nullptr) mCoreView->setFocus(Qt::OtherFocusReason);
  }
  return 0;
}

// A code of 0 means the caller did not know the reason, so it is looked for here: first in the
// file's kind, then in the error the service's entry remembers. A code given by the caller is
// kept.
void BRCompareController::onLoadUnavailableItem(BRCompareViewItem* item, int32_t code) {
  ZRQtPath path;
  if (mCatalogue != nullptr) mCatalogue->pathFromKey(item->key, path);
  // A file the preview service does not take at all is of a kind not supported; one it
  // failed on, unchanged since, failed for the reason it remembers.
  if (code == 0 && !path.isEmpty() && path.exists() && !ZRPreviewSvcEntry::isFileSupported(path)) code = kZRNotSupportedErr;
  if (code == 0 && !path.isEmpty() && mPreviewSvc != nullptr) {
    if (ZRPreviewSvcEntry* entry = mPreviewSvc->checkCacheCopy(path)) {
      if (entry->failedWithFileAsIs()) code = entry->error();
      entry->Release();
    }
  }
  if (!path.isEmpty()) item->notice = KLOpenFailure::line(path.text(), code);
  // The photo's own thumbnail or embedded preview, when one shows, says more than the
  // unavailable picture: it stays, with the line under it.
  if (item->stackCtrlr != nullptr && item->quality >= 1) return;
  if (mUnavailable == nullptr) return;
  const ZRRect bounds = ZRImageGetBounds(mUnavailable);
  // The item takes the picture's own size, so the picture is not stretched to the bounds of the
  // photo it stands for.
  item->docBounds = ZRSize{bounds.width, bounds.height};
  logged(loadZRImageIntoPreviewer(item, mUnavailable, mSRGB));
  item->thumbnailState = 0;
  item->quality = 0;
}

int32_t BRCompareController::loadZRImageIntoPreviewer(BRCompareViewItem* item, __ZRImage* image,
                                                      __ZRColorProfile* profile) {
  if (item == nullptr || image == nullptr) return logged(kZRObjectNotObtainedErr);
  if (item->docBoundsEmpty()) return 0;
  QElapsedTimer timer;
  timer.start();
  log(QStringLiteral("BRCompareController::loadZRImageIntoPreviewer(%1)").arg(item->key.show()));
  item->imageShown = true;
  auto* stack = new PCStackCtrlr();
  stack->setRenderMode(2);
  stack->setThreadCount(ZRProcessGetNumProcessors());
  auto* params = new ZRCoreStackImageParams();
  params->setBaseImage(image);
  params->setColorProfile(profile);
  params->setBounds(ZRRectF{0, 0, static_cast<float>(item->docBounds.width), static_cast<float>(item->docBounds.height)});
  params->setPreview(true);
  int32_t result = stack->loadImage(params);
  params->Release();
  if (result == 0) result = stack->configure();
  // The item gets the stack after both steps have succeeded, so a failure leaves the one shown
  // before. The local reference is released either way.
  if (result == 0) {
    item->actualPixels = false;
    item->setStackCtrlr(stack);
    if (mCoreView != nullptr) mCoreView->setFocus(Qt::OtherFocusReason);
  }
  stack->Release();
  log(QStringLiteral("BRCompareController::loadZRImageIntoPreviewer(%1) time took: %2")
          .arg(item->key.show()).arg(timer.elapsed()));
  return logged(result);
}
