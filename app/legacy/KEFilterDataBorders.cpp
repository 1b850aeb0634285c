/*
 * Keeps a border layer's settings together with the choice of a border, which the asset record
 * base manages through the keys and functions given in Kind(). The settings lie in two tables: the
 * base is given the first, while the colouring table is known only to this class, so each override
 * has to bring it in itself. A key that arrives is tried as a selection, then as a colouring
 * setting, and then goes to the base. Loading takes the selection and the first table from the
 * layer and then reloads the assets.
 */
#include "KEFilterDataBorders.h"

#include "ZRPresetConverter.h"

#include <HBX/EEPresetValues.h>

namespace {

// Row numbers for Params() only, in the table's order; the colouring settings are counted
// separately below.
enum Param : size_t { kMode, kStrength, kScale, kHue, kSaturation, kLightness, kFitImage, kRotation, kFlipH, kFlipV };

// Stored by the constructor and read from a layer.
const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // Hue, saturation, lightness and fitImage carry false in the first flag, so the table does not
  // offer them as controls. They are still loaded from a layer and compared like the other rows.
  static const KEFilterParams params = {
      {CFSTR("mode"), Kind::Int, KEBlendMode("norm"), true, true},
      {CFSTR("strength"), Kind::Int, 100, true, true},
      {CFSTR("scale"), Kind::Float, 0.0, true, true},
      {CFSTR("hue"), Kind::Int, 0, false, true},
      {CFSTR("saturation"), Kind::Int, 0, false, true},
      {CFSTR("lightness"), Kind::Int, 0, false, true},
      {CFSTR("fitImage"), Kind::Int, 0, false, true},
      {CFSTR("rotation"), Kind::Int, 0, true, true},
      {CFSTR("flipHorizontal"), Kind::Bool, 0, true, true},
      {CFSTR("flipVertical"), Kind::Bool, 0, true, true},
  };
  return params;
}

// These numbers start again at 0 and fit only ColouringParams(). Passing kColorizeHue, which is 2,
// to param() would reach the "scale" row, so these settings must go through Colour().
enum Colouring : size_t { kInvert, kColorize, kColorizeHue, kColorizeSaturation, kColorizeLightness };

// Set and compared only; their defaults are the getters'.
const KEFilterParams& ColouringParams() {
  using Kind = KEFilterParam::Kind;
  // Since the constructor stores none of these, colorizeSaturation() answers 100 from its row
  // until a value is set.
  static const KEFilterParams params = {
      {CFSTR("invert"), Kind::Bool, 0, true, true},
      {CFSTR("colorize"), Kind::Bool, 0, true, true},
      {CFSTR("colorizeHue"), Kind::Int, 0, true, true},
      {CFSTR("colorizeSaturation"), Kind::Int, 100, true, true},
      {CFSTR("colorizeLightness"), Kind::Int, 0, true, true},
  };
  return params;
}

const KEFilterParam& Colour(Colouring index) { return ColouringParams()[index]; }

CFStringRef KeyVersion() { return CFSTR("bordersVersion"); }

// The collection functions are a pair: what the first acquires is given back by the second, so
// they must be changed together. The static object keeps the reference handed to the base valid
// after the call.
const KEFilterDataAssetRecord::AssetKind& Kind() {
  static const KEFilterDataAssetRecord::AssetKind kind = {
      CFSTR("borderCategory"), CFSTR("borderFile"), CFSTR("borderUser"), CFSTR("Borders"),
      &ZRPresetConverter::acquireBorderCollection, &ZRPresetConverter::releaseBorderCollection,
  };
  return kind;
}

}  // namespace

// Only Params() goes to the base, which therefore knows nothing of the colouring rows.
KEFilterDataBorders::KEFilterDataBorders(CFStringRef key)
    : KEFilterDataAssetRecord(key, Params(), KeyVersion(), Kind()) {
  setUpRecord("Borders", "filterBorders");
  // With nothing selected yet this picks the first border of the first category with one.
  reloadAssets();
}

KEFilterDataBorders::~KEFilterDataBorders() = default;

void KEFilterDataBorders::setMode(ZRBlendMode value) { setIntValue(param(kMode).key, value); }
void KEFilterDataBorders::setStrength(int32_t value) { setIntValue(param(kStrength).key, value); }
void KEFilterDataBorders::setScale(float value) { setFloatValue(param(kScale).key, value); }
void KEFilterDataBorders::setHue(int32_t value) { setIntValue(param(kHue).key, value); }
void KEFilterDataBorders::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
void KEFilterDataBorders::setLightness(int32_t value) { setIntValue(param(kLightness).key, value); }
void KEFilterDataBorders::setFitImage(int32_t value) { setIntValue(param(kFitImage).key, value); }
void KEFilterDataBorders::setRotation(int32_t value) { setIntValue(param(kRotation).key, value); }
void KEFilterDataBorders::setFlipHorizontal(bool value) { setBoolValue(param(kFlipH).key, value); }
void KEFilterDataBorders::setFlipVertical(bool value) { setBoolValue(param(kFlipV).key, value); }
void KEFilterDataBorders::setInvert(bool value) { setBoolValue(Colour(kInvert).key, value); }
void KEFilterDataBorders::setColorize(bool value) { setBoolValue(Colour(kColorize).key, value); }
void KEFilterDataBorders::setColorizeHue(int32_t value) { setIntValue(Colour(kColorizeHue).key, value); }
void KEFilterDataBorders::setColorizeSaturation(int32_t value) { setIntValue(Colour(kColorizeSaturation).key, value); }
void KEFilterDataBorders::setColorizeLightness(int32_t value) { setIntValue(Colour(kColorizeLightness).key, value); }
ZRBlendMode KEFilterDataBorders::mode() const { return intParam(param(kMode)); }
int32_t KEFilterDataBorders::strength() const { return intParam(param(kStrength)); }
float KEFilterDataBorders::scale() const { return floatParam(param(kScale)); }
int32_t KEFilterDataBorders::hue() const { return intParam(param(kHue)); }
int32_t KEFilterDataBorders::saturation() const { return intParam(param(kSaturation)); }
int32_t KEFilterDataBorders::lightness() const { return intParam(param(kLightness)); }
int32_t KEFilterDataBorders::fitImage() const { return intParam(param(kFitImage)); }
int32_t KEFilterDataBorders::rotation() const { return intParam(param(kRotation)); }
bool KEFilterDataBorders::flipHorizontal() const { return boolParam(param(kFlipH)); }
bool KEFilterDataBorders::flipVertical() const { return boolParam(param(kFlipV)); }
bool KEFilterDataBorders::invert() const { return boolParam(Colour(kInvert)); }
bool KEFilterDataBorders::colorize() const { return boolParam(Colour(kColorize)); }
int32_t KEFilterDataBorders::colorizeHue() const { return intParam(Colour(kColorizeHue)); }
int32_t KEFilterDataBorders::colorizeSaturation() const { return intParam(Colour(kColorizeSaturation)); }
int32_t KEFilterDataBorders::colorizeLightness() const { return intParam(Colour(kColorizeLightness)); }

// The base has no row for a colouring key, so those keys must be caught before the call to it. The
// flag matters only on that last path.
bool KEFilterDataBorders::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  if (isSelectionControl(key)) return setSelectionValue(key, value);
  if (findParam(ColouringParams(), key)) return setParams(ColouringParams(), key, value);
  return KEFilterDataAssetRecord::setValue(key, value, flag);
}

// Covers the same three groups as setValue; a group added to one has to be added to the other.
bool KEFilterDataBorders::supportsControl(const ZRString& key) {
  return isSelectionControl(key) || supportsParam(ColouringParams(), key) ||
         KEFilterDataAssetRecord::supportsControl(key);
}

void KEFilterDataBorders::initWithPresetData(CFMutableDictionaryRef data) {
  // Calls KEFilterData directly and so passes over the loading of the classes between, which is
  // why the selection and the table are loaded by hand below.
  KEFilterData::initWithPresetData(data);
  if (!data) return;
  // A layer without a version key is passed on as version 0.
  loadSelection(data, EEPresetValues::readInt(data, KeyVersion(), 0));
  loadParams(params(), data);
  // Has to come after loadSelection: a first border is picked only when nothing is selected, so
  // reloading earlier would work with the selection from before the load.
  reloadAssets();
}

bool KEFilterDataBorders::isEqual(const KEFilterData& other) const {
  // The class check must come first, because the cast below is valid only for an asset record.
  if (!sameClass(other)) return false;
  // Both tables are named because the base isEqual is not called; leaving out the second would
  // make records that differ only in "invert" equal.
  return selectionEqual(static_cast<const KEFilterDataAssetRecord&>(other)) && paramsEqual(params(), other) &&
         paramsEqual(ColouringParams(), other) && blendOptionsEqual(other);
}
