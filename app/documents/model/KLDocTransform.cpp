/*
 * Moves one layer's pixels and masks through a transform in three steps: apply() retains the
 * sources, resample() builds new images from them, and apply() offers the results to the layer.
 * The middle step runs either through run() on the worker or directly in the caller; both routes
 * leave their code in mResult. Nothing is handed over unless that code is 0.
 */
#include "KLDocTransform.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>
#include <QThread>

KLDocTransform::KLDocTransform(KLDoc* doc, int index, const ZRAffineTransform& transform)
    : mDoc(doc), mIndex(index), mTransform(transform) {}

KLDocTransform::~KLDocTransform() {
  // The worker may still be reading the sources, so it has to end before they are released.
  wait();
  releaseImages();
}

// Nulls each pointer it releases, so the repeated calls from apply() and the destructor never
// release an image twice.
void KLDocTransform::releaseImages() {
  auto drop = [](__ZRImage*& image) {
    if (image != nullptr) ZRImageRelease(image);
    image = nullptr;
  };
  drop(mSource);
  drop(mMoved);
  for (__ZRImage*& image : mSourceMasks) drop(image);
  for (__ZRImage*& image : mMovedMasks) drop(image);
}

int32_t KLDocTransform::apply() {
  KLLayer* layer = mDoc != nullptr ? mDoc->GetLayer(mIndex) : nullptr;
  if (layer == nullptr) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  releaseImages();
  mSource = ZRLayerGetImage(layer->GetLayerRef());
  if (mSource == nullptr) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  // Balances the release in releaseImages() and keeps the pixels alive should the layer change
  // while the progress loop runs.
  ZRImageRetain(mSource);
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    KLMask* mask = layer->GetMaskWithType(type);
    if (mask != nullptr && mask->getMaskImage() != nullptr) mSourceMasks[type] = ZRImageRetain(mask->getMaskImage());
  }

  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = &mDoc->services().progress();
  const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
  mRanOnWorker = false;
  // The order matters: a progress is begun only on the main thread with none running, and a
  // nonzero answer falls back to resampling in place.
  if (onMainThread && !progress->progressRunning() &&
      progress->beginProgress(mDoc->services().dialogParent(), nullptr, kMavrelProgressTypeStages) == 0) {
    progress->setCancelEnabled(false);
    progress->setTitle(mDoc->displayName());
    mRanOnWorker = true;
    start();
    // The loop runs until the worker ends the progress; the main thread never blocks
    // while the worker runs.
    progress->runProgressIndeterminate(QCoreApplication::translate("KLDoc", "Transform Layer"));
    progress->endProgress();
    // run() ends the progress before it returns, so the loop can finish while the thread is still
    // closing down.
    wait();
  } else {
    mResult.store(resample());
  }
  const int32_t result = mResult.load();
  // Drops partial results too: if the image succeeds and a mask then fails, the finished image is
  // released here.
  if (result != 0) {
    releaseImages();
    return result;
  }
  // The layer list may have changed while the loop ran: the layer is looked up again.
  layer = mDoc->GetLayer(mIndex);
  const int32_t taken = layer != nullptr ? mDoc->layerTransforms().takeTransformedImages(layer, mMoved, mMovedMasks.data())
                                         : kZRNotFoundErr;
  releaseImages();
  if (taken != 0) ZR_LOG_EVENT(taken);
  return taken;
}

void KLDocTransform::run() {
  // Stored before the progress ends, since that lets apply() go on to read it.
  mResult.store(resample());
  mDoc->services().progress().endProgress();
}

int32_t KLDocTransform::resample() {
  mMoved = KLDocLayerTransforms::TransformOneImage(mDoc->services().effects(), mSource, mTransform, false);
  if (mMoved == nullptr) return kZRNoResultErr;  // logged where it failed
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    if (mSourceMasks[type] == nullptr) continue;
    mMovedMasks[type] = KLDocLayerTransforms::TransformOneImage(mDoc->services().effects(), mSourceMasks[type], mTransform, true);
    if (mMovedMasks[type] == nullptr) return kZRNoResultErr;
  }
  return 0;
}
