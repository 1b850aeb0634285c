/*
 * Presents the engine's blending options and enabled flag as a filter record with no settings
 * table. Strength and blend mode are read from the options and written back into them, and the
 * enabled flag can also be set by key.
 */
#include "KEFilterDataMasterOpacity.h"

#include <HBX/EEBlendingOptions.h>

namespace {

CFStringRef KeyEnabled() { return CFSTR("masterOpacityEnabled"); }

}  // namespace

KEFilterDataMasterOpacity::KEFilterDataMasterOpacity(CFStringRef key) : KEFilterData(key) {
  // The display name stays unset: the layer's own name is shown.
  setName(ZRString("Master Opacity"));
  setFilterDataID(ZRString("filterMasterOpacity"));
  // A virtual call in a constructor runs this class's version, so a new record starts switched on.
  reset();
}

KEFilterDataMasterOpacity::~KEFilterDataMasterOpacity() = default;

int32_t KEFilterDataMasterOpacity::strength() const { return getBlendOptions().getStrength(); }

void KEFilterDataMasterOpacity::setStrength(int32_t value) {
  // Changes a copy and puts it back whole, so the blend mode survives a new strength.
  EEBlendingOptions options = getBlendOptions();
  options.setStrength(value);
  setBlendOptions(options);
}

ZRBlendMode KEFilterDataMasterOpacity::blendMode() const { return getBlendOptions().getBlendMode(); }

void KEFilterDataMasterOpacity::setBlendMode(ZRBlendMode mode) {
  EEBlendingOptions options = getBlendOptions();
  options.setBlendMode(mode);
  setBlendOptions(options);
}

bool KEFilterDataMasterOpacity::isDefault() const { return getBlendOptions().isDefault() && bugMaskCount() <= 0; }

void KEFilterDataMasterOpacity::reset() {
  EEFilterData::reset();
  setEnabled(true);
}

bool KEFilterDataMasterOpacity::setValue(const ZRString& key, ZRVariant& value, bool) {
  CFStringRef text = key.toCFString();
  if (!text || !CFEqual(text, KeyEnabled())) return false;
  bool enabled = false;
  // A value that is no boolean leaves the flag as it was.
  if (!variantBool(value, &enabled)) return false;
  setEnabled(enabled);
  return true;
}

bool KEFilterDataMasterOpacity::supportsControl(const ZRString&) { return false; }

void KEFilterDataMasterOpacity::initWithPresetData(CFMutableDictionaryRef data) { KEFilterData::initWithPresetData(data); }

CFMutableDictionaryRef KEFilterDataMasterOpacity::presetData() {
  // Stored before the base is asked for the dictionary, so that the version can go out with it.
  setIntValue(CFSTR("masterOpacityVersion"), kVersion);
  return KEFilterData::presetData();
}
