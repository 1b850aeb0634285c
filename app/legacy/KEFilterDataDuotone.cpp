/*
 * Keeps two amounts, a balance and a blend mode in the keyed store, and a highlight and a shadow
 * colour as members. The colours are clamped when set and copied to the store when the record is
 * saved. Loading accepts two layouts, chosen by the stored version: newer layers hold the values
 * at the top level, older ones in a sub-dictionary with a single strength for both amounts. Both
 * layouts end in the same setters for the colours.
 */
#include "KEFilterDataDuotone.h"

#include <HBX/EEPresetValues.h>

// The constructor copies these into the members, so they also remain in force when the first layer
// loaded names no colours.
const ZRColor KEFilterDataDuotone::kDefaultHighlightColor(255, 255, 255, 255);
const ZRColor KEFilterDataDuotone::kDefaultShadowColor(0, 0, 0, 255);

namespace {

// Positions in the table below, whose order they must follow. The two colours have no entry there
// and are handled separately.
enum Param : size_t { kHighlightAmount, kShadowAmount, kBalance, kMode };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // The mode is a four-letter code kept as an integer, so it shares the integer path with the
  // amounts.
  static const KEFilterParams params = {
      {CFSTR("highlightAmount"), Kind::Int, 50, true, true},
      {CFSTR("shadowAmount"), Kind::Int, 50, true, true},
      {CFSTR("balance"), Kind::Int, 50, true, true},
      {CFSTR("mode"), Kind::Int, KEBlendMode("colr"), true, true},
  };
  return params;
}

CFStringRef KeyVersion() { return CFSTR("duotoneVersion"); }
CFStringRef KeyOlderData() { return CFSTR("duotoneData"); }
// Strength and midpoint are read from older layers only; the two colour keys serve both layouts.
CFStringRef KeyStrength() { return CFSTR("strength"); }
CFStringRef KeyMidpoint() { return CFSTR("midpoint"); }
CFStringRef KeyHighlightColor() { return CFSTR("highlightColor"); }
CFStringRef KeyShadowColor() { return CFSTR("shadowColor"); }

// The first version that keeps its values at the top of the layer.
constexpr int32_t kFirstFlatVersion = 8;

bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

// Clamps each component by itself. Both colour setters use it, so the members, and with them the
// comparison and the saved values, hold clamped components.
ZRColor Held(const ZRColor& color) {
  return ZRColor(EEPresetValues::clampComponent(color.red()), EEPresetValues::clampComponent(color.green()),
                 EEPresetValues::clampComponent(color.blue()), EEPresetValues::clampComponent(color.alpha()));
}

}  // namespace

KEFilterDataDuotone::KEFilterDataDuotone(CFStringRef key)
    : KEFilterDataTable(key, Params(), KeyVersion()),
      mHighlightColor(kDefaultHighlightColor),
      mShadowColor(kDefaultShadowColor) {
  setUpRecord("Split Tone", "filterDuotone");
}

KEFilterDataDuotone::~KEFilterDataDuotone() = default;

void KEFilterDataDuotone::setHighlightAmount(int32_t value) { setIntValue(param(kHighlightAmount).key, value); }
void KEFilterDataDuotone::setShadowAmount(int32_t value) { setIntValue(param(kShadowAmount).key, value); }
void KEFilterDataDuotone::setBalance(int32_t value) { setIntValue(param(kBalance).key, value); }
void KEFilterDataDuotone::setMode(ZRBlendMode value) { setIntValue(param(kMode).key, value); }
void KEFilterDataDuotone::setHighlightColor(const ZRColor& color) { mHighlightColor = Held(color); }
void KEFilterDataDuotone::setShadowColor(const ZRColor& color) { mShadowColor = Held(color); }
// Read with 0 when missing: the constructor stores every one.
int32_t KEFilterDataDuotone::highlightAmount() const { return intValue(param(kHighlightAmount).key, 0); }
int32_t KEFilterDataDuotone::shadowAmount() const { return intValue(param(kShadowAmount).key, 0); }
int32_t KEFilterDataDuotone::balance() const { return intValue(param(kBalance).key, 0); }
ZRBlendMode KEFilterDataDuotone::mode() const { return intValue(param(kMode).key, 0); }
ZRColor KEFilterDataDuotone::highlightColor() const { return mHighlightColor; }
ZRColor KEFilterDataDuotone::shadowColor() const { return mShadowColor; }

bool KEFilterDataDuotone::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  const bool highlight = IsKey(key, KeyHighlightColor());
  // A key that names neither colour goes to the table base, so below this line a false highlight
  // means shadow.
  if (!highlight && !IsKey(key, KeyShadowColor())) return KEFilterDataTable::setValue(key, value, flag);
  // A value that is not a colour is refused and the present colour stays.
  if (!value.isColor()) return false;
  if (highlight) {
    setHighlightColor(value.colorValue());
  } else {
    setShadowColor(value.colorValue());
  }
  return true;
}

bool KEFilterDataDuotone::supportsControl(const ZRString& key) {
  return IsKey(key, KeyHighlightColor()) || IsKey(key, KeyShadowColor()) || KEFilterDataTable::supportsControl(key);
}

void KEFilterDataDuotone::initWithPresetData(CFMutableDictionaryRef data) {
  // The table base's own load is passed over on purpose of order: the parameters are read further
  // down, once the version has shown where they are.
  KEFilterData::initWithPresetData(data);
  if (!data) return;
  // A layer without a version reads as -1 and so counts as older. Versions up to 7 use the
  // sub-dictionary, and 8 onwards the layer itself.
  const int32_t version = EEPresetValues::readInt(data, KeyVersion(), -1);
  // The older form's values, or the layer's own; a missing sub-dictionary reads as empty.
  CFDictionaryRef source = data;
  if (version < kFirstFlatVersion) source = EEPresetValues::readDictionary(data, KeyOlderData());
  if (version >= kFirstFlatVersion) {
    loadParams(params(), data);
  } else {
    const int32_t strength = EEPresetValues::readInt(source, KeyStrength(), 50);
    // One strength sets both amounts: 70 gives 70 and 70, and a missing one gives 50 and 50. The
    // old midpoint likewise becomes the balance.
    setHighlightAmount(strength);
    setShadowAmount(strength);
    setBalance(EEPresetValues::readInt(source, KeyMidpoint(), 50));
    setMode(EEPresetValues::readInt(source, param(kMode).key, KEBlendMode("colr")));
  }
  // The fallback is the present colour, so a colour missing from the layer is kept, whereas a
  // missing strength or midpoint in an older layer goes back to 50.
  setHighlightColor(EEPresetValues::readColor(source, KeyHighlightColor(), mHighlightColor));
  setShadowColor(EEPresetValues::readColor(source, KeyShadowColor(), mShadowColor));
}

CFMutableDictionaryRef KEFilterDataDuotone::presetData() {
  // The members are the current colours, and the store learns of changes only here, so this comes
  // before the base call that returns the dictionary.
  setColorValue(KeyHighlightColor(), mHighlightColor);
  setColorValue(KeyShadowColor(), mShadowColor);
  return KEFilterDataTable::presetData();
}

bool KEFilterDataDuotone::isEqual(const KEFilterData& other) const {
  // Must come first, because the cast below is valid only for a record of the same class.
  if (!sameClass(other)) return false;
  const auto& duotone = static_cast<const KEFilterDataDuotone&>(other);
  return highlightAmount() == duotone.highlightAmount() && shadowAmount() == duotone.shadowAmount() &&
         balance() == duotone.balance() && mode() == duotone.mode() && mHighlightColor == duotone.mHighlightColor &&
         mShadowColor == duotone.mShadowColor && blendOptionsEqual(other);
}
