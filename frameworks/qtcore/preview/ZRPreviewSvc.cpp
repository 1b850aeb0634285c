/*
 * Keeps the one shared preview service behind gSharedLock and builds separate services and
 * document decoders for callers. The shared pointer is swapped under the lock, while stopping or
 * releasing the old service waits until the lock is let go. Starting fails while a service is
 * already in place.
 */
#include <ZRQtPreview/ZRPreviewSvc.h>

#include "PreviewDocDecoder.h"
#include "PreviewSvcImpl.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <mutex>
#include <ZRQtBase/ZRServiceDoor.h>

namespace {

// The shared service (one reference held here) and whether startService made it.
std::mutex gSharedLock;
ZRPreviewSvc* gShared = nullptr;

}  // namespace

ZRPreviewSvc::ZRPreviewSvc() = default;
ZRPreviewSvc::~ZRPreviewSvc() = default;

ZRPreviewSvc* ZRPreviewSvc::sharedInstance() {
  ZRServiceDoor::reached("preview service");
  std::lock_guard<std::mutex> lock(gSharedLock);
  return gShared;
}

// The reference is added under the lock, so a shutdown cannot release the service between the read
// and the count.
ZRPreviewSvc* ZRPreviewSvc::sharedInstanceAddRef() {
  ZRServiceDoor::reached("preview service");
  std::lock_guard<std::mutex> lock(gSharedLock);
  if (gShared) gShared->AddRef();
  return gShared;
}

int32_t ZRPreviewSvc::startService(const ZRPreviewSvcConfig& config) {
  std::lock_guard<std::mutex> lock(gSharedLock);
  if (gShared) return kZRNotSupportedErr;
  gShared = new preview::PreviewSvcImpl(config);
  return 0;
}

void ZRPreviewSvc::shutdownService() {
  ZRPreviewSvc* service = nullptr;
  {
    std::lock_guard<std::mutex> lock(gSharedLock);
    service = gShared;
    gShared = nullptr;
  }
  if (!service) return;
  // Those who still hold the service find it stopped; its threads end here.
  if (auto* impl = dynamic_cast<preview::PreviewSvcImpl*>(service)) impl->shutdown();
  // A service of another class, installed through setSharedInstance, skips the stop above and is
  // only released.
  service->Release();
}

void ZRPreviewSvc::setSharedInstance(ZRPreviewSvc* service) {
  // Counted before the swap, so installing the service that is already shared never drops its last
  // reference below.
  if (service) service->AddRef();
  ZRPreviewSvc* previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(gSharedLock);
    previous = gShared;
    gShared = service;
  }
  if (previous) previous->Release();
}

ZRPreviewSvc* ZRPreviewSvc::createService(const ZRPreviewSvcConfig& config) {
  return new preview::PreviewSvcImpl(config);
}

IZRPreviewSvcDecoder* ZRPreviewSvc::createDocumentDecoder() { return new preview::PreviewDocDecoder(); }
