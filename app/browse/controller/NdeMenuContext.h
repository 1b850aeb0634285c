// NdeMenuContext: what the availability of the photo-settings commands depends on, read
// once from the browse selection for a menu: the summary of the most-selected photo's
// settings, the selection and its counts, and whether the preset browser has a preset
// selected.
#pragma once

#include "PCStackSettings.h"
#include "PCUndoCmdSupport.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>

#include <stdint.h>

struct NdeMenuContext {
  // All clear when the most-selected photo has no settings (one reference).
  ZRHeldCore<PCStackSettings> base{new PCStackSettings()};
  ZRExploreKey mostSelected;
  QList<ZRExploreKey> selected;
  int32_t photoCount = 0;
  int32_t photoshopCount = 0;
  int32_t extrasCount = 0;  // selected items inside the extras folders
  int32_t folderCount = 0;
  bool hasSelectedPreset = false;
};
