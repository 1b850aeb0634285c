// PCPlugin: the preset and filter browsers' previews of the photo being edited and the
// filmstrip's thumbnail of it. A small source (a thumbnail of the photo's pixels, or a
// preview the preview service delivers for a photo developed from raw data) is rendered
// through a stack of its own up to where presets apply; the browsers draw every preset
// and filter on that. After settings changes the browsers get the current settings, with
// a predicate telling which of their cached thumbnails are out of date.
#include "PCPlugin.h"

#include "KLDoc.h"
#include "KLPhotoBuilder.h"
#include "KLPluginMgr.h"
#include "PCBundleSupport.h"
#include "PCEmitter.h"
#include "PCPersonality.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXRunInfo.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRWidgets/IZrFilterBrowser.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRMetaData.h>

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QPointer>

namespace {

// The settings archive wrapped as the browsers take it (+1).
ZRNDPresetWrapper* wrapSettings(CFDataRef archive) {
  auto* wrapper = new ZRNDPresetWrapper();
  wrapper->setUsage(1);
  wrapper->setData(archive);
  return wrapper;
}

// A temporary controller loaded with an archive (with the record's usage when given):
// +1 in `stack`, or null and the load's code.
int32_t loadScratch(CFDataRef data, const ZRNDPresetWrapper* withUsage, PCStackCtrlr*& stack) {
  stack = nullptr;
  if (!data) return kZRBadArgumentErr;
  auto* scratch = new PCStackCtrlr();
  const int32_t result =
      withUsage ? scratch->loadArchiveWithUsage(data, withUsage->usage()) : scratch->loadArchive(data);
  if (result != kZRNoErr) {
    scratch->Release();
    return result;
  }
  stack = scratch;
  return kZRNoErr;
}

}  // namespace

ZRSize PCPlugin::browserThumbnailBox(const ZRRect& bounds) {
  const auto fits = [](int32_t side) { return side >= 1 && side < kBrowserThumbnailSide; };
  if (fits(bounds.width) && fits(bounds.height)) return ZRSize{bounds.width, bounds.height};
  return ZRSize{kBrowserThumbnailSide, kBrowserThumbnailSide};
}

void PCPlugin::clearLoadingKey() {
  QMutexLocker locker(&mLock);
  mLoadingKey = ZRExploreKey();
  mLoadingPath.clear();
  mAwaitingPreview = false;
}

void PCPlugin::setThumbnailClock(std::function<qint64()> clock) {
  if (clock) {
    mClock = std::move(clock);
    return;
  }
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  mClock = [started] { return started->elapsed(); };
}

void PCPlugin::setThumbnailDoc(__ZRDoc* doc) {
  if (doc == mThumbnailDoc) return;
  if (doc) ZRDocRetain(doc);
  if (mThumbnailDoc) ZRDocRelease(mThumbnailDoc);
  mThumbnailDoc = doc;
}

void PCPlugin::setThumbnailImage(__ZRImage* image) {
  if (image == mThumbnailImage) return;
  if (image) ZRImageRetain(image);
  if (mThumbnailImage) ZRImageRelease(mThumbnailImage);
  mThumbnailImage = image;
}

void PCPlugin::setPreviousPresetData(CFDataRef data) {
  if (data == mPreviousPresetData) return;
  if (data) CFRetain(data);
  if (mPreviousPresetData) CFRelease(mPreviousPresetData);
  mPreviousPresetData = data;
}

// ---- Requests and the timer ------------------------------------------------------------------

void PCPlugin::updatePresetBrowserThumbnail(bool retouchChange, bool immediate, bool insertEffects) {
  if (mDeactivating || mClosingDoc) return;
  const qint64 now = mClock();
  if (retouchChange) {
    mLastRetouchChange = now;
    mRetouchPending = true;
  } else {
    mLastThumbnailRequest = now;
    mThumbnailPending = true;
    mInsertEffects = insertEffects;
  }
  if (immediate) {
    mThumbnailPending = false;
    mRetouchPending = false;
    mRefreshTimer.stop();
    PC_LOGGED(updateRetouchChangesImpl());
  } else if (!mRefreshTimer.isActive()) {
    mRefreshTimer.start(static_cast<int>(kThumbnailIntervalMs));
  }
}

void PCPlugin::onLastUpdateTimeout() {
  // A module switch queued meanwhile waits until the refresh is done, then the manager
  // goes on as it was: switched off by someone else, it stays off.
  KLPluginMgr* manager = &mContext.pluginMgr();
  const bool eventsWereEnabled = manager->pluginEventsEnabled();
  manager->setPluginEventsEnabled(false);
  struct Restore {
    KLPluginMgr* manager;
    bool enabled;
    ~Restore() { manager->setPluginEventsEnabled(enabled); }
  } restore{manager, eventsWereEnabled};

  // The preview service's thread replaces the thumbnail source under the lock.
  QMutexLocker locker(&mLock);
  const bool progress = mContext.progress().progressRunning();
  if ((!mThumbnailImage && !mThumbnailDoc) || mDeactivating || mClosingDoc || progress || mBusy) return;
  const qint64 now = mClock();
  if (mThumbnailPending && now - mLastThumbnailRequest >= kThumbnailIntervalMs) {
    mRefreshTimer.stop();
    // A thumbnail refresh takes a pending retouch change along.
    if (mRetouchPending)
      PC_LOGGED(updateRetouchChangesImpl());
    else
      PC_LOGGED(updatePresetBrowserThumbnailImpl(false));
    mThumbnailPending = false;
    mRetouchPending = false;
  }
  if (mRetouchPending && now - mLastRetouchChange >= kRetouchIntervalMs) {
    mThumbnailPending = false;
    mRetouchPending = false;
    mRefreshTimer.stop();
    PC_LOGGED(updateRetouchChangesImpl());
  }
  if ((mThumbnailPending || mRetouchPending) && !mRefreshTimer.isActive())
    mRefreshTimer.start(static_cast<int>(kThumbnailIntervalMs));
}

void PCPlugin::assetsChangedSlot() {
  if (mCurrentPersonality)
    if (PCEmitter* emitter = mCurrentPersonality->emitter()) emitter->emitPresetFolderChanged(QString(), QString());
}

void PCPlugin::finishDeferredOperations() {
  mRefreshTimer.stop();
  mThumbnailPending = false;
  mRetouchPending = false;
}

// ---- The refreshes ------------------------------------------------------------------------------

int32_t PCPlugin::updateRetouchChangesImpl() {
  QMutexLocker locker(&mLock);
  IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr;
  if (mStackCtrlr && presets) {
    // The browsers' source holds the retouching: the strokes' pixels are stored first, so
    // that the archive the source is made from refers to them instead of computing them
    // again, then the source is made from the stack as it is. The caching's last step runs
    // on the configuration thread: it only makes the parameters, and the browsers take
    // them here, on the main thread, once the caching is over.
    MavrelBrowserPreviewParams* params = nullptr;
    int32_t made = kZRNoErr;
    const int32_t result = mStackCtrlr->cachedRetouchEdits([this, &params, &made]() -> int32_t {
      made = createBrowserParams(params);
      return kZRNoErr;
    });
    if (result == kZRNoErr && made == kZRNoErr) {
      presets->setPreviewParams(params, false, false);
      if (IZrFilterBrowser* filters = host()->filterBrowser()) filters->setPreviewParams(params, false, false);
      HBXDoc* active = host()->targetDoc();
      if (mRunKind == kHBXDocModeNormal && mProductFamily && active)
        if (HBXFilmstrip* filmstrip = host()->filmstrip()) filmstrip->setPhotoThumbnail(active->originalPath(), params);
    }
    // A failure was logged where it was found (the caching's, or making the parameters).
    if (params) params->Release();
  }
  mRetouchPending = false;
  const int32_t result = updatePresetBrowserThumbnailImpl(true);
  // The caching announces a change of the stack, which asks for a thumbnail refresh; the
  // one just made covers it.
  mThumbnailPending = false;
  mRefreshTimer.stop();
  return result;
}

int32_t PCPlugin::updatePresetBrowserThumbnailImpl(bool retouch) {
  QMutexLocker locker(&mLock);
  const bool presetsShown = host() && host()->isLeftTabWidgetSelected(tr("PRESETS"));
  if (!mStackCtrlr) {
    mInsertEffects = false;
    return kZRNoErr;
  }
  IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr;
  int32_t result = kZRNoErr;
  mStackCtrlr->setInsertEffectsGroupAtTarget(mInsertEffects);
  if (presets) {
    ZRCFRef<CFDataRef> archive;
    result = mStackCtrlr->createArchiveWithTarget(nullptr, *archive.out());
    if (result == kZRNoErr && archive.get()) {
      ZRHeldCore<ZRNDPresetWrapper> wrapper(wrapSettings(archive.get()));
      if (presetsShown) {
        // The predicate runs while the browser draws, after this call: it holds what it
        // needs, and the module only while the module lives.
        QPointer<PCPlugin> self(this);
        presets->setPhotoSettings(wrapper.get(), [self, retouch](ZRNDPresetWrapper* preset, ZRNDPresetWrapper* old) {
          return retouch || !self || self->resetPresetCache(preset, old);
        });
      } else {
        mFilterCache = retouch || resetFilterCache(wrapper.get());
        if (mFilterCache) {
          if (IZrFilterBrowser* filters = host()->filterBrowser()) {
            const bool cache = mFilterCache;
            filters->setPhotoSettings(wrapper.get(), [cache](ZRNDPresetWrapper*, ZRNDPresetWrapper*) { return cache; });
          }
        }
      }
      if (mProductFamily && !mDocPath.isEmpty())
        if (HBXFilmstrip* filmstrip = host()->filmstrip()) filmstrip->setSettingsForPhoto(mDocPath, wrapper.get());
      setPreviousPresetData(archive.get());
    } else {
      if (result == kZRNoErr) result = kZRObjectNotObtainedErr;
      PC_LOGGED(result);
    }
  }
  mStackCtrlr->setInsertEffectsGroupAtTarget(false);
  mInsertEffects = false;
  return result;
}

bool PCPlugin::resetFilterCache(ZRNDPresetWrapper* wrapper) {
  if (!mPreviousPresetData || !wrapper) return true;
  ZRHeldCore<PCStackCtrlr> current, previous;
  int32_t result = loadScratch(wrapper->data(), wrapper, *current.out());
  if (result == kZRNoErr) result = loadScratch(mPreviousPresetData, nullptr, *previous.out());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return true;
  }
  return current->filterRequiresUpdate(previous.get());
}

bool PCPlugin::resetPresetCache(ZRNDPresetWrapper* preset, ZRNDPresetWrapper* old) {
  if (!preset || !old || !mPreviousPresetData) return true;
  ZRHeldCore<PCStackCtrlr> presetStack, previous, oldStack;
  int32_t result = loadScratch(preset->data(), preset, *presetStack.out());
  if (result == kZRNoErr) result = loadScratch(mPreviousPresetData, nullptr, *previous.out());
  if (result == kZRNoErr) result = loadScratch(old->data(), old, *oldStack.out());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return true;
  }
  return presetStack->presetRequiresUpdate(previous.get(), oldStack.get());
}

// ---- The browsers' source -----------------------------------------------------------------------

int32_t PCPlugin::createBrowserParams(MavrelBrowserPreviewParams*& params) {
  params = new MavrelBrowserPreviewParams();
  if (!mStackCtrlr) return PC_LOGGED(kZRObjectNotObtainedErr);
  ZRCFRef<CFDataRef> archive;
  int32_t result = mStackCtrlr->createArchiveWithTarget(nullptr, *archive.out());
  if (result != kZRNoErr || !archive.get()) return PC_LOGGED(result != kZRNoErr ? result : kZRObjectNotObtainedErr);

  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  scratch.get()->setRenderMode(1);
  scratch.get()->setThreadCount(1);
  ZRHeldCore<ZRCoreStackImageParams> image(new ZRCoreStackImageParams());
  if (mThumbnailDoc) {
    image.get()->setDoc(mThumbnailDoc);
    image.get()->setColorProfile(ZRDocGetColorProfile(mThumbnailDoc));
  } else if (mThumbnailImage) {
    image.get()->setColorProfile(mStackCtrlr->colorProfile());
    image.get()->setBaseImage(mThumbnailImage);
  } else {
    return kZRNoErr;
  }
  image.get()->setBounds(mUnfilteredRect);
  image.get()->setPreview(true);
  result = scratch.get()->loadImage(image.get());
  if (result == kZRNoErr) result = scratch.get()->loadArchive(archive.get());
  if (result == kZRNoErr) result = scratch.get()->configure();
  if (result == kZRNoErr) result = scratch.get()->rotate(mStackCtrlr->orientation(), true, false);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // What presets are drawn on: the small stack rendered whole at the thumbnail's scale.
  __ZRImage* pixels = nullptr;
  ZRCoreStackCreateImageParams create;
  create.name = QStringLiteral("browser_preview");
  const ZRRectF full = mUnfilteredRect;
  const ZRRect source = mThumbnailImage ? ZRImageGetBounds(mThumbnailImage) : ZRDocGetBounds(mThumbnailDoc);
  create.magnification = full.width > 0 && source.width > 0 ? std::min(1.0f, source.width / full.width) : 1.0f;
  result = scratch.get()->createZRImage(create, nullptr, pixels);
  if (result != kZRNoErr) {
    if (pixels) ZRImageRelease(pixels);
    return PC_LOGGED(result);
  }
  params->setRawData(scratch.get()->rawData());
  params->setMapPixels(pixels);
  ZRImageRelease(pixels);
  // The raw decode takes its colour detail from the unrendered source; its edges it finds
  // itself (as the stack controller's configureModel does), so the edge map stays empty.
  params->setChromaPixels(scratch.get()->baseImage());
  params->setReady(true);
  params->setRectAt100(ZRRect{0, 0, static_cast<int32_t>(full.width), static_cast<int32_t>(full.height)});
  params->setSecondReady(true);
  params->setColorProfile(mStackCtrlr->colorProfile());
  return kZRNoErr;
}

int32_t PCPlugin::activatePresetThumbnail(HBXRunInfo& run, HBXDoc* doc, int32_t targetLayer, bool resetCache) {
  if (!doc || !mStackCtrlr) return PC_LOGGED(kZRBadArgumentErr);
  const QString path = doc->originalPath();
  IZrPresetBrowser* presets = host() ? host()->presetBrowser() : nullptr;
  IZrFilterBrowser* filters = host() ? host()->filterBrowser() : nullptr;
  if (doc->stagedForGPU()) {
    const int32_t result = loadDataForBrowsers(ZRQtPath(path), resetCache);
    if (result != kZRNoErr) return PC_LOGGED(result);
    if (presets) presets->resetPreview();
    if (filters) filters->resetPreview();
    return kZRNoErr;
  }
  clearLoadingKey();
  ZRCFRef<CFDataRef> archive;
  int32_t result = mStackCtrlr->createArchiveWithTarget(nullptr, *archive.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  setPreviousPresetData(archive.get());
  __ZRImage* pixels = nullptr;
  result = doc->layerPixels(targetLayer, 0, kHBXPixelOptionRead, pixels);  // lent
  if (result != kZRNoErr || !pixels) return PC_LOGGED(result != kZRNoErr ? result : kZRNotFoundErr);
  const ZRSize box = browserThumbnailBox(doc->canvasRect());
  __ZRImage* thumbnail = nullptr;
  result = ZRImageFormatCreateThumbnailFromImage(pixels, box.width, box.height, &thumbnail);
  if (result != kZRNoErr || !thumbnail) return PC_LOGGED(result != kZRNoErr ? result : kZRObjectNotObtainedErr);
  setThumbnailImage(thumbnail);
  ZRImageRelease(thumbnail);
  MavrelBrowserPreviewParams* params = nullptr;
  result = createBrowserParams(params);
  if (result == kZRNoErr) {
    if (presets) presets->setPreviewParams(params, resetCache, resetCache);
    if (filters) filters->setPreviewParams(params, resetCache, resetCache);
    if (run.hostKind == kHBXHostKindNormal && mProductFamily)
      if (HBXFilmstrip* filmstrip = host()->filmstrip()) filmstrip->setPhotoThumbnail(doc->docPath(), params);
  }
  if (params) params->Release();
  return result == kZRNoErr ? kZRNoErr : PC_LOGGED(result);
}

// ---- The preview of a photo developed from raw data ---------------------------------------------

int32_t PCPlugin::loadDataForBrowsers(const ZRQtPath& path, bool forced) {
  KLPhotoBuilder builder;
  ZRPreviewSvcParams* request = nullptr;
  int32_t result = builder.makeParams(path, request, true);
  if (result != kZRNoErr || !request) return PC_LOGGED(result != kZRNoErr ? result : kZRObjectNotObtainedErr);
  ZRHeldCore<ZRPreviewSvcParams> held(request);
  {
    QMutexLocker locker(&mLock);
    mLoadingKey = builder.key();
    mLoadingPath = path.text();
    mAwaitingPreview = true;
  }
  const bool raw = path.isRawPhoto();
  request->setSize(ZRSize{800, 600});
  request->setPriority(120);
  request->setKindFlags(raw ? 516 : 4);
  request->setRaw(raw);
  request->setDeliver(true);
  request->setClientName(QStringLiteral("PCPlugin"));
  QPointer<PCPlugin> self(this);
  const ZRExploreKey key = builder.key();
  request->setCompletion([self, key, forced](ZRPreviewSvcRunnable* runnable) {
    if (self) self->loadDataForBrowsersDone(key, runnable, ZRSize{800, 600}, forced);
  });
  ZRPreviewSvc* service = ZRPreviewSvc::sharedInstanceAddRef();
  if (!service) return PC_LOGGED(kZRObjectNotObtainedErr);
  result = service->queueJob(request);
  service->Release();
  return result == kZRNoErr ? kZRNoErr : PC_LOGGED(result);
}

void PCPlugin::loadDataForBrowsersDone(const ZRExploreKey& key, ZRPreviewSvcRunnable* runnable, const ZRSize& size,
                                       bool forced) {
  (void)size;
  QString path;
  {
    QMutexLocker locker(&mLock);
    if (runnable && runnable->params()) path = runnable->params()->path().text();
    if (mDeactivating || !mAwaitingPreview || !(key == mLoadingKey) || path != mLoadingPath || !mStackCtrlr ||
        !runnable)
      return;
    __ZRDoc* preview = runnable->doc();
    if (preview) {
      CImageDocRawData* raw = nullptr;
      if (ZRDocGetRawData(preview, &raw) == kZRNoErr && raw) {
        // The preview develops from its raw data as the photo does.
        setThumbnailDoc(preview);
      } else {
        __ZRImage* image = ZRDocGetIntermediatePreview(preview);
        if (!image) image = ZRDocGetFullSizePreview(preview);
        if (!image) image = ZRDocGetCompositeOrFirstLayerImage(preview);
        if (!image) image = ZRDocGetThumbnail(preview);
        setThumbnailImage(image);
      }
    }
  }
  forced = forced || mRunKind == kHBXDocModeHostApp;
  // The browsers and the filmstrip are widgets of the main thread: the rest runs there,
  // and only while the preview is still the awaited one.
  QPointer<PCPlugin> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, key, forced, path] {
        if (!self) return;
        QMutexLocker locker(&self->mLock);
        if (self->mDeactivating || !self->mAwaitingPreview || !(key == self->mLoadingKey) ||
            path != self->mLoadingPath || !self->mStackCtrlr)
          return;
        MavrelBrowserPreviewParams* params = nullptr;
        const int32_t result = self->createBrowserParams(params);
        if (result == kZRNoErr) {
          HBXHost* host = self->host();
          if (IZrPresetBrowser* presets = host ? host->presetBrowser() : nullptr)
            presets->setPreviewParams(params, forced, forced);
          if (IZrFilterBrowser* filters = host ? host->filterBrowser() : nullptr)
            filters->setPreviewParams(params, true, forced);
          if (HBXFilmstrip* filmstrip = host ? host->filmstrip() : nullptr) filmstrip->setPhotoThumbnail(path, params);
        }
        if (params) params->Release();
      },
      Qt::QueuedConnection);
}
