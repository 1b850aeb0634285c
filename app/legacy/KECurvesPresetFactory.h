// KECurvesPresetFactory: makes the curves presets of a style preset list while the list
// reads its folder.
#pragma once

#include <ZRCore/ZRPreset.h>

class KECurvesPresetFactory : public ZRPresetFactory {
 public:
  ~KECurvesPresetFactory() override;
  // A new default KEPresetCurves; the caller disposes of it with deletePreset().
  ZRPreset* create() override;
};
