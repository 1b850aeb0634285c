// KEFilterDataNoiseReduction: the legacy Noise Reduction record ("Noise Reduction",
// "filterNoiseReduction"): "luminanceStrength", "colorStrength", "detailStrength" and
// "colorRangeKey" (20 each), "blendColorsKey" (0, the engine's blend-colours value) and a
// picked colour "dropperColor" (grey 128). Version key "noisereductionVersion", written as 1.
//
// Layers never restore the picked colour: loading reads the five integers only, so a loaded
// record keeps its grey (a behaviour the earlier product's presets were made with).
// Comparison leaves the blending options out.
#pragma once

#include "KEFilterDataTable.h"

#include <HBX/EEBlendingOptions.h>

class KEFilterDataNoiseReduction : public KEFilterDataTable {
 public:
  static constexpr int32_t kVersion = 1;
  static const ZRColor kDefaultDropperColor;

  explicit KEFilterDataNoiseReduction(CFStringRef key);
  ~KEFilterDataNoiseReduction() override;

  void setBlendColors(EEBlendColors value);
  void setLuminanceStrength(int32_t value);
  void setColorStrength(int32_t value);
  void setDetailStrength(int32_t value);
  void setColorRange(int32_t value);
  void setDropperColor(const ZRColor& color);
  EEBlendColors blendColors() const;
  int32_t luminanceStrength() const;
  int32_t colorStrength() const;
  int32_t detailStrength() const;
  int32_t colorRange() const;
  ZRColor dropperColor() const;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;
};
