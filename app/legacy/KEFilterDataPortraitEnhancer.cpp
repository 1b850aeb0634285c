#include "KEFilterDataPortraitEnhancer.h"

#include <HBX/EEPresetValues.h>

const ZRColor KEFilterDataPortraitEnhancer::kSkinColorDef(192, 100, 57, 255);

namespace {

enum Param : size_t { kBlemish, kSmoothing, kShine, kSkinColorRange };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("blemish"), Kind::Int, 50, true, true},
      {CFSTR("smoothing"), Kind::Int, 20, true, true},
      {CFSTR("shine"), Kind::Int, 0, true, true},
      {CFSTR("skinColorRange"), Kind::Int, 100, true, true},
  };
  return params;
}

CFStringRef KeySkinColor() { return CFSTR("skinColor"); }

bool IsSkinColorKey(const ZRString& key) {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, KeySkinColor());
}

}  // namespace

KEFilterDataPortraitEnhancer::KEFilterDataPortraitEnhancer(CFStringRef key)
    : KEFilterDataTable(key, Params(), CFSTR("portraitEnhancerVersion")) {
  setUpRecord("Portrait Enhancer", "filterPortraitEnhancer");
  setSkinColor(kSkinColorDef);
}

KEFilterDataPortraitEnhancer::~KEFilterDataPortraitEnhancer() = default;

void KEFilterDataPortraitEnhancer::setBlemishes(int32_t value) { setIntValue(param(kBlemish).key, value); }
void KEFilterDataPortraitEnhancer::setSmoothing(int32_t value) { setIntValue(param(kSmoothing).key, value); }
void KEFilterDataPortraitEnhancer::setShine(int32_t value) { setIntValue(param(kShine).key, value); }
void KEFilterDataPortraitEnhancer::setSkinColorRange(int32_t value) { setIntValue(param(kSkinColorRange).key, value); }
int32_t KEFilterDataPortraitEnhancer::blemishes() const { return intParam(param(kBlemish)); }
int32_t KEFilterDataPortraitEnhancer::smoothing() const { return intParam(param(kSmoothing)); }
int32_t KEFilterDataPortraitEnhancer::shine() const { return intParam(param(kShine)); }
int32_t KEFilterDataPortraitEnhancer::skinColorRange() const { return intParam(param(kSkinColorRange)); }

void KEFilterDataPortraitEnhancer::setSkinColor(const ZRColor& color) { setColorValue(KeySkinColor(), color); }

ZRColor KEFilterDataPortraitEnhancer::skinColor() const { return colorValue(KeySkinColor(), kSkinColorDef); }

bool KEFilterDataPortraitEnhancer::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  if (!IsSkinColorKey(key)) return KEFilterDataTable::setValue(key, value, flag);
  if (!value.isColor()) return false;
  setSkinColor(value.colorValue());
  return true;
}

bool KEFilterDataPortraitEnhancer::supportsControl(const ZRString& key) {
  return IsSkinColorKey(key) || KEFilterDataTable::supportsControl(key);
}

void KEFilterDataPortraitEnhancer::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterDataTable::initWithPresetData(data);
  if (data) setSkinColor(EEPresetValues::readColor(data, KeySkinColor(), kSkinColorDef));
}

bool KEFilterDataPortraitEnhancer::isEqual(const KEFilterData& other) const {
  if (!KEFilterDataTable::isEqual(other)) return false;
  return skinColor() == static_cast<const KEFilterDataPortraitEnhancer&>(other).skinColor();
}
