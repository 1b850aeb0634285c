/*
 * Holds five integer settings in a table, plus one colour that the table has no row for. The
 * dropper colour therefore gets its own handling in the constructor, in setValue and in isEqual,
 * while the other keys are left to KEFilterDataTable.
 */
#include "KEFilterDataNoiseReduction.h"

// Serves twice: as the colour a new record starts with and as the fallback passed along when
// dropperColor() reads the key.
const ZRColor KEFilterDataNoiseReduction::kDefaultDropperColor(128, 128, 128, 255);

namespace {

// Row numbers of Params(): kColorRange is 3, the fourth row, with default 20. Keep both lists in
// step.
enum Param : size_t { kLuminanceStrength, kColorStrength, kDetailStrength, kColorRange, kBlendColors };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // In the order of comparison; the colour range and the blend colours take values but are
  // no controls.
  static const KEFilterParams params = {
      {CFSTR("luminanceStrength"), Kind::Int, 20, true, true},
      {CFSTR("colorStrength"), Kind::Int, 20, true, true},
      {CFSTR("detailStrength"), Kind::Int, 20, true, true},
      {CFSTR("colorRangeKey"), Kind::Int, 20, false, true},
      {CFSTR("blendColorsKey"), Kind::Int, 0, false, true},
  };
  return params;
}

CFStringRef KeyVersion() { return CFSTR("noisereductionVersion"); }
CFStringRef KeyDropperColor() { return CFSTR("dropperColor"); }

// CFEqual must not be handed a null reference, so a key without text counts as some other key.
bool IsDropperColorKey(const ZRString& key) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, KeyDropperColor());
}

}  // namespace

KEFilterDataNoiseReduction::KEFilterDataNoiseReduction(CFStringRef key)
    : KEFilterDataTable(key, Params(), KeyVersion()) {
  setUpRecord("Noise Reduction", "filterNoiseReduction");
  setDropperColor(kDefaultDropperColor);
}

KEFilterDataNoiseReduction::~KEFilterDataNoiseReduction() = default;

void KEFilterDataNoiseReduction::setBlendColors(EEBlendColors value) { setIntValue(param(kBlendColors).key, value); }
void KEFilterDataNoiseReduction::setLuminanceStrength(int32_t value) {
  setIntValue(param(kLuminanceStrength).key, value);
}
void KEFilterDataNoiseReduction::setColorStrength(int32_t value) { setIntValue(param(kColorStrength).key, value); }
void KEFilterDataNoiseReduction::setDetailStrength(int32_t value) { setIntValue(param(kDetailStrength).key, value); }
void KEFilterDataNoiseReduction::setColorRange(int32_t value) { setIntValue(param(kColorRange).key, value); }
void KEFilterDataNoiseReduction::setDropperColor(const ZRColor& color) { setColorValue(KeyDropperColor(), color); }
EEBlendColors KEFilterDataNoiseReduction::blendColors() const { return intParam(param(kBlendColors)); }
int32_t KEFilterDataNoiseReduction::luminanceStrength() const { return intParam(param(kLuminanceStrength)); }
int32_t KEFilterDataNoiseReduction::colorStrength() const { return intParam(param(kColorStrength)); }
int32_t KEFilterDataNoiseReduction::detailStrength() const { return intParam(param(kDetailStrength)); }
int32_t KEFilterDataNoiseReduction::colorRange() const { return intParam(param(kColorRange)); }
ZRColor KEFilterDataNoiseReduction::dropperColor() const {
  return colorValue(KeyDropperColor(), kDefaultDropperColor);
}

bool KEFilterDataNoiseReduction::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  if (!IsDropperColorKey(key)) return KEFilterDataTable::setValue(key, value, flag);
  // A variant of another type is refused and the stored colour stays. The flag plays no part for
  // this key.
  if (!value.isColor()) return false;
  setDropperColor(value.colorValue());
  return true;
}

CFMutableDictionaryRef KEFilterDataNoiseReduction::presetData() {
  // The version has to be stored before the base hands out the dictionary, or this call's preset
  // data could lack it.
  setIntValue(KeyVersion(), kVersion);
  return KEFilterData::presetData();
}

bool KEFilterDataNoiseReduction::isEqual(const KEFilterData& other) const {
  // sameClass must pass before the cast below, which checks nothing itself; for a record of
  // another class the test stops there.
  if (!sameClass(other) || !paramsEqual(params(), other)) return false;
  return dropperColor() == static_cast<const KEFilterDataNoiseReduction&>(other).dropperColor();
}
