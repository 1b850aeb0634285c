/*
 * Turns the preview service's asynchronous delivery into a blocking call. loadDoc registers as a
 * listener, queues a job and sleeps on a condition; previewReady, previewError or signal record an
 * outcome under the same mutex and wake it. The document, status and signalled flag are the shared
 * state that ends the wait.
 */
#include "PCPreviewImageLoader.h"

#include "KLPhotoBuilder.h"
#include "PCBundleSupport.h"

#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProcess.h>

#include <QMutexLocker>

PCPreviewImageLoader::~PCPreviewImageLoader() {
  if (mDoc) ZRDocRelease(mDoc);
}

__ZRDoc* PCPreviewImageLoader::doc() const {
  QMutexLocker lock(&mMutex);
  return mDoc;
}

void PCPreviewImageLoader::setDoc(__ZRDoc* doc) {
  QMutexLocker lock(&mMutex);
  // Setting the same document again leaves its single reference as it is.
  if (doc == mDoc) return;
  if (doc) ZRDocRetain(doc);
  if (mDoc) ZRDocRelease(mDoc);
  mDoc = doc;
}

int32_t PCPreviewImageLoader::status() const {
  QMutexLocker lock(&mMutex);
  return mStatus;
}

bool PCPreviewImageLoader::isMine(const ZRPreviewSvcInfo& info) const {
  // Called under the mutex. Another loader waiting at the same time has its own client
  // id; a job of this client for another photo is not the one waited for.
  return info.clientID() == mClientID && info.path().compare(mPath) == 0;
}

void PCPreviewImageLoader::previewReady(const ZRPreviewSvcInfo& info) {
  QMutexLocker lock(&mMutex);
  if (!isMine(info)) return;
  if (__ZRDoc* doc = info.doc()) {
    // Retain comes before release because the delivered document may be the one already held;
    // releasing first could free it.
    ZRDocRetain(doc);
    if (mDoc) ZRDocRelease(mDoc);
    mDoc = doc;
    mStatus = info.status();
  } else {
    // A nonzero status ends the wait loop even though there is no document.
    mStatus = -1;
  }
  mCondition.wakeAll();
}

void PCPreviewImageLoader::previewError(const ZRPreviewSvcInfo& info) {
  QMutexLocker lock(&mMutex);
  if (!isMine(info)) return;
  // A failure that carries no code still ends the wait.
  mStatus = info.status() != kZRNoErr ? info.status() : -1;
  mCondition.wakeAll();
}

void PCPreviewImageLoader::signal() {
  QMutexLocker lock(&mMutex);
  // The flag is kept, so a signal sent before the wait begins is not lost.
  mSignalled = true;
  mCondition.wakeAll();
}

void PCPreviewImageLoader::loadDoc(const ZRQtPath& path, ZRExplorePhoto* photo, ZRPreviewSvc* given) {
  ZRPreviewSvc* service = given;
  if (service) service->AddRef();
  if (!service || !path.exists()) {
    if (service) service->Release();
    return;
  }
  if (mClientID < 0) mClientID = service->makeClientID(QStringLiteral("PCPreviewImageLoader"));
  {
    QMutexLocker lock(&mMutex);
    mPath = path;
  }
  // Listening starts before the job is queued, so an early notice is not missed.
  service->addListener(this);
  KLPhotoBuilder builder;
  ZRPreviewSvcParams* params = nullptr;
  int32_t result = builder.makeParams(path, params, true);
  // Success without parameters counts as a failure too. Either way nothing is queued, and the
  // cleanup below still runs.
  if (result != kZRNoErr || !params) {
    PC_LOGGED(result != kZRNoErr ? result : kZRObjectNotObtainedErr);
  } else {
    const bool raw = path.isRawPhoto();
    params->setKindFlags(raw ? 0x204 : 4);
    params->setClientName(QStringLiteral("PCPreviewImageLoader"));
    params->setPriority(120);
    params->setSize(ZRSize{800, 800});
    params->setClientID(mClientID);
    params->setRaw(raw);
    params->setThreadCount(ZRProcessGetNumProcessors());
    params->setDeliver(true);
    params->setUseEmbedded(false);
    params->setUseDiskCache(false);
    // The catalogue item's own raw flag replaces the one derived from the path.
    if (photo) {
      params->setGuid(photo->guid());
      params->setRaw(photo->isRaw());
    }
    // Held from queueing until the wait releases it, so a notice from another thread cannot slip
    // in between the test and the sleep. The notice must come from another thread, as this mutex
    // is not recursive.
    QMutexLocker lock(&mMutex);
    result = service->queueJob(params);
    if (result == kZRNoErr) {
      // A timeout breaks out at once, after 240 seconds; the second round serves a wake that left
      // all three conditions unmet. After a timeout the status can still be 0, so doc() tells
      // whether loading worked.
      for (int wait = 0; wait < kMaxWaits && !mDoc && mStatus == 0 && !mSignalled; ++wait) {
        if (!mCondition.wait(&mMutex, kWaitMilliseconds)) break;
      }
    } else {
      PC_LOGGED(result);
    }
  }
  // The loader may be destroyed once this returns, so the service must stop calling it first.
  service->removeListener(this);
  if (params) params->Release();
  service->Release();
}
