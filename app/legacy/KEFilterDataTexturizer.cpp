#include "KEFilterDataTexturizer.h"

#include "ZRPresetConverter.h"

#include <HBX/EEPresetValues.h>

namespace {

enum Param : size_t { kMode, kStrength, kHue, kSaturation, kLightness, kRotation, kScale, kFlipHorizontal, kFlipVertical };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("mode"), Kind::Int, KEBlendMode("over"), true, true},
      {CFSTR("strength"), Kind::Int, 80, true, true},
      {CFSTR("hue"), Kind::Int, 0, true, true},
      {CFSTR("saturation"), Kind::Int, 0, true, true},
      {CFSTR("lightness"), Kind::Int, 0, true, true},
      {CFSTR("rotation"), Kind::Int, 0, true, true},
      {CFSTR("scale"), Kind::Int, 0, true, true},
      {CFSTR("flipHorizontal"), Kind::Bool, 0, true, true},
      {CFSTR("flipVertical"), Kind::Bool, 0, true, true},
  };
  return params;
}

CFStringRef KeyVersion() { return CFSTR("texturizerVersion"); }

const KEFilterDataAssetRecord::AssetKind& Kind() {
  static const KEFilterDataAssetRecord::AssetKind kind = {
      CFSTR("textureCategory"), CFSTR("textureFile"), CFSTR("textureUser"), CFSTR("Textures"),
      &ZRPresetConverter::acquireTextureCollection, &ZRPresetConverter::releaseTextureCollection,
  };
  return kind;
}

}  // namespace

KEFilterDataTexturizer::KEFilterDataTexturizer(CFStringRef key)
    : KEFilterDataAssetRecord(key, Params(), KeyVersion(), Kind()) {
  setUpRecord("Texturizer", "filterTexturizer");
  // With nothing selected yet this picks the first texture of the first category with one.
  reloadAssets();
}

KEFilterDataTexturizer::~KEFilterDataTexturizer() = default;

void KEFilterDataTexturizer::setMode(ZRBlendMode value) { setIntValue(param(kMode).key, value); }
void KEFilterDataTexturizer::setStrength(int32_t value) { setIntValue(param(kStrength).key, value); }
void KEFilterDataTexturizer::setScale(int32_t value) { setIntValue(param(kScale).key, value); }
void KEFilterDataTexturizer::setHue(int32_t value) { setIntValue(param(kHue).key, value); }
void KEFilterDataTexturizer::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
void KEFilterDataTexturizer::setLightness(int32_t value) { setIntValue(param(kLightness).key, value); }
void KEFilterDataTexturizer::setRotation(int32_t value) { setIntValue(param(kRotation).key, value); }
void KEFilterDataTexturizer::setFlipHorizontal(bool value) { setBoolValue(param(kFlipHorizontal).key, value); }
void KEFilterDataTexturizer::setFlipVertical(bool value) { setBoolValue(param(kFlipVertical).key, value); }
ZRBlendMode KEFilterDataTexturizer::mode() const { return intParam(param(kMode)); }
int32_t KEFilterDataTexturizer::strength() const { return intParam(param(kStrength)); }
int32_t KEFilterDataTexturizer::scale() const { return intParam(param(kScale)); }
int32_t KEFilterDataTexturizer::hue() const { return intParam(param(kHue)); }
int32_t KEFilterDataTexturizer::saturation() const { return intParam(param(kSaturation)); }
int32_t KEFilterDataTexturizer::lightness() const { return intParam(param(kLightness)); }
int32_t KEFilterDataTexturizer::rotation() const { return intParam(param(kRotation)); }
bool KEFilterDataTexturizer::flipHorizontal() const { return boolParam(param(kFlipHorizontal)); }
bool KEFilterDataTexturizer::flipVertical() const { return boolParam(param(kFlipVertical)); }

bool KEFilterDataTexturizer::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  if (isSelectionControl(key)) return setSelectionValue(key, value);
  return KEFilterDataAssetRecord::setValue(key, value, flag);
}

bool KEFilterDataTexturizer::supportsControl(const ZRString& key) {
  return isSelectionControl(key) || KEFilterDataAssetRecord::supportsControl(key);
}

void KEFilterDataTexturizer::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterData::initWithPresetData(data);
  if (!data) return;
  loadSelection(data, EEPresetValues::readInt(data, KeyVersion(), 0));
  loadParams(params(), data);
}

bool KEFilterDataTexturizer::isEqual(const KEFilterData& other) const {
  if (!sameClass(other)) return false;
  return selectionEqual(static_cast<const KEFilterDataAssetRecord&>(other)) && paramsEqual(params(), other) &&
         blendOptionsEqual(other);
}
