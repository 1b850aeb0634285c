/*
 * Carries out a crop in three passes over mWork: holdLayers retains the layers' current images,
 * makeImages builds moved and cut images from those alone, and takeImages hands the results to the
 * layers. apply runs the passes in that order, with the middle one on the worker when a progress
 * window could be opened and in place otherwise. mWork has no lock: it is filled before start()
 * and read again only after wait(). The canvas, densities and bounds follow once every pass has
 * succeeded.
 */
#include "KLCropThread.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "LayerUndoObject.h"
#include "ZRRenderer.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <cmath>
#include <utility>

namespace {

// Rounds to the nearest whole number with halves going away from zero: 2.5 becomes 3, -2.5 becomes
// -3, and 0 stays 0.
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
  // The comparisons are exact: only an unscaled, unrotated placement is snapped, so an offset of
  // 10.4 becomes 10. With a scale of -1 or the slightest angle the fractional offset stays.
  if (orientation.scaleX == 1.0f && orientation.scaleY == 1.0f && orientation.angle == 0.0f) {
    mTransform.tx = roundAway(mTransform.tx);
    mTransform.ty = roundAway(mTransform.ty);
  }
}

KLCropThread::~KLCropThread() {
  // Must come first: a worker still running reads the records that mLayers keeps and the images in
  // mWork.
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
  mRecordCount = mLayers != nullptr ? CFArrayGetCount(mLayers) : 0;
  mReportStages = mRecordCount > 1;
  // A missing layer does not end the crop here. With three records and the third missing, mWork
  // holds two entries; both are made and taken, `done` lists them, and only then is this code
  // returned, leaving the canvas alone.
  const int32_t held = holdLayers();

  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = &mDoc->services().progress();
  const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
  if (onMainThread && progress->beginProgress(mDoc->services().dialogParent(), nullptr, kMavrelProgressTypeStages) == 0) {
    progress->setTitle(title());
    progress->setCancelEnabled(false);
    start();
    // The main thread runs the window's loop until the worker ends the progress, so the
    // worker's stage reports reach the window; it never blocks while the worker runs.
    if (mRecordCount < 2) {
      progress->runProgressIndeterminate(title());
    } else {
      progress->beginStage(0, title(), static_cast<int32_t>(mRecordCount));
      progress->runProgress();
    }
    progress->endProgress();
    // run() ends the progress before it returns, so the window's loop can finish while the worker
    // is still on its way out. mWork may be read only after this wait.
    wait();
  } else {
    // Off the main thread, or inside another progress: in place.
    mResult.store(makeImages());
  }
  // Runs even when making failed, so the layers finished before the failure are still cropped.
  const int32_t taken = takeImages(done);
  mWork.clear();
  const int32_t made = mResult.load();
  // The first layer that failed: taking stops at it, and making stopped before the first
  // missing layer.
  const int32_t result = taken != 0 ? taken : made != 0 ? made : held;
  if (result != 0) return result;

  // The new canvas: the crop's size times the scale, at the origin.
  ZRPreviewScene canvas = mScene;
  canvas.rect.x = 0.0f;
  canvas.rect.y = 0.0f;
  // A crop of 800 x 600 with both scales at 0.5 gives a canvas of 400 x 300.
  canvas.rect.width *= mInfo.scaleX;
  canvas.rect.height *= mInfo.scaleY;
  // The canvas goes first because it can refuse; returning then leaves densities and bounds
  // untouched.
  const int32_t refused = mDoc->canvas().setCanvasScene(canvas);
  if (refused != 0) return refused;
  __ZRDoc* native = mDoc->nativeDoc();
  ZRDocSetDensityX(native, mInfo.densityX);
  ZRDocSetDensityY(native, mInfo.densityY);
  ZRDocSetDensityUnit(native, mInfo.densityUnit);
  ZRDocSetBounds(native, ZRRect{0, 0, static_cast<int32_t>(canvas.rect.width), static_cast<int32_t>(canvas.rect.height)});
  mDoc->canvasBoundsChanged();
  return 0;
}

void KLCropThread::run() {
  // The result is stored before the progress ends, so it is in place by the time the main thread's
  // loop returns.
  mResult.store(makeImages());
  mDoc->services().progress().endProgress();
}

int32_t KLCropThread::holdLayers() {
  mWork.clear();
  mWork.reserve(static_cast<size_t>(mRecordCount));
  for (CFIndex i = 0; i < mRecordCount; ++i) {
    auto* entry = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mLayers, i)));
    KLLayer* layer = entry != nullptr ? mDoc->GetLayer(entry->layerIndex) : nullptr;
    // The index alone does not identify a layer: a record with ID 7 fails if its index now holds
    // layer 9. A negative recorded ID skips that comparison.
    if (layer == nullptr || (entry->layerID >= 0 && layer->GetLayerID() != entry->layerID)) {
      ZRLogUTF8("KLCropThread::apply() -> no layer %d as recorded: %d\n", static_cast<int>(i), kZRNotFoundErr);
      return kZRNotFoundErr;
    }
    LayerWork& work = mWork.emplace_back();
    work.record = entry;
    work.placement = ZRAffineTransformConcat(mTransform, KLDoc::OrientationToTransform(layer->GetOrientation()));
    // The extra reference keeps the image alive even if the layer changes its own meanwhile. A
    // layer without an image leaves `source` null, which makeImages reports as kZRNoResultErr.
    if (__ZRImage* image = ZRLayerGetImage(layer->GetLayerRef())) work.source.reset(ZRImageRetain(image));
    for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
      KLMask* mask = layer->GetMaskWithType(type);
      if (mask != nullptr && mask->getMaskImage() != nullptr)
        work.sourceMasks[type].reset(ZRImageRetain(mask->getMaskImage()));
    }
  }
  return 0;
}

int32_t KLCropThread::makeImages() {
  MavrelProgressMgr* progress = &mDoc->services().progress();
  for (size_t i = 0; i < mWork.size(); ++i) {
    const int32_t result = makeImages(mWork[i]);
    // Later entries keep a null `moved`, which is how takeImages knows where to stop.
    if (result != 0) return result;
    if (mReportStages) {
      const int32_t value = static_cast<int32_t>((static_cast<CFIndex>(i) + 1) * (100 / mRecordCount));
      {
        // Locked for the append alone, so the progress manager is called without the mutex.
        QMutexLocker lock(&mStagesMutex);
        mStages.append(value);
      }
      progress->updateStage(value);
    }
  }
  return 0;
}

int32_t KLCropThread::makeImages(LayerWork& work) {
  const int index = static_cast<int>(work.record->layerIndex);
  auto failed = [index](const char* what, int32_t code) {
    ZRLogUTF8("KLCropThread::run() -> %s failed layer %d: %d\n", what, index, static_cast<int>(code));
    return code;
  };
  if (!KLDocLayerTransforms::IsTransformUsable(work.placement)) return failed("the move", kZRBadArgumentErr);
  if (!work.source) return failed("the move", kZRNoResultErr);
  // Everything of a layer is moved before any of it counts as made, so a mask that cannot
  // be moved leaves the layer out. TransformOneImage logs its own failures.
  HeldImage moved(KLDocLayerTransforms::TransformOneImage(mDoc->services().effects(), work.source.get(), work.placement, false));
  if (!moved) return kZRNoResultErr;
  std::array<HeldImage, kKLMaskTypeCount> masks;
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    if (!work.sourceMasks[type]) continue;
    masks[type].reset(KLDocLayerTransforms::TransformOneImage(mDoc->services().effects(), work.sourceMasks[type].get(), work.placement, true));
    if (!masks[type]) return kZRNoResultErr;
  }
  // From here on the layer counts as moved for takeImages, even if the cut below fails.
  work.moved = std::move(moved);
  work.movedMasks = std::move(masks);
  // A snapshot puts the layer back on the main thread; there is nothing to cut.
  if (work.record->GetImage() != nullptr) return 0;
  // Borrowed pointers; work.movedMasks keeps the references.
  std::array<__ZRImage*, kKLMaskTypeCount> movedMasks{};
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) movedMasks[type] = work.movedMasks[type].get();
  // The cut logs its own failures.
  return work.cut.make(work.moved.get(), ZRImageGetBounds(work.moved.get()), movedMasks, *work.record, true);
}

int32_t KLCropThread::takeImages(QList<int>& done) {
  for (LayerWork& work : mWork) {
    // Returns 0 because the failure's own code is already in mResult, and apply falls back to that
    // when taking reports nothing.
    if (!work.moved) return 0;  // making stopped at this layer
    LayerUndoObject* entry = work.record;
    // The layer list may have changed while the loop ran: the layer is looked up again.
    KLLayer* layer = mDoc->GetLayer(entry->layerIndex);
    if (layer == nullptr || (entry->layerID >= 0 && layer->GetLayerID() != entry->layerID)) {
      ZRLogUTF8("KLCropThread::apply() -> no layer %d as recorded: %d\n", static_cast<int>(entry->layerIndex),
                kZRNotFoundErr);
      return kZRNotFoundErr;
    }
    std::array<__ZRImage*, kKLMaskTypeCount> movedMasks{};
    for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) movedMasks[type] = work.movedMasks[type].get();
    // The moved images go in before the cut for both kinds of record: CropLayer works on the layer
    // itself, and a prepared cut was made from these same images.
    int32_t result = mDoc->layerTransforms().takeTransformedImages(layer, work.moved.get(), movedMasks.data());
    if (result != 0) {
      ZRLogUTF8("KLCropThread::apply() -> the moved images were refused, layer %d: %d\n",
                static_cast<int>(entry->layerIndex), static_cast<int>(result));
      return result;
    }
    if (entry->GetImage() != nullptr) {
      result = ZRRenderer::CropLayer(layer, entry, true);
      if (result != 0) {
        ZRLogUTF8("KLCropThread::apply() -> ZRRenderer::CropLayer() failed layer %d: %d\n",
                  static_cast<int>(entry->layerIndex), static_cast<int>(result));
        return result;
      }
    } else {
      // The layer has its moved images by now but stays uncut and out of `done`.
      if (!work.cut.made()) return 0;  // making stopped at this layer's cut
      work.cut.takeInto(layer);
    }
    // Reached only after both the move and the cut or restore, so a caller can tell finished
    // layers from a half-changed one.
    done.append(entry->layerIndex);
  }
  return 0;
}
