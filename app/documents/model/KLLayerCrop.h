// KLLayerCrop: the images a crop record cuts from one layer, made apart from the layer and
// handed to it afterwards. make() reads only the images and bounds it is given (never the
// layer), so a worker thread can run it while the main thread keeps reading the layer;
// takeInto() gives the layer the new images and belongs to the layer's thread.
//
// The cut: the layer's image and each mask image are cut to the record's crop rectangle
// where it meets the layer, and rescaled when the record says so; a layer that misses the
// rectangle keeps one empty pixel of each at bounds (0, 0, 0, 0). With `moveToCropOrigin`
// the cut lands where the layer's corner lies from the crop's corner (never left of or
// above it), else at the corner of the part kept.
#pragma once

#include "KLMask.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>

#include <array>

class KLLayer;
class LayerUndoObject;

class KLLayerCrop {
 public:
  // `image` and `masks` (per mask type, null where the layer has none) are borrowed;
  // `bounds` is the layer's. 0, or the failure (logged; nothing made).
  int32_t make(__ZRImage* image, ZRRect bounds, const std::array<__ZRImage*, kKLMaskTypeCount>& masks,
               const LayerUndoObject& record, bool moveToCropOrigin);
  // The layer's image and every mask it has that was cut become the cut ones.
  void takeInto(KLLayer* layer) const;
  bool made() const { return static_cast<bool>(mImage); }

 private:
  using HeldImage = ZRHeld<__ZRImage, ZRImageRelease>;

  HeldImage mImage;
  ZRRect mPlaced{0, 0, 0, 0};
  std::array<HeldImage, kKLMaskTypeCount> mMasks;
};
