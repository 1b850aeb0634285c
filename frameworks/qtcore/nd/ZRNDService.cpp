// The shared settings service: who holds it, starting and stopping it, and the calls that
// only forward.
#include <ZRQtNd/ZRNDService.h>

#include "NDServiceImpl.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFile>

#include <mutex>
#include <ZRQtBase/ZRServiceDoor.h>

// Holds the process-wide settings service behind a mutex, and supplies the service's simpler
// calls, which check their arguments or convert them and pass on to another overload. startService
// opens an implementation and publishes it, the shared-instance calls hand it out, and
// shutdownService withdraws it. The global owns one reference; it is swapped under the lock, while
// old services are released outside it.
const QString ZRNDService::kSidecarExtension = QStringLiteral(".corvane");
const QString ZRNDService::kRawPresetExtension = QStringLiteral(".zrp");
const QString ZRNDService::kDatabaseFileName = QStringLiteral("NDService.db");

namespace {

std::mutex gSharedMutex;            // guards gShared
ZRNDService* gShared = nullptr;     // one reference held

}  // namespace

ZRNDService::ZRNDService() = default;
ZRNDService::~ZRNDService() = default;

// Adds no reference, so the pointer is good only while something else keeps the service alive.
// Code that may run during a shutdown or replacement needs sharedInstanceAddRef.
ZRNDService* ZRNDService::sharedInstance() {
  ZRServiceDoor::reached("per-photo settings service");
  std::lock_guard<std::mutex> lock(gSharedMutex);
  return gShared;
}

// Counting under the lock closes the gap between reading the pointer and holding it:
// shutdownService must take the same lock to withdraw the service before releasing it. Null when
// none is running; otherwise the caller releases.
ZRNDService* ZRNDService::sharedInstanceAddRef() {
  ZRServiceDoor::reached("per-photo settings service");
  std::lock_guard<std::mutex> lock(gSharedMutex);
  if (gShared) gShared->AddRef();
  return gShared;
}

void ZRNDService::setSharedInstance(ZRNDService* service) {
  // Counted before it is published. Setting the service already shared adds one reference and
  // releases one, so nothing changes.
  if (service) service->AddRef();
  ZRNDService* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    old = gShared;
    gShared = service;
  }
  // Outside the lock, since the last release destroys the service, and a destructor that asked for
  // the shared instance would deadlock on this mutex.
  if (old) old->Release();
}

int32_t ZRNDService::startService(const ZRNDServiceInitParams& params) {
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    if (gShared) {
      ZR_LOG_EVENT(kZRNotSupportedErr);
      return kZRNotSupportedErr;
    }
  }
  nd::NDServiceImpl* service = nullptr;
  // Opened without the lock, so other threads asking for the service do not wait for it.
  const int32_t result = nd::NDServiceImpl::open(params, service);
  if (result != 0) {
    // The processor was handed over with the parameters: it is ours to delete.
    delete params.presetProcessor;
    return result;
  }
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    // Checked again because another thread may have published its service during the open. The
    // first one stays; the later is released below and the call reports not supported.
    if (!gShared) {
      // The reference that came from open becomes the global's, hence no AddRef.
      gShared = service;
      return 0;
    }
  }
  service->Release();
  ZR_LOG_EVENT(kZRNotSupportedErr);
  return kZRNotSupportedErr;
}

// Withdraws the service first, so no new caller can get it. Those that hold a reference keep it
// alive until they release theirs. Without a service this does nothing.
void ZRNDService::shutdownService() {
  ZRNDService* service = nullptr;
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    service = gShared;
    gShared = nullptr;
  }
  if (service) service->Release();
}

ZRQtPath ZRNDService::sidecarPathForImage(const ZRQtPath& image) {
  if (image.isEmpty()) return ZRQtPath();
  // The base name ends at the last dot, as everywhere else: IMG_1.CR2 and IMG_1.JPG in one
  // folder share IMG_1.corvane.
  ZRQtPath sidecar = image.pathOnly();
  sidecar.append(ZRQtPath(image.text(), false).baseName() + kSidecarExtension, false);
  return sidecar;
}

int32_t ZRNDService::createSidecarPathForImage(CFURLRef image, CFURLRef& sidecar) {
  // Cleared before any check, so every failure leaves the caller with null.
  sidecar = nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRQtPath path(image, false);
  if (path.isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  sidecar = sidecarPathForImage(path).makeCFUrl();
  return sidecar ? 0 : kZRAllocationErr;
}

// Brings the source's records up to date from its sidecar, then copies the metadata, then the
// settings. The update's result does not stop the copy, which goes on with what is stored.
// Settings are copied only if the metadata was, and the first failing code is returned.
int32_t ZRNDService::copySettingsForCopiedPhoto(const ZRQtPath& source, const QString& sourceGuid, const ZRQtPath&,
                                                const QString& copyGuid) {
  bool changed = false;
  updateFromSidecarByPhotoPath(source, changed);  // what the sidecar could not give is logged there
  const int32_t result = copySidecarMetadataForPhotos(sourceGuid, copyGuid);
  return result != 0 ? result : copySettingsForPhotos(sourceGuid, copyGuid);
}

// The three batch calls do nothing here and report success, so a caller can bracket its writes
// either way.
int32_t ZRNDService::beginSidecarBatch() { return 0; }

int32_t ZRNDService::endSidecarBatch() { return 0; }

int32_t ZRNDService::writeSidecarBatchSoFar() { return 0; }

int32_t ZRNDService::applySync(ZRNDApplyParams* params, __ZRImage** result) {
  if (!result) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return applySync(params, *result);
}

// The std::string overloads read their text as UTF-8, as fromStdString does.
int32_t ZRNDService::getCategoryByUUIDCopy(const std::string& uuid, ZRNDPresetCategory*& category) {
  return getCategoryByUUIDCopy(QString::fromStdString(uuid), category);
}

int32_t ZRNDService::presetsByCategoryCopy(ZRNDPresetCategory* category, IZRNDServicePresetIterator*& iterator) {
  iterator = nullptr;
  if (!category) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Only the uuid is used; the object's other fields have no say in what is found.
  return presetsByCategoryCopy(category->uuid(), iterator);
}

int32_t ZRNDService::getPresetCopy(const std::string& idOrPath, ZRNDPresetWrapper*& preset) {
  return getPresetCopy(QString::fromStdString(idOrPath), preset);
}

int32_t ZRNDService::deletePreset(const std::string& uuid, bool notify) {
  return deletePreset(QString::fromStdString(uuid), notify);
}
