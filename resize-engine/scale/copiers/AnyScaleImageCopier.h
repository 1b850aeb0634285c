// The base of the copiers that resample a view onto a view of any other size: the ratio
// of the two sizes is the scale. The concrete copiers implement CopyLoop.
#pragma once

#include "ScaleSettingsHolder.h"

class AnyScaleImageCopier : public ImageCopier, public ScaleSettingsHolder {
 public:
  AnyScaleImageCopier() { mComponentIndex = 0xFFFF; }

  // Both views need a store of the same component size. Each view keeps its own width
  // and height and is narrowed to the smaller component count; then CopyLoop.
  uint32_t operator()(const ImageView& source, const ImageView& destination) override;
};
