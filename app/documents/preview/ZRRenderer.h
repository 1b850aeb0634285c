// ZRRenderer: operations that change layer pixels wholesale. CropLayer puts a layer into
// the state a snapshot describes (restoring its image and masks, or cutting the layer and
// its masks to a crop rectangle with an optional rescale, through KLLayerCrop); MergeLayers composites one
// document layer onto another into a destination layer through the effect manager.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRDocument/ZRDocTypes.h>

class KLLayer;
class LayerUndoObject;

class ZRRenderer {
 public:
  static int32_t CropLayer(KLLayer* layer, LayerUndoObject* undo, bool moveToCropOrigin);
  // +1 in `result`: `crop` (source coordinates) of the source, scaled into `scaled` when
  // `resample` is set and `scaled` is not empty.
  static int32_t CreateCroppedImageImp(__ZRImage* source, __ZRImage*& result, const ZRRect& crop,
                                       const ZRRect& scaled, bool resample);
  // The upper layer (with `upperMask` when given, else its enabled layer mask) over the
  // lower one (with its enabled layer mask) into the destination's image, by the upper
  // layer's blend mode and both layers' opacities, over the union of the two layers.
  // Visibility is not looked at. 1005 without the three layers and their images.
  static int32_t MergeLayers(__ZRLayer* upper, __ZRLayer* lower, __ZRLayer* destination, __ZRImage* upperMask);
};
