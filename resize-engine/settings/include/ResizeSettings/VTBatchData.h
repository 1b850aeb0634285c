// The settings of one resize as the scene record carries them between the parts of a
// deliverable: the size, the engine settings, tiling and gallery wrap. The engine plug-ins'
// automation and the resize module's filter driver fill it; the settings model reads it
// (ScaleDialogModel::Load). Plain values only, so it copies as it is.
#pragma once

#include <ResizeEngine/STScaler.h>

#include <CoreFoundation/CFString.h>

#include <cstdint>
#include <string>

struct VTBatchData {
  bool valid;        // the record carries a size (the module's "size present")
  int32_t sizeMode;  // 2 by magnification, 3 by pixel dimensions, 4 by resolution
  float hmag;
  float vmag;
  int32_t width;
  int32_t height;
  float resolution;  // pixels per inch
  bool constrainProportions;
  bool grainEnabled;
  int32_t grainStrength;
  bool sharpenEnabled;
  int32_t sharpenMethod;
  int32_t sharpenRadius;
  int32_t sharpenAmount;
  int32_t sharpenHighlight;
  int32_t sharpenShadow;
  int32_t biasY;
  int32_t threshold;
  int32_t smoothness;
  int32_t algorithm;
  int32_t imageType;
  bool tilingEnabled;
  double tileWidth;  // pixels
  double tileHeight;
  int32_t tileColumns;  // when tiling by count, else 0
  int32_t tileRows;
  double tileOverlap;  // pixels
  int32_t tileFileType;
  std::string tileFolderPath;  // UTF-8; empty when not set
  std::string tileFileName;    // UTF-8; empty when not set
  bool wrapEnabled;
  int32_t wrapThickness;  // pixels
  int32_t wrapMethod;
  bool wrapOnNewLayer;
  float overlayR;
  float overlayG;
  float overlayB;
  float overlayA;
  STScaleControlStruct control;  // the scaler's settings for the layers

  // The folder for tile files, as UTF-8 (null clears it).
  void SetTileFolderPath(CFStringRef path);
};
