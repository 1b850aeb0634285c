/*
 * Joins single parameters, held in the base's keyed store, with three nine-entry lists held as
 * members. A key given to setValue or supportsControl is looked up among the lists first and then
 * passed to the table base. The lists are brought to nine entries when set and reach the common
 * data only when presetData() runs, so between saves the members hold the current values. Auto
 * cast has a companion flag, mAutoCastInitialized, which is cleared whenever auto cast is switched
 * on by a setter, by key or by a load.
 */
#include "KEFilterDataColorEnhancer.h"

#include <CoreFoundation/ZRCFRef.h>

#include <HBX/EEPresetValues.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFNumber.h>

namespace {

// These are positions in the table below and must follow its order; kColorRange, for instance, has
// to land on the entry whose default is 8.
enum Param : size_t { kTemperature, kTint, kVibrance, kProtectSkin, kHighlights, kShadows, kColorRange, kAutoCast };

// The last flag of an entry decides whether paramsEqual looks at it, which is why isEqual handles
// temperature and tint itself. The flag before it is false for protect skin, so this table does
// not claim that key as a control.
const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // Temperature and tint are compared by operator== only while auto cast is off.
  static const KEFilterParams params = {
      {CFSTR("temperature"), Kind::Int, 0, true, false}, {CFSTR("tint"), Kind::Int, 0, true, false},
      {CFSTR("vibrance"), Kind::Int, 0, true, true},     {CFSTR("protectSkin"), Kind::Bool, 0, false, true},
      {CFSTR("highlights"), Kind::Int, 0, true, true},   {CFSTR("shadows"), Kind::Int, 0, true, true},
      {CFSTR("colorRange"), Kind::Int, 8, true, true},   {CFSTR("autoCast"), Kind::Bool, 0, true, true},
  };
  return params;
}

// These names serve both as control keys and as the keys of the lists in a layer.
CFStringRef KeyHue() { return CFSTR("hue"); }
CFStringRef KeySaturation() { return CFSTR("saturation"); }
CFStringRef KeyLightness() { return CFSTR("lightness"); }

constexpr size_t kEntries = KEFilterDataColorEnhancer::kColorRangeCount;

// The copy stops at the shorter of the two lengths, so a short input is not read past its end, and
// the resize then fills up with 0. For example, {5, -3} becomes 5, -3 and seven zeros, while
// twelve values lose their last three.
std::vector<int32_t> NineEntries(const std::vector<int32_t>& values) {
  std::vector<int32_t> entries(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), kEntries)));
  entries.resize(kEntries, 0);
  return entries;
}

bool IsKey(const ZRString& key, CFStringRef name) {
  CFStringRef text = key.toCFString();
  // A key without text matches no name, and CFEqual is not called with null.
  return text && CFEqual(text, name);
}

// A bad index such as -1 or 9 gives the same 0 as an entry that holds 0; only the log tells them
// apart.
int32_t Entry(const std::vector<int32_t>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return 0;
  }
  return list[static_cast<size_t>(index)];
}

// Writes in place, so the list keeps its length and its other entries.
void SetEntry(std::vector<int32_t>& list, int32_t index, int32_t value) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  list[static_cast<size_t>(index)] = value;
}

// Writes the list as an array of numbers in index order. If the array cannot be created, the value
// already under the key stays.
void StoreList(ZRPresetData& data, CFStringRef key, const std::vector<int32_t>& list) {
  ZRCFRef<CFMutableArrayRef> array(
      CFArrayCreateMutable(nullptr, static_cast<CFIndex>(list.size()), &kCFTypeArrayCallBacks));
  if (!array) return;
  for (int32_t value : list) {
    ZRCFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
    // The array's callbacks retain the number, so the local reference may release its own hold at
    // the end of each pass.
    if (number) CFArrayAppendValue(array.get(), number.get());
  }
  data.setArrayValue(key, array.get());
}

}  // namespace

// The lists start with nine zeros, which makes indexes 0 to 8 valid before anything is loaded. The
// flag starts true, in step with auto cast being off by default.
KEFilterDataColorEnhancer::KEFilterDataColorEnhancer(CFStringRef key)
    : KEFilterDataTable(key, Params(), CFSTR("colorEnhancerVersion")),
      mHue(kEntries, 0),
      mSaturation(kEntries, 0),
      mLightness(kEntries, 0),
      mDefaultHue(kEntries, 0),
      mDefaultSaturation(kEntries, 0),
      mDefaultLightness(kEntries, 0),
      mAutoCastInitialized(true) {
  setUpRecord("Color Enhancer", "filterColorEnhancer");
}

KEFilterDataColorEnhancer::~KEFilterDataColorEnhancer() = default;

void KEFilterDataColorEnhancer::setTemperature(int32_t value) { setIntValue(param(kTemperature).key, value); }
void KEFilterDataColorEnhancer::setTint(int32_t value) { setIntValue(param(kTint).key, value); }
void KEFilterDataColorEnhancer::setVibrance(int32_t value) { setIntValue(param(kVibrance).key, value); }
void KEFilterDataColorEnhancer::setProtectSkin(bool value) { setBoolValue(param(kProtectSkin).key, value); }
void KEFilterDataColorEnhancer::setHighlights(int32_t value) { setIntValue(param(kHighlights).key, value); }
void KEFilterDataColorEnhancer::setShadows(int32_t value) { setIntValue(param(kShadows).key, value); }
void KEFilterDataColorEnhancer::setColorRange(int32_t range) { setIntValue(param(kColorRange).key, range); }

void KEFilterDataColorEnhancer::setAutoCast(bool value) {
  setBoolValue(param(kAutoCast).key, value);
  // Switching on clears the flag even when auto cast was already on; switching off leaves the flag
  // as it is.
  if (value) mAutoCastInitialized = false;
}

int32_t KEFilterDataColorEnhancer::temperature() const { return intParam(param(kTemperature)); }
int32_t KEFilterDataColorEnhancer::tint() const { return intParam(param(kTint)); }
int32_t KEFilterDataColorEnhancer::vibrance() const { return intParam(param(kVibrance)); }
bool KEFilterDataColorEnhancer::protectSkin() const { return boolParam(param(kProtectSkin)); }
int32_t KEFilterDataColorEnhancer::highlights() const { return intParam(param(kHighlights)); }
int32_t KEFilterDataColorEnhancer::shadows() const { return intParam(param(kShadows)); }
int32_t KEFilterDataColorEnhancer::colorRange() const { return intParam(param(kColorRange)); }
bool KEFilterDataColorEnhancer::autoCast() const { return boolParam(param(kAutoCast)); }

// The whole-list setters go through NineEntries because the indexed accessors and the comparison
// count on nine entries.
void KEFilterDataColorEnhancer::setHue(const std::vector<int32_t>& values) { mHue = NineEntries(values); }
void KEFilterDataColorEnhancer::setSaturation(const std::vector<int32_t>& values) { mSaturation = NineEntries(values); }
void KEFilterDataColorEnhancer::setLightness(const std::vector<int32_t>& values) { mLightness = NineEntries(values); }
int32_t KEFilterDataColorEnhancer::hue(int32_t index) const { return Entry(mHue, index); }
int32_t KEFilterDataColorEnhancer::saturation(int32_t index) const { return Entry(mSaturation, index); }
int32_t KEFilterDataColorEnhancer::lightness(int32_t index) const { return Entry(mLightness, index); }
void KEFilterDataColorEnhancer::setHue(int32_t index, int32_t value) { SetEntry(mHue, index, value); }
void KEFilterDataColorEnhancer::setSaturation(int32_t index, int32_t value) { SetEntry(mSaturation, index, value); }
void KEFilterDataColorEnhancer::setLightness(int32_t index, int32_t value) { SetEntry(mLightness, index, value); }

// The pointer leads to the member itself, so setValue can assign through it, while supportsControl
// only asks whether there is one.
std::vector<int32_t>* KEFilterDataColorEnhancer::listFor(const ZRString& key) {
  if (IsKey(key, KeyHue())) return &mHue;
  if (IsKey(key, KeySaturation())) return &mSaturation;
  if (IsKey(key, KeyLightness())) return &mLightness;
  return nullptr;
}

bool KEFilterDataColorEnhancer::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  if (std::vector<int32_t>* list = listFor(key)) {
    // A list key takes nothing but an integer vector; another kind of value is logged and the list
    // stays unchanged.
    if (!value.isIntVector()) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return false;
    }
    *list = NineEntries(value.intVectorValue());
    return true;
  }
  // Taken out before the table handles it, so that the change goes through setAutoCast and the
  // flag is cleared as well.
  if (IsKey(key, param(kAutoCast).key)) {
    bool on = false;
    if (!variantBool(value, &on)) return false;
    setAutoCast(on);
    return true;
  }
  return KEFilterDataTable::setValue(key, value, flag);
}

bool KEFilterDataColorEnhancer::supportsControl(const ZRString& key) {
  return listFor(key) != nullptr || KEFilterDataTable::supportsControl(key);
}

void KEFilterDataColorEnhancer::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterDataTable::initWithPresetData(data);
  if (!data) return;
  // This has to follow the base load, since autoCast() then answers with the loaded value. If auto
  // cast is off, the flag keeps its earlier state.
  if (autoCast()) mAutoCastInitialized = false;
  // A list the layer does not carry stays as it is.
  EEPresetValues::readIntArray(data, KeyHue(), kColorRangeCount, mHue);
  EEPresetValues::readIntArray(data, KeySaturation(), kColorRangeCount, mSaturation);
  EEPresetValues::readIntArray(data, KeyLightness(), kColorRangeCount, mLightness);
}

CFMutableDictionaryRef KEFilterDataColorEnhancer::presetData() {
  // Edits to the lists touch only the members, so they are copied into the common data here,
  // before the base hands out the dictionary.
  StoreList(mCommonData, KeyHue(), mHue);
  StoreList(mCommonData, KeySaturation(), mSaturation);
  StoreList(mCommonData, KeyLightness(), mLightness);
  return KEFilterDataTable::presetData();
}

bool KEFilterDataColorEnhancer::isEqual(const KEFilterData& other) const {
  if (!sameClass(other)) return false;
  const auto& that = static_cast<const KEFilterDataColorEnhancer&>(other);
  // The class test above makes the cast valid; this call leaves out temperature and tint.
  if (!paramsEqual(params(), other)) return false;
  if (mHue != that.mHue || mSaturation != that.mSaturation || mLightness != that.mLightness) return false;
  // Auto cast is known to be equal by now. With it on, temperatures of 10 and 30 still count as
  // equal; with it off they do not.
  if (!autoCast() && (!paramEqual(param(kTemperature), other) || !paramEqual(param(kTint), other))) return false;
  return blendOptionsEqual(other);
}
