// KEFilterDataVintage: the legacy Vintage record ("Vintage", "filterVintage"): amount,
// saturation and film grain amount (0) and film grain size (100), integers, and the style
// "vintageStyle" (a curves style from "VintageStylePresets"); all controls, all compared;
// version key "vintageVersion".
#pragma once

#include "KEFilterDataCurveLook.h"

class KEFilterDataVintage : public KEFilterDataCurveLook {
 public:
  explicit KEFilterDataVintage(CFStringRef key);
  ~KEFilterDataVintage() override;

  void setAmount(int32_t value);
  void setSaturation(int32_t value);
  void setFilmGrainAmount(int32_t value);
  void setFilmGrainSize(int32_t value);
  int32_t amount() const;
  int32_t saturation() const;
  int32_t filmGrainAmount() const;
  int32_t filmGrainSize() const;
};
