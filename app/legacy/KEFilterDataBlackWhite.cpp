/*
 * Holds the legacy Black & White settings: a parameter table, a film grain stored by name and a
 * toner from a style list. Blacks and whites enter and leave as slider values but are stored in
 * another form, and their setters also fill the float points, so changes to them must go through
 * those setters. Undo, redo and control values are routed by key to the style list, the toner or
 * the record itself. Loading has one branch for the current version and one for the older form,
 * whose single tint is rebuilt as the custom toner. Comparison looks at the settings that matter
 * in the current mode.
 */
#include "KEFilterDataBlackWhite.h"

#include <CoreFoundation/ZRCFRef.h>
#include "KEPresetToner.h"
#include "KETonerPresetFactory.h"

#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/ZRWidgetsSort.h>

#include <typeinfo>

namespace {

// Positions of the rows in Params(), so the order must be the same in both. The six responses must
// also stay together and in this order, since setColorResponse adds an index to kResponseRed and
// loops run from the first to the last.
enum Param : size_t {
  kFilter, kConversionMode, kBrightness, kContrast, kAutoContrast, kHighlights, kShadows, kWhites, kBlacks, kDetail,
  kGrainAmount, kGrainSize, kAutoMix, kResponseRed, kResponseYellow, kResponseGreen, kResponseAqua, kResponseBlue,
  kResponseMagenta
};

// Compared by isEqual itself; loaded step by step, since the older form differs.
const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("filter"), Kind::Int, 100, true, false},
      {CFSTR("conversionMode"), Kind::Int, 0, true, false},
      {CFSTR("brightness"), Kind::Int, 0, true, false},
      {CFSTR("contrast"), Kind::Int, 0, true, false},
      {CFSTR("autoContrast"), Kind::Bool, 1, true, false},
      {CFSTR("highlights"), Kind::Int, 0, true, false},
      {CFSTR("shadows"), Kind::Int, 0, true, false},
      {CFSTR("whites"), Kind::Int, 0, true, false},
      {CFSTR("blacks"), Kind::Int, 0, true, false},
      {CFSTR("detail"), Kind::Int, 0, true, false},
      {CFSTR("grainStrength"), Kind::Int, 70, true, false},
      {CFSTR("grainSize"), Kind::Int, 100, true, false},
      {CFSTR("colorResponseAutoMix"), Kind::Bool, 0, true, false},
      {CFSTR("colorResponseRed"), Kind::Int, 0, true, false},
      {CFSTR("colorResponseYellow"), Kind::Int, 0, true, false},
      {CFSTR("colorResponseGreen"), Kind::Int, 0, true, false},
      {CFSTR("colorResponseAqua"), Kind::Int, 0, true, false},
      {CFSTR("colorResponseBlue"), Kind::Int, 0, true, false},
      {CFSTR("colorResponseMagenta"), Kind::Int, 0, true, false},
  };
  return params;
}

const KEFilterParam& P(size_t index) { return Params()[index]; }

CFStringRef KeyVersion() { return CFSTR("blackWhiteVersion"); }
CFStringRef KeyGrain() { return CFSTR("grain"); }
CFStringRef KeyToner() { return CFSTR("tonerPreset"); }
CFStringRef KeyColorFilter() { return CFSTR("colorFilter"); }
CFStringRef KeyTonerStrength() { return CFSTR("tonerStrength"); }
CFStringRef KeyTonerColor() { return CFSTR("tonerColor"); }

// Stands for no grain in the dictionary; it is also what grain() returns when the key is missing.
const char* const kNoneGrain = "None";

// A key without text matches nothing, and CFEqual is kept from getting null.
bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

QString ToQString(const ZRString& text) {
  return text.toCFString() ? ZRQtStringUtils::createQStringFromCFStringRef(text.toCFString()) : QString();
}

// Gives an empty ZRString when no CFString can be made from the text.
ZRString ToZRString(const QString& text) {
  ZRCFRef<CFStringRef> cf(ZRQtStringUtils::createCFStringRefFromQString(text));
  return cf ? ZRString(cf.get()) : ZRString();
}

// The grain name of a layer: the part before the first "." (a stored "Coarse.tif" is Coarse).
ZRString GrainName(const ZRString& stored) {
  QString name = ToQString(stored);
  const int dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return ToZRString(name);
}

}  // namespace

KEFilterDataBlackWhite::KEFilterDataBlackWhite(CFStringRef key) : KEFilterData(key) {
  storeDefaults(Params());
  // These go through the setters, although the table has defaults, because the setters convert the
  // slider value and fill mBlackPoints and mWhitePoints.
  setBlacks(0);
  setWhites(0);
  // The grain is a string outside the parameter table, so storeDefaults(Params()) does not cover
  // it.
  mCommonData.setZRStringValue(KeyGrain(), ZRString(kNoneGrain));
  KETonerPresetFactory factory;
  loadStylePresets("BWPresets", factory, new KEPresetToner(), true);
  setUpRecord("Black & White", "filterBlackWhite");
  initializeGrainImages();
}

KEFilterDataBlackWhite::~KEFilterDataBlackWhite() = default;

void KEFilterDataBlackWhite::setFilter(int32_t value) { setIntValue(P(kFilter).key, value); }
void KEFilterDataBlackWhite::setConversionMode(int32_t value) { setIntValue(P(kConversionMode).key, value); }
void KEFilterDataBlackWhite::setBrightness(int32_t value) { setIntValue(P(kBrightness).key, value); }
void KEFilterDataBlackWhite::setContrast(int32_t value) { setIntValue(P(kContrast).key, value); }
void KEFilterDataBlackWhite::setHighlights(int32_t value) { setIntValue(P(kHighlights).key, value); }
void KEFilterDataBlackWhite::setShadows(int32_t value) { setIntValue(P(kShadows).key, value); }
void KEFilterDataBlackWhite::setDetail(int32_t value) { setIntValue(P(kDetail).key, value); }
void KEFilterDataBlackWhite::setGrainAmount(int32_t value) { setIntValue(P(kGrainAmount).key, value); }
void KEFilterDataBlackWhite::setGrainSize(int32_t value) { setIntValue(P(kGrainSize).key, value); }
void KEFilterDataBlackWhite::setColorResponseAutoMix(bool value) { setBoolValue(P(kAutoMix).key, value); }

void KEFilterDataBlackWhite::setAutoContrast(bool value) {
  setBoolValue(P(kAutoContrast).key, value);
  // Turning it on clears both blacks flags; turning it off leaves them, and initWithPresetData
  // then sets mBlacksOverridden itself.
  if (value) {
    mBlacksInitialized = false;
    mBlacksOverridden = false;
  }
}

// Takes the slider value and keeps the converted one. The points follow from the stored number: a
// stored 51 makes each black point 51 / 255 = 0.2.
void KEFilterDataBlackWhite::setBlacks(int32_t slider) {
  const int32_t stored = blacksToStored(slider);
  setIntValue(P(kBlacks).key, stored);
  for (float& point : mBlackPoints) point = static_cast<float>(stored) / 255.0f;
}

void KEFilterDataBlackWhite::setWhites(int32_t slider) {
  const int32_t stored = whitesToStored(slider);
  setIntValue(P(kWhites).key, stored);
  // Measured down from full white: a stored 0 gives 1.0 and a stored 51 gives 1 - 0.2 = 0.8.
  for (float& point : mWhitePoints) point = 1.0f - static_cast<float>(stored) / 255.0f;
}

bool KEFilterDataBlackWhite::setGrain(int32_t menuIndex) {
  // The menu has one entry more than the list, because 0 is "None". With three grains 0 to 3 are
  // accepted and 4 is refused, which is why the test is > and not >=.
  if (menuIndex < 0 || menuIndex > mGrainList.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  mCommonData.setZRStringValue(KeyGrain(), getGrainStringFromMenuIndex(menuIndex));
  return true;
}

// Indexes 0 to 5 run red, yellow, green, aqua, blue, magenta, so 2 stores the green response.
// Others are ignored, and colorResponse returns 0 for them.
void KEFilterDataBlackWhite::setColorResponse(int32_t index, int32_t value) {
  if (index < 0 || index > 5) return;
  setIntValue(P(kResponseRed + static_cast<size_t>(index)).key, value);
}

int32_t KEFilterDataBlackWhite::filter() const { return intParam(P(kFilter)); }
int32_t KEFilterDataBlackWhite::conversionMode() const { return intParam(P(kConversionMode)); }
int32_t KEFilterDataBlackWhite::brightness() const { return intParam(P(kBrightness)); }
int32_t KEFilterDataBlackWhite::contrast() const { return intParam(P(kContrast)); }
bool KEFilterDataBlackWhite::autoContrast() const { return boolParam(P(kAutoContrast)); }
int32_t KEFilterDataBlackWhite::highlights() const { return intParam(P(kHighlights)); }
int32_t KEFilterDataBlackWhite::shadows() const { return intParam(P(kShadows)); }
// Turned back into slider form, so that the value read suits setBlacks; whites() does the same for
// setWhites.
int32_t KEFilterDataBlackWhite::blacks() const { return storedToBlacks(intParam(P(kBlacks))); }
int32_t KEFilterDataBlackWhite::whites() const { return storedToWhites(intParam(P(kWhites))); }
int32_t KEFilterDataBlackWhite::detail() const { return intParam(P(kDetail)); }
int32_t KEFilterDataBlackWhite::grainAmount() const { return intParam(P(kGrainAmount)); }
int32_t KEFilterDataBlackWhite::grainSize() const { return intParam(P(kGrainSize)); }
bool KEFilterDataBlackWhite::colorResponseAutoMix() const { return boolParam(P(kAutoMix)); }

ZRString KEFilterDataBlackWhite::grain() const {
  return EEPresetValues::readString(mCommonData.getPresetData(), KeyGrain(), ZRString(kNoneGrain));
}

int32_t KEFilterDataBlackWhite::colorResponse(int32_t index) const {
  if (index < 0 || index > 5) return 0;
  return intParam(P(kResponseRed + static_cast<size_t>(index)));
}

KEPresetToner* KEFilterDataBlackWhite::presetToner() const { return dynamic_cast<KEPresetToner*>(data()); }

// ---- Film grain -------------------------------------------------------------------------------

void KEFilterDataBlackWhite::initializeGrainImages() {
  ZRStringList names;
  ZRString suffix;
  loadFiles(getFilmGrainPath(), names, suffix);
  QStringList sorted = ZRQtStringUtils::createQStringListFromZRStringList(names);
  NaturalStringSort(sorted);
  mGrainList = sorted;
  mGrainSuffix = ToQString(suffix);
}

// Menu index 1 is list entry 0, hence the minus one. Index 0 and those outside the list give
// "None".
ZRString KEFilterDataBlackWhite::getGrainStringFromMenuIndex(int32_t index) const {
  if (index <= 0 || index > mGrainList.size()) return ZRString(kNoneGrain);
  return ToZRString(mGrainList.at(index - 1));
}

// Unlike the method above, this gives an empty string when there is no grain, which tells
// getGrainTexture that there is no file to load.
ZRString KEFilterDataBlackWhite::getGrainFileNameFromMenuIndex(int32_t index) const {
  if (index <= 0 || index > mGrainList.size()) return ZRString();
  return ToZRString(mGrainList.at(index - 1) + mGrainSuffix);
}

int32_t KEFilterDataBlackWhite::getGrainMenuIndexFromString(const ZRString& name) const {
  const int position = mGrainList.indexOf(ToQString(name));
  // A name that is not in the list, such as a grain whose file is gone, counts as no grain; others
  // get their list position plus one.
  return position < 0 ? kNoneGrainIndex : position + 1;
}

__ZRImage* KEFilterDataBlackWhite::getGrainTexture() const {
  // Only a listed grain's file: the stored name picks an entry, it is not joined itself.
  const ZRString file = getGrainFileNameFromMenuIndex(getGrainMenuIndexFromString(grain()));
  // Covers both "None" and an unlisted name; no path is built then.
  if (file.isEmpty()) return nullptr;
  ZRString path = getFilmGrainPath();
  path += ZRString::pathSeparator();
  path += file;
  return loadImageFile(path);
}

// ---- Edits ------------------------------------------------------------------------------------

bool KEFilterDataBlackWhite::undo(EEUndoCommand* command) {
  if (!command) return false;
  if (IsKey(command->key(), KeyToner())) {
    selectEntryByIndex(command->oldValue());
    return true;
  }
  KEPresetToner* toner = presetToner();
  if (toner && toner->supportsControl(command->key())) return toner->undo(command);
  return KEFilterData::undo(command);
}

// Routes keys as undo does, but a switch to the custom entry also has to refill that entry.
bool KEFilterDataBlackWhite::redo(EEUndoCommand* command) {
  if (!command) return false;
  if (IsKey(command->key(), KeyToner())) {
    int32_t next = 0;
    int32_t previous = 0;
    // A new value that is not a number changes nothing, yet the command counts as handled.
    if (!variantInt(command->newValue(), &next)) return true;
    // A switch to the custom entry starts from the toner shown before.
    if (next == customPresetIndex() && variantInt(command->oldValue(), &previous)) {
      EEPreset* custom = presetFromIndex(next);
      EEPreset* before = presetFromIndex(previous);
      // Both entries must exist and differ, so an entry is not copied onto itself when old and new
      // index are the same.
      if (custom && before && custom != before) custom->copyParameterData(*before);
    }
    // Comes after the copy, so the custom entry already holds the earlier toner's values when it
    // is selected.
    selectEntry(next);
    return true;
  }
  KEPresetToner* toner = presetToner();
  if (toner && toner->supportsControl(command->key())) return toner->redo(command);
  return KEFilterData::redo(command);
}

bool KEFilterDataBlackWhite::setValue(const ZRString& key, ZRVariant& value, bool) {
  int32_t number = 0;
  // Blacks, whites and auto contrast are caught before setParams, because their setters do more
  // than store: they convert the slider, fill the points or clear the blacks flags.
  if (IsKey(key, P(kBlacks).key) || IsKey(key, P(kWhites).key)) {
    if (!variantInt(value, &number)) return false;
    if (IsKey(key, P(kBlacks).key)) {
      setBlacks(number);
    } else {
      setWhites(number);
    }
    return true;
  }
  if (IsKey(key, P(kAutoContrast).key)) {
    bool on = false;
    if (!variantBool(value, &on)) return false;
    setAutoContrast(on);
    return true;
  }
  // As a control value the grain is a menu index, though it is stored as a name. A value that is
  // not a number fails before setGrain is called.
  if (IsKey(key, KeyGrain())) return variantInt(value, &number) && setGrain(number);
  return setParams(Params(), key, value);
}

bool KEFilterDataBlackWhite::supportsControl(const ZRString& key) {
  return supportsParam(Params(), key) || IsKey(key, KeyGrain()) || IsKey(key, KeyToner()) ||
         KEFilterData::supportsControl(key);
}

// Builds the older single tint on a local toner and copies it into the custom style entry. One
// colour serves for highlights and shadows, and one strength for both amounts: a stored 40 sets
// each to 40, a missing one sets 0.
void KEFilterDataBlackWhite::loadOlderToner(CFDictionaryRef data) {
  KEPresetToner toner;
  // Without a stored colour the toner keeps its own (white highlights, black shadows).
  if (CFDictionaryRef color = EEPresetValues::readDictionary(data, KeyTonerColor())) {
    const ZRColor tint = EEPresetValues::colorFromDictionary(color);
    toner.setHighlightColor(tint);
    toner.setShadowColor(tint);
  }
  const int32_t strength = EEPresetValues::readInt(data, KeyTonerStrength(), 0);
  toner.setShadowAmount(strength);
  toner.setHighlightAmount(strength);
  toner.setBalance(KEPresetToner::kDefaultBalance);
  toner.setBlendMode(KEBlendMode("colr"));
  const int32_t custom = customPresetIndex();
  EEPreset* entry = presetFromIndex(custom);
  // Without a custom entry there is nowhere to put the values, so the current toner stays.
  if (!entry) return;
  entry->copyParameterData(toner);
  // The data object and the index are set together, so that presetToner() and the current style
  // refer to the same entry.
  setPresetData(entry);
  setCurrentPresetIndex(custom);
}

void KEFilterDataBlackWhite::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterData::initWithPresetData(data);
  if (!data) return;
  // Data without a version key counts as the current form and takes the first branch.
  const int32_t version = EEPresetValues::readInt(data, KeyVersion(), kVersion);
  const ZRString grainName = GrainName(EEPresetValues::readString(data, KeyGrain(), ZRString(kNoneGrain)));
  if (version >= kVersion) {
    loadParam(P(kFilter), data);
    loadParam(P(kBrightness), data);
    loadParam(P(kContrast), data);
    const bool automatic = EEPresetValues::readBool(data, P(kAutoContrast).key, true);
    setAutoContrast(automatic);
    // With auto contrast off, the flag is set beside the stored blacks; with it on,
    // setAutoContrast has just cleared it.
    if (!automatic) mBlacksOverridden = true;
    loadParam(P(kHighlights), data);
    loadParam(P(kShadows), data);
    // Stored whites and blacks are first turned into slider values because the setters expect
    // those; a plain loadParam would leave the float points at their former values.
    setWhites(loadedWhitesSlider(EEPresetValues::readInt(data, P(kWhites).key, 0)));
    setBlacks(loadedBlacksSlider(EEPresetValues::readInt(data, P(kBlacks).key, 0)));
    loadParam(P(kDetail), data);
    mCommonData.setZRStringValue(KeyGrain(), grainName);
    loadParam(P(kGrainAmount), data);
    loadParam(P(kGrainSize), data);
    KEPresetToner::loadStoredToner(*this, EEPresetValues::readDictionary(data, KeyToner()));
    loadParam(P(kConversionMode), data);
    // Covers the auto mix switch and the six responses after it, and relies on their being
    // neighbours in the enum.
    for (size_t index = kAutoMix; index <= kResponseMagenta; ++index) loadParam(P(index), data);
    return;
  }
  // The older form keeps the filter under another key, so it is read by hand, with 100 when
  // missing.
  setFilter(EEPresetValues::readInt(data, KeyColorFilter(), 100));
  loadParam(P(kContrast), data);
  mCommonData.setZRStringValue(KeyGrain(), grainName);
  loadParam(P(kGrainAmount), data);
  // From here to setGrainSize the settings get fixed values instead of being read, so nothing of
  // them is left over from before the load.
  setBoolValue(P(kAutoContrast).key, false);
  setBlacks(0);
  setWhites(0);
  setDetail(0);
  setGrainSize(100);
  loadOlderToner(data);
}

CFMutableDictionaryRef KEFilterDataBlackWhite::presetData() {
  // Written on each save, so that loading the result takes the current branch and not the older
  // one.
  setIntValue(KeyVersion(), kVersion);
  if (KEPresetToner* toner = presetToner()) {
    CFMutableDictionaryRef form = toner->presetData();
    // A copy: the toner's own dictionary changes with the toner and goes with it.
    ZRCFRef<CFMutableDictionaryRef> copy(form ? CFDictionaryCreateMutableCopy(nullptr, 0, form) : nullptr);
    // The toner goes in before the base class returns the dictionary, so the preset holds its
    // present values. Without a toner, or when the copy fails, the key keeps what it had.
    if (copy) mCommonData.setDictionaryValue(KeyToner(), copy.get());
  }
  return KEFilterData::presetData();
}

// Skips settings that the current mode overrides, so two records can be equal although their
// dictionaries differ. The deciding switches are compared first; after that it is enough to ask
// this record which mode applies.
bool KEFilterDataBlackWhite::isEqual(const KEFilterData& other) const {
  // The exact type must match, which is what makes the static_cast below valid.
  if (typeid(*this) != typeid(other)) return false;
  const auto& bw = static_cast<const KEFilterDataBlackWhite&>(other);
  auto same = [&](size_t index) { return paramEqual(P(index), other); };
  if (!same(kConversionMode)) return false;
  // Mode 1 compares the colour responses and other modes the filter. With auto mix on the six
  // responses are skipped: records differing just in red, 10 against 30, are then still equal.
  if (conversionMode() == 1) {
    if (!same(kAutoMix)) return false;
    if (!colorResponseAutoMix()) {
      for (size_t index = kResponseRed; index <= kResponseMagenta; ++index) {
        if (!same(index)) return false;
      }
    }
  } else if (!same(kFilter)) {
    return false;
  }
  if (!same(kAutoContrast)) return false;
  // With auto contrast on, the blacks, whites, brightness, contrast, highlights and shadows are
  // not compared.
  if (!autoContrast()) {
    if (blacks() != bw.blacks() || whites() != bw.whites()) return false;
    for (size_t index : {kBrightness, kContrast, kHighlights, kShadows}) {
      if (!same(index)) return false;
    }
  }
  if (!same(kDetail)) return false;
  if (grain() != bw.grain() || !same(kGrainAmount) || !same(kGrainSize)) return false;
  // The toner is compared by the name of its style; its single values are not looked at here.
  if (currentStyleName() != bw.currentStyleName()) return false;
  return blendOptionsEqual(other);
}
