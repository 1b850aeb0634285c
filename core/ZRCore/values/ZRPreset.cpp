/*
 * Keeps a preset's descriptive fields in mCommonData under fixed string keys, with typed getters
 * and setters on top. For storage, addModuleData nests that dictionary inside a larger one, and
 * initWithPresetData finds it there again and merges it into the current values. Text crosses
 * between ZRString and CFString in ZRPresetData, which stores an immutable copy.
 */
#include "ZRPreset.h"

#include "ZRErrors.h"
#include "ZRLog.h"

namespace {

// These texts are the lookup keys in stored presets; changing one leaves values saved under the
// old text unread.
CFStringRef KeyName() { return CFSTR("presetName"); }
CFStringRef KeyAuthor() { return CFSTR("author"); }
CFStringRef KeyDescription() { return CFSTR("description"); }
CFStringRef KeyFactory() { return CFSTR("isFactoryPreset"); }
CFStringRef KeySortOrder() { return CFSTR("sortOrder"); }
CFStringRef KeyProperties() { return CFSTR("properties"); }
CFStringRef KeyCommonData() { return CFSTR("presetCommonData"); }

}  // namespace

// Defined here so that the class's vtable and type information live in this library alone.
ZRPresetFactory::~ZRPresetFactory() = default;

// ---- ZRPresetData

ZRPresetData::~ZRPresetData() = default;

ZRString ZRPresetData::getZRStringValue(const void* key, const ZRString& defaultValue) const {
  // Asking with a null default tells a missing value from a stored empty one; only the missing one
  // is replaced by defaultValue.
  CFStringRef stored = getStringValue(key, nullptr);
  return stored ? ZRString(stored) : ZRString(defaultValue);
}

void ZRPresetData::setZRStringValue(const void* key, const ZRString& value) {
  CFStringRef text = value.toCFString();  // a null string logs 1003 and gives null
  // A null string leaves the earlier value in place and does not remove it.
  if (!text) return;
  // An immutable copy: the ZRString's own object changes in place (+=, chop), and the
  // stored value must not change with it.
  CFStringRef stored = CFStringCreateCopy(kCFAllocatorDefault, text);
  setStringValue(key, stored);
  // The copy belongs to this function and is released here; the test is needed because CFRelease
  // must not be given null.
  if (stored) CFRelease(stored);
}

// ---- ZRPreset

void ZRPreset::initWithPresetData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const ZRDictionary root{static_cast<CFDictionaryRef>(data)};
  CFDictionaryRef nested = root.getDictionaryValue(KeyCommonData());
  // Data from addModuleData holds the fields in a nested dictionary; without one, the same keys
  // are read from the top level.
  const ZRPresetData source{nested ? nested : static_cast<CFDictionaryRef>(data)};

  // A text found in the data replaces the current one, and a missing text leaves it alone.
  for (CFStringRef key : {KeyName(), KeyAuthor(), KeyDescription()}) {
    if (CFStringRef text = source.getStringValue(key, nullptr)) mCommonData.setZRStringValue(key, ZRString(text));
  }
  // Only a set flag and non-zero numbers are taken: stored data that lacks them (or holds
  // false or 0) never clears what the preset already has.
  if (source.getBooleanValue(KeyFactory(), false)) mCommonData.setBooleanValue(KeyFactory(), true);
  if (const int order = source.getIntValue(KeySortOrder(), 0); order != 0) mCommonData.setIntValue(KeySortOrder(), order);
  if (const int props = source.getIntValue(KeyProperties(), 0); props != 0) mCommonData.setIntValue(KeyProperties(), props);
}

CFMutableDictionaryRef ZRPreset::presetData() { return mCommonData.getPresetData(); }

// The base version touches no image and reports that applying is not supported.
int32_t ZRPreset::applyToImage(__ZRImage*, __ZRImage*, int, __ZRImage*, __ZRImage*, ZRRect, int) {
  ZR_LOG_EVENT(kZRNotSupportedErr);
  return kZRNotSupportedErr;
}

bool ZRPreset::isFactoryPreset() const { return mCommonData.getBooleanValue(KeyFactory(), false); }

void ZRPreset::addModuleData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  // Replaces any entry already under this key, so repeated calls do not pile up.
  CFDictionarySetValue(data, KeyCommonData(), mCommonData.getPresetData());
}

ZRString ZRPreset::name() const { return mCommonData.getZRStringValue(KeyName(), ZRString()); }
void ZRPreset::setName(const ZRString& name) { mCommonData.setZRStringValue(KeyName(), name); }
ZRString ZRPreset::author() const { return mCommonData.getZRStringValue(KeyAuthor(), ZRString()); }
void ZRPreset::setAuthor(const ZRString& author) { mCommonData.setZRStringValue(KeyAuthor(), author); }
ZRString ZRPreset::description() const { return mCommonData.getZRStringValue(KeyDescription(), ZRString()); }
void ZRPreset::setDescription(const ZRString& description) {
  mCommonData.setZRStringValue(KeyDescription(), description);
}
// Unlike initWithPresetData, this setter can also store false and so clear the flag.
void ZRPreset::setFactoryPreset(bool factory) { mCommonData.setBooleanValue(KeyFactory(), factory); }
int ZRPreset::customSortOrder() const { return mCommonData.getIntValue(KeySortOrder(), 0); }
// Here 0 is stored like any other order, whereas initWithPresetData skips it.
void ZRPreset::setCustomSortOrder(int order) { mCommonData.setIntValue(KeySortOrder(), order); }
int ZRPreset::properties() const { return mCommonData.getIntValue(KeyProperties(), 0); }
void ZRPreset::setProperties(int properties) { mCommonData.setIntValue(KeyProperties(), properties); }
