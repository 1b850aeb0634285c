// KEFilterDataVignette: the legacy Vignette record ("Vignette", "filterVignette"): style
// (1), roundness (0) and feather (50), integers; brightness (-50) and mid point (50), reals;
// the bug position (0.5, 0.5), reals answered for by the engine base; mode (a blend mode,
// 'norm'). Every key compared; version key "vignetteVersion".
//
// Presets of version 7 and below had no style: a layer without "style" loads style 0 when
// its "vignetteVersion" is 7 or lower, and style 1 otherwise (also without a version).
#pragma once

#include "KEFilterDataTable.h"

class KEFilterDataVignette : public KEFilterDataTable {
 public:
  explicit KEFilterDataVignette(CFStringRef key);
  ~KEFilterDataVignette() override;

  void setStyle(int32_t value);
  void setBrightness(float value);
  void setMidPoint(float value);
  void setBugXPos(float value);
  void setBugYPos(float value);
  void setMode(ZRBlendMode value);
  void setRoundness(int32_t value);
  void setFeather(int32_t value);
  int32_t style() const;
  float brightness() const;
  float midPoint() const;
  float bugXPos() const;
  float bugYPos() const;
  ZRBlendMode mode() const;
  int32_t roundness() const;
  int32_t feather() const;

  void initWithPresetData(CFMutableDictionaryRef data) override;
};
