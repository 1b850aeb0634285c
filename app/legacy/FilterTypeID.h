// FilterTypeID: the filter types of the earlier effects product's layers. The values are
// fixed by its files (0 and 1 name no type; master opacity is 1000); the legacy filter name
// of each is what a layer dictionary holds under "filterType".
#pragma once

#include <stdint.h>

typedef int32_t FilterTypeID;
enum : FilterTypeID {
  kFilterTypeAntique = 2,            // "filterAntique"
  kFilterTypeBlackWhite = 3,         // "filterBlackWhite"
  kFilterTypeBleachBypass = 4,       // "filterBleachBypass"
  kFilterTypeBlur = 5,               // "filterBlur"
  kFilterTypeBorders = 6,            // "filterBorders"
  kFilterTypeColorEnhancer = 7,      // "filterColorEnhancer"
  kFilterTypeCrossProcess = 8,       // "filterCrossProcess"
  kFilterTypeClarity = 9,            // "filterClarity" (Dynamic Contrast)
  kFilterTypeGlow = 10,              // "filterGlow"
  kFilterTypeGrunge = 11,            // "filterGrunge"
  kFilterTypeHDRLook = 12,           // "filterHDRLook"
  kFilterTypeLensBlur = 13,          // "filterLensBlur"
  kFilterTypeLensFlare = 14,         // "filterLensFlare"
  kFilterTypeNoiseReduction = 15,    // "filterNoiseReduction"
  kFilterTypePhotoFilter = 16,       // "filterPhotoFilter"
  kFilterTypePortraitEnhancer = 17,  // "filterPortraitEnhancer"
  kFilterTypeSharpening = 18,        // "filterSharpening"
  kFilterTypeDuotone = 19,           // "filterDuotone" (Split Tone)
  kFilterTypeSunshine = 20,          // "filterSunshine"
  kFilterTypeTexturizer = 21,        // "filterTexturizer"
  kFilterTypeToneEnhancer = 22,      // "filterToneEnhancer"
  kFilterTypeVignette = 23,          // "filterVignette"
  kFilterTypeVintage = 24,           // "filterVintage"
  kFilterTypeMasterOpacity = 1000,   // "filterMasterOpacity"
};
