// KEFilterDataBlur: the legacy Blur record ("Blur", "filterBlur"). One of four blur kinds
// (type 0 gaussian, 1 radial, 2 surface, 3 motion) with the settings of all of them:
// strength (100), halo (20), quality (10), threshold (25), distance (20), angle (0) and
// smoothing (0), integers; the radial centre "x_center" and "y_center" (0.5, 0.5), reals.
// Version key "blurVersion".
//
// Only the settings of the record's own kind take part in a comparison: the type, the
// blending options, then what that kind uses.
#pragma once

#include "KEFilterDataTable.h"

typedef int32_t BlurType;
enum : BlurType { kBlurTypeGaussian = 0, kBlurTypeRadial = 1, kBlurTypeSurface = 2, kBlurTypeMotion = 3 };

class KEFilterDataBlur : public KEFilterDataTable {
 public:
  // The zoom the converter gives a radial blur.
  static constexpr float kRadialBlurZoom = 0.05f;

  explicit KEFilterDataBlur(CFStringRef key);
  ~KEFilterDataBlur() override;

  void setBlurType(BlurType value);
  void setStrength(int32_t value);
  void setHalo(int32_t value);
  void setQuality(int32_t value);
  void setThreshold(int32_t value);
  void setDistance(int32_t value);
  void setAngle(int32_t value);
  void setSmoothing(int32_t value);
  void setXPos(float value);
  void setYPos(float value);
  BlurType blurType() const;
  int32_t strength() const;
  int32_t halo() const;
  int32_t quality() const;
  int32_t threshold() const;
  int32_t distance() const;
  int32_t angle() const;
  int32_t smoothing() const;
  float xPos() const;
  float yPos() const;

  bool isEqual(const KEFilterData& other) const override;
};
