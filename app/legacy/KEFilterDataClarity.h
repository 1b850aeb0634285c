// KEFilterDataClarity: the legacy Dynamic Contrast record ("Dynamic Contrast",
// "filterClarity"): micro, medium and large contrast, highlights, shadows and vibrance (0),
// integers; auto contrast (true); blacks and whites, kept in stored level units (see
// KEFilterData: stored = nearest(0.64 x slider) with blacks negated, the slider held to
// -100 .. 100). Version key "dynamicContrastVersion".
//
// A stored blacks or whites value is turned into its slider held to -100 .. 100 before it is
// rounded, so any stored number gives a slider in range. Compared: the three contrasts,
// highlights, shadows, auto contrast, then whites and blacks (as sliders) only while this
// record's auto contrast is off, vibrance, then the blending options.
#pragma once

#include "KEFilterData.h"

class KEFilterDataClarity : public KEFilterData {
 public:
  static constexpr int32_t kVersion = 8;

  explicit KEFilterDataClarity(CFStringRef key);
  ~KEFilterDataClarity() override;

  void setClarityMicro(int32_t value);
  void setClarityMedium(int32_t value);
  void setClarityHigh(int32_t value);
  // There is no low contrast: setting it does nothing and it reads 0.
  void setClarityLow(int32_t value);
  void setHighlights(int32_t value);
  void setShadows(int32_t value);
  void setVibrance(int32_t value);
  void setBlacks(int32_t slider);
  void setWhites(int32_t slider);
  void setAutoContrast(bool value);
  int32_t clarityMicro() const;
  int32_t clarityMedium() const;
  int32_t clarityHigh() const;
  int32_t clarityLow() const { return 0; }
  int32_t highlights() const;
  int32_t shadows() const;
  int32_t vibrance() const;
  int32_t blacks() const;
  int32_t whites() const;
  bool autoContrast() const;
  // Whether any of the three contrasts is not 0.
  bool clarity() const;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;
};
