// The resize settings that travel in the engine filter's scene record.
#pragma once

#include <stdint.h>

struct VTBatchData {
  bool valid = false;
  int32_t sizeMode = 0;  // 2 by magnification, 3 by pixel dimensions, 4 by resolution
  float hMag = 1.0f;
  float vMag = 1.0f;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = 0;
  bool constrain = true;
  bool grainEnabled = false;
  int32_t grainStrength = 0;
  bool sharpeningEnabled = false;
  int32_t sharpeningMethod = 0;
  int32_t sharpeningRadius = 0;
  int32_t sharpeningAmount = 0;
  int32_t sharpeningHighlightThreshold = 0;
  int32_t sharpeningShadowThreshold = 0;
  int32_t biasY = 0;
  int32_t threshold = 0;
  int32_t smoothness = 0;
  bool galleryWrapEnabled = false;
  int32_t galleryWrapThickness = 0;
  int32_t galleryWrapMethod = 0;
  bool galleryWrapOnNewLayer = false;
  float overlayRed = 0, overlayGreen = 0, overlayBlue = 0, overlayAlpha = 0;
};
