// KLDocLayerTransforms: the transforms of one open document's layers, made and owned by it.
// A layer moved, scaled or turned with the transform tool stays in transform mode until the
// change is applied (the resampled image and masks taken by the layer) or reset to the
// orientation the tool started from (the anchor). It remembers, per layer, the transform
// last applied, so a layer brought back to it leaves transform mode.
//
// It reads the document through the document's own interface and marks it dirty through
// its setter.
//
// Main thread only.
#pragma once

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <cstdint>
#include <map>

class KLDoc;
class KLEffectMgr;
class KLLayer;

class KLDocLayerTransforms {
 public:
  explicit KLDocLayerTransforms(KLDoc& doc) : mDoc(doc) {}
  KLDocLayerTransforms(const KLDocLayerTransforms&) = delete;
  KLDocLayerTransforms& operator=(const KLDocLayerTransforms&) = delete;

  // Shows the layer at the orientation (previewOnly) or applies it with undo; a layer away
  // from its anchor and its applied transform enters transform mode.
  int32_t TransformLayer(int index, ZROrientation orientation, bool previewOnly);
  // Every layer in transform mode goes back to the anchor.
  int32_t ResetTransformChanges();
  // Resamples the layer through the transform on the transform worker behind the progress
  // window (in place when one is already open); 1005 for a transform that is not finite or
  // flattens the layer, before any work. 0, or the code (the layer is then unchanged).
  int32_t DoTransformLayer(int index, ZRAffineTransform transform);
  // Whether the transform can be applied: finite and not flattening.
  static bool IsTransformUsable(const ZRAffineTransform& transform);
  // Hands a layer its resampled image and mask images (one per mask type, null to keep the
  // mask as it is; all borrowed): 0 or the layer's code (the layer is then unchanged).
  int32_t takeTransformedImages(KLLayer* layer, __ZRImage* image, __ZRImage* const* masks);
  // +1: the image moved through the transform onto a new image of the transformed bounds
  // (origin (0, 0)); uncovered parts are 0 for an image and 1.0 (shown) for a mask.
  static __ZRImage* TransformOneImage(KLEffectMgr& effects, __ZRImage* image, ZRAffineTransform transform, bool isMask);
  // Prepares the transform tool for the layer: its orientation becomes the anchor that
  // Escape returns to, and the tool gets the layer's unscaled size and orientation.
  void SetTransformToolForLayer(KLLayer* layer);
  ZROrientation GetAnchorOri() const { return mAnchorOri; }
  void SetAnchorOri(const ZROrientation& orientation) { mAnchorOri = orientation; }
  // The layer's pixels were replaced from outside (the document library resized or cropped
  // them): no transform of it counts as applied any more.
  void forgetAppliedTransform(int32_t layerID) { mAppliedTransforms.erase(layerID); }

 private:
  ZRAffineTransform appliedTransform(KLLayer* layer) const;

  KLDoc& mDoc;
  std::map<int32_t, ZRAffineTransform> mAppliedTransforms;  // layer id → last committed transform
  ZROrientation mAnchorOri{0, 0, 1, 1, 0, 0, 0};
};
