// KEFilterDataAntique: the legacy Antique record ("Antique", "filterAntique"):
// "antiqueBrightness", "antiqueHaze", "antiqueSaturation", "antiqueFilmGrainAmount" (0 each)
// and "antiqueFilmGrainSize" (100), and the tint, a toner of the "AntiqueColorPresets"
// style folder kept under "antiqueColor" (as a control value, an index into that list).
// Version key "antiqueVersion", never read.
#pragma once

#include "KEFilterDataTable.h"

class KEPresetToner;

class KEFilterDataAntique : public KEFilterDataTable {
 public:
  // The haze's opacity at full strength.
  static constexpr float kHazeMaxOpacity = 0.8f;

  explicit KEFilterDataAntique(CFStringRef key);
  ~KEFilterDataAntique() override;

  void setBrightness(int32_t value);
  void setHaze(int32_t value);
  void setSaturation(int32_t value);
  void setFilmGrainAmount(int32_t value);
  void setFilmGrainSize(int32_t value);
  int32_t brightness() const;
  int32_t haze() const;
  int32_t saturation() const;
  int32_t filmGrainAmount() const;
  int32_t filmGrainSize() const;
  // The current toner (lent), or null.
  KEPresetToner* presetToner() const;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;
};
