// Canvas geometry of a document: transforming one layer (with undo), the pending
// transforms a save applies, canvas resizes, the layer orientations a crop works with, and
// the document-interface resize, crop and canvas size.
//
// Every operation checks its sizes before it changes anything, and puts back what it
// changed when a later step fails, so a refused or failed operation leaves the document as
// it was.
#include "KLDoc.h"

#include "KLDocTransform.h"
#include "KLEffectMgr.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "LayerUndoObject.h"
#include "TransformLayerCommand.h"

#include <HBX/HBXToolManager.h>
#include <HBX/HBXTransformToolCtrlr.h>

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRQtCore/ZRCoreStackCtrlr.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>
#include <ZREffects/ZREffects.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The largest canvas side the document accepts: the large-document format's limit.
constexpr double kMaximumSide = 300000.0;

// Hands the result back unchanged, so a caller can log and return in one statement. Zero and a
// cancel by the user pass through without a log line.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

bool validSide(double value) { return std::isfinite(value) && value >= 1.0 && value <= kMaximumSide; }

// The origin may be negative but is held to the same magnitude as a side. It is widened to double
// before abs, because the most negative integer has no positive counterpart in its own type.
bool validRect(const ZRRect& rect) {
  return rect.width >= 1 && rect.height >= 1 && rect.width <= kMaximumSide && rect.height <= kMaximumSide &&
         std::abs(static_cast<double>(rect.x)) <= kMaximumSide && std::abs(static_cast<double>(rect.y)) <= kMaximumSide;
}

// Zero, negative, infinite and NaN resolutions are refused; the upper limit itself is accepted.
bool validResolution(double resolution) { return std::isfinite(resolution) && resolution > 0.0 && resolution <= 1.0e6; }

// Rounds half away from zero.
float roundAway(float value) { return value < 0 ? -std::floor(-value + 0.5f) : std::floor(value + 0.5f); }

// Keeps the image's size but drops its place, giving the origin-based rectangle that a layer
// transform expects as input.
ZRRect layerLocalBounds(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  return ZRRect{0, 0, bounds.width, bounds.height};
}

}  // namespace

ZRAffineTransform KLDoc::OrientationToTransform(ZROrientation orientation) {
  return KLLayer::OrientationToTransform(orientation);
}

// Exact comparison with no tolerance: a difference in the last bit counts as a change, and a
// transform holding a NaN is not even equal to itself.
bool KLDoc::AreTransformsEqual(const ZRAffineTransform& a, const ZRAffineTransform& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// Without a native document the size is 0 x 0, which canvasScene() passes on as an empty scene
// when it has no preview to ask.
ZRSize KLDoc::GetCanvasSize() const {
  if (mNativeDoc == nullptr) return ZRSize{0, 0};
  const ZRRect bounds = ZRDocGetBounds(mNativeDoc);
  return ZRSize{bounds.width, bounds.height};
}

// ---- Transforming a layer ------------------------------------------------------------------------

int32_t KLDoc::TransformLayer(int index, ZROrientation orientation, bool previewOnly) {
  // Serves both the live drag and the commit. A preview only marks the layer as being transformed
  // and asks for a redraw; a commit rounds pure moves, runs the transform through the undo stack
  // and records what was applied.
  KLLayer* layer = GetLayer(index);
  if (layer == nullptr) return logged("KLDoc::TransformLayer() error in transform ", kZRBadArgumentErr);
  ZRAffineTransform transform = OrientationToTransform(orientation);
  if (!IsTransformUsable(transform)) return logged("KLDoc::TransformLayer() refused the transform ", kZRBadArgumentErr);
  const ZRAffineTransform applied = appliedTransform(layer);
  const ZROrientation anchor = mAnchorOri;
  // Compared byte by byte, so even 0.0 and -0.0 differ here, unlike in AreTransformsEqual().
  const bool atAnchor = std::memcmp(&orientation, &anchor, sizeof orientation) == 0;
  // The mode starts only when the orientation differs from both the applied transform and the
  // anchor. Once it is on, further calls of the same drag skip this block, so the commit widget is
  // not requested again on each step.
  if (!AreTransformsEqual(transform, applied) && !atAnchor && !layer->InTransformMode()) {
    layer->SetInTransformMode(true);
    KLEmitter::getSharedInstance()->emitShowToolbarCommitWidget();
  }
  int32_t result = 0;
  if (previewOnly) refresh(4);
  if (!previewOnly) {
    // A pure move lands on whole pixels, so the layer is not resampled by a fraction.
    if (orientation.scaleX == 1.0f && orientation.scaleY == 1.0f && orientation.angle == 0.0f) {
      // 2.5 becomes 3 and -2.5 becomes -3, so moves in opposite directions cover equal distances.
      // The tests for scale and angle are exact: a scale of 1.001 keeps its fractional offset,
      // since that layer is resampled anyway.
      transform.tx = roundAway(transform.tx);
      transform.ty = roundAway(transform.ty);
    }
    // With no undo stack the transform still runs, directly and without a way back.
    if (HBXUndoStack* stack = undoStack()) stack->push(new TransformLayerCommand(this, index, transform, &result));
    else result = DoTransformLayer(index, transform);
    // Stores the transform after rounding, keyed by layer ID and not by index. appliedTransform()
    // reads it on the next call to tell whether anything differs. A failed commit leaves the
    // former entry in place.
    if (result == 0) mAppliedTransforms[layer->GetLayerID()] = transform;
  }
  // A preview arrives here with result still 0, so it marks the document as changed too.
  if (result == 0) mDirty = 1;
  return logged("KLDoc::TransformLayer() error in transform ", result);
}

void KLDoc::SetTransformToolForLayer(KLLayer* layer) {
  if (layer == nullptr) return;
  // The anchor is saved before the tool is looked up, because TransformLayer() compares against it
  // and ResetTransformChanges() returns to it even when there is no transform tool to set up.
  mAnchorOri = layer->GetOrientation();
  HBXToolManager* tools = toolManager();
  auto* tool = tools != nullptr ? dynamic_cast<HBXTransformToolCtrlr*>(tools->GetTool(kHBXPreviewerToolTransform))
                                : nullptr;
  if (tool == nullptr) return;
  const ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
  tool->SetTransformSize(ZRSizeF{static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
  tool->SetTransformOrientation(mAnchorOri);
}

// Sends each layer still in transform mode back to the anchor saved by SetTransformToolForLayer().
// These are ordinary commits, so they go through the undo stack when there is one. The first
// failure ends the loop, with the layers before it already reset.
int32_t KLDoc::ResetTransformChanges() {
  for (int i = 0; i < mLayers.size(); ++i) {
    if (!mLayers.at(i)->InTransformMode()) continue;
    const int32_t result = TransformLayer(i, mAnchorOri, false);
    if (result != 0) return logged("KLDoc::ResetTransformChanges() ", result);
  }
  return 0;
}

ZRAffineTransform KLDoc::appliedTransform(KLLayer* layer) const {
  const auto found = mAppliedTransforms.find(layer->GetLayerID());
  if (found != mAppliedTransforms.end()) return found->second;
  // With no recorded transform, the layer counts as simply placed at its present bounds. Layers
  // reach this state after takeOverNativeLayers() erases their entries.
  return OrientationToTransform(KLLayer::PlacedOrientation(ZRLayerGetBounds(layer->GetLayerRef())));
}

bool KLDoc::IsTransformUsable(const ZRAffineTransform& transform) {
  const double values[6] = {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
  for (double value : values)
    if (!std::isfinite(value)) return false;
  // A layer squeezed below a millionth of a pixel per pixel has no size left to resample.
  const double determinant = static_cast<double>(transform.a) * transform.d - static_cast<double>(transform.b) * transform.c;
  return std::isfinite(determinant) && std::abs(determinant) >= 1.0e-6;
}

int32_t KLDoc::DoTransformLayer(int index, ZRAffineTransform transform) {
  // Checked again here, so a caller that does not come through TransformLayer() gets the same
  // refusal before the worker starts.
  if (!IsTransformUsable(transform)) return logged("KLDoc::DoTransformLayer() refused the transform ", kZRBadArgumentErr);
  KLDocTransform worker(this, index, transform);
  const int32_t result = worker.apply();
  // Runs whether or not the worker succeeded. With the layer crop tool current, this saves the
  // layer orientations afresh, so cancelling the crop returns to the layers as they are now and
  // not as they were before the transform.
  reinitCropIfActive();
  return result;
}

// The image carries its canvas position in its bounds. masks, when given, is indexed by mask type
// and must have kKLMaskTypeCount entries; a null entry leaves that mask alone, and a mask the
// layer does not have is not created. The image goes first: if it is refused, masks, records and
// transform mode stay untouched.
int32_t KLDoc::takeTransformedImages(KLLayer* layer, __ZRImage* image, __ZRImage* const* masks) {
  if (layer == nullptr || image == nullptr) return kZRBadArgumentErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t result = layer->UpdateWithNewImage(image, bounds);
  if (result != 0) return result;
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type)
    if (masks != nullptr && masks[type] != nullptr && layer->GetMaskWithType(type) != nullptr)
      layer->UpdateMaskWithNewImage(type, masks[type]);
  // The transform is now part of the pixels, so what counts as applied is just the placement at
  // the new bounds. Keeping the old entry would describe pixels that are gone.
  mAppliedTransforms[layer->GetLayerID()] = OrientationToTransform(KLLayer::PlacedOrientation(bounds));
  layer->SetInTransformMode(false);
  mDirty = 1;
  return 0;
}

// Returns a new image that the caller must release, or null on any failure. The input image is not
// released here.
__ZRImage* KLDoc::TransformOneImage(__ZRImage* image, ZRAffineTransform transform, bool isMask) {
  if (image == nullptr) return nullptr;
  // The transform places the layer's own pixels (origin (0, 0)) on the canvas; the image's
  // bounds may already lie at the layer's place, so they are taken back to the origin first.
  const ZRRect imageBounds = ZRImageGetBounds(image);
  const ZRRect local = layerLocalBounds(image);
  const ZRRect destinationBounds = ZRAffineTransformTransformRect(local, transform);
  // Checked before memory is asked for: a layer 40000 pixels wide scaled by 10 would need 400000
  // and is refused, as is a result that has no width or height.
  if (!validRect(destinationBounds)) {
    logged("KLDoc::TransformOneImage() error in transform ", kZRBadArgumentErr);
    return nullptr;
  }
  __ZRImage* destination = nullptr;
  int32_t result = ZRImageCreateWithParams2(destinationBounds, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                            ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image),
                                            kZRImageDataSourceTiled, &destination);
  // A success code without an image is treated as a failed allocation.
  if (result != 0 || destination == nullptr) {
    logged("KLDoc::TransformOneImage() error in transform ", result != 0 ? result : kZRAllocationErr);
    return nullptr;
  }
  __ZRImage* source = image;
  ZRRect sourceBounds = imageBounds;
  if (isMask) {
    // Two shown pixels around the mask, so the resampled edge does not fade into the
    // uncovered (shown) area.
    sourceBounds = ZRRectOutset(imageBounds, 2);
    __ZRImage* grown = nullptr;
    result = ZRImageCreateWithParams2(sourceBounds, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                      ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image),
                                      kZRImageDataSourceTiled, &grown);
    const float shown[6] = {1, 1, 1, 1, 1, 1};
    // The fill must come before the copy, or it would wipe out the mask. The copy covers only the
    // original bounds, which leaves the border at 1.
    if (result == 0) result = ZRImageFillColor(grown, shown, 0, ZRImageGetNumPlanes(image) - 1);
    if (result == 0) result = ZREffectsCopyImage(image, grown, imageBounds);
    if (result != 0) {
      if (grown != nullptr) ZRImageRelease(grown);
      ZRImageRelease(destination);
      logged("KLDoc::TransformOneImage() error in transform ", result);
      return nullptr;
    }
    // From here on source differs from image, and that difference is what later tells that the
    // enlarged copy has to be released.
    source = grown;
  }
  // Source coordinates to canvas coordinates.
  const ZRAffineTransform shift{1, 0, 0, 1, static_cast<float>(-imageBounds.x), static_cast<float>(-imageBounds.y)};
  const ZRAffineTransform sourceToCanvas = ZRAffineTransformConcat(transform, shift);
  // For a mask this is the same 1 as in the border, so border and fill agree; for a layer image it
  // is 0 in each plane.
  const float fill[6] = {isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f,
                         isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f};
  result = KLEffectMgr::sharedInstance()->transformImage(source, destination, destinationBounds, sourceToCanvas, fill);
  if (source != image) ZRImageRelease(source);
  if (result != 0) {
    ZRImageRelease(destination);
    logged("KLDoc::TransformOneImage() error in transform ", result);
    return nullptr;
  }
  return destination;
}

// ---- Canvas size with undo ------------------------------------------------------------------------

int32_t KLDoc::DoResizeCanvas(ZRPreviewScene scene, double resolution, ZRPoint offset, CFArrayRef undoObjects) {
  // Works in two ways. Without undoObjects every layer moves by offset. With them, offset is
  // ignored and each layer takes its origin and brush mask from its record. The document changes
  // first, then the layers, then the view; a failure in the layers or the view undoes all of it.
  if (mNativeDoc == nullptr) return logged("KLDoc::DoResizeCanvas() couldn't set the canvas size ", kZRBadArgumentErr);
  const double width = std::trunc(static_cast<double>(scene.rect.width));
  const double height = std::trunc(static_cast<double>(scene.rect.height));
  if (!validSide(width) || !validSide(height) || !validResolution(resolution))
    return logged("KLDoc::DoResizeCanvas() couldn't set the canvas size ", kZRBadArgumentErr);

  // What is changed, kept so that a failure part way puts it back.
  const ZRRect oldBounds = ZRDocGetBounds(mNativeDoc);
  const double oldDensityX = ZRDocGetDensityX(mNativeDoc), oldDensityY = ZRDocGetDensityY(mNativeDoc);
  struct LayerState {
    KLLayer* layer;
    ZRRect bounds;
    ZROrientation orientation;
    bool hadBrushMask;
    // Held for the length of the call, so the old mask image survives being replaced and can still
    // be put back.
    __ZRImage* brushImage;  // retained
  };
  std::vector<LayerState> states;
  for (KLLayer* layer : mLayers) {
    KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush);
    __ZRImage* brushImage = brush != nullptr ? brush->getMaskImage() : nullptr;
    if (brushImage != nullptr) ZRImageRetain(brushImage);
    states.push_back(LayerState{layer, ZRLayerGetBounds(layer->GetLayerRef()), layer->GetOrientation(),
                                brush != nullptr, brushImage});
  }
  auto releaseStates = [&]() {
    for (LayerState& state : states)
      if (state.brushImage != nullptr) ZRImageRelease(state.brushImage);
  };

  ZRDocSetDensityX(mNativeDoc, resolution);
  ZRDocSetDensityY(mNativeDoc, resolution);
  // The canvas starts at (0, 0) whatever the scene's own origin, and fractions of a pixel are cut
  // off: 1920.7 becomes 1920.
  ZRDocSetBounds(mNativeDoc, ZRRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});

  int32_t result = 0;
  const CFIndex undoCount = undoObjects != nullptr ? CFArrayGetCount(undoObjects) : 0;
  for (int i = 0; result == 0 && i < mLayers.size(); ++i) {
    KLLayer* layer = mLayers.at(i);
    ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
    ZRPoint origin{bounds.x, bounds.y};
    if (undoObjects != nullptr) {
      LayerUndoObject* undo = nullptr;
      // The first record whose layerIndex matches wins. Records refer to layers by position, so
      // the layer order must be the one in which they were taken.
      for (CFIndex u = 0; u < undoCount && undo == nullptr; ++u) {
        auto* candidate = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(undoObjects, u)));
        if (candidate != nullptr && candidate->layerIndex == i) undo = candidate;
      }
      // A layer without a record stays where it is.
      if (undo == nullptr) continue;
      // The cast cuts toward zero, so an offset of -3.7 gives -3.
      origin = ZRPoint{static_cast<int32_t>(undo->orientation.offsetX), static_cast<int32_t>(undo->orientation.offsetY)};
      if (__ZRImage* stored = undo->GetMaskImageWithType(kKLMaskTypeBrush)) {
        // A stored mask needs a brush mask to go into, so one is created if the layer has none. If
        // creation reports success but the mask is still absent, that becomes an error and
        // triggers the rollback below.
        if (layer->GetMaskWithType(kKLMaskTypeBrush) == nullptr) result = createMaskForBrushing(layer);
        if (result == 0 && layer->GetMaskWithType(kKLMaskTypeBrush) == nullptr) result = kZRNoResultErr;
        if (result == 0) layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, stored);
      }
    } else {
      // A layer at (10, 20) with an offset of (50, -5) ends up at (60, 15).
      origin = ZRPoint{origin.x + offset.x, origin.y + offset.y};
    }
    if (result == 0) layer->SetOrigin(origin);
  }
  // The view comes last because it can refuse the size; by then all earlier changes can still be
  // reversed from the saved states.
  if (result == 0)
    result = setCanvasScene(ZRPreviewScene{ZRRectF{0, 0, static_cast<float>(width), static_cast<float>(height)}, 1, 1});

  if (result != 0) {
    ZRDocSetDensityX(mNativeDoc, oldDensityX);
    ZRDocSetDensityY(mNativeDoc, oldDensityY);
    ZRDocSetBounds(mNativeDoc, oldBounds);
    for (LayerState& state : states) {
      ZRLayerSetBounds(state.layer->GetLayerRef(), state.bounds);
      state.layer->SetOrientation(state.orientation);
      // A layer that had no brush mask may have been given one in the loop above, so it is removed
      // again.
      if (!state.hadBrushMask) state.layer->RemoveMask(kKLMaskTypeBrush);
      else if (state.brushImage != nullptr) state.layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, state.brushImage);
    }
    // Must follow the restoring loop, which still needs the retained mask images.
    releaseStates();
    return logged("KLDoc::DoResizeCanvas() couldn't set the canvas size ", result);
  }
  releaseStates();
  mDirty = 1;
  return 0;
}

// ---- Orientations for cropping -----------------------------------------------------------------------

void KLDoc::InitializeLayerOrientations() {
  // Takes the snapshot that TransformDocument() builds on and ClearLayerOrientations() returns to.
  // Clearing first drops entries for layers that no longer exist.
  mLayerOrientations.clear();
  for (KLLayer* layer : mLayers) mLayerOrientations[layer->GetLayerID()] = layer->GetOrientation();
}

// Puts the layers back to the snapshot; the snapshot itself is kept. Layers without an entry, such
// as ones added since, are left alone, and SetOrientation() is called only where something
// differs.
void KLDoc::ClearLayerOrientations() {
  for (KLLayer* layer : mLayers) {
    const auto found = mLayerOrientations.find(layer->GetLayerID());
    if (found == mLayerOrientations.end()) continue;
    const ZROrientation current = layer->GetOrientation();
    if (std::memcmp(&current, &found->second, sizeof current) != 0) layer->SetOrientation(found->second);
  }
}

// The delta is added to the snapshot and not to the current orientation, so repeated calls during
// a drag do not pile up: a stored offset of 100 with deltas of 10 and then 15 ends at 115, not
// 125. The scale stays as stored; the delta's scale is not used.
void KLDoc::TransformDocument(const ZROrientation& delta) {
  for (KLLayer* layer : mLayers) {
    const auto found = mLayerOrientations.find(layer->GetLayerID());
    if (found == mLayerOrientations.end()) continue;
    const ZROrientation& stored = found->second;
    ZROrientation moved = stored;
    moved.offsetX = stored.offsetX + delta.offsetX;
    moved.offsetY = stored.offsetY + delta.offsetY;
    // A layer's centre is relative to its own offset, while all layers must turn about one canvas
    // point. With a delta offset of 10 and centre of 500, a layer stored at 100 moves to 110 and
    // gets a centre of 400, and 110 + 400 is again the common point 510.
    moved.centerX = (delta.offsetX + delta.centerX) - moved.offsetX;
    moved.centerY = (delta.offsetY + delta.centerY) - moved.offsetY;
    float angle = stored.angle + delta.angle;
    // Brings the sum back into -180 to 180 with a single turn: 170 + 30 gives 200 and becomes
    // -160. One turn is enough as long as both angles are within that range.
    if (angle > 180.0f) angle -= 360.0f;
    if (angle < -180.0f) angle += 360.0f;
    moved.angle = angle;
    layer->SetOrientation(moved);
  }
  mDirty = 1;
}

// Computes a quarter-turned scene for the caller, with width and height swapped. The canvas, the
// layers and mCropScene are not changed here, and of the orientation only the offsets are written.
int32_t KLDoc::RotateCanvasAndDocument(ZRPreviewScene& scene, ZROrientation& orientation) {
  ZRPreviewScene current{};
  if (mStackCtrlr != nullptr) {
    current.rect = mStackCtrlr->origImageRectAt100();
  } else if (mNativeDoc != nullptr) {
    const ZRRect bounds = ZRDocGetBounds(mNativeDoc);
    current.rect = ZRRectF{static_cast<float>(bounds.x), static_cast<float>(bounds.y), static_cast<float>(bounds.width),
                           static_cast<float>(bounds.height)};
  }
  current.magX = 1.0f;
  current.magY = 1.0f;
  scene = current;
  scene.rect.width = current.rect.height;
  scene.rect.height = current.rect.width;
  orientation.offsetX = 0.0f;
  orientation.offsetY = 0.0f;
  const bool differs = mCropScene.rect.x != scene.rect.x || mCropScene.rect.y != scene.rect.y ||
                       mCropScene.rect.width != scene.rect.width || mCropScene.rect.height != scene.rect.height ||
                       mCropScene.magX != scene.magX || mCropScene.magY != scene.magY;
  // If the crop scene already equals the swapped one, the offsets stay zero. Otherwise they bring
  // the two centres together: from 400 x 300 to 300 x 400 they are -50 and 50, taking the centre
  // (200, 150) to (150, 200).
  if (differs) {
    orientation.offsetX = (scene.rect.width - current.rect.width) * 0.5f;
    orientation.offsetY = (scene.rect.height - current.rect.height) * 0.5f;
  }
  zoomFit();
  return 0;
}

// ---- Document-interface geometry (no undo) ------------------------------------------------------------

// Each layer takes over what the document library made of its native layer: image, bounds,
// layer mask as brush mask, and the bounds' origin.
void KLDoc::takeOverNativeLayers() {
  for (KLLayer* layer : mLayers) {
    __ZRLayer* native = layer->GetLayerRef();
    const ZRRect bounds = ZRLayerGetBounds(native);
    if (__ZRImage* image = ZRLayerGetImage(native)) layer->UpdateWithNewImage(image, bounds);
    // Only a brush mask the layer already has is refreshed; none is created for a native mask that
    // has no counterpart.
    if (__ZRMask* mask = ZRLayerGetLayerMask(native); mask != nullptr && ZRMaskGetImage(mask) != nullptr &&
                                                       layer->GetMaskWithType(kKLMaskTypeBrush) != nullptr)
      layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, ZRMaskGetImage(mask));
    layer->SetOrigin(ZRPoint{bounds.x, bounds.y});
    // A recorded transform describes the former placement, so it is dropped and appliedTransform()
    // falls back to the new bounds.
    mAppliedTransforms.erase(layer->GetLayerID());
  }
}

int32_t KLDoc::resizeImage(ZRSize size, double resolution) {
  if (mNativeDoc == nullptr || !validSide(size.width) || !validSide(size.height) || !validResolution(resolution))
    return logged("KLDoc::resizeImage failed ", kZRBadArgumentErr);
  // The library works on the native layers only; until takeOverNativeLayers() has run, the KLLayer
  // objects still hold the old images and bounds.
  const int32_t result = ZRDocResizeImage(mNativeDoc, size, resolution, nullptr);
  if (result != 0) return logged("KLDoc::resizeImage failed ", result);
  takeOverNativeLayers();
  mDirty = 1;
  return 0;
}

int32_t KLDoc::cropImage(ZRRect rect) {
  if (mNativeDoc == nullptr || !validRect(rect)) return logged("KLDoc::cropImage failed ", kZRBadArgumentErr);
  // The library crops the layer images but not their masks: the masks are cut here to the
  // same rectangle after the images, from copies, so a failure changes nothing of them.
  struct CutMask {
    KLLayer* layer;
    __ZRImage* image;
  };
  std::vector<CutMask> cut;
  int32_t result = 0;
  for (KLLayer* layer : mLayers) {
    __ZRMask* mask = ZRLayerGetLayerMask(layer->GetLayerRef());
    __ZRImage* image = mask != nullptr ? ZRMaskGetImage(mask) : nullptr;
    if (image == nullptr) continue;
    const ZRRect layerBounds = ZRLayerGetBounds(layer->GetLayerRef());
    // Moves the crop from canvas to mask image coordinates, then limits it to the mask. A crop at
    // (50, 40) of 200 x 100, on a layer at (30, 10) whose mask image is 100 x 80 at the origin,
    // becomes (20, 30) and is limited to 80 x 50.
    const ZRRect inLayer = ZRRectIntersect(ZRRect{rect.x - layerBounds.x + ZRImageGetBounds(image).x,
                                                  rect.y - layerBounds.y + ZRImageGetBounds(image).y, rect.width,
                                                  rect.height},
                                           ZRImageGetBounds(image));
    __ZRImage* piece = nullptr;
    if (!ZRRectEmpty(inLayer)) result = ZRImageCreateCrop(image, inLayer, &piece);
    if (result != 0) break;
    if (piece != nullptr) cut.push_back(CutMask{layer, piece});
  }
  // Comes after the cutting, because the rectangles above depend on the layer bounds from before
  // the crop, and before the masks are set, so a failed crop only has copies to throw away.
  if (result == 0) result = ZRDocCrop(mNativeDoc, rect, nullptr);
  if (result != 0) {
    for (CutMask& piece : cut) ZRImageRelease(piece.image);
    return logged("KLDoc::cropImage failed ", result);
  }
  for (CutMask& piece : cut) {
    // The lookup is repeated after the crop; the local reference to the piece is dropped whether
    // or not a mask is found.
    if (__ZRMask* mask = ZRLayerGetLayerMask(piece.layer->GetLayerRef())) ZRMaskSetImage(mask, piece.image);
    ZRImageRelease(piece.image);
  }
  // Must follow the loop above, since it reads the mask images from the native layers and would
  // otherwise pick up the uncut ones.
  takeOverNativeLayers();
  mDirty = 1;
  return 0;
}

int32_t KLDoc::resizeCanvas(ZRRect& rect, ZRResizeMode mode, HBXResizeOptions options) {
  (void)options;
  if (mNativeDoc == nullptr || !validRect(rect)) return logged("KLDoc::resizeCanvas failed ", kZRBadArgumentErr);
  int32_t result = ZRDocResize(mNativeDoc, rect, mode, nullptr);
  if (result != 0) return logged("KLDoc::resizeCanvas failed ", result);
  takeOverNativeLayers();
  mDirty = 1;
  // The view measures its scene by the canvas it was given: without the new size it keeps
  // showing (and asking tiles for) the old one, and a larger canvas is seen only in part.
  const ZRRect bounds = ZRDocGetBounds(mNativeDoc);
  result = setCanvasScene(
      ZRPreviewScene{ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)}, 1, 1});
  if (result != 0) return logged("KLDoc::resizeCanvas failed ", result);
  return 0;
}
