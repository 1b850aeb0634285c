#include <ZRWidgets/MavrelNDPresetThumbnailController.h>

#include <ZRWidgets/MavrelBrowserPreviewParams.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtCore/ZRNDApplyParams.h>
#include <ZRQtCore/ZRNDPresetWrapper.h>
#include <ZRQtCore/ZRNDService.h>
#include <ZRQtCore/ZRQtImageUtils.h>

#include <QMetaObject>

// One preset drawn on one set of parameters. The request is filled on the controller's
// thread and read only by the task; the result goes back to the controller's thread.
class MavrelNDPresetThumbnailController::RenderTask : public CBaseTask {
 public:
  RenderTask(MavrelNDPresetThumbnailController* owner, ZRNDService* service, ZRNDApplyParams* request,
             const QString& presetId, const ZRExploreKey& key, uint64_t serial)
      : mOwner(owner), mService(service), mRequest(request), mPresetId(presetId) {
    if (mService) mService->AddRef();
    mRequest->AddRef();
    mResult.key = key;
    mResult.serial = serial;
  }

  int32_t Run() override {
    ZRNDService* service = mService;
    if (service)
      service->AddRef();
    else
      service = ZRNDService::sharedInstanceAddRef();
    mResult.code = service ? render(service) : kZRObjectNotObtainedErr;
    if (service) service->Release();
    return mResult.code;
  }

  int32_t render(ZRNDService* service) {
    if (GetStop()) return kUserCancelledErr;
    ZRNDPresetWrapper* preset = nullptr;
    int32_t code = service->getPresetCopy(mPresetId, preset);
    if (code == kZRNoErr && !preset) code = kZRNotFoundErr;
    if (preset) mResult.preset.reset(preset, [](ZRNDPresetWrapper* record) { record->Release(); });
    __ZRImage* drawn = nullptr;
    if (code == kZRNoErr) {
      mRequest->setPreset(preset);
      code = service->applySync(mRequest, drawn);
    }
    if (code == kZRNoErr && drawn) {
      mResult.image = ZRQtImageUtils::createQImageFromZRImage(drawn);
      if (mResult.image.isNull()) code = kZRObjectNotObtainedErr;
    } else if (code == kZRNoErr) {
      code = kZRObjectNotObtainedErr;
    }
    if (drawn) ZRImageRelease(drawn);
    return code;
  }

  void TaskComplete() override {
    // The owner waits for its queue before it goes, so it is there to post to.
    const Result result = mResult;
    MavrelNDPresetThumbnailController* owner = mOwner;
    QMetaObject::invokeMethod(owner, [owner, result] { owner->takeResult(result); }, Qt::QueuedConnection);
  }

 protected:
  ~RenderTask() override {
    mRequest->Release();
    if (mService) mService->Release();
  }

 private:
  MavrelNDPresetThumbnailController* const mOwner;
  ZRNDService* const mService;
  ZRNDApplyParams* const mRequest;
  const QString mPresetId;
  Result mResult;
};

MavrelNDPresetThumbnailController::MavrelNDPresetThumbnailController(ZRNDService* service, QObject* parent)
    : MavrelPresetThumbnailController(parent), mService(service), mQueue(new CBaseTaskQueue()) {
  if (mService) mService->AddRef();
  // Two renders at once keep a grid filling without taking the editing module's cores.
  const int32_t result = mQueue->Initialize(CFSTR("Preset thumbnails"), 0, 2);
  if (result != kZRNoErr) ZRLogUTF8("MavrelNDPresetThumbnailController: the render queue failed (%d)\n", result);
}

MavrelNDPresetThumbnailController::~MavrelNDPresetThumbnailController() {
  mQueue->Stop();
  mQueue->Release();
  clearEntries();
  if (mParams) mParams->Release();
  if (mSettings) mSettings->Release();
  if (mService) mService->Release();
}

void MavrelNDPresetThumbnailController::releaseEntry(Entry& entry) {
  if (entry.preset) entry.preset->Release();
  if (entry.drawnWith) entry.drawnWith->Release();
  entry.preset = nullptr;
  entry.drawnWith = nullptr;
}

void MavrelNDPresetThumbnailController::clearEntries() {
  for (Entry& entry : mEntries) releaseEntry(entry);
  mEntries.clear();
}

void MavrelNDPresetThumbnailController::outdate(Entry& entry) {
  entry.outdated = true;
  entry.failed = false;
  entry.requested = 0;  // what is under way was asked for before: dropped when it comes
}

int32_t MavrelNDPresetThumbnailController::pendingRenders() const {
  int32_t count = 0;
  for (const Entry& entry : mEntries)
    if (entry.requested != 0) ++count;
  return count;
}

QImage MavrelNDPresetThumbnailController::thumbnail(const ZRExploreKey& key, const QString& presetId,
                                                   const QSize& size) {
  (void)size;  // drawn at the parameters' size; the model fits it into the cell
  if (!key.isValid() || presetId.isEmpty()) return QImage();
  auto found = mEntries.find(key);
  if (found == mEntries.end()) {
    if (!mParams) return QImage();
    found = mEntries.insert(key, Entry());
  }
  Entry& entry = found.value();
  if (mParams && entry.requested == 0 && !entry.failed && (entry.image.isNull() || entry.outdated))
    requestRender(key, entry, presetId);
  return entry.image;
}

void MavrelNDPresetThumbnailController::requestRender(const ZRExploreKey& key, Entry& entry, const QString& presetId) {
  auto* request = new ZRNDApplyParams();
  request->setRawData(mParams->rawData());
  request->setMapPixels(mParams->mapPixels());
  request->setEdgeMap(mParams->edgeMap());
  request->setChromaPixels(mParams->chromaPixels());
  // Without raw data the processor draws on the source image: the map pixels.
  if (!mParams->rawData()) request->setSourceImage(mParams->mapPixels());
  request->setColorProfile(mParams->colorProfile());
  request->setImageRect(mParams->rectAt100());
  request->setDepth(8);
  // The parameters are rendered upright already.
  request->setOrientation(1);
  entry.requested = mNextSerial++;
  if (entry.drawnWith) entry.drawnWith->Release();
  entry.drawnWith = mSettings;
  if (entry.drawnWith) entry.drawnWith->AddRef();
  auto* task = new RenderTask(this, mService, request, presetId, key, entry.requested);
  request->Release();
  const int32_t result = mQueue->Push(task);  // a refused task still completes, with no image
  task->Release();
  if (result != kZRNoErr) ZRLogUTF8("MavrelNDPresetThumbnailController: a render was refused (%d)\n", result);
}

void MavrelNDPresetThumbnailController::takeResult(const Result& result) {
  auto found = mEntries.find(result.key);
  if (found == mEntries.end() || found->requested != result.serial) {
    // Asked for before the photo or its settings changed, or forgotten meanwhile.
    return;
  }
  Entry& entry = found.value();
  entry.requested = 0;
  if (result.preset) {
    result.preset->AddRef();
    if (entry.preset) entry.preset->Release();
    entry.preset = result.preset.get();
  }
  if (result.code != kZRNoErr || result.image.isNull()) {
    entry.failed = true;
    ZRLogUTF8("MavrelNDPresetThumbnailController: a preset could not be drawn (%d)\n", result.code);
    return;
  }
  entry.image = result.image;
  entry.outdated = false;
  emit thumbnailReady(result.key);
}

void MavrelNDPresetThumbnailController::setPreviewPhoto(const ZRQtPath&, ZRNDPresetWrapper*, bool) {
  // Only prepared parameters are drawn on; another photo's drawings would be wrong here.
  setPreviewParams(nullptr, true);
}

void MavrelNDPresetThumbnailController::setPreviewParams(MavrelBrowserPreviewParams* params, bool clearCache) {
  if (params) params->AddRef();
  if (mParams) mParams->Release();
  mParams = params;
  if (clearCache || !params) {
    clearEntries();
    return;
  }
  for (Entry& entry : mEntries) outdate(entry);
}

void MavrelNDPresetThumbnailController::setPhotoSettings(
    ZRNDPresetWrapper* settings, std::function<bool(ZRNDPresetWrapper*, ZRNDPresetWrapper*)> predicate) {
  if (settings) settings->AddRef();
  if (mSettings) mSettings->Release();
  mSettings = settings;
  for (Entry& entry : mEntries) {
    // A preset not asked for yet is drawn with these settings when it is; one that could
    // not be drawn is tried again (the settings may be what it failed on).
    if (entry.image.isNull() && entry.requested == 0 && !entry.failed) continue;
    if (!predicate || predicate(entry.preset, entry.drawnWith)) outdate(entry);
  }
}

void MavrelNDPresetThumbnailController::invalidate() { clearEntries(); }
