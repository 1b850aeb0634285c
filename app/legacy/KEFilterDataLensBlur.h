// KEFilterDataLensBlur: the legacy Lens Blur record ("Lens Blur", "filterLensBlur"): the
// blur amount "radius" (15), the aperture's "sides" (9) and "curvature" (0), "blooming"
// (100), "opticQuality", "contrast", "brightness", "filmGrain" (0 each), and a motion part:
// "motionAmount" (0), "motionType" (0, linear) and "linearAngle" (0), which matters only for
// the linear motion and is compared only then. Version key "lensblurVersion".
#pragma once

#include "KEFilterDataTable.h"

typedef int32_t MotionBlurType;
enum : MotionBlurType { kMotionBlurTypeLinear = 0 };

class KEFilterDataLensBlur : public KEFilterDataTable {
 public:
  // The render quality of the lens blur stage; no key of the record holds one.
  static constexpr float kDefaultRenderQuality = 0.5f;
  static constexpr float kRenderQualityMin = 0.01f;
  static constexpr float kRenderQualityMax = 1.0f;

  explicit KEFilterDataLensBlur(CFStringRef key);
  ~KEFilterDataLensBlur() override;

  void setMotionBlurType(MotionBlurType value);
  void setMotionAmount(int32_t value);
  void setFilmGrain(int32_t value);
  void setContrast(int32_t value);
  void setBrightness(int32_t value);
  void setBlooming(int32_t value);
  void setSides(int32_t value);
  void setRadius(int32_t value);
  void setOpticQuality(int32_t value);
  void setCurvature(int32_t value);
  void setLinearAngle(int32_t value);
  MotionBlurType motionBlurType() const;
  int32_t motionAmount() const;
  int32_t filmGrain() const;
  int32_t contrast() const;
  int32_t brightness() const;
  int32_t blooming() const;
  int32_t sides() const;
  int32_t radius() const;
  int32_t opticQuality() const;
  int32_t curvature() const;
  int32_t linearAngle() const;

  bool isEqual(const KEFilterData& other) const override;
};
