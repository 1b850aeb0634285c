/*
 * Keeps the legacy Antique settings: five integer parameters in a table, plus a tint toner picked
 * from a style list. The setters and getters reach a number through its position in the table. The
 * tint takes a path of its own, since it is an index as a control value but a dictionary in a
 * preset. So the control, loading and saving overrides deal with the colour key themselves and
 * leave the rest to KEFilterDataTable.
 */
#include "KEFilterDataAntique.h"

#include <CoreFoundation/ZRCFRef.h>
#include "KEPresetToner.h"
#include "KETonerPresetFactory.h"

#include <HBX/EEPresetValues.h>

namespace {

// Positions of the rows in Params(), so both must keep the same order; a new parameter goes into
// the same place in each.
enum Param : size_t { kBrightness, kHaze, kSaturation, kFilmGrainAmount, kFilmGrainSize };

// Built on the first call and kept until the program ends, so the reference given to the base
// constructor stays valid for the life of a record.
const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("antiqueBrightness"), Kind::Int, 0, true, true},
      {CFSTR("antiqueHaze"), Kind::Int, 0, true, true},
      {CFSTR("antiqueSaturation"), Kind::Int, 0, true, true},
      {CFSTR("antiqueFilmGrainAmount"), Kind::Int, 0, true, true},
      {CFSTR("antiqueFilmGrainSize"), Kind::Int, 100, true, true},
  };
  return params;
}

CFStringRef KeyColor() { return CFSTR("antiqueColor"); }

// A key without a CFString matches nothing; the null test must come first, because CFEqual does
// not accept null.
bool IsColorKey(const ZRString& key) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, KeyColor());
}

}  // namespace

KEFilterDataAntique::KEFilterDataAntique(CFStringRef key) : KEFilterDataTable(key, Params(), CFSTR("antiqueVersion")) {
  setUpRecord("Antique", "filterAntique");
  KETonerPresetFactory factory;
  loadStylePresets("AntiqueColorPresets", factory, new KEPresetToner(), false);
}

KEFilterDataAntique::~KEFilterDataAntique() = default;

void KEFilterDataAntique::setBrightness(int32_t value) { setIntValue(param(kBrightness).key, value); }
void KEFilterDataAntique::setHaze(int32_t value) { setIntValue(param(kHaze).key, value); }
void KEFilterDataAntique::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
void KEFilterDataAntique::setFilmGrainAmount(int32_t value) { setIntValue(param(kFilmGrainAmount).key, value); }
void KEFilterDataAntique::setFilmGrainSize(int32_t value) { setIntValue(param(kFilmGrainSize).key, value); }
int32_t KEFilterDataAntique::brightness() const { return intParam(param(kBrightness)); }
int32_t KEFilterDataAntique::haze() const { return intParam(param(kHaze)); }
int32_t KEFilterDataAntique::saturation() const { return intParam(param(kSaturation)); }
int32_t KEFilterDataAntique::filmGrainAmount() const { return intParam(param(kFilmGrainAmount)); }
int32_t KEFilterDataAntique::filmGrainSize() const { return intParam(param(kFilmGrainSize)); }

// Null also when the current data object is not a KEPresetToner, so a caller has to test the
// result as presetData does.
KEPresetToner* KEFilterDataAntique::presetToner() const { return dynamic_cast<KEPresetToner*>(data()); }

// For the colour key the value is an index into the style list and the flag is not used.
bool KEFilterDataAntique::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  if (IsColorKey(key)) return selectEntryByIndex(value);
  return KEFilterDataTable::setValue(key, value, flag);
}

bool KEFilterDataAntique::supportsControl(const ZRString& key) {
  return IsColorKey(key) || KEFilterDataTable::supportsControl(key);
}

void KEFilterDataAntique::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterDataTable::initWithPresetData(data);
  // The base class has been given the null as well; reading the toner needs a dictionary, so the
  // current toner stays.
  if (!data) return;
  // Without a stored toner the current one stays.
  KEPresetToner::loadStoredToner(*this, EEPresetValues::readDictionary(data, KeyColor()));
}

// Stores the toner's present state under the colour key before the base class hands out the
// dictionary, so edits made to the toner since the last call are included. With no toner, or when
// the copy fails, this step leaves the key as it was.
CFMutableDictionaryRef KEFilterDataAntique::presetData() {
  if (KEPresetToner* toner = presetToner()) {
    CFMutableDictionaryRef form = toner->presetData();
    // A copy: the toner's own dictionary changes with the toner and goes with it.
    ZRCFRef<CFMutableDictionaryRef> copy(form ? CFDictionaryCreateMutableCopy(nullptr, 0, form) : nullptr);
    if (copy) mCommonData.setDictionaryValue(KeyColor(), copy.get());
  }
  return KEFilterDataTable::presetData();
}

bool KEFilterDataAntique::isEqual(const KEFilterData& other) const {
  if (!KEFilterDataTable::isEqual(other)) return false;
  return currentStyleName() == static_cast<const KEFilterDataAntique&>(other).currentStyleName();
}
