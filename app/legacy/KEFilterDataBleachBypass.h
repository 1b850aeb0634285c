// KEFilterDataBleachBypass: the legacy Bleach Bypass record ("Bleach Bypass",
// "filterBleachBypass"): amount (50), brightness, contrast, saturation, detail and tint
// amount (0), integers, and the tint colour (a colour dictionary, kTintColorDef: 148, 82, 0,
// 255); every key a control and compared; version key "bleachBypassVersion".
//
// A stored tint colour is taken by its components (each held to 0 .. 255) and kept in the
// colour's own dictionary form, so whatever else a file put into that dictionary is not
// carried along.
#pragma once

#include "KEFilterDataTable.h"

#include <ZRCore/ZRColor.h>

class KEFilterDataBleachBypass : public KEFilterDataTable {
 public:
  static const ZRColor kTintColorDef;

  explicit KEFilterDataBleachBypass(CFStringRef key);
  ~KEFilterDataBleachBypass() override;

  void setAmount(int32_t value);
  void setBrightness(int32_t value);
  void setContrast(int32_t value);
  void setSaturation(int32_t value);
  void setDetail(int32_t value);
  void setTintAmount(int32_t value);
  int32_t amount() const;
  int32_t brightness() const;
  int32_t contrast() const;
  int32_t saturation() const;
  int32_t detail() const;
  int32_t tintAmount() const;
  void setTintColor(const ZRColor& color);
  // The colour of a colour dictionary (borrowed): red, green, blue 0 and alpha 255 when
  // missing; null stores the default colour.
  void setTintColor(CFDictionaryRef color);
  ZRColor tintColor() const;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  bool isEqual(const KEFilterData& other) const override;
};
