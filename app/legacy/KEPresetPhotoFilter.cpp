/*
 * Keeps the three placement integers in the preset's data dictionary and nowhere else, so setters,
 * undo, loading and assignment all end in writes to the same keys. Loading and copying share
 * copyPresetData, whose flag decides whether the common fields come along. The getters fall back
 * to the class defaults for an absent key, while loading writes 0 for it.
 */
#include "KEPresetPhotoFilter.h"

#include <CoreFoundation/ZRCFRef.h>

#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

CFStringRef KeyVersion() { return CFSTR("presetPhotoFilterVersion"); }
CFStringRef KeyDistance() { return CFSTR("distance"); }
CFStringRef KeyRotation() { return CFSTR("angle"); }
CFStringRef KeyTransition() { return CFSTR("transition"); }

bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

}  // namespace

KEPresetPhotoFilter::KEPresetPhotoFilter() {
  setTransition(kDefaultTransition);
  setRotation(kDefaultRotation);
  setDistance(kDefaultDistance);
}

// No defaults are written first, because the assignment sets all three keys itself.
KEPresetPhotoFilter::KEPresetPhotoFilter(const KEPresetPhotoFilter& other) : EEPreset() { *this = other; }

// Given null, this writes no key, and the getters then answer with their defaults: distance 0,
// rotation 0 and transition 50.
KEPresetPhotoFilter::KEPresetPhotoFilter(CFMutableDictionaryRef data) { initWithPresetData(data); }

KEPresetPhotoFilter::~KEPresetPhotoFilter() = default;

void KEPresetPhotoFilter::setTransition(int32_t value) { mCommonData.setIntValue(KeyTransition(), value); }
void KEPresetPhotoFilter::setRotation(int32_t value) { mCommonData.setIntValue(KeyRotation(), value); }
void KEPresetPhotoFilter::setDistance(int32_t value) { mCommonData.setIntValue(KeyDistance(), value); }

int32_t KEPresetPhotoFilter::transition() const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), KeyTransition(), kDefaultTransition);
}
int32_t KEPresetPhotoFilter::rotation() const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), KeyRotation(), kDefaultRotation);
}
int32_t KEPresetPhotoFilter::distance() const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), KeyDistance(), kDefaultDistance);
}

bool KEPresetPhotoFilter::supportsControl(const ZRString& key) {
  return IsKey(key, KeyTransition()) || IsKey(key, KeyRotation()) || IsKey(key, KeyDistance());
}

bool KEPresetPhotoFilter::apply(EEUndoCommand* command, bool useNewValue) {
  // Once this test has passed, the key has a text and is one of the three names, so it can be used
  // below as the dictionary key. The integer is stored as given, without a range check.
  if (!command || !supportsControl(command->key())) return false;
  ZRVariant& value = useNewValue ? command->newValue() : command->oldValue();
  if (!value.isInt32()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  CFStringRef key = command->key().toCFString();
  mCommonData.setIntValue(key, value.int32Value());
  return true;
}

bool KEPresetPhotoFilter::undo(EEUndoCommand* command) { return apply(command, false); }
bool KEPresetPhotoFilter::redo(EEUndoCommand* command) { return apply(command, true); }

void KEPresetPhotoFilter::copyPresetData(CFDictionaryRef data, bool loadCommon) {
  if (!data) return;
  if (loadCommon) {
    ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, data));
    if (copy) ZRPreset::initWithPresetData(copy.get());
  }
  // The zeros are written out, not left absent, since the getter would answer 50 for an absent
  // transition. A dictionary with only "angle" 30 gives distance 0, rotation 30 and transition 0.
  // Writing after the common load makes these values stand whatever that load put in the
  // dictionary.
  setDistance(EEPresetValues::readInt(data, KeyDistance(), 0));
  setRotation(EEPresetValues::readInt(data, KeyRotation(), 0));
  setTransition(EEPresetValues::readInt(data, KeyTransition(), 0));
}

void KEPresetPhotoFilter::initWithPresetData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  copyPresetData(data, true);
}

CFMutableDictionaryRef KEPresetPhotoFilter::presetData() {
  mCommonData.setIntValue(KeyVersion(), kVersion);
  return mCommonData.getPresetData();
}

KEPresetPhotoFilter& KEPresetPhotoFilter::operator=(const KEPresetPhotoFilter& other) {
  if (this != &other) copyPresetData(other.mCommonData.getPresetData(), true);
  return *this;
}

EEPreset& KEPresetPhotoFilter::operator=(const EEPreset& other) {
  // Another kind of preset has no placement to give, so only its common data is taken and the
  // three integers stay.
  if (const auto* position = dynamic_cast<const KEPresetPhotoFilter*>(&other)) return *this = *position;
  copyCommonData(other);
  return *this;
}

void KEPresetPhotoFilter::copyParameterData(const EEPreset& other) {
  const auto* position = dynamic_cast<const KEPresetPhotoFilter*>(&other);
  if (!position || position == this) return;
  // With false the base load is skipped, which is what keeps this preset's own name.
  copyPresetData(position->mCommonData.getPresetData(), false);
}

EEPhotoFilterPresetFactory::~EEPhotoFilterPresetFactory() = default;

// The new preset holds transition 50 until a dictionary is loaded into it; the load then replaces
// all three integers.
ZRPreset* EEPhotoFilterPresetFactory::create() { return new KEPresetPhotoFilter(); }
