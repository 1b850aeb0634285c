/*
 * Keeps the record's tone settings as integers and one boolean in the base record's keyed store,
 * with one parameter table supplying key, kind and default. Setters write under a table entry's
 * key and getters read back through the same entry. Blacks and whites take a longer path: they are
 * converted from slider to stored units on writing and back on reading, so callers deal in sliders
 * throughout. Loading and setValue lead these two through the same setters, and comparison treats
 * them apart from the table.
 */
#include "KEFilterDataClarity.h"

#include <HBX/EEPresetValues.h>

#include <typeinfo>

namespace {

// Each enumerator is a position in the table of Params(), so both must keep the same order. If
// only one were rearranged, a setter would write under another parameter's key.
enum Param : size_t { kMicro, kMedium, kLarge, kHighlights, kShadows, kVibrance, kBlacks, kWhites, kAutoContrast };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // Blacks and whites go through their conversions and are compared only while auto
  // contrast is off; the table only names them.
  static const KEFilterParams params = {
      {CFSTR("contrastMicro"), Kind::Int, 0, true, true}, {CFSTR("contrastMedium"), Kind::Int, 0, true, true},
      {CFSTR("contrastLarge"), Kind::Int, 0, true, true}, {CFSTR("highlights"), Kind::Int, 0, true, true},
      {CFSTR("shadows"), Kind::Int, 0, true, true},       {CFSTR("vibrance"), Kind::Int, 0, true, true},
      {CFSTR("blacks"), Kind::Int, 0, true, false},       {CFSTR("whites"), Kind::Int, 0, true, false},
      {CFSTR("autoContrast"), Kind::Bool, 1, true, true},
  };
  return params;
}

const KEFilterParam& P(size_t index) { return Params()[index]; }

bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  // The null test comes first because CFEqual must not be given a null reference.
  return text && CFEqual(text, name);
}

}  // namespace

KEFilterDataClarity::KEFilterDataClarity(CFStringRef key) : KEFilterData(key) {
  setUpRecord("Dynamic Contrast", "filterClarity");
  storeDefaults(Params());
}

KEFilterDataClarity::~KEFilterDataClarity() = default;

void KEFilterDataClarity::setClarityMicro(int32_t value) { setIntValue(P(kMicro).key, value); }
void KEFilterDataClarity::setClarityMedium(int32_t value) { setIntValue(P(kMedium).key, value); }
void KEFilterDataClarity::setClarityHigh(int32_t value) { setIntValue(P(kLarge).key, value); }
void KEFilterDataClarity::setClarityLow(int32_t) {}
void KEFilterDataClarity::setHighlights(int32_t value) { setIntValue(P(kHighlights).key, value); }
void KEFilterDataClarity::setShadows(int32_t value) { setIntValue(P(kShadows).key, value); }
void KEFilterDataClarity::setVibrance(int32_t value) { setIntValue(P(kVibrance).key, value); }
// Rounding to stored units loses steps: sliders 1 and 2 give 0.64 and 1.28, which both become 1
// (-1 for blacks), so the getter cannot tell them apart afterwards.
void KEFilterDataClarity::setBlacks(int32_t slider) { setIntValue(P(kBlacks).key, blacksToStored(slider)); }
void KEFilterDataClarity::setWhites(int32_t slider) { setIntValue(P(kWhites).key, whitesToStored(slider)); }
void KEFilterDataClarity::setAutoContrast(bool value) { setBoolValue(P(kAutoContrast).key, value); }
int32_t KEFilterDataClarity::clarityMicro() const { return intParam(P(kMicro)); }
int32_t KEFilterDataClarity::clarityMedium() const { return intParam(P(kMedium)); }
int32_t KEFilterDataClarity::clarityHigh() const { return intParam(P(kLarge)); }
int32_t KEFilterDataClarity::highlights() const { return intParam(P(kHighlights)); }
int32_t KEFilterDataClarity::shadows() const { return intParam(P(kShadows)); }
int32_t KEFilterDataClarity::vibrance() const { return intParam(P(kVibrance)); }
int32_t KEFilterDataClarity::blacks() const { return storedToBlacks(intParam(P(kBlacks))); }
int32_t KEFilterDataClarity::whites() const { return storedToWhites(intParam(P(kWhites))); }
bool KEFilterDataClarity::autoContrast() const { return boolParam(P(kAutoContrast)); }

bool KEFilterDataClarity::clarity() const {
  return clarityMicro() != 0 || clarityMedium() != 0 || clarityHigh() != 0;
}

bool KEFilterDataClarity::setValue(const ZRString& key, ZRVariant& value, bool) {
  // These two keys are caught before the table so that the slider passes through its conversion; a
  // value that is no integer answers false and changes nothing.
  const bool isBlacks = IsKey(key, P(kBlacks).key);
  if (isBlacks || IsKey(key, P(kWhites).key)) {
    int32_t slider = 0;
    if (!variantInt(value, &slider)) return false;
    if (isBlacks) {
      setBlacks(slider);
    } else {
      setWhites(slider);
    }
    return true;
  }
  return setParams(Params(), key, value);
}

bool KEFilterDataClarity::supportsControl(const ZRString& key) {
  return supportsParam(Params(), key) || KEFilterData::supportsControl(key);
}

void KEFilterDataClarity::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterData::initWithPresetData(data);
  if (!data) return;
  // Blacks and whites are left out of this loop because their stored numbers need converting
  // first.
  for (size_t index : {kMicro, kMedium, kLarge, kHighlights, kShadows, kAutoContrast}) loadParam(P(index), data);
  // The stored number becomes a slider, which the setter turns back into stored units, so what is
  // kept afterwards comes from a slider in range. A missing key loads as 0 and does not keep the
  // earlier value.
  setWhites(loadedWhitesSlider(EEPresetValues::readInt(data, P(kWhites).key, 0)));
  setBlacks(loadedBlacksSlider(EEPresetValues::readInt(data, P(kBlacks).key, 0)));
  loadParam(P(kVibrance), data);
}

CFMutableDictionaryRef KEFilterDataClarity::presetData() {
  // Written at each save, so the dictionary carries this version whatever version was loaded.
  setIntValue(CFSTR("dynamicContrastVersion"), kVersion);
  return KEFilterData::presetData();
}

bool KEFilterDataClarity::isEqual(const KEFilterData& other) const {
  if (typeid(*this) != typeid(other) || !paramsEqual(Params(), other)) return false;
  const auto& that = static_cast<const KEFilterDataClarity&>(other);
  // The table comparison has already found auto contrast equal in both records, so testing this
  // one is enough. Whites of 20 and 40 differ with it off, but do not matter with it on.
  if (!autoContrast() && (whites() != that.whites() || blacks() != that.blacks())) return false;
  return blendOptionsEqual(other);
}
