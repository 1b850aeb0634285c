// KEFilterData: the base of the records of the earlier effects product's filter layers. A
// record keeps the filter's parameters in its parameter dictionary (the preset data of its
// engine base, EEFilterData) under fixed keys with fixed defaults, loads itself from a layer
// dictionary, writes itself back, answers for its control keys, takes a change of one
// parameter by key and compares itself with another record of its class.
//
// Every layer dictionary comes from an old user's file, so each value is read by the
// engine's rules (EEPresetValues): another kind, a NaN or an infinity counts as missing and
// gives the key's default, and wide numbers saturate. Values are kept as stored otherwise
// (the ranges are the stack filters' business).
//
// The records of the plain pattern describe their parameters in one table (KEFilterParam);
// the helpers below store the defaults, load, set by key, answer for controls and compare
// from it. Records with more than plain parameters add their own steps around them.
//
// Reference counted (count 1 when made). Used by one thread at a time.
#pragma once

#include "FilterTypeID.h"

#include <HBX/EEFilterData.h>

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRColor.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/ZRString.h>
#include <ZRCore/ZRVariant.h>

#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

#include <vector>

class EEPreset;

// One parameter of a record: its key, kind, default, whether supportsControl answers true
// for it and whether operator== compares it. Integer defaults are exact in a double.
struct KEFilterParam {
  enum class Kind : uint8_t { Int, Float, Bool };
  CFStringRef key;
  Kind kind;
  double defaultValue;
  bool control;
  bool compared;
};
typedef std::vector<KEFilterParam> KEFilterParams;

// A blend mode from its four letters ('norm', 'lite'), most significant byte first.
constexpr ZRBlendMode KEBlendMode(const char (&code)[5]) { return static_cast<ZRBlendMode>(ZRFourCharCode(code)); }

class KEFilterData : public EEFilterData {
 public:
  // The scale between the blacks and whites sliders and their stored level values.
  static constexpr float kBlacksWhitesScale = 398.4375f;

  // `key` is the filter-type key ("filterType") that every record is built with.
  explicit KEFilterData(CFStringRef key);
  ~KEFilterData() override;

  // "presetDisplayName" of the parameter dictionary, or the empty string.
  ZRString displayName() const;
  void setDisplayName(const ZRString& name);

  // The engine's part, then the display name: "presetDisplayName" when it is a non-empty
  // string, else "presetName" (empty when absent).
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // The engine's dictionary form (lent).
  CFMutableDictionaryRef presetData() override;

  // The film grain folder: the earlier product's system folder, "/", "FilmGrains".
  ZRString getFilmGrainPath() const;
  // +1: the "Kodak® T-Max 100.tif" grain of that folder, or null.
  __ZRImage* loadFilmGrainKodakTMAX100() const;

  // Record comparison (operator== and != below): the base class compares nothing and is
  // never equal; records of one class compare their parameters and blending options. A
  // record of another class is never equal. (A member operator taking the base would make
  // every comparison of two records of one class ambiguous with its reversed form.)
  virtual bool isEqual(const KEFilterData& other) const;

  // ---- Blacks and whites (single precision throughout) -----------------------------------
  // nearest(x): the nearest integer, halves away from zero, of x held to -100 .. 100 first.
  static int32_t nearestSlider(float value);
  // Stored level values of the blacks and whites sliders (the slider is held to
  // -100 .. 100 first), and the sliders they read back as.
  static int32_t blacksToStored(int32_t slider);
  static int32_t whitesToStored(int32_t slider);
  static int32_t storedToBlacks(int32_t stored);
  static int32_t storedToWhites(int32_t stored);
  // The slider of a stored value read from a layer dictionary: nearest(-s x 398.4375 / 255)
  // and nearest(s x 398.4375 / 255).
  static int32_t loadedBlacksSlider(int32_t stored);
  static int32_t loadedWhitesSlider(int32_t stored);

 protected:
  // Constructor steps of every record: the preset name, the display name from it and the
  // filter data id.
  void setUpRecord(const char* name, const char* filterDataID);

  // Parameter values of the parameter dictionary, read with the given default.
  int32_t intValue(CFStringRef key, int32_t defaultValue) const;
  float floatValue(CFStringRef key, float defaultValue) const;
  bool boolValue(CFStringRef key, bool defaultValue) const;
  void setIntValue(CFStringRef key, int32_t value);
  void setFloatValue(CFStringRef key, float value);
  void setBoolValue(CFStringRef key, bool value);
  // A colour parameter: stored as a colour dictionary of its components held to 0 .. 255;
  // read back from the dictionary under the key, or `defaultColor` when there is none.
  void setColorValue(CFStringRef key, const ZRColor& color);
  ZRColor colorValue(CFStringRef key, const ZRColor& defaultColor) const;
  // Typed reads of a parameter with the table's default.
  int32_t intParam(const KEFilterParam& param) const;
  float floatParam(const KEFilterParam& param) const;
  bool boolParam(const KEFilterParam& param) const;

  // Table helpers.
  void storeDefaults(const KEFilterParams& params);
  // Every parameter from `data` (borrowed) with its default, stored.
  void loadParams(const KEFilterParams& params, CFDictionaryRef data);
  void loadParam(const KEFilterParam& param, CFDictionaryRef data);
  // The table's entry of the key, or null.
  static const KEFilterParam* findParam(const KEFilterParams& params, const ZRString& key);
  // Stores the variant under the key when the key is the table's and the variant holds the
  // key's kind (an integer key takes an int32 variant, a real key a float, a boolean a
  // bool); another kind is refused (false, logged 1005).
  bool setParam(const KEFilterParam& param, ZRVariant& value);
  bool setParams(const KEFilterParams& params, const ZRString& key, ZRVariant& value);
  static bool supportsParam(const KEFilterParams& params, const ZRString& key);
  // The compared parameters of both records, read with their defaults; reals compare
  // exactly (a NaN is unequal to everything).
  bool paramsEqual(const KEFilterParams& params, const KEFilterData& other) const;
  bool paramEqual(const KEFilterParam& param, const KEFilterData& other) const;
  bool blendOptionsEqual(const KEFilterData& other) const;

  // ---- Style presets -------------------------------------------------------------------------
  // The earlier product's system folder as a string (empty when it has none).
  static ZRString systemFolder();
  // <system folder>/<name>/
  static ZRString styleFolderPath(const char* name);
  // initPresets on the system folder's <name> style folder with ".ZREffects".
  void loadStylePresets(const char* folderName, ZRPresetFactory& factory, EEPreset* prototype, bool flag);
  // Makes the listed style at the variant's index current (an int32 variant); an index
  // outside the list, or another kind, keeps the current style and answers false.
  bool selectStyleByIndex(ZRVariant& value);
  // Makes the entry at the index current, the custom entry included (0 ..
  // customPresetIndex()); another index keeps the current one and answers false.
  bool selectEntry(int32_t index);
  // selectEntry with a variant's integer (another kind: false, logged 1005).
  bool selectEntryByIndex(ZRVariant& value);
  // The name of the current style preset (empty when there is none).
  ZRString currentStyleName() const;

  // The integer or boolean of a variant that must hold that kind (1005 and false otherwise).
  static bool variantInt(ZRVariant& value, int32_t* out);
  static bool variantBool(ZRVariant& value, bool* out);
};

inline bool operator==(const KEFilterData& a, const KEFilterData& b) { return a.isEqual(b); }
inline bool operator!=(const KEFilterData& a, const KEFilterData& b) { return !a.isEqual(b); }
