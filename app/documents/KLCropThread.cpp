/*
 * Moves and crops the recorded layers one by one, then resizes the document to match. apply() is
 * the entry: on the main thread it starts the worker and runs the progress loop until run() ends
 * it, otherwise it does the same work in place. Both ways go through cropLayers(), which stops at
 * the first failure. The result and the list of finished layers pass through members that apply()
 * reads only once the work is over, and the canvas is touched only after a result of 0.
 */
#include "KLCropThread.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "LayerUndoObject.h"
#include "ZRRenderer.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>

#include <QCoreApplication>
#include <QMutexLocker>

#include <cmath>

namespace {

// Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3, while -2.4 goes through -2.9 to
// -2.
float roundAway(float value) { return std::trunc(value + 0.5f * (value < 0 ? -1.0f : value > 0 ? 1.0f : 0.0f)); }

QString title() { return QCoreApplication::translate("KLCropThread", "Processing Crop..."); }

}  // namespace

KLCropThread::KLCropThread(KLDoc* doc, CFArrayRef layers, const ZRPreviewScene& scene, const HBXResizeInfo& info,
                           const ZROrientation& orientation)
    : mDoc(doc),
      mLayers(layers),
      mScene(scene),
      mInfo(info),
      mOrientation(orientation),
      mTransform(KLDoc::OrientationToTransform(orientation)) {
  if (mLayers != nullptr) CFRetain(mLayers);
  // Only a pure move is rounded, so 10.5 becomes 11 and the pixels need no resampling. With
  // scaling or rotation the fraction is part of the placement and stays.
  if (orientation.scaleX == 1.0f && orientation.scaleY == 1.0f && orientation.angle == 0.0f) {
    mTransform.tx = roundAway(mTransform.tx);
    mTransform.ty = roundAway(mTransform.ty);
  }
}

KLCropThread::~KLCropThread() {
  // The worker reads mLayers, so it must have ended before the array is released.
  wait();
  if (mLayers != nullptr) CFRelease(mLayers);
}

QList<int32_t> KLCropThread::stages() const {
  QMutexLocker lock(&mStagesMutex);
  return mStages;
}

int32_t KLCropThread::apply(QList<int>& done) {
  done.clear();
  if (mDoc == nullptr || mDoc->nativeDoc() == nullptr) return kZRBadArgumentErr;
  const CFIndex count = mLayers != nullptr ? CFArrayGetCount(mLayers) : 0;
  mReportStages = count > 1;

  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
  // beginProgress() is tried only on the main thread. A non-zero answer leads to the in-place
  // branch, so the crop still happens.
  if (onMainThread && progress->beginProgress(KLAppWindow::dialogParent(), nullptr, kMavrelProgressTypeStages) == 0) {
    progress->setTitle(title());
    progress->setCancelEnabled(false);
    start(QThread::HighPriority);
    // The main thread runs the window's loop until the worker ends the progress, so the
    // worker's stage reports reach the window; it never blocks while the worker runs.
    if (count < 2) {
      progress->runProgressIndeterminate(title());
    } else {
      progress->beginStage(0, title(), static_cast<int32_t>(count));
      progress->runProgress();
    }
    progress->endProgress();
    // run() ends the progress before the thread itself has finished, so the loop can return early.
    // Only after this wait are mDone and the result read.
    wait();
  } else {
    // Off the main thread, or inside another progress: in place.
    mResult.store(cropLayers());
  }
  // Copied before the result is checked, so that after a failure the caller still learns which
  // layers were already changed.
  done = mDone;
  const int32_t result = mResult.load();
  if (result != 0) return result;

  // The new canvas: the crop's size times the scale, at the origin.
  ZRPreviewScene canvas = mScene;
  canvas.rect.x = 0.0f;
  canvas.rect.y = 0.0f;
  canvas.rect.width *= mInfo.scaleX;
  canvas.rect.height *= mInfo.scaleY;
  // The one step here that can refuse comes first, so that a refusal leaves the densities and
  // bounds untouched.
  const int32_t refused = mDoc->setCanvasScene(canvas);
  if (refused != 0) return refused;
  __ZRDoc* native = mDoc->nativeDoc();
  ZRDocSetDensityX(native, mInfo.densityX);
  ZRDocSetDensityY(native, mInfo.densityY);
  ZRDocSetDensityUnit(native, mInfo.densityUnit);
  ZRDocSetBounds(native, ZRRect{0, 0, static_cast<int32_t>(canvas.rect.width), static_cast<int32_t>(canvas.rect.height)});
  return 0;
}

void KLCropThread::run() {
  // The result is stored before the progress ends, since ending it lets the main thread go on.
  mResult.store(cropLayers());
  MavrelProgressMgr::sharedInstance()->endProgress();
}

int32_t KLCropThread::cropLayers() {
  const CFIndex count = mLayers != nullptr ? CFArrayGetCount(mLayers) : 0;
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  for (CFIndex i = 0; i < count; ++i) {
    auto* entry = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mLayers, i)));
    KLLayer* layer = entry != nullptr ? mDoc->GetLayer(entry->layerIndex) : nullptr;
    // The index alone could now point to another layer, so a recorded ID must match too. A
    // negative ID skips that check.
    if (layer == nullptr || (entry->layerID >= 0 && layer->GetLayerID() != entry->layerID)) {
      ZRLogUTF8("KLCropThread::run() -> no layer %d as recorded: %d\n", static_cast<int>(i), kZRNotFoundErr);
      return kZRNotFoundErr;
    }
    const ZRAffineTransform placement =
        ZRAffineTransformConcat(mTransform, KLDoc::OrientationToTransform(layer->GetOrientation()));
    int32_t result = mDoc->DoTransformLayerImpl(entry->layerIndex, placement);
    if (result != 0) {
      ZRLogUTF8("KLCropThread::run() -> mDoc->DoTransformLayerImpl() failed layer %d: %d\n", static_cast<int>(i),
                result);
      return result;
    }
    result = ZRRenderer::CropLayer(layer, entry, true);
    if (result != 0) {
      ZRLogUTF8("KLCropThread::run() -> ZRRenderer::CropLayer() failed layer %d: %d\n", static_cast<int>(i), result);
      return result;
    }
    // Added only after both steps succeeded: a layer that was moved but failed to crop is not in
    // the list.
    mDone.append(entry->layerIndex);
    if (mReportStages) {
      // Integer division comes first: three layers report 33, 66 and 99.
      const int32_t value = static_cast<int32_t>((i + 1) * (100 / count));
      {
        // The lock covers only the append, so it is not held while the progress window is updated.
        QMutexLocker lock(&mStagesMutex);
        mStages.append(value);
      }
      progress->updateStage(value);
    }
  }
  return 0;
}
