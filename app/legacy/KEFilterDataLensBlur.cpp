/*
 * Gives the Lens Blur record its table of eleven integer settings, typed accessors by row
 * position, and its own comparison. Ten rows are marked for the general comparison; the linear
 * angle is kept out of it and checked by isEqual only when the motion is linear. The blend options
 * are compared last.
 */
#include "KEFilterDataLensBlur.h"

namespace {

// Row numbers of Params(), so a new entry belongs at the same place in both lists; kLinearAngle is
// 10, the eleventh and last row.
enum Param : size_t {
  kRadius, kSides, kMotionAmount, kMotionType, kBlooming, kContrast, kBrightness, kFilmGrain, kOpticQuality, kCurvature,
  kLinearAngle
};

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // In the order of comparison; the linear angle is compared by isEqual itself.
  static const KEFilterParams params = {
      {CFSTR("radius"), Kind::Int, 15, true, true},      {CFSTR("sides"), Kind::Int, 9, true, true},
      {CFSTR("motionAmount"), Kind::Int, 0, true, true}, {CFSTR("motionType"), Kind::Int, 0, true, true},
      {CFSTR("blooming"), Kind::Int, 100, true, true},   {CFSTR("contrast"), Kind::Int, 0, true, true},
      {CFSTR("brightness"), Kind::Int, 0, true, true},   {CFSTR("filmGrain"), Kind::Int, 0, true, true},
      {CFSTR("opticQuality"), Kind::Int, 0, true, true}, {CFSTR("curvature"), Kind::Int, 0, true, true},
      {CFSTR("linearAngle"), Kind::Int, 0, true, false},
  };
  return params;
}

}  // namespace

KEFilterDataLensBlur::KEFilterDataLensBlur(CFStringRef key)
    : KEFilterDataTable(key, Params(), CFSTR("lensblurVersion")) {
  setUpRecord("Lens Blur", "filterLensBlur");
}

KEFilterDataLensBlur::~KEFilterDataLensBlur() = default;

void KEFilterDataLensBlur::setMotionBlurType(MotionBlurType value) { setIntValue(param(kMotionType).key, value); }
void KEFilterDataLensBlur::setMotionAmount(int32_t value) { setIntValue(param(kMotionAmount).key, value); }
void KEFilterDataLensBlur::setFilmGrain(int32_t value) { setIntValue(param(kFilmGrain).key, value); }
void KEFilterDataLensBlur::setContrast(int32_t value) { setIntValue(param(kContrast).key, value); }
void KEFilterDataLensBlur::setBrightness(int32_t value) { setIntValue(param(kBrightness).key, value); }
void KEFilterDataLensBlur::setBlooming(int32_t value) { setIntValue(param(kBlooming).key, value); }
void KEFilterDataLensBlur::setSides(int32_t value) { setIntValue(param(kSides).key, value); }
void KEFilterDataLensBlur::setRadius(int32_t value) { setIntValue(param(kRadius).key, value); }
void KEFilterDataLensBlur::setOpticQuality(int32_t value) { setIntValue(param(kOpticQuality).key, value); }
void KEFilterDataLensBlur::setCurvature(int32_t value) { setIntValue(param(kCurvature).key, value); }
void KEFilterDataLensBlur::setLinearAngle(int32_t value) { setIntValue(param(kLinearAngle).key, value); }
// MotionBlurType is a plain 32-bit integer with one named value, 0 for linear, so callers may get
// numbers that have no name.
MotionBlurType KEFilterDataLensBlur::motionBlurType() const { return intParam(param(kMotionType)); }
int32_t KEFilterDataLensBlur::motionAmount() const { return intParam(param(kMotionAmount)); }
int32_t KEFilterDataLensBlur::filmGrain() const { return intParam(param(kFilmGrain)); }
int32_t KEFilterDataLensBlur::contrast() const { return intParam(param(kContrast)); }
int32_t KEFilterDataLensBlur::brightness() const { return intParam(param(kBrightness)); }
int32_t KEFilterDataLensBlur::blooming() const { return intParam(param(kBlooming)); }
int32_t KEFilterDataLensBlur::sides() const { return intParam(param(kSides)); }
int32_t KEFilterDataLensBlur::radius() const { return intParam(param(kRadius)); }
int32_t KEFilterDataLensBlur::opticQuality() const { return intParam(param(kOpticQuality)); }
int32_t KEFilterDataLensBlur::curvature() const { return intParam(param(kCurvature)); }
int32_t KEFilterDataLensBlur::linearAngle() const { return intParam(param(kLinearAngle)); }

bool KEFilterDataLensBlur::isEqual(const KEFilterData& other) const {
  // The class check comes first and ends the comparison for a record of another kind before its
  // settings are compared.
  if (!sameClass(other) || !paramsEqual(params(), other)) return false;
  // Testing this record's type is enough: motionType is a compared row, so both records hold the
  // same one by now. With type 0, angles 30 and 60 make the records unequal; with type 1 the
  // angles are not looked at and the blend options decide.
  if (motionBlurType() == kMotionBlurTypeLinear && !paramsEqualAt({kLinearAngle}, other)) return false;
  return blendOptionsEqual(other);
}
