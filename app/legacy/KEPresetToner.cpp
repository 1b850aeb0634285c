/*
 * Splits a toner between the data dictionary, which holds the four integers, and two colour
 * members. Integer edits go straight to the dictionary, while colour edits stay in the members
 * until presetData writes both colours out. Every path that copies a toner therefore takes the
 * integers through copyPresetData and the colours from the members. The constructors set defaults
 * first, because loading falls back on the present colours.
 */
#include "KEPresetToner.h"

#include <CoreFoundation/ZRCFRef.h>

#include <HBX/EEFilterData.h>
#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>

#include <ZRCore/ZRDictionary.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

const CFStringRef KEPresetToner::kVersionKey = CFSTR("presetTonerVersion");
const CFStringRef KEPresetToner::kHighlightAmountKey = CFSTR("highlightAmount");
const CFStringRef KEPresetToner::kShadowAmountKey = CFSTR("shadowAmount");
const CFStringRef KEPresetToner::kBalanceKey = CFSTR("balance");
const CFStringRef KEPresetToner::kBlendModeKey = CFSTR("tonerBlendMode");
const CFStringRef KEPresetToner::kHighlightColorKey = CFSTR("highlightColor");
const CFStringRef KEPresetToner::kShadowColorKey = CFSTR("shadowColor");

namespace {

// Built on the first call, so a toner constructed during static initialisation still finds a
// finished colour.
const ZRColor& OpaqueWhite() {
  static const ZRColor white(255, 255, 255, 255);
  return white;
}

const ZRColor& OpaqueBlack() {
  static const ZRColor black(0, 0, 0, 255);
  return black;
}

// A key without text matches no name; the test also keeps null away from CFEqual.
bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

// Stores a copy of the colour's dictionary form under the key: the colour's own data goes
// away with the colour.
void StoreColor(ZRPresetData& data, CFStringRef key, const ZRColor& color) {
  ZRColor stored(color);
  CFMutableDictionaryRef form = stored.presetData();
  // With no form, or when the copy fails, the key keeps whatever the dictionary held before.
  if (!form) return;
  ZRCFRef<CFMutableDictionaryRef> copy(ZRDictionary::copyDictionary(form));
  if (copy) data.setDictionaryValue(key, copy.get());
}

}  // namespace

KEPresetToner::KEPresetToner() : mHighlightColor(OpaqueWhite()), mShadowColor(OpaqueBlack()) {
  setHighlightAmount(kDefaultAmount);
  setShadowAmount(kDefaultAmount);
  setBalance(kDefaultBalance);
  setBlendMode(kDefaultBlendMode);
}

KEPresetToner::KEPresetToner(const KEPresetToner& other) : KEPresetToner() { *this = other; }

// The delegation has to come first: initWithPresetData passes the present colours as fallbacks,
// and here these are the opaque white and black defaults.
KEPresetToner::KEPresetToner(CFMutableDictionaryRef data) : KEPresetToner() { initWithPresetData(data); }

KEPresetToner::~KEPresetToner() = default;

void KEPresetToner::setHighlightAmount(int32_t amount) { mCommonData.setIntValue(kHighlightAmountKey, amount); }

void KEPresetToner::setShadowAmount(int32_t amount) { mCommonData.setIntValue(kShadowAmountKey, amount); }

void KEPresetToner::setBalance(int32_t balance) { mCommonData.setIntValue(kBalanceKey, balance); }

// The mode shares the integer storage: the default 0x6E6F726D is stored as 1852797549, which fits
// a signed 32-bit integer.
void KEPresetToner::setBlendMode(ZRBlendMode mode) { mCommonData.setIntValue(kBlendModeKey, mode); }

int32_t KEPresetToner::highlightAmount() const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), kHighlightAmountKey, kDefaultAmount);
}

int32_t KEPresetToner::shadowAmount() const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), kShadowAmountKey, kDefaultAmount);
}

int32_t KEPresetToner::balance() const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), kBalanceKey, kDefaultBalance);
}

ZRBlendMode KEPresetToner::blendMode() const {
  return EEPresetValues::readInt(mCommonData.getPresetData(), kBlendModeKey, kDefaultBlendMode);
}

bool KEPresetToner::supportsControl(const ZRString& key) {
  for (CFStringRef name : {kHighlightAmountKey, kShadowAmountKey, kBalanceKey, kBlendModeKey, kHighlightColorKey,
                           kShadowColorKey}) {
    if (IsKey(key, name)) return true;
  }
  return false;
}

bool KEPresetToner::apply(EEUndoCommand* command, bool useNewValue) {
  if (!command) return false;
  ZRVariant& value = useNewValue ? command->newValue() : command->oldValue();
  // The integer keys are tried first, and a match settles the command either way: a value of
  // another kind is refused here and not tried as a colour.
  for (CFStringRef name : {kHighlightAmountKey, kShadowAmountKey, kBalanceKey, kBlendModeKey}) {
    if (!IsKey(command->key(), name)) continue;
    if (!value.isInt32()) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return false;
    }
    mCommonData.setIntValue(name, value.int32Value());
    return true;
  }
  const bool highlight = IsKey(command->key(), kHighlightColorKey);
  // From here on the key is one of the two colour keys, so highlight alone decides which member is
  // written.
  if (!highlight && !IsKey(command->key(), kShadowColorKey)) return false;
  if (!value.isColor()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  const ZRColor& color = value.colorValue();
  // Components are clamped on this path, unlike in the inline setters: a red of 300 is held as 255
  // and one of -5 as 0. Only the member changes; the dictionary follows at the next presetData.
  const ZRColor held(EEPresetValues::clampComponent(color.red()), EEPresetValues::clampComponent(color.green()),
                     EEPresetValues::clampComponent(color.blue()), EEPresetValues::clampComponent(color.alpha()));
  (highlight ? mHighlightColor : mShadowColor) = held;
  return true;
}

bool KEPresetToner::undo(EEUndoCommand* command) { return apply(command, false); }

bool KEPresetToner::redo(EEUndoCommand* command) { return apply(command, true); }

// Leaves the colours alone, so each caller has to bring them over itself.
void KEPresetToner::copyPresetData(CFDictionaryRef data, bool loadCommon) {
  if (!data) return;
  if (loadCommon) {
    ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, data));
    if (copy) ZRPreset::initWithPresetData(copy.get());
  }
  // A missing integer goes back to its default instead of keeping the present value: a toner with
  // balance 20 that loads a dictionary without "balance" ends at 50.
  setHighlightAmount(EEPresetValues::readInt(data, kHighlightAmountKey, kDefaultAmount));
  setShadowAmount(EEPresetValues::readInt(data, kShadowAmountKey, kDefaultAmount));
  setBalance(EEPresetValues::readInt(data, kBalanceKey, kDefaultBalance));
  setBlendMode(EEPresetValues::readInt(data, kBlendModeKey, kDefaultBlendMode));
}

void KEPresetToner::initWithPresetData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  copyPresetData(data, true);
  // A missing colour keeps the present one, unlike a missing integer. Loading into a toner already
  // in use can therefore leave its earlier colour in place.
  mHighlightColor = EEPresetValues::readColor(data, kHighlightColorKey, mHighlightColor);
  mShadowColor = EEPresetValues::readColor(data, kShadowColorKey, mShadowColor);
}

// Has to run before the dictionary is stored or handed on, since colours set after the last call
// are not in it yet.
CFMutableDictionaryRef KEPresetToner::presetData() {
  mCommonData.setIntValue(kVersionKey, kVersion);
  StoreColor(mCommonData, kHighlightColorKey, mHighlightColor);
  StoreColor(mCommonData, kShadowColorKey, mShadowColor);
  return mCommonData.getPresetData();
}

KEPresetToner& KEPresetToner::operator=(const KEPresetToner& other) {
  if (this == &other) return *this;
  copyPresetData(other.mCommonData.getPresetData(), true);
  // Taken from the members because the other toner's dictionary has its colours only as of its
  // last presetData, or not at all if that was never called.
  mHighlightColor = other.mHighlightColor;
  mShadowColor = other.mShadowColor;
  return *this;
}

EEPreset& KEPresetToner::operator=(const EEPreset& other) {
  // A preset of another kind gives only its common data; the amounts, balance, mode and colours
  // stay.
  if (const auto* toner = dynamic_cast<const KEPresetToner*>(&other)) return *this = *toner;
  copyCommonData(other);
  return *this;
}

void KEPresetToner::copyParameterData(const EEPreset& other) {
  const auto* toner = dynamic_cast<const KEPresetToner*>(&other);
  // A preset of another kind changes nothing at all here, whereas assignment would still take its
  // common data.
  if (!toner || toner == this) return;
  copyPresetData(toner->mCommonData.getPresetData(), false);
  mHighlightColor = toner->mHighlightColor;
  mShadowColor = toner->mShadowColor;
}

void KEPresetToner::loadStoredToner(EEFilterData& record, CFDictionaryRef stored) {
  if (!stored) return;
  // The toner is built from a copy because its constructor needs a mutable dictionary and the
  // stored one is only borrowed. The copy is shallow, so nested colour dictionaries are still
  // shared with the original.
  ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, stored));
  if (!copy) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  KEPresetToner loaded(copy.get());
  // The toner is a local that ends with this function, so the record has to take over what it
  // needs during the call.
  record.selectStoredPreset(loaded);
}
