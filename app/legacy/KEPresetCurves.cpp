/*
 * Keeps four counted curve objects beside a dictionary with the channel and the common fields, and
 * moves edits and stored forms between the two. The constructors first fill the slots with default
 * curves, so that loading and undo have an object to write into. Edits change the held objects in
 * place, while assignment swaps the references for those of the other preset. The dictionary gets
 * the curves' forms only in presetData and lags behind them in between.
 */
#include "KEPresetCurves.h"

#include <CoreFoundation/ZRCFRef.h>

#include <HBX/EEFilterData.h>
#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

CFStringRef KeyVersion() { return CFSTR("presetCurvesVersion"); }

bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

}  // namespace

KEPresetCurves::KEPresetCurves() { initCurves(); }

KEPresetCurves::KEPresetCurves(const KEPresetCurves& other) : KEPresetCurves() { *this = other; }

KEPresetCurves::KEPresetCurves(CFMutableDictionaryRef data) : KEPresetCurves() { initWithPresetData(data); }

KEPresetCurves::~KEPresetCurves() { deleteCurves(); }

// The own references are dropped before the slots are overwritten. A curve that another preset
// still shares lives on there, and only this preset goes back to the default.
void KEPresetCurves::initCurves() {
  deleteCurves();
  for (int32_t channel = kCurvesChannelComposite; channel <= kCurvesChannelBlue; ++channel) {
    mCurves[static_cast<size_t>(channel)] = KECurves::createDefaultCurve(channel);
  }
}

// The loop takes each slot by reference so that the list itself is nulled; a second call, or the
// destructor afterwards, then finds nothing to release.
void KEPresetCurves::deleteCurves() {
  for (ZRBezierCurve*& curve : mCurves) {
    if (curve) curve->Release();
    curve = nullptr;
  }
}

void KEPresetCurves::setChannel(CurvesChannelType channel) {
  if (!KECurves::isChannel(channel)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  mCommonData.setIntValue(KECurves::kChannelKey, channel);
}

// The dictionary can hold a number that did not pass through setChannel, so the range is tested
// again on reading: a stored 7 answers as the default channel.
CurvesChannelType KEPresetCurves::channel() const {
  const int32_t stored =
      EEPresetValues::readInt(mCommonData.getPresetData(), KECurves::kChannelKey, KECurves::kDefaultChannel);
  return KECurves::isChannel(stored) ? stored : KECurves::kDefaultChannel;
}

void KEPresetCurves::setCurve(CurvesChannelType channel, const ZRBezierCurve* curve) {
  ZRBezierCurve* held = this->curve(channel);
  if (!held || !curve) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  *held = *curve;
}

ZRBezierCurve* KEPresetCurves::curve(CurvesChannelType channel) const {
  if (!KECurves::isChannel(channel)) return nullptr;
  return mCurves[static_cast<size_t>(channel)];
}

bool KEPresetCurves::supportsControl(const ZRString& key) {
  return IsKey(key, KECurves::kChannelKey) || IsKey(key, KECurves::kChannelCurveUndoRedoKey);
}

bool KEPresetCurves::apply(EEUndoCommand* command, bool useNewValue) {
  if (!command) return false;
  ZRVariant& value = useNewValue ? command->newValue() : command->oldValue();
  if (IsKey(command->key(), KECurves::kChannelKey)) {
    if (!value.isInt32() || !KECurves::isChannel(value.int32Value())) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return false;
    }
    setChannel(value.int32Value());
    return true;
  }
  if (IsKey(command->key(), KECurves::kChannelCurveUndoRedoKey)) {
    // A value of another kind, or an object of another class, gives null here and ends in the same
    // refusal as an id out of range.
    const auto* given = value.isObjectPtr() ? dynamic_cast<const ZRBezierCurve*>(value.objectPtrValue()) : nullptr;
    // The curve's id names the channel: an id outside 0 .. 3 is never an index.
    ZRBezierCurve* held = given ? curve(given->id()) : nullptr;
    if (!held) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return false;
    }
    // The command may carry the very curve this preset holds, and then there is nothing to copy.
    if (held != given) *held = *given;
    return true;
  }
  return true;  // not a curves key: nothing to do, as the caller expects
}

bool KEPresetCurves::undo(EEUndoCommand* command) { return apply(command, false); }

bool KEPresetCurves::redo(EEUndoCommand* command) { return apply(command, true); }

void KEPresetCurves::copyPresetData(CFDictionaryRef data, bool load) {
  if (!load || !data) return;
  ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, data));
  if (copy) ZRPreset::initWithPresetData(copy.get());
}

void KEPresetCurves::initWithPresetData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  ZRPreset::initWithPresetData(data);
  copyPresetData(data, true);
  for (int32_t channel = kCurvesChannelComposite; channel <= kCurvesChannelBlue; ++channel) {
    CFDictionaryRef stored = EEPresetValues::readDictionary(data, KECurves::curveKey(channel));
    ZRBezierCurve* held = mCurves[static_cast<size_t>(channel)];
    // A channel missing from the dictionary keeps its present curve: with only "curveRed" stored,
    // the other three stay as they were. The load writes into the held object, so a preset sharing
    // it sees the new curve too.
    if (stored && held) KECurves::loadCurve(*held, stored);
  }
}

CFMutableDictionaryRef KEPresetCurves::presetData() {
  mCommonData.setIntValue(KeyVersion(), kVersion);
  for (int32_t channel = kCurvesChannelComposite; channel <= kCurvesChannelBlue; ++channel) {
    ZRBezierCurve* held = mCurves[static_cast<size_t>(channel)];
    CFMutableDictionaryRef form = held ? held->presetData() : nullptr;
    if (!form) continue;
    // A copy: the curve's own dictionary is emptied when the curve goes, and the stored
    // form may outlive it.
    ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, form));
    if (copy) mCommonData.setDictionaryValue(KECurves::curveKey(channel), copy.get());
  }
  return ZRPreset::presetData();
}

void KEPresetCurves::copyCurves(const KEPresetCurves& other) {
  if (this == &other) return;
  KECurveList taken = other.mCurves;
  for (ZRBezierCurve* curve : taken) {
    // The new references are taken before deleteCurves drops the old ones, so a curve held by just
    // these two presets goes from 2 to 3 and back to 2.
    if (curve) curve->AddRef();
  }
  deleteCurves();
  mCurves = taken;
}

KEPresetCurves& KEPresetCurves::operator=(const KEPresetCurves& other) {
  if (this != &other) {
    // The other dictionary may carry curve forms from an earlier presetData; the current curves
    // come from copyCurves.
    copyPresetData(other.mCommonData.getPresetData(), true);
    copyCurves(other);
  }
  return *this;
}

EEPreset& KEPresetCurves::operator=(const EEPreset& other) {
  if (const auto* curves = dynamic_cast<const KEPresetCurves*>(&other)) return *this = *curves;
  copyCommonData(other);
  return *this;
}

void KEPresetCurves::copyParameterData(const EEPreset& other) {
  if (const auto* curves = dynamic_cast<const KEPresetCurves*>(&other)) copyCurves(*curves);
}

void KEPresetCurves::loadStoredStyle(EEFilterData& record, CFDictionaryRef stored) {
  if (!stored) return;
  ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, stored));
  if (!copy) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return;
  }
  // The temporary drops its references on return, so its curves live on only where the record has
  // taken one.
  KEPresetCurves loaded(copy.get());
  record.selectStoredPreset(loaded);
}
