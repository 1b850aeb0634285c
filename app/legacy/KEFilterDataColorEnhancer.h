// KEFilterDataColorEnhancer: the legacy Color Enhancer record ("Color Enhancer",
// "filterColorEnhancer"): temperature, tint, vibrance, highlights and shadows (0), colour
// range (8: the colour range the single entries name, 0 .. 8), integers; protect skin
// (false, answered for by the engine base) and auto cast (false), booleans; and three lists
// of nine integers, hue, saturation and lightness, one entry per colour range. Version key
// "colorEnhancerVersion".
//
// The lists always hold nine entries: a stored or given list that is shorter is padded
// with 0, a longer one is read only up to nine (whatever its stored length), and entries
// that are not numbers read as 0. The single-entry accessors take indexes 0 .. 8; another
// index reads 0 and changes nothing (logged 1005).
//
// Auto cast on clears the auto-cast-initialised flag. Compared: vibrance, protect skin,
// highlights, shadows, colour range, the three lists, auto cast, then temperature and tint
// only while this record's auto cast is off, then the blending options.
#pragma once

#include "KEFilterDataTable.h"

#include <vector>

class KEFilterDataColorEnhancer : public KEFilterDataTable {
 public:
  static constexpr int32_t kColorRangeCount = 9;

  explicit KEFilterDataColorEnhancer(CFStringRef key);
  ~KEFilterDataColorEnhancer() override;

  void setTemperature(int32_t value);
  void setTint(int32_t value);
  void setVibrance(int32_t value);
  void setProtectSkin(bool value);
  void setHighlights(int32_t value);
  void setShadows(int32_t value);
  void setColorRange(int32_t range);
  void setAutoCast(bool value);
  int32_t temperature() const;
  int32_t tint() const;
  int32_t vibrance() const;
  bool protectSkin() const;
  int32_t highlights() const;
  int32_t shadows() const;
  int32_t colorRange() const;
  bool autoCast() const;

  void setHue(const std::vector<int32_t>& values);
  void setSaturation(const std::vector<int32_t>& values);
  void setLightness(const std::vector<int32_t>& values);
  std::vector<int32_t> hue() const { return mHue; }
  std::vector<int32_t> saturation() const { return mSaturation; }
  std::vector<int32_t> lightness() const { return mLightness; }
  int32_t hue(int32_t index) const;
  int32_t saturation(int32_t index) const;
  int32_t lightness(int32_t index) const;
  void setHue(int32_t index, int32_t value);
  void setSaturation(int32_t index, int32_t value);
  void setLightness(int32_t index, int32_t value);
  std::vector<int32_t> defaultHue() const { return mDefaultHue; }
  std::vector<int32_t> defaultSaturation() const { return mDefaultSaturation; }
  std::vector<int32_t> defaultLightness() const { return mDefaultLightness; }
  void setAutoCastInitialized(bool initialized) { mAutoCastInitialized = initialized; }
  bool autoCastInitialized() const { return mAutoCastInitialized; }

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;

 private:
  // The list of a list key, or null.
  std::vector<int32_t>* listFor(const ZRString& key);

  std::vector<int32_t> mHue;
  std::vector<int32_t> mSaturation;
  std::vector<int32_t> mLightness;
  const std::vector<int32_t> mDefaultHue;
  const std::vector<int32_t> mDefaultSaturation;
  const std::vector<int32_t> mDefaultLightness;
  bool mAutoCastInitialized;
};
