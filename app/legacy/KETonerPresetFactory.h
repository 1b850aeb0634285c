// KETonerPresetFactory: makes the toner presets of a toner preset list while the list reads
// its folder.
#pragma once

#include <ZRCore/ZRPreset.h>

class KETonerPresetFactory : public ZRPresetFactory {
 public:
  ~KETonerPresetFactory() override;
  // A new default KEPresetToner; the caller disposes of it with deletePreset().
  ZRPreset* create() override;
};
