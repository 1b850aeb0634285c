// BRModelAdaptor: preview requests. Jobs for the preview worker, the request the worker
// builds for a photo under the grid's client, the disk cache a photo's previews go to, the
// preview mode, and re-requesting a photo's preview.
#include "BRModelAdaptor.h"

#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcFSM.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRWidgets/MavrelBrowserCache.h>

#include <QMetaObject>

#include <memory>

namespace {

void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRModelAdaptor", line);
}

const char kGridClientName[] = "BrowseGridView";

// The metadata values a preview request carries.
void copyMetadata(ZRPreviewSvcParams* params, ZRExplorePhoto* photo, bool withTexts) {
  ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
  if (properties == nullptr) return;
  if (properties->isSet(ZRExploreMetadataProperties::kOrientation)) params->setOrientation(properties->orientation());
  params->setSecondOrientation(properties->cameraOrientation());
  if (withTexts) {
    params->setCameraMake(properties->make());
    params->setCameraModel(properties->model());
  }
  properties->Release();
}

}  // namespace

int32_t BRModelAdaptor::queuePreview(ZRExplorePhoto* photo, const QSize& size) {
  if (photo != nullptr) mWorker.queueJob(photo->key(), size);
  return 0;
}

int32_t BRModelAdaptor::queueJobForSubFolderPreview(ZRExploreBaseItem* item) {
  if (item == nullptr || item->type() != kExploreItemTypePhoto) {
    ZRLogEvent(kZRObjectNotObtainedErr, "BRModelAdaptor", __LINE__);
    return kZRObjectNotObtainedErr;
  }
  mWorker.queueJob(item->key(), QSize(mMaxPreviewSize.width, mMaxPreviewSize.height));
  return 0;
}

QSize BRModelAdaptor::sizeForPreview() const {
  const QSize filmstrip = filmstripSize();
  if (filmstrip.width() >= mMaxPreviewSize.width && filmstrip.height() >= mMaxPreviewSize.height) return filmstrip;
  return QSize(mMaxPreviewSize.width, mMaxPreviewSize.height);
}

QString BRModelAdaptor::getPreviewModeString() const {
  const KLSettings* settings = &mServices.settings();
  if (!settings->mBrowsePreviewModeVisible) return QStringLiteral("accurate");
  if (settings->mBrowsePreviewMode == 1) return QStringLiteral("fast");
  if (settings->mBrowsePreviewMode == 2) return QStringLiteral("accurate");
  return QString();
}

ZRImageCacheParams* BRModelAdaptor::cacheParamsForPhotoCopy(const ZRExploreKey& key, ZRExplorePhoto* photo) {
  ZRImageCacheParams* fast = nullptr;
  ZRImageCacheParams* watched = nullptr;
  {
    QMutexLocker locker(&mCacheParamsLock);
    fast = mDiskCacheParams;
    watched = mWatchedCacheParams;
    if (fast != nullptr) fast->AddRef();
    if (watched != nullptr) watched->AddRef();
  }
  bool catalogued = false;
  if (mCatalogue != nullptr && (fast != nullptr || watched != nullptr)) {
    ZRExplorePhoto* read = nullptr;
    if (photo == nullptr && mCatalogue->readPhotoCopy(key, read) == 0) photo = read;
    catalogued = isFavorite(photo);
    if (read != nullptr) read->Release();
  }
  // Photos in catalogued folders keep their previews in the watched-content cache.
  ZRImageCacheParams* answer = catalogued ? watched : fast;
  ZRImageCacheParams* other = catalogued ? fast : watched;
  if (other != nullptr) other->Release();
  return answer;
}

ZRImageCacheParams* BRModelAdaptor::getCacheParamsForPhoto(const ZRExploreKey& key, ZRExplorePhoto* photo) {
  ZRImageCacheParams* params = cacheParamsForPhotoCopy(key, photo);
  // The adaptor still holds its own reference to whichever it answers.
  if (params != nullptr) params->Release();
  return params;
}

bool BRModelAdaptor::isFavorite(ZRExplorePhoto* photo) {
  if (mCatalogue == nullptr || photo == nullptr || !photo->parent().isValid()) return false;
  ZRExploreFolder* folder = nullptr;
  const int32_t code = mCatalogue->readFolderCopy(photo->parent(), folder);
  if (code != 0) {
    logUnlessCancelled(code, __LINE__);
    return false;
  }
  if (folder == nullptr) return false;
  const bool catalogued = folder->favoriteCount() > 0;
  folder->Release();
  return catalogued;
}

// A grid request for the photo's preview at the cell size, with its disk cache and serial.
ZRPreviewSvcParams* BRModelAdaptor::makeGridParams(const ZRExploreKey& key, ZRExplorePhoto* photo, int32_t serial) {
  ZRPreviewSvcParams* params = new ZRPreviewSvcParams(photo->path());
  const QSize wanted = sizeForPreview();
  params->setSize(ZRSize{wanted.width(), wanted.height()});
  params->setClientID(mGridClientID.load());
  params->setKey(key);
  params->setClientName(QString::fromLatin1(kGridClientName));
  ZRImageCacheParams* diskCache = cacheParamsForPhotoCopy(key, photo);
  params->setDiskCacheParams(diskCache);
  if (diskCache != nullptr) diskCache->Release();
  params->setWorkingColorSpace(mServices.settings().workingColorSpace());
  params->setSerial(serial);
  params->setGuid(photo->guid());
  return params;
}

int32_t BRModelAdaptor::queuePreviewImpl(const ZRExploreKey& key, const QSize& size) {
  (void)size;
  if (!key.isValid() || mPreviewSvc == nullptr || mCatalogue == nullptr) return 0;
  ZRExploreBaseItem* item = nullptr;
  int32_t code = mCatalogue->readCopy(key, kExploreReadDefault, item);
  if (code != 0) {
    logUnlessCancelled(code, __LINE__);
    return code;
  }
  if (item == nullptr) return 0;
  if (item->type() != kExploreItemTypePhoto) {
    item->Release();
    return 0;
  }
  auto* photo = static_cast<ZRExplorePhoto*>(item);
  // The grid asks only for a cell that has no current picture, so the request is made even
  // when the photo's previews are current: the catalogued-folder generator marks a photo
  // processed as it queues its own job, whose picture reaches only that generator and the
  // disk cache. The request then reads the disk cache instead of decoding the file again.
  const int32_t current = serial(key);
  ZRPreviewSvcParams* params = makeGridParams(key, photo, current);
  const QString suffix = photo->path().suffix();
  const ZRPreviewSvcFSM* machine = mPreviewSvc->getStateMachine(suffix, getPreviewModeString());
  if (machine == nullptr) ZRLogUTF8("No state machine for file ending in %s\n", suffix.toUtf8().constData());
  params->setStateMachine(machine);
  params->setUseEmbedded(true);
  params->setUseDiskCache(true);
  ZRNDService* settings = mServices.photoSettingsAddRef();
  ZRNDPresetWrapper* develop = nullptr;
  if (settings != nullptr) {
    code = settings->getSettingForPhotoCopy(photo->guid(), develop, true);
    logUnlessCancelled(code, __LINE__);
    // Settings that cannot be read leave the photo previewed as shot, as it opens.
    if (code != kUserCancelledErr) code = 0;
  }
  if (code == 0) {
    if (develop != nullptr) params->setPreset(develop);
    copyMetadata(params, photo, false);
    ZRPreviewSvcEntry* entry = mPreviewSvc->getPreviewCopy(params);
    if (entry != nullptr) {
      const int32_t favorites = mFavoriteClientID.load();
      if (favorites != -1 && isFavorite(photo)) entry->addClient(favorites);
      __ZRImage* preview = nullptr;
      int32_t previewSerial = 0;
      entry->getPreviewCopy(preview, develop != nullptr ? develop->uuid() : QString(), previewSerial);
      if (preview != nullptr && previewSerial < current && machine != nullptr && !params->hold()) {
        // An older preview: its machine runs again from the first step.
        if (ZRPreviewSvcFSMMemento* memento = entry->mementoForFSM(machine); memento && memento->isFinal(*machine))
          memento->reset();
      }
      if (preview != nullptr && previewSerial >= current) {
        const ZRRect bounds = ZRImageGetBounds(preview);
        log(1, QStringLiteral("^^^   queuePreviewImpl() for resize. file: %1 sn: %2 %3,%4 inKey: %5")
                   .arg(photo->path().filename())
                   .arg(previewSerial)
                   .arg(bounds.width)
                   .arg(bounds.height)
                   .arg(key.show()));
        // The resized-image cache belongs to the main thread: the preview goes there (held
        // until delivered, released even when the adaptor is gone first).
        ZRImageRetain(preview);
        std::shared_ptr<__ZRImage> held(preview, [](__ZRImage* image) { ZRImageRelease(image); });
        const QString fileName = photo->path().filename();
        QMetaObject::invokeMethod(
            this,
            [this, key, held, previewSerial, fileName] {
              if (mCache != nullptr && !mCache->queuePreviewForResize(key, held.get(), pixelSize(), previewSerial))
                log(1, QStringLiteral("^^^   queuePreviewImpl() Already has preview. Queue for resize. file: %1 inKey: %2")
                           .arg(fileName)
                           .arg(key.show()));
            },
            Qt::QueuedConnection);
      }
      if (preview != nullptr) ZRImageRelease(preview);
      entry->Release();
    }
  }
  params->Release();
  if (develop != nullptr) develop->Release();
  if (settings != nullptr) settings->Release();
  photo->Release();
  return code;
}

int32_t BRModelAdaptor::processPreview(ZRExplorePhoto* photo) {
  if (photo == nullptr || mPreviewSvc == nullptr) {
    ZRLogEvent(kZRNotFoundErr, "BRModelAdaptor", __LINE__);
    return kZRNotFoundErr;
  }
  const ZRExploreKey key = photo->key();
  const int32_t fresh = makeSerial(key);
  ZRNDService* settings = mServices.photoSettingsAddRef();
  if (settings == nullptr) {
    ZRLogEvent(kZRNotFoundErr, "BRModelAdaptor", __LINE__);
    return kZRNotFoundErr;
  }
  if (ZRPreviewSvcEntry* cached = mPreviewSvc->checkCacheCopy(photo->path())) {
    if (cached->state() == 3) {
      mPreviewSvc->cancelJobByClientID(mGridClientID.load(), photo->path());
      mPreviewSvc->cancelJobByClientID(mPreviewSvc->fsmClientID(), photo->path());
    }
    cached->Release();
  }
  int32_t code = 0;
  if (photo->lastDateProcessed().isValid() && photo->lastDateProcessed() == photo->dateModified()) {
    settings->Release();
    return 0;
  }
  mPreviewSvc->removeExclusion(photo->path());
  ZRPreviewSvcParams* params = makeGridParams(key, photo, fresh);
  params->setKindFlags(photo->path().isRawPhoto() ? 516 : 4);
  params->setPriority(100);
  params->setUseEmbedded(true);
  params->setUseDiskCache(true);
  ZRNDPresetWrapper* develop = nullptr;
  code = settings->getSettingForPhotoCopy(photo->guid(), develop, true);
  if (code == kUserCancelledErr) {
    params->Release();
    settings->Release();
    return code;
  }
  // Without its settings the photo is still previewed as shot.
  logUnlessCancelled(code, __LINE__);
  code = 0;
  if (develop != nullptr) params->setPreset(develop);
  copyMetadata(params, photo, true);
  if (ZRPreviewSvcEntry* entry = mPreviewSvc->getPreviewCopy(params)) {
    entry->addClient(mFavoriteClientID.load());
    entry->Release();
  }
  params->Release();
  if (develop != nullptr) develop->Release();
  settings->Release();
  return code;
}
