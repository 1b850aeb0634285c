#include "KEFilterDataSharpening.h"

#include <HBX/EEPresetValues.h>

namespace {

enum Param : size_t {
  kType, kStrength, kHalo, kUnsharpHalo, kProtectDarks, kProtectLights, kProtectSkin, kEthnicity,
  kUnsharpMaskProtection, kProgressiveProtection, kDetail
};

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // Compared by method in isEqual. The strength's default of the table is the one of the
  // first type; the unsharp mask's is put in where the type is known.
  static const KEFilterParams params = {
      {CFSTR("type"), Kind::Int, 0, true, false},
      {CFSTR("strength"), Kind::Int, KEFilterDataSharpening::kDefaultStrength, true, false},
      {CFSTR("halo"), Kind::Int, 30, true, false},
      {CFSTR("unsharpHalo"), Kind::Float, 1.0, true, false},
      {CFSTR("protectDarks"), Kind::Int, 0, true, false},
      {CFSTR("protectLights"), Kind::Int, 0, true, false},
      {CFSTR("protectSkin"), Kind::Int, 0, true, false},
      {CFSTR("ethnicity"), Kind::Int, 0, true, false},
      {CFSTR("unsharpMaskProtection"), Kind::Int, 4, true, false},
      {CFSTR("progressiveProtection"), Kind::Int, 0, true, false},
      {CFSTR("detail"), Kind::Int, 55, true, false},
  };
  return params;
}

}  // namespace

KEFilterDataSharpening::KEFilterDataSharpening(CFStringRef key)
    : KEFilterDataTable(key, Params(), CFSTR("sharpenVersion")) {
  setUpRecord("Sharpening", "filterSharpening");
  setStrength(defaultStrength());
}

KEFilterDataSharpening::~KEFilterDataSharpening() = default;

void KEFilterDataSharpening::setType(SharpenType value) { setIntValue(param(kType).key, value); }
void KEFilterDataSharpening::setStrength(int32_t value) { setIntValue(param(kStrength).key, value); }
void KEFilterDataSharpening::setHalo(int32_t value) { setIntValue(param(kHalo).key, value); }
void KEFilterDataSharpening::setUnsharpHalo(float value) { setFloatValue(param(kUnsharpHalo).key, value); }
void KEFilterDataSharpening::setProtectDarks(int32_t value) { setIntValue(param(kProtectDarks).key, value); }
void KEFilterDataSharpening::setProtectLights(int32_t value) { setIntValue(param(kProtectLights).key, value); }
void KEFilterDataSharpening::setProtectSkin(int32_t value) { setIntValue(param(kProtectSkin).key, value); }
void KEFilterDataSharpening::setEthnicity(int32_t value) { setIntValue(param(kEthnicity).key, value); }
void KEFilterDataSharpening::setUnsharpMaskProtection(int32_t value) {
  setIntValue(param(kUnsharpMaskProtection).key, value);
}
void KEFilterDataSharpening::setProgressiveProtection(int32_t value) {
  setIntValue(param(kProgressiveProtection).key, value);
}
void KEFilterDataSharpening::setDetail(int32_t value) { setIntValue(param(kDetail).key, value); }
SharpenType KEFilterDataSharpening::type() const { return intParam(param(kType)); }
int32_t KEFilterDataSharpening::strength() const { return intValue(param(kStrength).key, defaultStrength()); }
int32_t KEFilterDataSharpening::halo() const { return intParam(param(kHalo)); }
float KEFilterDataSharpening::unsharpHalo() const { return floatParam(param(kUnsharpHalo)); }
int32_t KEFilterDataSharpening::protectDarks() const { return intParam(param(kProtectDarks)); }
int32_t KEFilterDataSharpening::protectLights() const { return intParam(param(kProtectLights)); }
int32_t KEFilterDataSharpening::protectSkin() const { return intParam(param(kProtectSkin)); }
int32_t KEFilterDataSharpening::ethnicity() const { return intParam(param(kEthnicity)); }
int32_t KEFilterDataSharpening::unsharpMaskProtection() const { return intParam(param(kUnsharpMaskProtection)); }
int32_t KEFilterDataSharpening::progressiveProtection() const { return intParam(param(kProgressiveProtection)); }
int32_t KEFilterDataSharpening::detail() const { return intParam(param(kDetail)); }

int32_t KEFilterDataSharpening::defaultStrength() const {
  return type() == kSharpenTypeUnsharpMask ? kDefaultUnsharpStrength : kDefaultStrength;
}

int32_t KEFilterDataSharpening::strengthMin() const { return kStrengthMin; }

int32_t KEFilterDataSharpening::strengthMax() const {
  return type() == kSharpenTypeUnsharpMask ? kUnsharpStrengthMax : kStrengthMax;
}

void KEFilterDataSharpening::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterDataTable::initWithPresetData(data);
  if (!data) return;
  // The table loaded the type first; a missing strength takes that type's default.
  setStrength(EEPresetValues::readInt(data, param(kStrength).key, defaultStrength()));
}

bool KEFilterDataSharpening::isEqual(const KEFilterData& other) const {
  if (!sameClass(other)) return false;
  if (!paramsEqualAt({kType}, other) || !blendOptionsEqual(other)) return false;
  const auto& sharpening = static_cast<const KEFilterDataSharpening&>(other);
  // The strength of both is read with this record's type's default (the types are equal).
  if (strength() != sharpening.strength()) return false;
  switch (type()) {
    case kSharpenTypeHighPass:
      return paramsEqualAt({kHalo}, other);
    case kSharpenTypeUnsharpMask:
      return paramsEqualAt({kUnsharpHalo, kUnsharpMaskProtection}, other);
    default:
      return paramsEqualAt({kDetail, kProgressiveProtection}, other);
  }
}
