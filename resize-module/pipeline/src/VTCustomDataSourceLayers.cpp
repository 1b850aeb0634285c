// The image source's layer road: every plane and every mask of one layer scaled strip by
// strip from the layer's unscaled copy into the host's target layer.
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizePipeline/KRCompositeMgr.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>

namespace {

// Any non-zero value makes beginLayerScaleLocked start the engine with algorithm 16, so masks are
// scaled the same way whatever d->algorithm holds.
constexpr int32_t kMaskAlgorithm = 16;
constexpr HBXPixelsChangedOptions kMaskChangedOptions = 2;

// Turns an edge rectangle into a scene at magnification 1, where document units equal pixels: left
// 10, top 20, right 110, bottom 70 gives width 100 and height 50.
VTScene SceneOfRect(const VTRect& r) {
  return VTScene{1.0f, 1.0f, static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right - r.left),
                 static_cast<float>(r.bottom - r.top)};
}

}  // namespace

// Hands back the host's result as it is; writeOneLayer reads a non-zero value as a cancel. Without
// a document the title carries an empty name.
int32_t VTCustomDataSource::progressBeginStage(int32_t layerId, bool alpha) {
  HBXDoc* document = mDoc.load();
  const QString name = document != nullptr ? document->layerName(layerId) : QString();
  const QString title = alpha ? QCoreApplication::translate("VTCustomDataSource", "Writing alpha channels: %1").arg(name)
                              : QCoreApplication::translate("VTCustomDataSource", "Writing RGB channels: %1").arg(name);
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(title);
  const int32_t result = ZRProgressDoProgressBeginStage(mProgress, 0, text, 100);
  // The created string is owned here, and CFRelease must not be given a null reference.
  if (text != nullptr) CFRelease(text);
  return result;
}

// One plane (maskId < 0) or one mask of the target layer, from `source`.
int32_t VTCustomDataSource::scaleIntoTarget(__ZRImage* source, int32_t plane, const STScaleControlStruct& control,
                                            int32_t algorithm, const VTScene& scene, int32_t start, int32_t total,
                                            int32_t maskId) {
  // Runs a whole pass of its own, so it needs mScaleMutex held and no pass open on entry.
  HBXDoc* document = mDoc.load();
  VTImageAccess& access = mImageStore.access();
  // The same document area at magnification 1: the engine gets the scale factor from the
  // difference between this scene and `scene`.
  const VTScene unscaled{1.0f, 1.0f, scene.left, scene.top, scene.width, scene.height};
  VTRect nextIn, nextOut;
  // A failed begin returns at once, because endScaleLocked reports an error when no pass is open.
  int32_t result = beginLayerScaleLocked(control, algorithm, unscaled, scene, &nextIn, &nextOut, true, true);
  if (result != 0) return result;
  // Each turn handles one strip: the output tile is sized from nextOut, then the step overwrites
  // nextIn and nextOut with the rectangles of the following strip.
  for (bool done = false; result == 0 && !done;) {
    if ((result = mSourceTile.init(SceneOfRect(nextOut), 1, bytesPerSample(), true)) != 0) {
      VT_LOGGED(result);
      break;
    }
    int percent = 0;
    result = layerChannelLocked(source, plane, &mSourceTile, SceneOfRect(nextIn), &nextIn, &nextOut, &percent, &done);
    if (result != 0) break;
    if (maskId < 0) {
      result = access.writeTargetChannel(plane, mSourceTile);
    } else {
      __ZRImage* mask = nullptr;
      const int32_t target = document->targetLayer();
      result = document->maskPixels(target, maskId, 0, kHBXPixelOptionWrite, mask);
      // A call that succeeds without giving pixels counts as invalid data, so the null image is
      // never written to.
      if (result == 0 && mask == nullptr) result = kZRInvalidDataErr;
      if (result != 0) {
        VT_LOGGED(result);
        break;
      }
      result = VTImageAccess::writeZRImageChannel(mask, 0, mSourceTile);
      if (result == 0) document->layerMaskPixelsChanged(target, maskId, ZRImageGetBounds(mask), kMaskChangedOptions);
    }
    if (result != 0) break;
    // Maps this channel's percentage onto its share of the stage. With total 4, start 25 and
    // percent 50 the step is 12.5 + 25 + 0.5 = 38.
    const int32_t step = static_cast<int32_t>(static_cast<double>(percent) / total + start + 0.5);
    if (ZRProgressDoProgressUpdateStage(mProgress, step) != 0) result = kUserCancelledErr;
  }
  // Reached after errors and cancels too, since a pass left open would make the next begin fail.
  // The first error takes precedence over the result of ending.
  const int32_t ended = endScaleLocked();
  return result != 0 ? result : ended;
}

// Holds mScaleMutex for the whole layer, so preview blocks wait until its planes and masks are
// done.
int32_t VTCustomDataSource::writeOneLayer(VTWriteLayerData* d) {
  if (d == nullptr || d->image == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const std::lock_guard<std::mutex> hold(mScaleMutex);
  HBXDoc* document = mDoc.load();
  KRCompositeMgr* composites = mCompositeMgr.load();
  if (document == nullptr || composites == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const int32_t planes = ZRImageGetNumPlanes(d->image);
  const int32_t last = ZRImageGetHiPlane(d->image);
  const bool transparent = ZRImageGetTransparency(d->image) != 0;
  // This return comes before the loops; from here on errors travel in `result`, so that the stage
  // is still ended at the bottom.
  if (progressBeginStage(d->layerId, false) != 0) return kUserCancelledErr;

  const std::deque<int> masks = document->masksToDeque(d->layerId);
  const int32_t total = static_cast<int32_t>(masks.size()) + planes;
  __ZRImage* cached = nullptr;
  int32_t result = composites->CachedLayerImage(d->layerId, &cached);
  // The scaled planes are written into the layer's image, which must not be the one they
  // are read from.
  if (result == 0 && cached == d->image) result = composites->DetachCachedLayer(d->layerId, &cached);
  // Every mask must have its own unscaled copy before the first plane is written: a layer
  // is written whole or not at all.
  if (result == 0 && (result = composites->CheckCachedMasks(d->layerId)) != 0) VT_LOGGED(result);

  for (int32_t p = 0; result == 0 && p < planes; ++p) {
    STScaleControlStruct control = d->control;
    // When the image has transparency its highest plane gets neither grain nor sharpening. The
    // change is made on a copy, so d->control still serves the other planes.
    if (transparent && p == last) {
      control.FilmGrain = 0;
      control.Sharpen = 0;
    }
    result = scaleIntoTarget(cached, p, control, d->algorithm, d->scene, p * 100 / total, total, -1);
  }
  int32_t index = 0;
  for (auto mask = masks.begin(); result == 0 && mask != masks.end(); ++mask, ++index) {
    __ZRImage* cachedMask = nullptr;
    if ((result = composites->CachedMaskImage(d->layerId, *mask, &cachedMask)) != 0) break;
    STScaleControlStruct control = d->control;
    control.FilmGrain = 0;
    control.Sharpen = 0;
    // Masks continue the progress where the planes stop: 4 planes and 1 mask start at 0, 20, 40,
    // 60 and 80.
    result = scaleIntoTarget(cachedMask, 0, control, kMaskAlgorithm, d->scene, (planes + index) * 100 / total, total, *mask);
  }
  ZRProgressDoProgressEndStage(mProgress);
  if (mPass.isOpen()) mPass.end();
  return result;
}
