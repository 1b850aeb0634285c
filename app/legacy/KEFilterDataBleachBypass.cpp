/*
 * Keeps the bleach bypass settings under string keys: six integers run through one static table
 * that the base class is given, while the tint colour has no row there and is handled beside it.
 * The setters and getters reach an integer through its row, so a key is spelled only once. Each
 * override deals with the tint itself and leaves the rest to KEFilterDataTable.
 */
#include "KEFilterDataBleachBypass.h"

#include <HBX/EEPresetValues.h>

const ZRColor KEFilterDataBleachBypass::kTintColorDef(148, 82, 0, 255);

namespace {

// These enumerators are row numbers of the table below, so both must keep the same order:
// kSaturation is 3 and has to meet the "saturation" row.
enum Param : size_t { kAmount, kBrightness, kContrast, kSaturation, kDetail, kTintAmount };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("amount"), Kind::Int, 50, true, true},     {CFSTR("brightness"), Kind::Int, 0, true, true},
      {CFSTR("contrast"), Kind::Int, 0, true, true},    {CFSTR("saturation"), Kind::Int, 0, true, true},
      {CFSTR("detail"), Kind::Int, 0, true, true},      {CFSTR("tintAmount"), Kind::Int, 0, true, true},
  };
  return params;
}

CFStringRef KeyTintColor() { return CFSTR("tintColor"); }

bool IsTintColorKey(const ZRString& key) {
  // CFEqual must not be given null, so a key without a CFString simply counts as not being the
  // tint.
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, KeyTintColor());
}

}  // namespace

KEFilterDataBleachBypass::KEFilterDataBleachBypass(CFStringRef key)
    : KEFilterDataTable(key, Params(), CFSTR("bleachBypassVersion")) {
  setUpRecord("Bleach Bypass", "filterBleachBypass");
  // The table cannot supply a default for the tint, so it is stored here.
  setTintColor(kTintColorDef);
}

KEFilterDataBleachBypass::~KEFilterDataBleachBypass() = default;

void KEFilterDataBleachBypass::setAmount(int32_t value) { setIntValue(param(kAmount).key, value); }
void KEFilterDataBleachBypass::setBrightness(int32_t value) { setIntValue(param(kBrightness).key, value); }
void KEFilterDataBleachBypass::setContrast(int32_t value) { setIntValue(param(kContrast).key, value); }
void KEFilterDataBleachBypass::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
void KEFilterDataBleachBypass::setDetail(int32_t value) { setIntValue(param(kDetail).key, value); }
void KEFilterDataBleachBypass::setTintAmount(int32_t value) { setIntValue(param(kTintAmount).key, value); }
int32_t KEFilterDataBleachBypass::amount() const { return intParam(param(kAmount)); }
int32_t KEFilterDataBleachBypass::brightness() const { return intParam(param(kBrightness)); }
int32_t KEFilterDataBleachBypass::contrast() const { return intParam(param(kContrast)); }
int32_t KEFilterDataBleachBypass::saturation() const { return intParam(param(kSaturation)); }
int32_t KEFilterDataBleachBypass::detail() const { return intParam(param(kDetail)); }
int32_t KEFilterDataBleachBypass::tintAmount() const { return intParam(param(kTintAmount)); }

void KEFilterDataBleachBypass::setTintColor(const ZRColor& color) { setColorValue(KeyTintColor(), color); }

void KEFilterDataBleachBypass::setTintColor(CFDictionaryRef color) {
  setColorValue(KeyTintColor(), color ? EEPresetValues::colorFromDictionary(color) : kTintColorDef);
}

ZRColor KEFilterDataBleachBypass::tintColor() const { return colorValue(KeyTintColor(), kTintColorDef); }

bool KEFilterDataBleachBypass::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  if (!IsTintColorKey(key)) return KEFilterDataTable::setValue(key, value, flag);
  // A value of another type is refused before anything is stored, so the old tint stays.
  if (!value.isColor()) return false;
  setTintColor(value.colorValue());
  return true;
}

bool KEFilterDataBleachBypass::supportsControl(const ZRString& key) {
  return IsTintColorKey(key) || KEFilterDataTable::supportsControl(key);
}

void KEFilterDataBleachBypass::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterDataTable::initWithPresetData(data);
  // Null data leaves the tint as it is. When readDictionary gives null, the dictionary overload
  // stores the default, so a tint set earlier does not linger.
  if (data) setTintColor(EEPresetValues::readDictionary(data, KeyTintColor()));
}

bool KEFilterDataBleachBypass::isEqual(const KEFilterData& other) const {
  if (!KEFilterDataTable::isEqual(other)) return false;
  // The cast needs a record of this class, so the base comparison has to stay ahead of it.
  return tintColor() == static_cast<const KEFilterDataBleachBypass&>(other).tintColor();
}
