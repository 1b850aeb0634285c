#include <ZRWidgets/MavrelNDPresetThumbnailController.h>

#include <ZRWidgets/MavrelBrowserPreviewParams.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtNd/ZRNDApplyParams.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtPreview/ZRQtPhotoBuilder.h>

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

namespace {

// The box the photo's picture is asked for in: a preset cell is far smaller, and every
// preset is rendered over the whole picture.
constexpr ZRSize kPictureBox{400, 300};

}  // namespace

// Hands the preview service's picture of the photo to the controller's thread. The
// service may finish a job after the controller went: the controller detaches the
// receiver in its destructor, and a picture delivered after that is dropped.
class MavrelNDPresetThumbnailController::PictureReceiver {
 public:
  explicit PictureReceiver(MavrelNDPresetThumbnailController* owner) : mOwner(owner) {}

  void detach() {
    QMutexLocker locker(&mLock);
    mOwner = nullptr;
  }

  // On a thread of the preview service.
  void deliver(uint64_t serial, ZRPreviewSvcRunnable* runnable) {
    int32_t code = runnable ? runnable->status() : kZRObjectNotObtainedErr;
    std::shared_ptr<__ZRImage> picture;
    std::shared_ptr<__ZRColorProfile> profile;
    if (code == kZRNoErr) {
      __ZRDoc* doc = runnable->doc();
      __ZRImage* image = doc ? ZRDocGetIntermediatePreview(doc) : nullptr;
      if (!image && doc) image = ZRDocGetFullSizePreview(doc);
      if (!image && doc) image = ZRDocGetCompositeOrFirstLayerImage(doc);
      if (!image && doc) image = ZRDocGetThumbnail(doc);
      if (image) picture.reset(ZRImageRetain(image), [](__ZRImage* held) { ZRImageRelease(held); });
      if (__ZRColorProfile* own = doc ? ZRDocGetColorProfile(doc) : nullptr) {
        ZRColorProfileRetain(own);
        profile.reset(own, [](__ZRColorProfile* held) { ZRColorProfileRelease(held); });
      }
      if (!picture) code = kZRObjectNotObtainedErr;
    }
    // Held while posting so the owner cannot go between the look and the post; a posted
    // call whose owner went is dropped by Qt together with the pictures it holds.
    QMutexLocker locker(&mLock);
    MavrelNDPresetThumbnailController* owner = mOwner;
    if (!owner) return;
    QMetaObject::invokeMethod(
        owner, [owner, serial, picture, profile, code] { owner->takePicture(serial, picture.get(), profile.get(), code); },
        Qt::QueuedConnection);
  }

 private:
  QMutex mLock;  // taken by the service's threads delivering and the owner's destructor; guards mOwner
  MavrelNDPresetThumbnailController* mOwner;
};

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
    : MavrelPresetThumbnailController(parent),
      mService(service),
      mQueue(new CBaseTaskQueue()),
      mReceiver(std::make_shared<PictureReceiver>(this)) {
  if (mService) mService->AddRef();
  // Two renders at once keep a grid filling without taking the editing module's cores.
  const int32_t result = mQueue->Initialize(CFSTR("Preset thumbnails"), 0, 2);
  if (result != kZRNoErr) ZRLogUTF8("MavrelNDPresetThumbnailController: the render queue failed (%d)\n", result);
}

MavrelNDPresetThumbnailController::~MavrelNDPresetThumbnailController() {
  mReceiver->detach();
  forgetPhoto();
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
    // While the photo's picture is made the cell is remembered and drawn when it comes.
    if (!mParams && mPhotoPath.isEmpty()) return QImage();
    found = mEntries.insert(key, Entry());
  }
  Entry& entry = found.value();
  entry.presetId = presetId;
  if (canDraw() && entry.requested == 0 && !entry.failed && (entry.image.isNull() || entry.outdated))
    requestRender(key, entry, presetId);
  return entry.image;
}

void MavrelNDPresetThumbnailController::requestRender(const ZRExploreKey& key, Entry& entry, const QString& presetId) {
  auto* request = new ZRNDApplyParams();
  if (mParams) {
    request->setRawData(mParams->rawData());
    request->setMapPixels(mParams->mapPixels());
    request->setEdgeMap(mParams->edgeMap());
    request->setChromaPixels(mParams->chromaPixels());
    // Without raw data the processor draws on the source image: the map pixels, else the
    // base picture a photo handed without a prepared stack brings.
    if (!mParams->rawData())
      request->setSourceImage(mParams->mapPixels() ? mParams->mapPixels() : mParams->baseImage());
    request->setBasePreset(mParams->photoSettings());
    request->setColorProfile(mParams->colorProfile());
    request->setImageRect(mParams->rectAt100());
  } else {
    // The photo's picture carries none of its settings: they go first, then the preset.
    request->setSourceImage(mPhotoPicture);
    request->setBasePreset(mSettings);
    request->setColorProfile(mPhotoProfile);
    request->setImageRect(ZRImageGetBounds(mPhotoPicture));
  }
  request->setDepth(8);
  // Prepared parameters and the photo's picture are upright already; raw data is
  // developed at the orientation handed with it.
  request->setOrientation(mParams && mParams->isRaw() && mParams->orientation() > 0 ? mParams->orientation() : 1);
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

void MavrelNDPresetThumbnailController::forgetPhoto() {
  if (mPictureJob != 0) {
    if (ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstanceAddRef()) {
      previews->cancelJob(mPictureJob);  // 1016 when it ended meanwhile: nothing to cancel
      previews->Release();
    }
  }
  mPictureJob = 0;
  mPictureSerial = 0;  // a picture under way is dropped when it comes
  mPhotoPath = ZRQtPath();
  if (mPhotoPicture) ZRImageRelease(mPhotoPicture);
  if (mPhotoProfile) ZRColorProfileRelease(mPhotoProfile);
  mPhotoPicture = nullptr;
  mPhotoProfile = nullptr;
}

void MavrelNDPresetThumbnailController::setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings,
                                                        bool clearCache) {
  if (path.isEmpty()) {
    // No photo (the browse module's empty selection, the editing module's next document
    // on its way): another photo's drawings would be wrong.
    forgetPhoto();
    mPhotoOrientation = 0;
    setPreviewParams(nullptr, true);
    return;
  }
  // The editing module's prepared photo is the one being edited: it is what is drawn on.
  if (mParams) return;
  if (settings) settings->AddRef();
  if (mSettings) mSettings->Release();
  mSettings = settings;
  const bool samePhoto = path == mPhotoPath;
  forgetPhoto();
  // The catalogue's orientation, read when the picture is asked for, is the current one.
  mPhotoOrientation = 0;
  mPhotoPath = path;
  // Whatever was asked for the previous picture is dropped when it comes.
  if (clearCache || !samePhoto)
    clearEntries();
  else
    for (Entry& entry : mEntries) outdate(entry);
  requestPicture();
}

void MavrelNDPresetThumbnailController::setPreviewOrientation(int32_t orientation) {
  if (orientation < 1 || orientation > 8 || orientation == mPhotoOrientation) return;
  mPhotoOrientation = orientation;
  if (mParams || mPhotoPath.isEmpty()) return;  // prepared parameters come upright
  // The picture is asked for again turned; the old drawings stay until the new ones come.
  const ZRQtPath path = mPhotoPath;
  forgetPhoto();
  mPhotoPath = path;
  for (Entry& entry : mEntries) outdate(entry);
  requestPicture();
}

void MavrelNDPresetThumbnailController::requestPicture() {
  ZRQtPhotoBuilder builder;
  ZRPreviewSvcParams* request = nullptr;
  int32_t code = builder.makeParams(mPhotoPath, request, true);
  if (code == kZRNoErr && !request) code = kZRObjectNotObtainedErr;
  ZRPreviewSvc* previews = code == kZRNoErr ? ZRPreviewSvc::sharedInstanceAddRef() : nullptr;
  if (code == kZRNoErr && !previews) code = kZRObjectNotObtainedErr;
  if (code != kZRNoErr) {
    if (request) request->Release();
    ZRLogUTF8("MavrelNDPresetThumbnailController: no picture of the photo could be asked for (%d)\n", code);
    return;
  }
  const uint64_t serial = mNextSerial++;
  mPictureSerial = serial;
  const bool raw = mPhotoPath.isRawPhoto();
  request->setSize(kPictureBox);
  request->setKindFlags(raw ? kPreviewSvcKindRawFast : kPreviewSvcKindPreview);
  request->setRaw(raw);
  request->setDeliver(true);
  // The photo as it is: its settings are drawn under each preset, not baked into the picture.
  request->setApplySettings(false);
  request->setPresetObject(nullptr, QString());
  // The catalogue's orientation unless the browser was told another since.
  if (mPhotoOrientation >= 1 && mPhotoOrientation <= 8)
    request->setOrientation(mPhotoOrientation);
  else
    mPhotoOrientation = request->orientation();
  request->setClientName(QStringLiteral("MavrelNDPresetThumbnailController"));
  std::weak_ptr<PictureReceiver> receiver = mReceiver;
  request->setCompletion([receiver, serial](ZRPreviewSvcRunnable* runnable) {
    if (std::shared_ptr<PictureReceiver> held = receiver.lock()) held->deliver(serial, runnable);
  });
  code = previews->queueJob(request);
  mPictureJob = code == kZRNoErr ? request->jobID() : 0;
  request->Release();
  previews->Release();
  if (code != kZRNoErr) {
    mPictureSerial = 0;
    ZRLogUTF8("MavrelNDPresetThumbnailController: the photo's picture was refused (%d)\n", code);
  }
}

void MavrelNDPresetThumbnailController::takePicture(uint64_t serial, __ZRImage* picture, __ZRColorProfile* profile,
                                                    int32_t code) {
  if (serial == 0 || serial != mPictureSerial) return;  // another photo's, or one forgotten
  mPictureSerial = 0;
  mPictureJob = 0;
  if (code != kZRNoErr || !picture) {
    // Nothing is drawn for a photo that cannot be read; its cells stay labels only. A job
    // the service cancelled (it is shutting down) is no failure of the photo's.
    if (code != kUserCancelledErr)
      ZRLogUTF8("MavrelNDPresetThumbnailController: the photo could not be read for the presets (%d)\n", code);
    for (Entry& entry : mEntries) entry.failed = true;
    return;
  }
  mPhotoPicture = ZRImageRetain(picture);
  if (profile) ZRColorProfileRetain(profile);
  mPhotoProfile = profile;
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it)
    if (it->requested == 0 && !it->presetId.isEmpty()) requestRender(it.key(), it.value(), it->presetId);
}

void MavrelNDPresetThumbnailController::setPreviewParams(MavrelBrowserPreviewParams* params, bool clearCache) {
  if (params) params->AddRef();
  if (mParams) mParams->Release();
  mParams = params;
  // The editing module's photo replaces the browse module's.
  if (params) forgetPhoto();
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
