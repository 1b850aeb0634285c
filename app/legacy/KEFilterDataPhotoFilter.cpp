#include "KEFilterDataPhotoFilter.h"

#include <CoreFoundation/ZRCFRef.h>
#include "KEPresetPhotoFilter.h"

#include <HBX/EEPresetValues.h>
#include <HBX/EEUndoCommand.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

enum Param : size_t {
  kFilterType, kStrength1, kStrength2, kXPos, kYPos, kPolarizer, kBaseSaturation, kMode, kRadialTransition,
  kRadialSize, kRadialDirection
};

// In the order operator= copies them. "mode" is 'over' when made but 0 when read.
const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("photoFilterType"), Kind::Int, 0, true, false},  {CFSTR("strength1"), Kind::Int, 50, true, false},
      {CFSTR("strength2"), Kind::Int, 50, true, false},       {CFSTR("xPosition"), Kind::Int, 0, true, false},
      {CFSTR("yPosition"), Kind::Int, 0, true, false},        {CFSTR("polarizer"), Kind::Int, 0, true, false},
      {CFSTR("baseSaturation"), Kind::Int, 0, true, false},   {CFSTR("mode"), Kind::Int, 0, true, false},
      {CFSTR("radialTransition"), Kind::Int, 50, true, false}, {CFSTR("radialSize"), Kind::Int, 50, true, false},
      {CFSTR("radialDirection"), Kind::Int, 0, true, false},
  };
  return params;
}

const KEFilterParam& P(size_t index) { return Params()[index]; }

CFStringRef KeyVersion() { return CFSTR("photoFilterVersion"); }
CFStringRef KeyOlderData() { return CFSTR("photoFilterData"); }
CFStringRef KeyOlderType() { return CFSTR("filterType"); }
CFStringRef KeyPosition() { return CFSTR("positionPreset"); }
CFStringRef KeyColor1() { return CFSTR("color1"); }
CFStringRef KeyColor2() { return CFSTR("color2"); }

const ZRColor& OpaqueBlack() {
  static const ZRColor black(0, 0, 0, 255);
  return black;
}

bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, name);
}

ZRColor Held(const ZRColor& color) {
  return ZRColor(EEPresetValues::clampComponent(color.red()), EEPresetValues::clampComponent(color.green()),
                 EEPresetValues::clampComponent(color.blue()), EEPresetValues::clampComponent(color.alpha()));
}

}  // namespace

KEFilterDataPhotoFilter::KEFilterDataPhotoFilter(CFStringRef key)
    : KEFilterData(key), mColor1(OpaqueBlack()), mColor2(OpaqueBlack()) {
  EEPhotoFilterPresetFactory factory;
  loadStylePresets("PhotoFilterPresets", factory, new KEPresetPhotoFilter(), false);
  setUpRecord("Photo Filter", "filterPhotoFilter");
  storeDefaults(Params());
  setMode(KEBlendMode("over"));
}

KEFilterDataPhotoFilter::~KEFilterDataPhotoFilter() = default;

void KEFilterDataPhotoFilter::setFilterType(PhotoFilterType value) { setIntValue(P(kFilterType).key, value); }
void KEFilterDataPhotoFilter::setStrength1(int32_t value) { setIntValue(P(kStrength1).key, value); }
void KEFilterDataPhotoFilter::setStrength2(int32_t value) { setIntValue(P(kStrength2).key, value); }
void KEFilterDataPhotoFilter::setXPos(int32_t value) { setIntValue(P(kXPos).key, value); }
void KEFilterDataPhotoFilter::setYPos(int32_t value) { setIntValue(P(kYPos).key, value); }
void KEFilterDataPhotoFilter::setPolarizer(int32_t value) { setIntValue(P(kPolarizer).key, value); }
void KEFilterDataPhotoFilter::setBaseSaturation(int32_t value) { setIntValue(P(kBaseSaturation).key, value); }
void KEFilterDataPhotoFilter::setMode(ZRBlendMode value) { setIntValue(P(kMode).key, value); }
void KEFilterDataPhotoFilter::setRadialDirection(PhotoFilterRadialDirectionType value) {
  setIntValue(P(kRadialDirection).key, value);
}
void KEFilterDataPhotoFilter::setRadialTransition(int32_t value) { setIntValue(P(kRadialTransition).key, value); }
void KEFilterDataPhotoFilter::setRadialSize(int32_t value) { setIntValue(P(kRadialSize).key, value); }
void KEFilterDataPhotoFilter::setPhotoFilterPositionPreset(int32_t value) { setIntValue(KeyPosition(), value); }
void KEFilterDataPhotoFilter::setColor1(const ZRColor& color) { mColor1 = Held(color); }
void KEFilterDataPhotoFilter::setColor2(const ZRColor& color) { mColor2 = Held(color); }
PhotoFilterType KEFilterDataPhotoFilter::filterType() const { return intParam(P(kFilterType)); }
int32_t KEFilterDataPhotoFilter::strength1() const { return intValue(P(kStrength1).key, 0); }
int32_t KEFilterDataPhotoFilter::strength2() const { return intValue(P(kStrength2).key, 0); }
int32_t KEFilterDataPhotoFilter::xPos() const { return intParam(P(kXPos)); }
int32_t KEFilterDataPhotoFilter::yPos() const { return intParam(P(kYPos)); }
int32_t KEFilterDataPhotoFilter::polarizer() const { return intParam(P(kPolarizer)); }
int32_t KEFilterDataPhotoFilter::baseSaturation() const { return intParam(P(kBaseSaturation)); }
ZRBlendMode KEFilterDataPhotoFilter::mode() const { return intParam(P(kMode)); }
PhotoFilterRadialDirectionType KEFilterDataPhotoFilter::radialDirection() const {
  return intParam(P(kRadialDirection));
}
int32_t KEFilterDataPhotoFilter::radialTransition() const { return intParam(P(kRadialTransition)); }
int32_t KEFilterDataPhotoFilter::radialSize() const { return intParam(P(kRadialSize)); }
int32_t KEFilterDataPhotoFilter::photoFilterPositionPreset() const { return intValue(KeyPosition(), 0); }

KEPresetPhotoFilter* KEFilterDataPhotoFilter::presetPhotoFilter() const {
  return dynamic_cast<KEPresetPhotoFilter*>(data());
}

ZRString KEFilterDataPhotoFilter::positionPresetFolder() const { return styleFolderPath("PhotoFilterPresets"); }

int32_t KEFilterDataPhotoFilter::olderDistance(int32_t rotation, int32_t x, int32_t y) {
  const double theta = static_cast<double>(rotation) * M_PI / 180.0;
  const float c = static_cast<float>(std::cos(theta));
  const float s = static_cast<float>(std::sin(theta));
  const float d = (static_cast<float>(x) * c + static_cast<float>(y) * s) / (c * c + s * s);
  // Held in float before rounding: a stored position of 2^31 - 1 projects far beyond the
  // int range, where a conversion would be undefined.
  const float held = std::clamp(d, static_cast<float>(KEPresetPhotoFilter::kDistanceMin),
                                static_cast<float>(KEPresetPhotoFilter::kDistanceMax));
  return static_cast<int32_t>(std::floor(held + 0.5f));
}

KEFilterDataPhotoFilter& KEFilterDataPhotoFilter::operator=(const KEFilterDataPhotoFilter& other) {
  if (this == &other) return *this;
  for (const KEFilterParam& param : Params()) setIntValue(param.key, other.intParam(param));
  KEPresetPhotoFilter* mine = presetPhotoFilter();
  KEPresetPhotoFilter* theirs = other.presetPhotoFilter();
  if (mine && theirs) *mine = *theirs;
  return *this;
}

bool KEFilterDataPhotoFilter::undo(EEUndoCommand* command) {
  if (!command) return false;
  if (IsKey(command->key(), KeyPosition())) {
    selectEntryByIndex(command->oldValue());
    return true;
  }
  KEPresetPhotoFilter* position = presetPhotoFilter();
  if (position && position->supportsControl(command->key())) return position->undo(command);
  return KEFilterData::undo(command);
}

bool KEFilterDataPhotoFilter::redo(EEUndoCommand* command) {
  if (!command) return false;
  if (IsKey(command->key(), KeyPosition())) {
    int32_t next = 0;
    int32_t previous = 0;
    if (!variantInt(command->newValue(), &next)) return true;
    // A switch to the custom entry starts from the placement shown before.
    if (next == customPresetIndex() && variantInt(command->oldValue(), &previous)) {
      EEPreset* custom = presetFromIndex(next);
      EEPreset* before = presetFromIndex(previous);
      if (custom && before && custom != before) custom->copyParameterData(*before);
    }
    selectEntry(next);
    return true;
  }
  KEPresetPhotoFilter* position = presetPhotoFilter();
  if (position && position->supportsControl(command->key())) return position->redo(command);
  return KEFilterData::redo(command);
}

bool KEFilterDataPhotoFilter::setValue(const ZRString& key, ZRVariant& value, bool) {
  const bool first = IsKey(key, KeyColor1());
  if (first || IsKey(key, KeyColor2())) {
    if (!value.isColor()) return false;
    (first ? mColor1 : mColor2) = Held(value.colorValue());
    return true;
  }
  return setParams(Params(), key, value);
}

bool KEFilterDataPhotoFilter::supportsControl(const ZRString& key) {
  return supportsParam(Params(), key) || IsKey(key, KeyColor1()) || IsKey(key, KeyColor2()) ||
         IsKey(key, KeyPosition()) || KEFilterData::supportsControl(key);
}

void KEFilterDataPhotoFilter::loadOlderForm(CFDictionaryRef older) {
  setFilterType(EEPresetValues::readInt(older, KeyOlderType(), 0));
  mColor1 = EEPresetValues::readColor(older, KeyColor1(), OpaqueBlack());
  mColor2 = EEPresetValues::readColor(older, KeyColor2(), OpaqueBlack());
  for (size_t index : {kStrength1, kStrength2, kBaseSaturation}) loadParam(P(index), older);
  setMode(EEPresetValues::readInt(older, P(kMode).key, 0));
  setPolarizer(0);
  setRadialDirection(0);
  setRadialTransition(50);
  setRadialSize(50);

  KEPresetPhotoFilter placement;
  const int32_t rotation = EEPresetValues::readInt(older, CFSTR("angle"), KEPresetPhotoFilter::kDefaultRotation);
  placement.setRotation(rotation);
  const int32_t x = EEPresetValues::readInt(older, P(kXPos).key, KEPresetPhotoFilter::kDefaultDistance);
  const int32_t y = EEPresetValues::readInt(older, P(kYPos).key, KEPresetPhotoFilter::kDefaultDistance);
  placement.setDistance(olderDistance(rotation, x, y));
  placement.setTransition(EEPresetValues::readInt(older, CFSTR("transition"), KEPresetPhotoFilter::kDefaultTransition));
  // The index names the entry that holds the placement, so that an undo or redo of the
  // position starts from it.
  selectEntry(customPresetIndex());
  if (EEPreset* custom = data()) custom->copyParameterData(placement);
}

void KEFilterDataPhotoFilter::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterData::initWithPresetData(data);
  if (!data) return;
  const int32_t version = EEPresetValues::readInt(data, KeyVersion(), kVersion);
  if (version < kVersion) {
    loadOlderForm(EEPresetValues::readDictionary(data, KeyOlderData()));
    return;
  }
  loadParam(P(kFilterType), data);
  mColor1 = EEPresetValues::readColor(data, KeyColor1(), OpaqueBlack());
  mColor2 = EEPresetValues::readColor(data, KeyColor2(), OpaqueBlack());
  for (size_t index : {kStrength1, kStrength2, kBaseSaturation, kMode, kPolarizer, kRadialDirection, kRadialTransition,
                       kRadialSize}) {
    loadParam(P(index), data);
  }
  // Without a stored placement the current one stays.
  if (CFDictionaryRef stored = EEPresetValues::readDictionary(data, KeyPosition())) {
    ZRCFRef<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, stored));
    if (copy) {
      KEPresetPhotoFilter loaded(copy.get());
      selectStoredPreset(loaded);
    }
  }
}

CFMutableDictionaryRef KEFilterDataPhotoFilter::presetData() {
  setIntValue(KeyVersion(), kVersion);
  setColorValue(KeyColor1(), mColor1);
  setColorValue(KeyColor2(), mColor2);
  if (KEPresetPhotoFilter* position = presetPhotoFilter()) {
    CFMutableDictionaryRef form = position->presetData();
    // A copy: the preset's own dictionary changes with the preset and goes with it.
    ZRCFRef<CFMutableDictionaryRef> copy(form ? CFDictionaryCreateMutableCopy(nullptr, 0, form) : nullptr);
    if (copy) mCommonData.setDictionaryValue(KeyPosition(), copy.get());
  }
  return KEFilterData::presetData();
}

bool KEFilterDataPhotoFilter::isEqual(const KEFilterData& other) const {
  if (typeid(*this) != typeid(other)) return false;
  const auto& photo = static_cast<const KEFilterDataPhotoFilter&>(other);
  if (filterType() != photo.filterType() || !blendOptionsEqual(other)) return false;
  auto sameInt = [&](size_t index, int32_t fallback) {
    return intValue(P(index).key, fallback) == photo.intValue(P(index).key, fallback);
  };
  auto common = [&] {
    return sameInt(kBaseSaturation, 0) && sameInt(kPolarizer, 0) && sameInt(kMode, 0);
  };
  const ZRString placement = currentStyleName();
  const ZRString theirPlacement = photo.currentStyleName();
  switch (filterType()) {
    case 0:
      return mColor1 == photo.mColor1 && sameInt(kStrength1, 0) && common();
    case 1:
      return mColor1 == photo.mColor1 && sameInt(kStrength1, 0) && common() && placement == theirPlacement;
    case 2:
      return mColor1 == photo.mColor1 && sameInt(kStrength1, 0) && mColor2 == photo.mColor2 &&
             sameInt(kStrength2, 0) && common() && placement == theirPlacement;
    case 3:
      return mColor1 == photo.mColor1 && sameInt(kStrength1, 0) && common() && sameInt(kRadialTransition, 50) &&
             sameInt(kRadialSize, 50) && sameInt(kRadialDirection, 0);
    default:
      return false;
  }
}
