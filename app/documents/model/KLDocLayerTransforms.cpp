// The transforms of a document's layers: transforming one layer (with undo), resetting the
// pending transforms, and resampling a layer and its masks through a transform.
//
// A transform is checked before it changes anything, and every image is resampled before
// the layer takes any of them, so a refused or failed transform leaves the layer as it was.
#include "KLDocLayerTransforms.h"

#include "KLDoc.h"
#include "KLDocTransform.h"
#include "KLEffectMgr.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "TransformLayerCommand.h"

#include <HBX/HBXToolManager.h>
#include <HBX/HBXTransformToolCtrlr.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>
#include <ZREffects/ZREffects.h>

#include <cmath>
#include <cstring>

namespace {

// The largest canvas side the document accepts: the large-document format's limit.
constexpr double kMaximumSide = 300000.0;

int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

// Accepts sides from 1 to 300000 and an origin at most 300000 from zero in either direction, so an
// empty or oversized destination is turned down before an image is created for it.
bool validRect(const ZRRect& rect) {
  return rect.width >= 1 && rect.height >= 1 && rect.width <= kMaximumSide && rect.height <= kMaximumSide &&
         std::abs(static_cast<double>(rect.x)) <= kMaximumSide && std::abs(static_cast<double>(rect.y)) <= kMaximumSide;
}

// Rounds half away from zero.
float roundAway(float value) { return value < 0 ? -std::floor(-value + 0.5f) : std::floor(value + 0.5f); }

// Keeps the size and drops the place: an image at (120, 80) of 50 by 40 gives {0, 0, 50, 40}.
ZRRect layerLocalBounds(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  return ZRRect{0, 0, bounds.width, bounds.height};
}

}  // namespace

// ---- Transforming a layer ------------------------------------------------------------------------

int32_t KLDocLayerTransforms::TransformLayer(int index, ZROrientation orientation, bool previewOnly) {
  // For a preview this just redraws the canvas; otherwise the layer is resampled, through the undo
  // stack if there is one.
  KLLayer* layer = mDoc.GetLayer(index);
  if (layer == nullptr) return logged("KLDoc::TransformLayer() error in transform ", kZRBadArgumentErr);
  ZRAffineTransform transform = KLDoc::OrientationToTransform(orientation);
  if (!IsTransformUsable(transform)) return logged("KLDoc::TransformLayer() refused the transform ", kZRBadArgumentErr);
  // What the layer already has: the last transform recorded for it, or else its plain placement.
  const ZRAffineTransform applied = appliedTransform(layer);
  const ZROrientation anchor = mAnchorOri;
  // A bytewise comparison, so it takes an exact copy of the anchor to match, as
  // ResetTransformChanges passes.
  const bool atAnchor = std::memcmp(&orientation, &anchor, sizeof orientation) == 0;
  // Going back to the anchor or repeating the applied transform does not start transform mode. A
  // layer already in the mode is skipped, so the commit widget is requested once, not with each
  // step of a drag.
  if (!KLDoc::AreTransformsEqual(transform, applied) && !atAnchor && !layer->InTransformMode()) {
    layer->SetInTransformMode(true);
    mDoc.services().emitter().emitShowToolbarCommitWidget();
  }
  int32_t result = 0;
  if (previewOnly) mDoc.refresh(4);
  if (!previewOnly) {
    // A pure move lands on whole pixels, so the layer is not resampled by a fraction.
    if (orientation.scaleX == 1.0f && orientation.scaleY == 1.0f && orientation.angle == 0.0f) {
      // 10.4 becomes 10 and -2.5 becomes -3.
      transform.tx = roundAway(transform.tx);
      transform.ty = roundAway(transform.ty);
    }
    // The command reports through the address of a local variable, so it must not write there
    // after this method has returned.
    if (HBXUndoStack* stack = mDoc.undoStack()) stack->push(new TransformLayerCommand(&mDoc, index, transform, &result));
    else result = DoTransformLayer(index, transform);
    // Recorded after success alone, so a failed transform leaves the old entry for the next
    // comparison.
    if (result == 0) mAppliedTransforms[layer->GetLayerID()] = transform;
  }
  if (result == 0) mDoc.SetDirty(1);
  return logged("KLDoc::TransformLayer() error in transform ", result);
}

void KLDocLayerTransforms::SetTransformToolForLayer(KLLayer* layer) {
  if (layer == nullptr) return;
  // The anchor is set even when there is no transform tool, because ResetTransformChanges goes
  // back to it.
  mAnchorOri = layer->GetOrientation();
  HBXToolManager* tools = mDoc.toolManager();
  auto* tool = tools != nullptr ? dynamic_cast<HBXTransformToolCtrlr*>(tools->GetTool(kHBXPreviewerToolTransform))
                                : nullptr;
  if (tool == nullptr) return;
  const ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
  tool->SetTransformSize(ZRSizeF{static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
  tool->SetTransformOrientation(mAnchorOri);
}

// Commits the anchor orientation for each layer still in transform mode. It stops at the first
// failure, and the layers after that one keep their pending state.
int32_t KLDocLayerTransforms::ResetTransformChanges() {
  for (int i = 0; i < mDoc.layerArray().size(); ++i) {
    if (!mDoc.layerArray().at(i)->InTransformMode()) continue;
    const int32_t result = TransformLayer(i, mAnchorOri, false);
    if (result != 0) return logged("KLDoc::ResetTransformChanges() ", result);
  }
  return 0;
}

// A layer without a recorded transform is taken to lie unscaled at its native bounds.
ZRAffineTransform KLDocLayerTransforms::appliedTransform(KLLayer* layer) const {
  const auto found = mAppliedTransforms.find(layer->GetLayerID());
  if (found != mAppliedTransforms.end()) return found->second;
  return KLDoc::OrientationToTransform(KLLayer::PlacedOrientation(ZRLayerGetBounds(layer->GetLayerRef())));
}

bool KLDocLayerTransforms::IsTransformUsable(const ZRAffineTransform& transform) {
  const double values[6] = {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
  for (double value : values)
    if (!std::isfinite(value)) return false;
  // A layer squeezed below a millionth of a pixel per pixel has no size left to resample.
  const double determinant = static_cast<double>(transform.a) * transform.d - static_cast<double>(transform.b) * transform.c;
  // The determinant is the factor by which the area changes. A scale of 0.01 both ways gives
  // 0.0001 and passes; 0.0005 both ways gives 0.00000025 and is refused. The absolute value lets
  // mirrored layers through, whose determinant is negative.
  return std::isfinite(determinant) && std::abs(determinant) >= 1.0e-6;
}

int32_t KLDocLayerTransforms::DoTransformLayer(int index, ZRAffineTransform transform) {
  // Checked here as well, for calls that do not come through TransformLayer.
  if (!IsTransformUsable(transform)) return logged("KLDoc::DoTransformLayer() refused the transform ", kZRBadArgumentErr);
  KLDocTransform worker(&mDoc, index, transform);
  const int32_t result = worker.apply();
  // Runs after a failed transform too.
  mDoc.canvas().reinitCropIfActive();
  return result;
}

// Replaces the layer's image and masks with resampled ones. `masks` may be null; otherwise it
// needs kKLMaskTypeCount entries, where null means no new mask of that type. Nothing is released
// here, so the caller keeps its references.
int32_t KLDocLayerTransforms::takeTransformedImages(KLLayer* layer, __ZRImage* image, __ZRImage* const* masks) {
  if (layer == nullptr || image == nullptr) return kZRBadArgumentErr;
  const ZRRect bounds = ZRImageGetBounds(image);
  // The image goes first: if the layer refuses it, the masks are still the old ones and match the
  // old pixels.
  const int32_t result = layer->UpdateWithNewImage(image, bounds);
  if (result != 0) return result;
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type)
    if (masks != nullptr && masks[type] != nullptr && layer->GetMaskWithType(type) != nullptr)
      layer->UpdateMaskWithNewImage(type, masks[type]);
  // The transform is now part of the pixels, so what remains is the plain placement at the new
  // bounds.
  mAppliedTransforms[layer->GetLayerID()] = KLDoc::OrientationToTransform(KLLayer::PlacedOrientation(bounds));
  layer->SetInTransformMode(false);
  mDoc.SetDirty(1);
  return 0;
}

// Resamples one image into a new one that the caller must release; the given image is not changed.
// Null comes back for a null image and after any failure.
__ZRImage* KLDocLayerTransforms::TransformOneImage(KLEffectMgr& effects, __ZRImage* image, ZRAffineTransform transform,
                                                   bool isMask) {
  if (image == nullptr) return nullptr;
  // The transform places the layer's own pixels (origin (0, 0)) on the canvas; the image's
  // bounds may already lie at the layer's place, so they are taken back to the origin first.
  const ZRRect imageBounds = ZRImageGetBounds(image);
  const ZRRect local = layerLocalBounds(image);
  // An image of 100 by 50, scaled by 2 and moved by (10, 20), gets the destination {10, 20, 200,
  // 100}.
  const ZRRect destinationBounds = ZRAffineTransformTransformRect(local, transform);
  if (!validRect(destinationBounds)) {
    logged("KLDoc::TransformOneImage() error in transform ", kZRBadArgumentErr);
    return nullptr;
  }
  __ZRImage* destination = nullptr;
  int32_t result = ZRImageCreateWithParams2(destinationBounds, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                            ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image),
                                            kZRImageDataSourceTiled, &destination);
  // A creation that reports success but gives no image is treated as a failed allocation.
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
    // Fills the whole grown mask with 1. The copy below then covers the inner part, and the
    // two-pixel border keeps the fill.
    if (result == 0) result = ZRImageFillColor(grown, shown, 0, ZRImageGetNumPlanes(image) - 1);
    if (result == 0) result = ZREffectsCopyImage(image, grown, imageBounds);
    if (result != 0) {
      // `grown` is still null if its creation was what failed.
      if (grown != nullptr) ZRImageRelease(grown);
      ZRImageRelease(destination);
      logged("KLDoc::TransformOneImage() error in transform ", result);
      return nullptr;
    }
    source = grown;
  }
  // Source coordinates to canvas coordinates.
  const ZRAffineTransform shift{1, 0, 0, 1, static_cast<float>(-imageBounds.x), static_cast<float>(-imageBounds.y)};
  // The shift applies first, then the transform. For an image at (120, 80), the pixel there goes
  // to (0, 0) and from there to its place on the canvas. The shift uses imageBounds even for a
  // grown mask, whose border begins at (118, 78) and so correctly maps to (-2, -2).
  const ZRAffineTransform sourceToCanvas = ZRAffineTransformConcat(transform, shift);
  // The value for destination pixels the source does not cover: 1 (shown) for a mask, 0 for a
  // layer's pixels.
  const float fill[6] = {isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f,
                         isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f, isMask ? 1.0f : 0.0f};
  result = effects.transformImage(source, destination, destinationBounds, sourceToCanvas, fill);
  // Releases just the grown copy made above; the caller's image stays with the caller.
  if (source != image) ZRImageRelease(source);
  if (result != 0) {
    ZRImageRelease(destination);
    logged("KLDoc::TransformOneImage() error in transform ", result);
    return nullptr;
  }
  return destination;
}
