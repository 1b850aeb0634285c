/*
 * Keeps a filter record's values in one parameter dictionary, mCommonData, and moves them between
 * it, layer dictionaries and variants. A table of KEFilterParam entries drives most of this: an
 * entry's kind picks the typed reader or writer, and its default stands in for a value that cannot
 * be read. storeDefaults and loadParams fill a record, setParams changes one value by key, and
 * paramsEqual compares two records. Beside the table stand the conversions between sliders and
 * stored levels, and the choice of a style from the list that loadStylePresets sets up.
 */
#include "KEFilterData.h"

#include <CoreFoundation/ZRCFRef.h>
#include "ZRPresetConverter.h"

#include <HBX/EEPreset.h>
#include <HBX/EEPresetValues.h>

#include <ZRCore/ZRDictionary.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>

namespace {

CFStringRef KeyDisplayName() { return CFSTR("presetDisplayName"); }
CFStringRef KeyPresetName() { return CFSTR("presetName"); }

// Every record's style folders carry this extension.
const char* const kStylePresetExtension = ".ZREffects";

}  // namespace

KEFilterData::KEFilterData(CFStringRef key) : EEFilterData(key) {}

KEFilterData::~KEFilterData() = default;

void KEFilterData::setUpRecord(const char* name, const char* filterDataID) {
  // The name has to be set first, because the next line reads it back as the display name.
  setName(ZRString(name));
  setDisplayName(ZRPreset::name());
  setFilterDataID(ZRString(filterDataID));
}

ZRString KEFilterData::displayName() const { return mCommonData.getZRStringValue(KeyDisplayName(), ZRString()); }

void KEFilterData::setDisplayName(const ZRString& name) { mCommonData.setZRStringValue(KeyDisplayName(), name); }

void KEFilterData::initWithPresetData(CFMutableDictionaryRef data) {
  EEFilterData::initWithPresetData(data);
  // Without data the display name stays as it was.
  if (!data) return;
  ZRString shown = EEPresetValues::readString(data, KeyDisplayName(), ZRString());
  // An empty display name counts as missing, so a file that stores "" there still shows its preset
  // name.
  if (shown.isEmpty()) shown = EEPresetValues::readString(data, KeyPresetName(), ZRString());
  setDisplayName(shown);
}

CFMutableDictionaryRef KEFilterData::presetData() { return EEFilterData::presetData(); }

ZRString KEFilterData::getFilmGrainPath() const {
  ZRString path = systemFolder();
  path += ZRString::pathSeparator();
  path += "FilmGrains";
  return path;
}

__ZRImage* KEFilterData::loadFilmGrainKodakTMAX100() const {
  ZRString path = getFilmGrainPath();
  path += ZRString::pathSeparator();
  path += "Kodak\u00AE T-Max 100.tif";
  return loadImageFile(path);
}

// Holds even for a record compared with itself: a class that does not override this is unequal to
// everything, and operator!= answers true.
bool KEFilterData::isEqual(const KEFilterData&) const { return false; }

// ---- Blacks and whites -------------------------------------------------------------------------

int32_t KEFilterData::nearestSlider(float value) {
  // Held in float before rounding: a stored 2147483647 scales far beyond the int range.
  const float held = std::clamp(value, -100.0f, 100.0f);
  // std::round takes halves away from zero, so 12.5 gives 13 and -12.5 gives -13.
  return static_cast<int32_t>(std::round(held));
}

// The factor is 255 / 398.4375 = 0.64 and the sign turns over: slider 100 is stored as -64, slider
// 50 as -32. Clamping before the negation also keeps the lowest int32 from overflowing.
int32_t KEFilterData::blacksToStored(int32_t slider) {
  const int32_t held = std::clamp(slider, -100, 100);
  return static_cast<int32_t>(std::round((255.0f / kBlacksWhitesScale) * static_cast<float>(-held)));
}

// Same factor without the change of sign. The 201 slider positions share 129 stored values, so not
// every position survives the round trip: 1 is stored as 1 (from 0.64) and reads back as 2 (from
// 1.5625).
int32_t KEFilterData::whitesToStored(int32_t slider) {
  const int32_t held = std::clamp(slider, -100, 100);
  return static_cast<int32_t>(std::round((255.0f / kBlacksWhitesScale) * static_cast<float>(held)));
}

int32_t KEFilterData::storedToBlacks(int32_t stored) {
  // Negated after the conversion to float, where the lowest int32 has a positive counterpart. A
  // stored -64 gives 100, and -65 gives 101.5625, held to 100.
  return nearestSlider((kBlacksWhitesScale / 255.0f) * -static_cast<float>(stored));
}

int32_t KEFilterData::storedToWhites(int32_t stored) {
  return nearestSlider((kBlacksWhitesScale / 255.0f) * static_cast<float>(stored));
}

int32_t KEFilterData::loadedBlacksSlider(int32_t stored) {
  // Multiplies before it divides, where storedToBlacks applies the finished ratio. A stored -8
  // gives 3187.5 / 255 = 12.5, so slider 13.
  return nearestSlider(-static_cast<float>(stored) * kBlacksWhitesScale / 255.0f);
}

int32_t KEFilterData::loadedWhitesSlider(int32_t stored) {
  return nearestSlider(static_cast<float>(stored) * kBlacksWhitesScale / 255.0f);
}

// ---- Parameters ----------------------------------------------------------------------------------

int32_t KEFilterData::intValue(CFStringRef key, int32_t defaultValue) const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), key, defaultValue);
}

float KEFilterData::floatValue(CFStringRef key, float defaultValue) const {
  return EEPresetValues::readFloat(mCommonData.getPresetData(), key, defaultValue);
}

bool KEFilterData::boolValue(CFStringRef key, bool defaultValue) const {
  return EEPresetValues::readBool(mCommonData.getPresetData(), key, defaultValue);
}

void KEFilterData::setIntValue(CFStringRef key, int32_t value) { mCommonData.setIntValue(key, value); }

void KEFilterData::setFloatValue(CFStringRef key, float value) { mCommonData.setFloatValue(key, value); }

void KEFilterData::setBoolValue(CFStringRef key, bool value) { mCommonData.setBooleanValue(key, value); }

void KEFilterData::setColorValue(CFStringRef key, const ZRColor& color) {
  ZRColor held(EEPresetValues::clampComponent(color.red()), EEPresetValues::clampComponent(color.green()),
               EEPresetValues::clampComponent(color.blue()), EEPresetValues::clampComponent(color.alpha()));
  CFMutableDictionaryRef form = held.presetData();
  // With no dictionary form, or no copy of it below, the colour already stored under the key
  // stays.
  if (!form) return;
  // A copy: the colour's own data goes away with it.
  ZRCFRef<CFMutableDictionaryRef> copy(ZRDictionary::copyDictionary(form));
  if (copy) mCommonData.setDictionaryValue(key, copy.get());
}

ZRColor KEFilterData::colorValue(CFStringRef key, const ZRColor& defaultColor) const {
  return EEPresetValues::readColor(mCommonData.getPresetData(), key, defaultColor);
}

int32_t KEFilterData::intParam(const KEFilterParam& param) const {
  return intValue(param.key, static_cast<int32_t>(param.defaultValue));
}

float KEFilterData::floatParam(const KEFilterParam& param) const {
  return floatValue(param.key, static_cast<float>(param.defaultValue));
}

bool KEFilterData::boolParam(const KEFilterParam& param) const { return boolValue(param.key, param.defaultValue != 0); }

// Writes every default into the dictionary, so a new record holds its keys explicitly and does not
// lean on the readers' defaults.
void KEFilterData::storeDefaults(const KEFilterParams& params) {
  for (const KEFilterParam& param : params) {
    switch (param.kind) {
      case KEFilterParam::Kind::Int:
        setIntValue(param.key, static_cast<int32_t>(param.defaultValue));
        break;
      case KEFilterParam::Kind::Float:
        setFloatValue(param.key, static_cast<float>(param.defaultValue));
        break;
      case KEFilterParam::Kind::Bool:
        setBoolValue(param.key, param.defaultValue != 0);
        break;
    }
  }
}

// Always writes: a key missing from `data` puts the default over the record's earlier value, so
// nothing is left from a previous load.
void KEFilterData::loadParam(const KEFilterParam& param, CFDictionaryRef data) {
  switch (param.kind) {
    case KEFilterParam::Kind::Int:
      setIntValue(param.key, EEPresetValues::readInt(data, param.key, static_cast<int32_t>(param.defaultValue)));
      break;
    case KEFilterParam::Kind::Float:
      setFloatValue(param.key, EEPresetValues::readFloat(data, param.key, static_cast<float>(param.defaultValue)));
      break;
    case KEFilterParam::Kind::Bool:
      setBoolValue(param.key, EEPresetValues::readBool(data, param.key, param.defaultValue != 0));
      break;
  }
}

void KEFilterData::loadParams(const KEFilterParams& params, CFDictionaryRef data) {
  for (const KEFilterParam& param : params) loadParam(param, data);
}

// Keys are matched by their text, not by pointer, and the first match wins. The result points into
// `params`, so it is good only while that table lives unchanged.
const KEFilterParam* KEFilterData::findParam(const KEFilterParams& params, const ZRString& key) {
  CFStringRef text = key.toCFString();
  if (!text) return nullptr;
  for (const KEFilterParam& param : params) {
    if (CFEqual(param.key, text)) return &param;
  }
  return nullptr;
}

// On a refusal `out` is left untouched, so callers give it a starting value and use it only after
// true.
bool KEFilterData::variantInt(ZRVariant& value, int32_t* out) {
  if (!value.isInt32()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  *out = value.int32Value();
  return true;
}

bool KEFilterData::variantBool(ZRVariant& value, bool* out) {
  if (!value.isBool()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  *out = value.boolValue();
  return true;
}

// Kinds are not converted into each other: an int32 variant of 50 is refused for a Float entry,
// which needs 50.0f. A refusal leaves the stored value alone.
bool KEFilterData::setParam(const KEFilterParam& param, ZRVariant& value) {
  switch (param.kind) {
    case KEFilterParam::Kind::Int: {
      int32_t number = 0;
      if (!variantInt(value, &number)) return false;
      setIntValue(param.key, number);
      return true;
    }
    case KEFilterParam::Kind::Float:
      if (!value.isFloat()) {
        ZR_LOG_EVENT(kZRBadArgumentErr);
        return false;
      }
      setFloatValue(param.key, value.floatValue());
      return true;
    case KEFilterParam::Kind::Bool: {
      bool flag = false;
      if (!variantBool(value, &flag)) return false;
      setBoolValue(param.key, flag);
      return true;
    }
  }
  // Reached only by a kind outside the three above.
  return false;
}

bool KEFilterData::setParams(const KEFilterParams& params, const ZRString& key, ZRVariant& value) {
  const KEFilterParam* param = findParam(params, key);
  // An unknown key answers false without a log entry, unlike a variant of the wrong kind, so a
  // record can go on to try keys of its own.
  return param && setParam(*param, value);
}

bool KEFilterData::supportsParam(const KEFilterParams& params, const ZRString& key) {
  const KEFilterParam* param = findParam(params, key);
  // An entry that is in the table but not marked as a control answers false, just like an unknown
  // key.
  return param && param->control;
}

// Compares the values as read, not the dictionaries: a record without the key equals one that
// stores the default explicitly.
bool KEFilterData::paramEqual(const KEFilterParam& param, const KEFilterData& other) const {
  switch (param.kind) {
    case KEFilterParam::Kind::Int:
      return intParam(param) == other.intParam(param);
    case KEFilterParam::Kind::Float:
      return floatParam(param) == other.floatParam(param);
    case KEFilterParam::Kind::Bool:
      return boolParam(param) == other.boolParam(param);
  }
  return false;
}

bool KEFilterData::paramsEqual(const KEFilterParams& params, const KEFilterData& other) const {
  for (const KEFilterParam& param : params) {
    // Entries not marked as compared may differ without making the records unequal; an empty table
    // gives true.
    if (param.compared && !paramEqual(param, other)) return false;
  }
  return true;
}

bool KEFilterData::blendOptionsEqual(const KEFilterData& other) const {
  return getBlendOptions() == other.getBlendOptions();
}

// ---- Style presets ----------------------------------------------------------------------------------

ZRString KEFilterData::systemFolder() {
  // The wrapper releases the folder string on return, so the result is a ZRString built from it
  // before that.
  ZRCFRef<CFStringRef> folder(ZRPresetConverter::getPluginSystemFolderNameStrCopy());
  return folder ? ZRString(folder.get()) : ZRString();
}

// Ends in a separator, unlike getFilmGrainPath, so a file name can be appended directly.
ZRString KEFilterData::styleFolderPath(const char* name) {
  ZRString path = systemFolder();
  path += ZRString::pathSeparator();
  path += name;
  path += ZRString::pathSeparator();
  return path;
}

void KEFilterData::loadStylePresets(const char* folderName, ZRPresetFactory& factory, EEPreset* prototype, bool flag) {
  initPresets(systemFolder(), ZRString(folderName), ZRString(kStylePresetExtension), &factory, prototype, 0, flag);
}

bool KEFilterData::selectStyleByIndex(ZRVariant& value) {
  int32_t index = 0;
  if (!variantInt(value, &index)) return false;
  // Only a listed style: an index from outside keeps what is current.
  if (index < 0 || index >= presetCount()) return false;
  EEPreset* preset = presetFromIndex(index);
  setCurrentPresetIndex(index);
  return setPresetData(preset) == kZRNoErr;
}

bool KEFilterData::selectEntry(int32_t index) {
  EEPreset* preset = presetFromIndex(index);
  // The lookup itself decides which indexes are valid, and it comes before any change, so an index
  // without a preset leaves the current entry alone.
  if (!preset) return false;
  setCurrentPresetIndex(index);
  return setPresetData(preset) == kZRNoErr;
}

bool KEFilterData::selectEntryByIndex(ZRVariant& value) {
  int32_t index = 0;
  // The && keeps `index` from being used when the variant holds another kind; otherwise its
  // starting 0 would select the first entry.
  return variantInt(value, &index) && selectEntry(index);
}

ZRString KEFilterData::currentStyleName() const {
  EEPreset* current = data();
  return current ? current->name() : ZRString();
}
