// The base of the copiers that resample a view onto a view of any other size: the ratio
// of the two sizes is the scale. The concrete copiers implement CopyLoop.
#pragma once

#include "ScaleSettingsHolder.h"

#include <stdint.h>

// Where the pixels of a destination view lie on a larger source image, one axis: the
// destination view is part of a whole output whose pixel n sits on source position
// n * step of the whole source; the views begin at whole-image pixels destinationStart
// and sourceStart. A scale cut into partitions places every partition's copier this way,
// so each output pixel lands where the whole image's scale puts it, whatever partition
// computes it.
struct ScaleAxisPlacement {
  int64_t destinationStart = 0;
  int64_t sourceStart = 0;
  double step = 0;
};

class AnyScaleImageCopier : public ImageCopier, public ScaleSettingsHolder {
 public:
  AnyScaleImageCopier() { mComponentIndex = 0xFFFF; }

  // Both views need a store of the same component size. Each view keeps its own width
  // and height and is narrowed to the smaller component count; then CopyLoop.
  uint32_t operator()(const ImageView& source, const ImageView& destination) override;

  // Places the following calls' views on a whole image (copiers that only double ignore
  // it); Unplace returns to mapping the whole source view onto the whole destination view.
  void Place(const ScaleAxisPlacement& across, const ScaleAxisPlacement& down) {
    mAcross = across;
    mDown = down;
    mPlaced = true;
  }
  void Unplace() { mPlaced = false; }

  // Places copier when it is a scale copier; others are left alone.
  static void Place(ImageCopier* copier, const ScaleAxisPlacement& across, const ScaleAxisPlacement& down) {
    if (AnyScaleImageCopier* scaler = dynamic_cast<AnyScaleImageCopier*>(copier)) {
      scaler->Place(across, down);
    }
  }

 protected:
  bool mPlaced = false;
  ScaleAxisPlacement mAcross, mDown;
};
