/*
 * Holds the settings of all blur kinds side by side in one table of keyed values, so changing the
 * type leaves the other settings stored. Setters and getters go through the table rows, and
 * loading is left to the base class. Only comparison is special: it looks at the type first and
 * then at the settings that type uses.
 */
#include "KEFilterDataBlur.h"

namespace {

// Row numbers of the table below; a new setting must go into both at the same position, or every
// later accessor would use its neighbour's key.
enum Param : size_t { kType, kStrength, kHalo, kQuality, kThreshold, kDistance, kAngle, kSmoothing, kXPos, kYPos };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // Compared by kind in isEqual, so none is compared by the table.
  static const KEFilterParams params = {
      {CFSTR("type"), Kind::Int, 0, true, false},        {CFSTR("strength"), Kind::Int, 100, true, false},
      {CFSTR("halo"), Kind::Int, 20, true, false},       {CFSTR("quality"), Kind::Int, 10, true, false},
      {CFSTR("threshold"), Kind::Int, 25, true, false},  {CFSTR("distance"), Kind::Int, 20, true, false},
      {CFSTR("angle"), Kind::Int, 0, true, false},       {CFSTR("smoothing"), Kind::Int, 0, true, false},
      {CFSTR("x_center"), Kind::Float, 0.5, true, false}, {CFSTR("y_center"), Kind::Float, 0.5, true, false},
  };
  return params;
}

}  // namespace

KEFilterDataBlur::KEFilterDataBlur(CFStringRef key) : KEFilterDataTable(key, Params(), CFSTR("blurVersion")) {
  setUpRecord("Blur", "filterBlur");
}

KEFilterDataBlur::~KEFilterDataBlur() = default;

// The number is stored without a range check here; isEqual treats an unknown type like gaussian.
void KEFilterDataBlur::setBlurType(BlurType value) { setIntValue(param(kType).key, value); }
void KEFilterDataBlur::setStrength(int32_t value) { setIntValue(param(kStrength).key, value); }
void KEFilterDataBlur::setHalo(int32_t value) { setIntValue(param(kHalo).key, value); }
void KEFilterDataBlur::setQuality(int32_t value) { setIntValue(param(kQuality).key, value); }
void KEFilterDataBlur::setThreshold(int32_t value) { setIntValue(param(kThreshold).key, value); }
void KEFilterDataBlur::setDistance(int32_t value) { setIntValue(param(kDistance).key, value); }
void KEFilterDataBlur::setAngle(int32_t value) { setIntValue(param(kAngle).key, value); }
void KEFilterDataBlur::setSmoothing(int32_t value) { setIntValue(param(kSmoothing).key, value); }
void KEFilterDataBlur::setXPos(float value) { setFloatValue(param(kXPos).key, value); }
void KEFilterDataBlur::setYPos(float value) { setFloatValue(param(kYPos).key, value); }
BlurType KEFilterDataBlur::blurType() const { return intParam(param(kType)); }
int32_t KEFilterDataBlur::strength() const { return intParam(param(kStrength)); }
int32_t KEFilterDataBlur::halo() const { return intParam(param(kHalo)); }
int32_t KEFilterDataBlur::quality() const { return intParam(param(kQuality)); }
int32_t KEFilterDataBlur::threshold() const { return intParam(param(kThreshold)); }
int32_t KEFilterDataBlur::distance() const { return intParam(param(kDistance)); }
int32_t KEFilterDataBlur::angle() const { return intParam(param(kAngle)); }
int32_t KEFilterDataBlur::smoothing() const { return intParam(param(kSmoothing)); }
float KEFilterDataBlur::xPos() const { return floatParam(param(kXPos)); }
float KEFilterDataBlur::yPos() const { return floatParam(param(kYPos)); }

// Two gaussian records that differ only in angle, say 0 and 30, are equal, while the same two as
// motion blurs are not. A new setting has to be added to the list of each kind that uses it, or
// changes to it go unnoticed here.
bool KEFilterDataBlur::isEqual(const KEFilterData& other) const {
  if (!sameClass(other)) return false;
  // This override does not call the base isEqual, so the blending options are compared here. Once
  // the types match, switching on this record's type alone is enough.
  if (!paramEqual(param(kType), other) || !blendOptionsEqual(other)) return false;
  switch (blurType()) {
    case kBlurTypeRadial:
      return paramsEqualAt({kStrength, kQuality, kHalo, kXPos, kYPos, kSmoothing}, other);
    case kBlurTypeSurface:
      return paramsEqualAt({kStrength, kThreshold, kHalo}, other);
    case kBlurTypeMotion:
      return paramsEqualAt({kStrength, kDistance, kAngle, kSmoothing}, other);
    // Takes gaussian and any number outside the four kinds, for example 7.
    default:
      return paramsEqualAt({kStrength, kHalo}, other);
  }
}
