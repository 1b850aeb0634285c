// BRDetailViewController: the load road. A photo comes to the screen as its thumbnail at
// once (the preview service's, else the one embedded in the file), then as its fit-size
// preview through the loader, on request at 100 %. The loader's notices turn into commands
// that the dispatch timer runs on the main thread; finished jobs are cached and what the
// cache holds for the shown photo is drawn, through a stack built on the render thread
// when the photo's settings are not in its pixels, else as a plain picture.
#include "BRDetailViewController.h"

#include "BRController.h"
#include "BRDetailViewIterator.h"
#include "BRDetailViewLoadCmd.h"
#include "BRViewNotice.h"
#include "KLDoc.h"
#include "KLImageDataProvider.h"
#include "KLOpenFailure.h"
#include "KLPanZoomToolCtrlr.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXTypes.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Returned when a stack build could not start. onLoadPreview queues its command again on this
// code, and it is kept out of the error log.
constexpr int32_t kBusyErr = 1066;

// Logs a real failure and returns the code unchanged. The user's cancel is not treated as one.
int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

QString yesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// A size with either side at zero or below counts as unknown: 4000x0 is as empty as 0x0.
bool empty(const ZRSize& size) { return size.width <= 0 || size.height <= 0; }

// Releases what a cache read handed out.
struct CacheRead {
  // Both pointers are references this object gives back on every return path. Code that wants to
  // keep the stack must add a reference of its own.
  __ZRDoc* doc = nullptr;
  PCStackCtrlr* stack = nullptr;
  bool settingsBurned = false;
  BRDetailViewCache::ImageType type = BRDetailViewCache::kNone;
  bool fromDiskCache = false;
  ~CacheRead() {
    if (doc != nullptr) ZRDocRelease(doc);
    if (stack != nullptr) stack->Release();
  }
};

}  // namespace

// ---- load --------------------------------------------------------------------------------------------

int32_t BRDetailViewController::load(const ZRExploreKey& key, bool force) {
  if (!key.isValid()) return logged(kZRBadArgumentErr);
  // Stands before the early return below, so asking again for the photo already shown also stops
  // the cache's clear timer.
  mCache->cancelClearTimer();
  const ZRExploreKey shown = currentKey();
  // Counts changes of photo. A forced reload of the shown one is not counted.
  if (key != shown) ++mPhotoCount;
  if (!force && key == shown) return 0;
  ZRQtPath path;
  ExploreItemType type = kExploreItemTypeUnknown;
  int32_t result = mCatalogue != nullptr ? mCatalogue->pathFromKey(key, path, type) : kZRObjectNotObtainedErr;
  if (result != 0) return logged(result);
  // Anything but a photo is refused before unload(), so the photo on screen stays.
  if (type != kExploreItemTypePhoto) return logged(kZRNoResultErr);
  log(QStringLiteral("BRDetailViewController::load(%1,%2) %3").arg(key.show()).arg(force).arg(path.filename()));

  // Read before unload(), because the level of the photo being left decides whether the next one
  // opens at 100 %.
  const int32_t previousLevel = mLoadLevel;
  // The read-ahead is given both the old and the new key, so this must come before
  // setCurrentKey().
  mPreflight->hintLoad(shown, key);
  unload();
  setCurrentKey(key);

  // A document for the photo, on the browse core view, carrying the pan-zoom tool.
  mDoc = mController != nullptr ? mController->makeDocument() : nullptr;
  if (mDoc == nullptr) return logged(kZRNoResultErr);
  if (mCoreView != nullptr) mDoc->init(mCoreView.data());
  mDoc->setViewController(viewController());
  if (HBXToolManager* tools = mDoc->toolManager())
    attachPanZoomTool(qobject_cast<KLPanZoomToolCtrlr*>(tools->GetTool(kHBXPreviewerToolPanZoom)));

  // The photo's bounds come from here, and loadZRImageIntoPreviewer draws nothing while they are
  // empty. Metadata therefore has to be read before any thumbnail.
  result = loadMetadata(key);
  if (result != 0) return result;

  bool shownThumbnail = false;
  if (mCache->contains(key)) {
    log(QStringLiteral("BRDetailViewController::load() cached doc present"));
    result = loadThumbnail(key, true, shownThumbnail);
    if (result != 0) return result;
    if (!shownThumbnail) result = fetchAndShowExif(key, path);
    // Kinds 0 to 2 still need the cached preview, while a thumbnail that fills the view (kind 4)
    // does not. The command asks for no zoom to 100 % and for a rebuild, so the stack is made anew
    // from the cached document with the settings as they are now.
    if (mLoadedKind.load() < kLoadedRawProxy) queueCommand(kCmdLoadPreview, key, false, true);
    return result;
  }
  // When the last photo was viewed at 100 %, this one is asked for at 100 % too, with no thumbnail
  // or fit preview before it.
  if (previousLevel == 3) {
    log(QStringLiteral("BRDetailViewController::load() need to load 100%."));
    return loadActualPixels(key);
  }
  log(QStringLiteral("BRDetailViewController::load() need to load fit"));
  result = loadThumbnail(key, true, shownThumbnail);
  if (result != 0) return result;
  // The result is dropped on purpose: a file without a usable embedded thumbnail must still get
  // its fit preview.
  if (!shownThumbnail) fetchAndShowExif(key, path);
  result = loadFit(key, !isFastPreviewMode());
  if (result == 0) {
    mPreflight->proxyLoaded();
    // loadActualPixels suspends the read-ahead. A fit request that succeeds sets it going again.
    mPreflight->setSuspended(false);
  }
  return result;
}

// Draws the preview service's cached thumbnail. A return of 0 does not mean that a picture was
// drawn: with no entry or no picture `shown` stays false, and load() then turns to the embedded
// thumbnail.
int32_t BRDetailViewController::loadThumbnail(const ZRExploreKey& key, bool logIt, bool& shown) {
  shown = false;
  if (logIt) log(QStringLiteral("BRDetailViewController::loadThumbnail(%1,%2)").arg(key.show()).arg(logIt));
  ZRQtPath path;
  int32_t result = mCatalogue != nullptr ? mCatalogue->pathFromKey(key, path) : kZRObjectNotObtainedErr;
  if (result != 0) return logged(result);
  const bool raw = path.isRawPhoto();
  // The entry is a reference held here and must be released on every path, also when the settings
  // cannot be read.
  ZRPreviewSvcEntry* entry = mPreviewSvc != nullptr ? mPreviewSvc->checkCacheCopy(path) : nullptr;
  if (entry == nullptr) return 0;
  ZRNDPresetWrapper* settings = nullptr;
  result = loadPhotoSettings(key, settings);
  if (result != 0) {
    entry->Release();
    return result;
  }
  // The settings' uuid selects the thumbnail made with those settings, and an empty one is passed
  // when the photo has none. The same string later decides mSettingsBurned.
  const QString variant = settings != nullptr ? settings->uuid() : QString();
  if (settings != nullptr) settings->Release();
  __ZRImage* picture = nullptr;
  int32_t serial = 0;
  entry->getPreviewCopy(picture, variant, serial);
  entry->Release();
  if (picture == nullptr) {
    log(QStringLiteral("BRDetailViewController::loadThumbnail(%1) No thumbnail!").arg(key.show()));
    return 0;
  }
  result = loadZRImageIntoPreviewer(key, picture, shownProfile(picture));
  if (result == 0) {
    mLoadLevel = 1;
    mSettingsBurned = !variant.isEmpty();
    shown = true;
    const ZRRect bounds = ZRImageGetBounds(picture);
    const ZRSize fit = getFitSize();
    int32_t kind = kLoadedSmallThumbnail;
    // A raw photo's thumbnail is large from 161x121 in either orientation: 160x120 stays small,
    // 1024x683 and 683x1024 are large. It is never marked as filling the view, so for a cached raw
    // photo load() still queues the preview.
    if (raw) {
      if ((bounds.width >= 161 && bounds.height >= 121) || (bounds.width >= 121 && bounds.height >= 161))
        kind = kLoadedLargeThumbnail;
    } else if (bounds.width >= fit.width || bounds.height >= fit.height) {
      // One side reaching the view is enough, since a fitted photo touches it on one side only. In
      // a 1600x1000 view, a 1500x1000 thumbnail qualifies by its height.
      kind = kLoadedFitThumbnail;
    }
    mLoadedKind.store(kind);
    // A thumbnail that fills the view is the photo at fit, not a stand-in: no preview
    // follows it, so the title shows its zoom now.
    if (kind == kLoadedFitThumbnail) {
      mStandInShown = false;
      emit titleChanged(titleString());
    }
  }
  // Gives back the reference from getPreviewCopy, whether or not the picture could be drawn.
  ZRImageRelease(picture);
  return result;
}

// Finds a first picture when the preview service has none: the controller's cached image, else the
// thumbnail embedded in the file. Finding neither is not an error, and the view then waits for the
// fit preview.
int32_t BRDetailViewController::fetchAndShowExif(const ZRExploreKey& key, const ZRQtPath& path) {
  QElapsedTimer timer;
  timer.start();
  __ZRImage* picture = nullptr;
  int32_t result = mController != nullptr ? mController->getCachedImage(path, 1, 1, picture) : 0;
  if (result != 0) {
    logged(result);
    return result;
  }
  // A file the preview service failed on, unchanged since, is not opened again for its
  // thumbnail on every visit: the failure will be shown.
  bool failedBefore = false;
  if (picture == nullptr && mPreviewSvc != nullptr) {
    if (ZRPreviewSvcEntry* entry = mPreviewSvc->checkCacheCopy(path)) {
      failedBefore = entry->failedWithFileAsIs();
      entry->Release();
    }
  }
  if (picture == nullptr && !failedBefore) {
    // Only the file's previews: its embedded thumbnail, without decoding the photo.
    CFURLRef url = path.makeCFUrl();
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    __ZRDoc* doc = nullptr;
    // If the URL or the options could not be made, the result stays 0 and the document null, so
    // the method ends without a picture and without an error.
    if (url != nullptr && options != nullptr) {
      ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeThumbnail | kZRPreviewTypeMetaDataOnly);
      result = ZRImageFormatGetPreviews2(url, options, nullptr, &doc);
    }
    if (options != nullptr) ZRImageFormatOptionsRelease(options);
    if (url != nullptr) CFRelease(url);
    // The thumbnail belongs to the document, which is released on the next line. Without its own
    // reference the picture could go with it.
    if (result == 0 && doc != nullptr && ZRDocGetThumbnail(doc) != nullptr) picture = ZRImageRetain(ZRDocGetThumbnail(doc));
    if (doc != nullptr) ZRDocRelease(doc);
    if (result != 0) {
      // A file whose previews cannot be read stays empty until the fit preview comes.
      logged(result);
      return 0;
    }
  }
  if (picture != nullptr) {
    result = loadZRImageIntoPreviewer(key, picture, shownProfile(picture));
    if (result == 0) {
      mLoadLevel = 1;
      // Marked small whatever its real size, so that a later low-resolution preview may still
      // replace it.
      mLoadedKind.store(kLoadedSmallThumbnail);
    }
    ZRImageRelease(picture);
  }
  log(QStringLiteral("BRDetailViewController::fetchAndShowExif() took %1ms").arg(timer.elapsed()));
  return logged(result);
}

// Asks the loader for the fit preview, which arrives later through previewReady. A photo that
// cannot be had is reported through `unavailable` with a result of 0, apart from real errors.
int32_t BRDetailViewController::loadFit(const ZRExploreKey& key, bool accurate) {
  bool unavailable = false;
  const bool current = isCurrent(key);
  const int32_t result = mLoader->loadFit(key, getFitSize(), accurate, current, unavailable);
  if (result != 0) return logged(result);
  // Only the shown photo's failure is put on screen. One that was merely read ahead stays silent
  // until it is visited.
  if (unavailable && current) queueCommand(kCmdLoadUnavailable, key, true, true);
  return 0;
}

// Asks the loader for the whole photo. `asked` is handed on to it, and is true only when the user
// chose 100 % through zoomActualPixels.
int32_t BRDetailViewController::loadActualPixels(const ZRExploreKey& key, bool asked) {
  bool unavailable = false;
  const int32_t result = mLoader->loadActualPixels(key, unavailable, asked);
  if (unavailable && isCurrent(key)) queueCommand(kCmdLoadUnavailable, key, true, true);
  // The read-ahead is suspended whatever the result. load() lifts this after its next successful
  // fit request.
  mPreflight->setSuspended(true);
  if (mHost != nullptr) mHost->trackFeatureStop(kZRAnalyticsBrowseDetailViewZoomToFullImage);
  return result;
}

// ---- The command queue ---------------------------------------------------------------------------------

void BRDetailViewController::queueCommand(BRDetailViewCmd cmd, const ZRExploreKey& key, bool zoomToActual, bool rebuild,
                                          int32_t code) {
  mCommands.queue(cmd, key, zoomToActual, rebuild, code);
}

QList<BRDetailViewCmdRec> BRDetailViewController::queuedCommands() const { return mCommands.queued(); }

void BRDetailViewController::dispatchCommands() {
  // While a cached load holds the load mutex its progress window runs this timer: the
  // commands wait for the next tick after the load, instead of starting a second load.
  if (mLoadRunning) return;
  // The queue is emptied in one go. A command that a handler queues, such as the retry after a
  // busy stack build, therefore waits for the next tick and cannot loop here.
  const QList<BRDetailViewCmdRec> commands = mCommands.takeAll();
  for (const BRDetailViewCmdRec& record : commands) {
    // Tested before each command, because a handler can run the event loop and the view may be
    // deactivated meanwhile. The commands left in this batch are then dropped.
    if (!mActive.load()) return;
    switch (record.cmd) {
      case kCmdLoadUnavailable:
        // The photo may have changed since the notice: only the shown photo's failure shows.
        if (isCurrent(record.key)) onLoadUnavailable(record.code);
        break;
      case kCmdLoadPreview:
        // Needs no test for the shown photo here, since loadCachedEntryIntoPreviewer makes it.
        onLoadPreview(record.key, record.zoomToActual, record.rebuild);
        break;
      case kCmdLoadThumbnail:
        // Only a small thumbnail is replaced, so a late command cannot put a thumbnail over a
        // better picture. The zoomToActual field serves here as loadThumbnail's logging switch.
        if (isCurrent(record.key) && mLoadedKind.load() == kLoadedSmallThumbnail) {
          bool shown = false;
          loadThumbnail(record.key, record.zoomToActual, shown);
        }
        break;
      case kCmdPreparePreviewForGPU:
        onPreparePreviewForGPU(record.key);
        break;
    }
  }
}

// ---- The loader's notices (preview service threads) -------------------------------------------------

void BRDetailViewController::error(const ZRExploreKey& key, int32_t code) {
  // Failures of photos no longer shown are dropped. The reader's code travels with the command, so
  // that the line on screen can give the reason.
  if (isCurrent(key)) queueCommand(kCmdLoadUnavailable, key, false, true, code);
}

void BRDetailViewController::notSupported(const ZRExploreKey& key) {
  if (isCurrent(key)) queueCommand(kCmdLoadUnavailable, key, false, true, kZRNotSupportedErr);
}

void BRDetailViewController::lowResPreviewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable) {
  cacheJob(runnable);
  // Tested here and again in dispatchCommands, since another photo or a better picture may come
  // between the notice and the timer tick.
  if (isCurrent(key) && mLoadedKind.load() == kLoadedSmallThumbnail) queueCommand(kCmdLoadThumbnail, key, true, false);
}

void BRDetailViewController::previewReady(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable) {
  // Must come before the command is queued, because the main thread draws from the cache only. A
  // result for a photo already left is kept as well.
  cacheJob(runnable);
  if (isCurrent(key)) {
    log(QStringLiteral("BRDetailViewController::previewReady() Results are current, load the preview."));
    __ZRDoc* doc = runnable != nullptr ? runnable->doc() : nullptr;
    if (doc == nullptr) return;
    // LibRaw's document replaces the size taken from the metadata, while other readers only fill
    // in a missing one. If the metadata says 6000x4000 and LibRaw's document is 6024x4024, the
    // latter becomes the photo's size. This is done before queueing, so the load sees the new
    // bounds.
    if (runnable->readerImplementation() == kZRImageFormatImplLibRaw || empty(docBounds())) {
      log(QStringLiteral("BRDetailViewController: Set mDocBounds from LibRaw for %1").arg(key.show()));
      const ZRRect bounds = ZRDocGetBounds(doc);
      setDocBounds(ZRSize{bounds.width, bounds.height});
    }
    // The zoom request takes effect only if the cached entry is the whole photo. Without a
    // rebuild, a stack already in the cache may be used.
    queueCommand(kCmdLoadPreview, key, true, false);
    return;
  }
  BRDetailViewIterator* iterator = mController != nullptr ? mController->views()->detailViewIterator() : nullptr;
  if (iterator == nullptr) return;
  // Only the next and previous photos get further work. Any other result simply stays in the
  // cache.
  if (key != iterator->getNextKey(ZRExploreKey()) && key != iterator->getPreviousKey(ZRExploreKey())) return;
  log(QStringLiteral("BRDetailViewController::previewReady() Results are future, prepare on background thread."));
  const ZRPreviewSvcParams* params = runnable != nullptr ? runnable->params() : nullptr;
  if (params != nullptr && params->isRaw()) queueCommand(kCmdPreparePreviewForGPU, key, false, false);
}

// Files a finished job in the cache under its own key, which need not be the shown photo's. A job
// without a document or parameters stores nothing.
void BRDetailViewController::cacheJob(ZRPreviewSvcRunnable* runnable) {
  __ZRDoc* doc = runnable != nullptr ? runnable->doc() : nullptr;
  ZRPreviewSvcParams* params = runnable != nullptr ? runnable->params() : nullptr;
  if (doc == nullptr || params == nullptr) return;
  const int32_t kinds = params->kindFlags();
  const bool fullSize = (kinds & kPreviewSvcKindFullSize) != 0;
  BRDetailViewCache::ImageType type = BRDetailViewCache::kDownsizedComposite;
  QString text;
  // The order of these tests matters: full size wins even for a raw photo. Below that, a photo
  // that is not raw is a downsized composite, and a raw one is a raw proxy or an embedded JPEG
  // depending on the proxy flag.
  if (fullSize) {
    type = BRDetailViewCache::kFullSize;
  } else if (!params->isRaw()) {
    text = QStringLiteral("BRDetailViewController::cacheJob() kDownsizedComposite: ");
  } else if ((kinds & kPreviewSvcKindRawProxy) == 0) {
    type = BRDetailViewCache::kEmbeddedJpeg;
    text = QStringLiteral("BRDetailViewController::cacheJob() kEmbeddedJpeg: ");
  } else {
    type = BRDetailViewCache::kRawProxy;
    text = QStringLiteral("BRDetailViewController::cacheJob() kRawProxy: ");
  }
  if (!text.isEmpty()) {
    __ZRImage* preview = ZRDocGetIntermediatePreview(doc);
    const ZRRect size = preview != nullptr ? ZRImageGetBounds(preview) : ZRRect{0, 0, 0, 0};
    log(text + QStringLiteral("%1x%2").arg(size.width).arg(size.height));
  }
  // Settings count as being in the pixels only if the job had some and applied them. A job without
  // settings is stored as not burned, and loadCachedEntryIntoPreviewer still draws it plainly when
  // the photo has none.
  const bool burned = params->presetObject() != nullptr && runnable->settingsApplied();
  // No stack is stored yet. It is added later, when the photo is shown or when a neighbour is
  // prepared.
  mCache->store(params->key(), doc, burned, type, nullptr, fullSize, runnable->fromDiskCache());
  log(QStringLiteral("BRDetailViewController::cacheJob() %1 type: %2 from disk cache: %3 settings burned: %4")
          .arg(params->key().show()).arg(type).arg(yesNo(runnable->fromDiskCache()), yesNo(burned)));
}

// ---- Showing what the cache holds ------------------------------------------------------------------

void BRDetailViewController::onLoadPreview(const ZRExploreKey& key, bool zoomToActual, bool rebuild) {
  if (!mActive.load()) return;
  QElapsedTimer timer;
  timer.start();
  log(QStringLiteral("BRDetailViewController::onLoadPreview(%1)").arg(key.show()));
  const int32_t result = loadCachedEntryIntoPreviewer(key, zoomToActual, rebuild);
  // A stack build that could not start (another build, or another progress window up) is
  // tried again on a later tick: dropped, the shown photo would stay on its thumbnail.
  if (result == kBusyErr && isCurrent(key)) queueCommand(kCmdLoadPreview, key, zoomToActual, rebuild);
  // Busy only means a delay, so it is left out of the error log.
  if (result != 0 && result != kBusyErr) logged(result);
  log(QStringLiteral("BRDetailViewController::onLoadPreview(%1) took %2 ms").arg(key.show()).arg(timer.elapsed()));
}

// The main view and the navigator must draw from the same provider. The caller decides about the
// reset for the main view only, the navigator is always given one.
void BRDetailViewController::showProvider(ZRCoreViewDataProvider* provider, bool reset) {
  if (ZRCoreViewController* view = viewController()) view->setDataProvider(provider, reset);
  if (ZRCoreViewController* nav = viewControllerNav()) nav->setDataProvider(provider, true);
}

// Draws the cached entry of the shown photo, through a stack or as a plain picture. It returns 0
// also when there is nothing to do, for instance when the photo has changed. kBusyErr asks the
// caller to try again.
int32_t BRDetailViewController::loadCachedEntryIntoPreviewer(const ZRExploreKey& key, bool zoomToActual,
                                                             bool rebuild) {
  // Kept from before the load changes it: the main view is reset at the end only if nothing was
  // drawn until now.
  const int32_t previousKind = mLoadedKind.load();
  if (!isCurrent(key)) return 0;
  QMutexLocker loadLock(&mLoadMutex);
  mLoadRunning = true;
  // Clears the flag on every return path. Being declared after the lock it is destroyed first, so
  // the flag is down before the mutex is free.
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{mLoadRunning};
  if (mLoadObserver) mLoadObserver();
  if (mCache == nullptr) return logged(kZRObjectNotObtainedErr);
  QElapsedTimer timer;
  timer.start();
  const QString head = QStringLiteral("BRDetailViewController::loadCachedEntryIntoPreviewer(%1").arg(key.show());
  log(head + QStringLiteral(", %1, %2)").arg(zoomToActual).arg(rebuild));
  CacheRead entry;
  mCache->get(key, entry.doc, entry.settingsBurned, entry.stack, entry.type, entry.fromDiskCache);
  const bool fullSize = entry.type == BRDetailViewCache::kFullSize;
  log(fullSize ? QStringLiteral("BRDetailViewController::loadCachedEntryIntoPreviewer() Loading 100%.")
               : QStringLiteral("BRDetailViewController::loadCachedEntryIntoPreviewer() Loading proxy."));
  // The entry can be gone by the time the command runs. The picture on screen then stays.
  if (entry.doc == nullptr && entry.stack == nullptr) {
    log(head + QStringLiteral(") Cached stack controller not found."));
    return 0;
  }
  // The replaced stack is not released on the spot but handed to the list that
  // releaseStackControllers empties.
  if (mStackCtrlr != nullptr) {
    QMutexLocker lock(&mReleaseMutex);
    mReleaseList.append(mStackCtrlr);
    mStackCtrlr = nullptr;
  }
  if (entry.stack != nullptr && !rebuild) {
    mStackCtrlr = entry.stack;
    // The cache read's reference is given back when `entry` goes out of scope, so the member needs
    // its own.
    mStackCtrlr->AddRef();
  } else if (entry.doc != nullptr) {
    ZRNDPresetWrapper* settings = nullptr;
    int32_t result = loadPhotoSettings(key, settings);
    if (result != 0) return result;
    // The archive comes from the settings object, so the settings are released only after the
    // stack has been built from it.
    CFDataRef archive = settings != nullptr && settings->hasData() ? settings->data() : nullptr;
    if (mMetadata == nullptr) loadMetadata(key);
    CImageDocRawData* rawData = nullptr;
    ZRDocGetRawData(entry.doc, &rawData);
    __ZRImage* best = ZRDocGetBestPreview(entry.doc);
    // A stack is needed when the photo has settings that are not in the pixels, or when the
    // document has no picture to draw. Burned settings, or no settings at all, lead to the plain
    // picture below.
    if ((!entry.settingsBurned && archive != nullptr) || best == nullptr) {
      // The settings are drawn through a stack built on the render thread.
      if (rawData != nullptr) {
        ZRRect raw{0, 0, 0, 0};
        if (ZRDocRawDataCalcRawOrigImageRectAt100(rawData, &raw) == 0 && raw.width > 0 && raw.height > 0 &&
            empty(docBounds())) {
          log(QStringLiteral("BRDetailViewController: Set mDocBounds from ZRDocRawDataCalcRawOrigImageRectAt100 for %1")
                  .arg(key.show()));
          setDocBounds(ZRSize{raw.width, raw.height});
        }
      }
      // Without a size no stack can be set up, so the photo is shown as unavailable. That settles
      // the load, hence the 0.
      if (empty(docBounds())) {
        if (settings != nullptr) settings->Release();
        onLoadUnavailable();
        return 0;
      }
      QElapsedTimer waited;
      waited.start();
      mLoadCmd->blockUntilReady();
      log(head + QStringLiteral(") blockUntilReady took: %1").arg(waited.elapsed()));
      const ZRSize bounds = docBounds();
      log(head + QStringLiteral(") bounds: %1x%2").arg(bounds.width).arg(bounds.height));
      PCStackCtrlr* built = nullptr;
      // Burned settings are not passed on, as the stack would apply them a second time.
      result = mLoadCmd->load(entry.doc, fullSize, entry.settingsBurned ? nullptr : archive, bounds, nullptr, true, built);
      if (settings != nullptr) settings->Release();
      if (result != 0) {
        if (result == kBusyErr) log(head + QStringLiteral(") render thread busy"));
        // Busy goes back without being logged, and onLoadPreview queues the load again.
        return result == kBusyErr ? result : logged(result);
      }
      // The reference from the build passes to the member, so none is added here.
      mStackCtrlr = built;
      mSettingsBurned = entry.settingsBurned;
      // A full-size entry is kind 5. Otherwise raw data in the document makes it a raw proxy (3),
      // and without raw data it counts as a large thumbnail (2).
      mLoadedKind.store(fullSize ? kLoadedFullSize : rawData != nullptr ? kLoadedRawProxy : kLoadedLargeThumbnail);
      log(head + QStringLiteral(") LOADER took: %1").arg(timer.elapsed()));
      // The entry keeps its kind, so the read-ahead still knows it has its preview.
      mCache->store(key, entry.doc, entry.settingsBurned, entry.type, mStackCtrlr, fullSize, entry.fromDiskCache);
    } else {
      if (settings != nullptr) settings->Release();
      // A plain picture: the document's best one, converted from its colour profile as it
      // is drawn.
      __ZRColorProfile* profile = ZRDocGetColorProfile(entry.doc);
      // A document without a usable profile is taken to be sRGB.
      if (profile == nullptr || !ZRColorProfileIsValid(profile)) profile = mSRGB;
      result = loadZRImageIntoPreviewer(key, best, profile);
      if (result != 0) return logged(result);
      mSettingsBurned = entry.settingsBurned;
      mLoadedKind.store(fullSize ? kLoadedFullSize : rawData != nullptr ? kLoadedRawProxy : kLoadedLargeThumbnail);
    }
  }

  mStandInShown = false;
  const ZRSize docSize = docBounds();
  const ZRRect docRect = entry.doc != nullptr ? ZRDocGetBounds(entry.doc) : ZRRect{0, 0, 0, 0};
  // The photo's known bounds come first, the document's own size is the fallback. With bounds of
  // 0x0 and a document of 2048x1365 the latter is used, and if both are empty nothing is put on
  // screen.
  const ZRSize size = !empty(docSize) ? docSize : ZRSize{docRect.width, docRect.height};
  if (mActive.load() && !empty(size)) {
    if (mStackCtrlr != nullptr) {
      // The stack is given the photo's size at 100 %, not that of its pixels. A 2048 pixel wide
      // proxy of a 6000x4000 photo gets 6000x4000, so magnifications mean the same for proxy and
      // whole photo.
      mStackCtrlr->setOrigImageRectAt100(
          ZRRectF{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
      showProvider(mStackCtrlr, previousKind == kLoadedNone);
    }
    // Has to be set before the zoom below: onZoomChanged would otherwise take magnification 1.0 as
    // a request to load the whole photo once more.
    mFullResShown = fullSize;
    mImageSize = ZRSize{docRect.width, docRect.height};
    if (ZRCoreViewController* view = viewController()) view->update();
    if (ZRCoreViewController* nav = viewControllerNav()) nav->update();
    if (mCoreView != nullptr) mCoreView->setFocus(Qt::OtherFocusReason);
    if (fullSize) {
      setCurrentTool(kHBXPreviewerToolPanZoom);
      // A command from load() asks for no zoom, so a whole photo found in the cache is drawn
      // without a jump to 100 % and without level 3.
      if (zoomToActual && mPanZoomTool != nullptr) {
        mPanZoomTool->ZoomToMag(1.0f);
        mLoadLevel = 3;
      }
      mPreflight->fullLoaded();
    } else {
      mLoadLevel = 2;
      setCurrentTool(kHBXPreviewerToolUnknown);
      if (entry.doc != nullptr) {
        // The size of the preview actually drawn replaces the document's, where the document has
        // one.
        if (__ZRImage* preview = ZRDocGetIntermediatePreview(entry.doc)) {
          const ZRRect bounds = ZRImageGetBounds(preview);
          mImageSize = ZRSize{bounds.width, bounds.height};
        }
      }
      mPreflight->fitLoaded();
    }
    emit titleChanged(titleString());
  }
  log(head + QStringLiteral(") time took: %1").arg(timer.elapsed()));
  return 0;
}

int32_t BRDetailViewController::loadZRImageIntoPreviewer(const ZRExploreKey& key, __ZRImage* picture,
                                                         __ZRColorProfile* profile) {
  if (picture == nullptr) return logged(kZRBadArgumentErr);
  QElapsedTimer timer;
  timer.start();
  const ZRSize bounds = docBounds();
  // Without known bounds there is no rectangle to draw into. The call then returns 0 and leaves
  // the screen as it is.
  if (empty(bounds)) return 0;
  log(QStringLiteral("BRDetailViewController::loadZRImageIntoPreviewer(%1)").arg(key.show()));
  if (mStackCtrlr != nullptr) {
    QMutexLocker lock(&mReleaseMutex);
    mReleaseList.append(mStackCtrlr);
    mStackCtrlr = nullptr;
  }
  KLImageDataProvider* previous = mDataProvider;
  mStandInShown = true;
  auto* provider = new KLImageDataProvider();
  provider->setImage(picture, profile);
  ZRNDPresetWrapper* settings = nullptr;
  // The unavailable picture comes with an empty key, so no settings are read and no crop is
  // applied to it.
  int32_t result = key.isValid() ? loadPhotoSettings(key, settings) : 0;
  if (result != 0) {
    // Only the new provider is given up. The member and the views still have the earlier one.
    provider->Release();
    return result;
  }
  const ZRRect pixels = ZRImageGetBounds(picture);
  // Starts as the whole photo: a 256x171 thumbnail of a 6000x4000 photo is spread over 6000x4000.
  ZRRectF rect{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)};
  if (settings != nullptr && settings->hasData()) {
    // The photo as its settings crop it: a picture larger than that rectangle already
    // shows the whole photo.
    auto* parts = new PCStackSettings();
    if (PCStackCtrlr::availableSettings(settings->data(), rect, parts) == 0 && parts->filteredRect.width > 0 &&
        parts->filteredRect.height > 0) {
      // Say the settings crop a 6000x4000 photo to 3000x2000. A 512x341 picture is spread over
      // 3000x2000, while one of 4096x2731 exceeds the crop and keeps its own size.
      if (pixels.width > parts->filteredRect.width || pixels.height > parts->filteredRect.height)
        rect = ZRRectF{0, 0, static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
      else
        rect = ZRRectF{0, 0, parts->filteredRect.width, parts->filteredRect.height};
    }
    parts->Release();
  }
  if (settings != nullptr) settings->Release();
  provider->setOriginalRect(rect);
  mDataProvider = provider;
  showProvider(provider, true);
  // The earlier provider is released only after both views have been given the new one.
  if (previous != nullptr) previous->Release();
  // Assumes less than the whole photo. loadCachedEntryIntoPreviewer sets the flag afterwards when
  // the picture is full size.
  mFullResShown = false;
  mImageSize = ZRSize{pixels.width, pixels.height};
  if (ZRCoreViewController* view = viewController()) view->update();
  if (ZRCoreViewController* nav = viewControllerNav()) nav->update();
  if (mCoreView != nullptr) mCoreView->setFocus(Qt::OtherFocusReason);
  log(QStringLiteral("BRDetailViewController::loadZRImageIntoPreviewer(%1) time took: %2")
          .arg(key.show()).arg(timer.elapsed()));
  return 0;
}

// Builds the stack of a photo read ahead and puts it in the cache, so that stepping to it needs no
// build. Nothing on screen changes.
void BRDetailViewController::onPreparePreviewForGPU(const ZRExploreKey& key) {
  QElapsedTimer timer;
  timer.start();
  const QString head = QStringLiteral("BRDetailViewController::onPreparePreviewForGPU(%1").arg(key.show());
  log(head + QStringLiteral(")"));
  CacheRead entry;
  mCache->get(key, entry.doc, entry.settingsBurned, entry.stack, entry.type, entry.fromDiskCache);
  // Nothing to do if the document has left the cache or a stack is already there.
  if (entry.doc == nullptr || entry.stack != nullptr) return;
  ZRNDPresetWrapper* settings = nullptr;
  if (loadPhotoSettings(key, settings) != 0) return;
  CFDataRef archive = settings != nullptr && settings->hasData() && !entry.settingsBurned ? settings->data() : nullptr;
  CImageDocRawData* rawData = nullptr;
  ZRDocGetRawData(entry.doc, &rawData);
  ZRSize size{0, 0};
  BRDetailViewCache::ImageType type = entry.type;
  // docBounds() belongs to the shown photo and cannot be used for this one. The size comes from
  // the raw data if there is any, else from this photo's own metadata.
  if (rawData != nullptr) {
    ZRRect raw{0, 0, 0, 0};
    if (ZRDocRawDataCalcRawOrigImageRectAt100(rawData, &raw) == 0 && raw.width > 0 && raw.height > 0)
      size = ZRSize{raw.width, raw.height};
    type = BRDetailViewCache::kRawProxy;
  } else {
    ZRExploreMetadataProperties* properties = nullptr;
    if (loadMetadata(key, properties) == 0 && properties != nullptr) {
      size = ZRSize{properties->width(), properties->height()};
      properties->Release();
    }
    type = isRaw(key) ? BRDetailViewCache::kEmbeddedJpeg : BRDetailViewCache::kDownsizedComposite;
  }
  PCStackCtrlr* stack = nullptr;
  const bool fullSize = entry.type == BRDetailViewCache::kFullSize;
  const int32_t result = mLoadCmd->load(entry.doc, fullSize, archive, size, nullptr, false, stack);
  if (settings != nullptr) settings->Release();
  // A busy render thread is not tried again here: this stack is only a head start, and one is
  // built when the photo is shown.
  if (result != 0 && result != kBusyErr) logged(result);
  if (stack != nullptr) {
    log(head + QStringLiteral(") Storing result in cache."));
    mCache->store(key, entry.doc, entry.settingsBurned, type, stack, fullSize, entry.fromDiskCache);
    // This method keeps no stack, so its reference goes once the cache has the entry.
    stack->Release();
  }
  log(head + QStringLiteral(") time: %1 ms success:%2").arg(timer.elapsed()).arg(stack != nullptr));
}

// Shows that the current photo cannot be drawn and says why. It works on the shown photo's key, so
// callers must first make sure the failure belongs to that photo.
void BRDetailViewController::onLoadUnavailable(int32_t code) {
  const ZRExploreKey key = currentKey();
  ZRQtPath path;
  if (key.isValid() && mCatalogue != nullptr) mCatalogue->pathFromKey(key, path);
  // A file the preview service does not take at all is of a kind not supported.
  if (code == 0 && !path.isEmpty() && path.exists() && !ZRPreviewSvcEntry::isFileSupported(path)) code = kZRNotSupportedErr;
  // The photo's own thumbnail or embedded preview, when one shows, says more than the
  // unavailable picture: it stays, with the line under it.
  const int32_t kind = mLoadedKind.load();
  // True while a plain thumbnail of the photo is drawn: a provider without a stack, of one of the
  // three thumbnail kinds.
  const bool ownPicture = mDataProvider != nullptr && mStackCtrlr == nullptr &&
                          (kind == kLoadedSmallThumbnail || kind == kLoadedLargeThumbnail || kind == kLoadedFitThumbnail);
  if (!ownPicture && mUnavailable != nullptr) {
    const ZRRect bounds = ZRImageGetBounds(mUnavailable);
    // The picture is drawn into the document bounds, so these become its own size. With the
    // photo's bounds it would be stretched, and with empty ones not drawn at all.
    setDocBounds(ZRSize{bounds.width, bounds.height});
    const int32_t result = loadZRImageIntoPreviewer(ZRExploreKey(), mUnavailable, mSRGB);
    logged(result);
    mLoadLevel = 0;
    mLoadedKind.store(kLoadedNone);
  }
  // The line is built from the file's path, so without one no line is shown.
  if (!path.isEmpty()) showNotice(KLOpenFailure::line(path.text(), code));
  emit titleChanged(titleString());
}

// ---- The line that says why ------------------------------------------------------------------------

QString BRDetailViewController::noticeText() const {
  // Tests the label's own hidden state, not whether it can be seen, so a line in a core view that
  // is not on screen still counts.
  return mNotice != nullptr && !mNotice->isHidden() ? mNotice->text() : QString();
}

void BRDetailViewController::showNotice(const QString& text) {
  if (mCoreView == nullptr) return;
  // The label is made on first use and then kept. Its pointer turns null if the label is
  // destroyed, and the next notice makes a new one.
  if (mNotice == nullptr) mNotice = BRViewNotice::create(mCoreView.data(), QStringLiteral("PhotoViewNotice"));
  BRViewNotice::show(mNotice, text, mCoreView->rect());
}

void BRDetailViewController::hideNotice() {
  if (mNotice != nullptr) mNotice->hide();
}

void BRDetailViewController::placeNotice() {
  // Places a line that is showing again, with the same text, for the core view's present size. A
  // hidden line is left hidden.
  if (mNotice == nullptr || mCoreView == nullptr || mNotice->isHidden()) return;
  BRViewNotice::show(mNotice, mNotice->text(), mCoreView->rect());
}
