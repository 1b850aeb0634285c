// The base of copiers that only reduce: the destination is narrowed to the smaller width
// and height of the two views, the source keeps its size. No concrete kind exists yet.
#pragma once

#include "ScaleSettingsHolder.h"

class SquishImageCopier : public ImageCopier, public ScaleSettingsHolder {
 public:
  SquishImageCopier() { mComponentIndex = 0xFFFF; }
  uint32_t operator()(const ImageView& source, const ImageView& destination) override;
};
