// KEFilterDataDuotone: the legacy Split Tone record ("Split Tone", "filterDuotone"): a
// highlight and a shadow colour (opaque white and black, held by the record and written as
// colour dictionaries), "highlightAmount", "shadowAmount" and "balance" (50 each) and "mode"
// (a blend mode, 'colr'). Version key "duotoneVersion".
//
// Presets before version 8 (or without a version) kept everything in the sub-dictionary
// "duotoneData", with one "strength" for both amounts and a "midpoint" for the balance.
// A missing colour keeps what the record holds.
#pragma once

#include "KEFilterDataTable.h"

class KEFilterDataDuotone : public KEFilterDataTable {
 public:
  static const ZRColor kDefaultHighlightColor;
  static const ZRColor kDefaultShadowColor;

  explicit KEFilterDataDuotone(CFStringRef key);
  ~KEFilterDataDuotone() override;

  void setHighlightAmount(int32_t value);
  void setShadowAmount(int32_t value);
  void setBalance(int32_t value);
  void setMode(ZRBlendMode value);
  void setHighlightColor(const ZRColor& color);
  void setShadowColor(const ZRColor& color);
  int32_t highlightAmount() const;
  int32_t shadowAmount() const;
  int32_t balance() const;
  ZRBlendMode mode() const;
  ZRColor highlightColor() const;
  ZRColor shadowColor() const;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;

 private:
  ZRColor mHighlightColor;
  ZRColor mShadowColor;
};
