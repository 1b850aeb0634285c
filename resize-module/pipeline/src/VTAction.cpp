// The action's life: preparing the document, the preview's crops and turns, and the ends
// without applying.
#include <ResizePipeline/VTAction.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>
#include <HBX/HBXDrawMgr.h>
#include <HBX/HBXHost.h>

#include <ResizeSettings/VTBaseUtils.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>

#include <cmath>

namespace {

// An angle or resolution that differs by at most 0.0001 counts as the same.
bool Near(double a, double b) { return std::fabs(a - b) <= 0.0001; }

}  // namespace

VTAction::VTAction() = default;

// The filter was given the manager's pointer in Start, so it is destroyed first and the action's
// reference to the manager is dropped after it.
VTAction::~VTAction() {
  mFilter.reset();
  if (mCompositeMgr != nullptr) mCompositeMgr->Release();
}

// Lets each step be written as "if (failed(step)) stop". A zero code leaves mLastError as it was,
// so an earlier error survives later successes; that is why the entry points clear it first.
bool VTAction::failed(int32_t code, int) {
  if (code == 0) return false;
  mLastError = code;
  return true;
}

void VTAction::cancelDeferredDraws() {
  if (mHost == nullptr) return;
  if (HBXDrawMgr* draws = mHost->sharedDrawMgr()) draws->cancelDeferredDraw();
}

// Works from the list that allocLayerData recorded and does not empty it. Cancel and Store clear
// it afterwards; a failed Apply keeps it, so a later Cancel still knows what each layer looked
// like.
void VTAction::restoreLayerVisibility() {
  if (mDoc == nullptr) return;
  for (const LayerData& entry : mLayerData) mDoc->setLayerVisible(entry.layerId, entry.visible, -1);
}

int32_t VTAction::getDocumentInfo() {
  __ZRDoc* native = mDoc != nullptr ? mDoc->nativeDoc() : nullptr;
  if (native == nullptr) return kZRBadArgumentErr;
  const ZRRect bounds = ZRDocGetBounds(native);
  // The start size keeps what the document had here, while mWidth and mHeight follow each later
  // crop, turn and resize. The layer passes in Apply need both.
  mWidth = mStartWidth = bounds.width;
  mHeight = mStartHeight = bounds.height;
  mResolution = ZRDocGetDensityX(native);
  mPlaneCount = ZRDocGetImagePlanes(native);
  CFArrayRef layers = ZRDocGetLayers(native);
  mLayerCount = layers != nullptr ? CFArrayGetCount(layers) : 0;
  mImageMode = ZRDocGetImageMode(native);
  return 0;
}

int32_t VTAction::allocLayerData() {
  mLayerData.clear();
  // The preview layer is skipped by its id, so it stays visible and never enters the list of
  // layers to scale. With layers 3 and 5 and preview 9, only 3 and 5 are recorded and hidden.
  const int32_t preview = mCompositeMgr->PreviewLayerID();
  for (int64_t index = 0; index < mLayerCount; ++index) {
    const int32_t id = mDoc->layerIDAtIndex(static_cast<int32_t>(index));
    if (preview >= 1 && id == preview) continue;
    // The visibility must be read before the next line hides the layer, or every layer would be
    // restored as hidden.
    mLayerData.push_back(LayerData{id, mDoc->layerVisible(id, 1)});
    mDoc->setLayerVisible(id, false, -1);
  }
  return 0;
}

// Brings up the manager, the preview layer, the document's figures, the layer list and the filter,
// in that order, because each step uses what the ones before it made. The first failure ends the
// call with its code.
int64_t VTAction::Start(HBXHost* host, HBXDoc* doc, bool preview, __ZRProgress* progress) {
  mLastError = 0;
  mHost = host;
  mDoc = doc;
  if (doc == nullptr) {
    failed(VT_LOGGED(kZRBadArgumentErr), __LINE__);
    return mLastError;
  }
  CFStringRef stage =
      ZRQtStringUtils::createCFStringRefFromQString(QCoreApplication::translate("VTAction", "Preparing the photo..."));
  ZRProgressDoProgressBeginStage(progress, 0, stage, 100);
  // The string was created for this call, so it is released here. CFRelease must not be given
  // null, hence the test.
  if (stage != nullptr) CFRelease(stage);
  CFStringRef savePath = host != nullptr ? host->imageSavePathCopy() : nullptr;
  // Several early returns lie between here and the use of the path, so a holder looks after it
  // instead of a release at each exit.
  const ZRCFRef<CFStringRef> savePathHolder(savePath);

  // Start may run again on the same action: the manager of the earlier run is released before its
  // pointer is overwritten.
  if (mCompositeMgr != nullptr) mCompositeMgr->Release();
  mCompositeMgr = new KRCompositeMgr(doc);
  // Without a preview nobody looks at the module's window: one full-size composite serves.
  mCompositeMgr->setApplyOnly(!preview);
  ZRProgressDoProgressUpdateStage(progress, 20);
  if (failed(mCompositeMgr->load(), __LINE__)) return mLastError;
  ZRProgressDoProgressUpdateStage(progress, 30);
  if (preview && failed(mCompositeMgr->makePreviewLayer(), __LINE__)) return mLastError;
  ZRProgressDoProgressUpdateStage(progress, 40);
  // Runs after makePreviewLayer so that the layer count includes the preview layer. allocLayerData
  // walks by index up to that count, and a count taken earlier would leave out the last layer.
  if (failed(VT_LOGGED(getDocumentInfo()), __LINE__)) return mLastError;
  ZRProgressDoProgressUpdateStage(progress, 60);
  // From here the document shows only the preview layer; a later failure gives the layers
  // their visibility back.
  if (failed(allocLayerData(), __LINE__)) {
    restoreLayerVisibility();
    return mLastError;
  }
  ZRProgressDoProgressUpdateStage(progress, 70);
  mSceneData = std::make_unique<VTGetSceneData>();
  ZRProgressDoProgressUpdateStage(progress, 80);
  if (savePath != nullptr) mSceneData->batch.SetTileFolderPath(savePath);
  ZRProgressDoProgressUpdateStage(progress, 90);
  mFilter = std::make_unique<VTFilter>();
  mFilter->SetDocument(doc, mCompositeMgr);
  // The filter gets a plain pointer; the action stays the owner of the scene data and passes the
  // same record again in Store and Apply.
  mFilter->Start(mSceneData.get());
  return mLastError;
}

// Clearing the list makes a second Cancel harmless: there is nothing left to restore.
int64_t VTAction::Cancel() {
  restoreLayerVisibility();
  mLayerData.clear();
  return mLastError;
}

// The filter's result is returned directly and does not go into mLastError. Without a filter there
// is nothing to store, which counts as success, and the layers still get their visibility back.
int64_t VTAction::Store() {
  const int32_t result = mFilter ? mFilter->Store(mSceneData.get(), true) : 0;
  restoreLayerVisibility();
  mLayerData.clear();
  return result;
}

// ---- Document edits -----------------------------------------------------------------------------

int32_t VTAction::cropDocument(const VTRect& rect) {
  // VTRect holds edges and ZRRect an origin with a size: left 10 and right 110 become x 10 and
  // width 100.
  const ZRRect r{static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top), static_cast<int32_t>(rect.right - rect.left),
                 static_cast<int32_t>(rect.bottom - rect.top)};
  // An empty rectangle is not an error; the document is left as it is.
  if (ZRRectEmpty(r)) return 0;
  return VT_LOGGED(mDoc->cropImage(r));
}

int32_t VTAction::resizeCanvas(int32_t width, int32_t height, float resolution, ZRResizeMode mode) {
  ZRRect rect{0, 0, width, height};
  const int32_t result = mDoc->resizeCanvas(rect, mode, kHBXResizeSkipPreviewRefresh);
  if (__ZRDoc* native = mDoc->nativeDoc()) {
    double density = resolution;
    // Unit 2 is pixels per centimetre, the value Tile picks for RU_PIXELS_PER_CM. The resolution
    // arrives per inch, so 300 is stored as about 118.1.
    if (ZRDocGetDensityUnit(native) == 2) density *= 0.39370078740157477;
    ZRDocSetDensityX(native, density);
    ZRDocSetDensityY(native, density);
  }
  return VT_LOGGED(result);
}

int32_t VTAction::resizeDocument(int32_t width, int32_t height, float resolution, ZRResizeMode mode, bool force) {
  // Written as a negated comparison so that a NaN resolution is turned away too. Such a request
  // changes nothing and returns 0.
  if (width < 1 || height < 1 || !(resolution > 0.0f)) return 0;
  // Apply sets force after turning the layers, because a half turn or a square document leaves the
  // size equal and the resize would otherwise be skipped.
  if (!force && width == mWidth && height == mHeight && Near(resolution, mResolution)) return 0;
  // A new size that keeps no pixels: the layers that share their image with the cache take
  // new ones, so that the resize does not empty the pixels the layers are scaled from.
  if (mode == kZRResizeBoundsOnly && (width != mWidth || height != mHeight)) {
    const int32_t detached = mCompositeMgr->DetachSharedLayers();
    if (detached != 0) return detached;
  }
  const int32_t result = resizeCanvas(width, height, resolution, mode);
  if (result != 0) return result;
  // The size is taken over only after success, so these members go on describing the real document
  // when a resize fails.
  mWidth = width;
  mHeight = height;
  mResolution = resolution;
  return 0;
}

// ---- The preview's crops and turns -----------------------------------------------------------

int64_t VTAction::ApplyCrop(__ZRProgress* progress, ZRPreviewScene cropScene, ZROrientation orientation,
                            int32_t rotation) {
  // Cuts the crop out of the current composite, has the filter turn it and gives the result to the
  // preview layer. With a straightening angle a larger box is cut and turned, and the wanted part
  // is taken out of it afterwards.
  mLastError = 0;
  if (!mFilter || !mSceneData) return failed(VT_LOGGED(kZRBadArgumentErr), __LINE__) ? mLastError : 0;
  cancelDeferredDraws();
  mDoc->setDrawingEnabled(false);
  mFilter->SetProgress(progress);
  ScaleDialogModel* model = mFilter->Model();
  model->m_finalCropScene = cropScene;
  model->m_cropOrientation = orientation;
  // One full turn is taken off, so 450 is stored as 90 and 360 as 0. Apply reads the value back
  // and turns the layers for exactly 90, -90 and 180.
  if (rotation >= 360) rotation -= 360;
  else if (rotation <= -360) rotation += 360;
  model->m_cropImageRotation = rotation;

  __ZRImage* cropped = nullptr;
  __ZRImage* rotated = nullptr;
  __ZRImage* second = nullptr;
  do {
    // Must come before the preview image is replaced: resetPreview(false) goes back to the
    // composite saved here.
    if (failed(mCompositeMgr->SaveIntermediateCompositeImage(), __LINE__)) break;
    const VTScene pScene{cropScene.magX, cropScene.magY, cropScene.rect.x, cropScene.rect.y, cropScene.rect.width,
                         cropScene.rect.height};
    VTModel::adjustCropOrientation(pScene, orientation);
    VTGetSceneData record{};
    // The filter's current settings go into a local record, whose scene and angle are then
    // replaced by this crop's. mSceneData, which Apply uses, stays untouched.
    mFilter->Store(&record, false);
    record.batch.control.MultiThreaded = 1;
    record.scene = VTScene{cropScene.magX, cropScene.magY, cropScene.rect.x + orientation.offsetX,
                           cropScene.rect.y + orientation.offsetY, cropScene.rect.width, cropScene.rect.height};
    record.angle = orientation.angle;
    const VTScene& s = record.scene;
    // The edges are rounded, not the size: left 10.4 and width 20.3 give L 10 and R 31, so the
    // crop is 21 wide.
    const int32_t L = VTNearest(s.left), T = VTNearest(s.top), R = VTNearest(s.left + s.width),
                  B = VTNearest(s.top + s.height);
    const bool angled = !Near(record.angle, 0.0);
    ZRRect q{L, T, R - L, B - T};
    ZRRect q2{0, 0, 0, 0};
    // s refers to record.scene, which the angled branch overwrites, so the output size has to be
    // read now.
    const int32_t dw = s.pixelWidth(), dh = s.pixelHeight();
    if (angled) {
      // Finds the box around the crop turned about its own centre. A 100 by 100 crop at 45 degrees
      // needs a box about 141 wide; cutting only the crop would leave its corners without pixels
      // after the turn.
      const ZRAffineTransform t1 = ZRAffineTransformMake(record.angle, 1.0f, 1.0f, static_cast<float>(L + (R - L) / 2),
                                                         static_cast<float>(T + (B - T) / 2), 0.0f, 0.0f);
      q = ZRAffineTransformTransformRect(ZRRect{L, T, R - L, B - T}, t1);
      // Where the wanted crop starts inside the turned box, in magnified pixels: with L 100, q.x
      // 80 and magnification 2 it starts at 40.
      const int32_t offX = static_cast<int32_t>((L - q.x) * s.hmag), offY = static_cast<int32_t>((T - q.y) * s.vmag);
      q2 = ZRRect{offX, offY, dw, dh};
      record.scene = VTScene{s.hmag, s.hmag, static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.width),
                             static_cast<float>(q.height)};
    }
    if (failed(VT_LOGGED(ZRImageCreateCrop(mCompositeMgr->CompositeImage(), q, &cropped)), __LINE__)) break;
    ZRRect canvas{0, 0, q.width, q.height};
    if (failed(VT_LOGGED(mDoc->resizeCanvas(canvas, kZRResizeBoundsOnly, kHBXResizeSkipPreviewRefresh)), __LINE__)) break;
    rotated = mFilter->RotateImage(cropped, record.scene, orientation.angle, false);
    if (rotated == nullptr) {
      failed(VT_LOGGED(kZRAllocationErr), __LINE__);
      break;
    }
    if (!angled) {
      // replacePreviewImage takes the image over even when it fails, so the local pointer is
      // cleared first; otherwise the loop at the end would release it a second time.
      __ZRImage* handed = rotated;
      rotated = nullptr;
      if (failed(mCompositeMgr->replacePreviewImage(canvas, handed), __LINE__)) break;
      mWidth = q.width;
      mHeight = q.height;
      mFilter->UpdateFromApplyResetCrop(q.width, q.height, false);
    } else {
      if (failed(VT_LOGGED(ZRImageCreateCrop(rotated, q2, &second)), __LINE__)) break;
      ZRRect target{0, 0, dw, dh};
      if (failed(VT_LOGGED(mDoc->resizeCanvas(target, kZRResizeBoundsOnly, kHBXResizeSkipPreviewRefresh)), __LINE__)) break;
      __ZRImage* handed = second;
      second = nullptr;
      if (failed(mCompositeMgr->replacePreviewImage(target, handed), __LINE__)) break;
      mWidth = dw;
      mHeight = dh;
      mFilter->UpdateFromApplyResetCrop(dw, dh, false);
    }
  } while (false);
  // Every break lands here, so whatever was not handed over is released and drawing is switched on
  // again on each path.
  for (__ZRImage* image : {cropped, rotated, second})
    if (image != nullptr) ZRImageRelease(image);
  mFilter->SetProgress(nullptr);
  mDoc->setDrawingEnabled(true);
  return mLastError;
}

int64_t VTAction::UpdateFromRotatedDoc(__ZRProgress* progress, bool clockwise) {
  mLastError = 0;
  if (!mFilter) return failed(VT_LOGGED(kZRBadArgumentErr), __LINE__) ? mLastError : 0;
  cancelDeferredDraws();
  // Width and height are swapped on purpose: these are the sizes after the quarter turn.
  const int32_t width = mHeight;
  const int32_t height = mWidth;
  // The composite is turned inside a square of its longer side, so that no part falls outside, and
  // the empty strip is cut off below.
  const int32_t side = std::max(width, height);
  mDoc->setDrawingEnabled(false);
  mFilter->SetProgress(progress);
  __ZRImage* rotated =
      mFilter->RotateImage(mCompositeMgr->CompositeImage(), VTScene{1.0f, 1.0f, 0, 0, static_cast<float>(side),
                                                                    static_cast<float>(side)},
                           clockwise ? 90.0f : -90.0f, true);
  int32_t status = rotated != nullptr ? 0 : kZRAllocationErr;
  if (rotated != nullptr) {
    // A 400 by 300 photo turned clockwise ends up against the right of the 400 square, so the cut
    // starts at x 100. A 300 by 400 photo turned the other way ends up at the bottom and starts at
    // y 100. In the other cases it begins at the corner.
    int32_t x = 0, y = 0;
    if (clockwise && side > width) x = height - width;
    else if (!clockwise && side > height) y = width - height;
    __ZRImage* cropped = nullptr;
    status = ZRImageCreateCrop(rotated, ZRRect{x, y, width, height}, &cropped);
    if (status != 0) VT_LOGGED(status);
    if (status == 0) {
      // The turn holds from here on: the action's size follows the turned document.
      mWidth = width;
      mHeight = height;
      ZRRect canvas{0, 0, mWidth, mHeight};
      mDoc->resizeCanvas(canvas, kZRResizeBoundsOnly, kHBXResizeSkipPreviewRefresh);
      mCompositeMgr->replacePreviewImage(canvas, cropped);
      mFilter->UpdateFromApplyResetCrop(mWidth, mHeight, false);
    }
    // Only the turned square is released here; the cut piece now belongs to the composite manager.
    ZRImageRelease(rotated);
  }
  mFilter->SetProgress(nullptr);
  mDoc->setDrawingEnabled(true);
  // The rotate job logs its own failure.
  failed(status, __LINE__);
  return status;
}

int64_t VTAction::resetPreview(bool toOriginal) {
  mLastError = 0;
  if (!mFilter) return failed(VT_LOGGED(kZRBadArgumentErr), __LINE__) ? mLastError : 0;
  cancelDeferredDraws();
  mDoc->setDrawingEnabled(false);
  int32_t width = 0, height = 0;
  // Either call fills in the size of the image it brought back. On failure the action's size and
  // the filter stay as they were.
  mLastError = toOriginal ? mCompositeMgr->resetPreviewImage(width, height)
                          : mCompositeMgr->resetPreviewImageToItermdCompositeImage(width, height);
  if (mLastError == 0) {
    mWidth = width;
    mHeight = height;
    mFilter->UpdateFromApplyResetCrop(width, height, true);
  }
  mDoc->setDrawingEnabled(true);
  return mLastError;
}
