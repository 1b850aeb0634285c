// KEFilterDataBlackWhite: the legacy Black & White record ("Black & White",
// "filterBlackWhite"). A monochrome conversion by colour filter ("conversionMode" 0, the
// channel mixer's "filter", 100) or by colour response (mode 1: "colorResponseAutoMix",
// false, and six responses red to magenta, 0 each); tone controls "brightness",
// "contrast", "highlights", "shadows" (0 each) under "autoContrast" (true); blacks and
// whites kept in stored level units as in KEFilterDataToneEnhancer; "detail" (0); a film
// grain by name ("grain", "None") of the film grain folder with "grainStrength" (70) and
// "grainSize" (100); and a tint, a toner of the "BWPresets" style folder ("tonerPreset").
// Version key "blackWhiteVersion"; a layer without it counts as current.
//
// Presets before version 8 kept the filter under "colorFilter" and the tint as one colour
// ("tonerColor") with one strength ("tonerStrength"): they load into the toner list's custom
// entry, in the toner's default colours where no colour was stored.
//
// The grain name of a layer only selects a file the grain folder lists; it never becomes a
// path of its own.
#pragma once

#include "KEFilterData.h"

#include <QStringList>

class KEPresetToner;

class KEFilterDataBlackWhite : public KEFilterData {
 public:
  static constexpr int32_t kVersion = 8;
  static constexpr int32_t kNoneGrainIndex = 0;

  explicit KEFilterDataBlackWhite(CFStringRef key);
  ~KEFilterDataBlackWhite() override;

  void setFilter(int32_t value);
  void setConversionMode(int32_t value);
  void setBrightness(int32_t value);
  void setContrast(int32_t value);
  void setAutoContrast(bool value);
  void setHighlights(int32_t value);
  void setShadows(int32_t value);
  void setBlacks(int32_t slider);
  void setWhites(int32_t slider);
  void setDetail(int32_t value);
  // The grain by menu index (0 "None"); an index outside the menu keeps the grain (false).
  bool setGrain(int32_t menuIndex);
  void setGrainAmount(int32_t value);
  void setGrainSize(int32_t value);
  void setColorResponseAutoMix(bool value);
  // Response 0 .. 5, red to magenta; another index changes nothing.
  void setColorResponse(int32_t index, int32_t value);
  int32_t filter() const;
  int32_t conversionMode() const;
  int32_t brightness() const;
  int32_t contrast() const;
  bool autoContrast() const;
  int32_t highlights() const;
  int32_t shadows() const;
  int32_t blacks() const;
  int32_t whites() const;
  int32_t detail() const;
  ZRString grain() const;
  int32_t grainAmount() const;
  int32_t grainSize() const;
  bool colorResponseAutoMix() const;
  int32_t colorResponse(int32_t index) const;

  void setBlacksInitialized(bool initialized) { mBlacksInitialized = initialized; }
  bool blacksInitialized() const { return mBlacksInitialized; }
  void setBlacksOverriden(bool overridden) { mBlacksOverridden = overridden; }
  bool blacksOverriden() const { return mBlacksOverridden; }
  const float* getBlackPoints() const { return mBlackPoints; }
  const float* getWhitePoints() const { return mWhitePoints; }

  // The current toner (lent), or null.
  KEPresetToner* presetToner() const;

  // ---- Film grain ----------------------------------------------------------------------
  // Lists the film grain folder again (names in natural order, and their file suffix).
  void initializeGrainImages();
  QStringList getGrainList() const { return mGrainList; }
  QString grainSuffix() const { return mGrainSuffix; }
  // Menu index 0 is "None", index i the listed grain i - 1.
  ZRString getGrainStringFromMenuIndex(int32_t index) const;
  ZRString getGrainFileNameFromMenuIndex(int32_t index) const;
  int32_t getGrainMenuIndexFromString(const ZRString& name) const;
  // +1: the current grain's image, or null for "None" and for a name the folder lacks.
  __ZRImage* getGrainTexture() const;

  bool undo(EEUndoCommand* command) override;
  bool redo(EEUndoCommand* command) override;
  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;

 private:
  void loadOlderToner(CFDictionaryRef data);

  QStringList mGrainList;
  QString mGrainSuffix;
  float mBlackPoints[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float mWhitePoints[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool mBlacksInitialized = false;
  bool mBlacksOverridden = false;
};
