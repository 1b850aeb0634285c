// KEFilterDataCrossProcess: the legacy Cross Process record ("Cross Process",
// "filterCrossProcess"): amount (50), brightness, contrast and saturation (0), integers, and
// the style "crossProcessStyle" (a curves style from "CrossProcessStylePresets"); all
// controls, all compared; version key "crossProcessVersion".
#pragma once

#include "KEFilterDataCurveLook.h"

class KEFilterDataCrossProcess : public KEFilterDataCurveLook {
 public:
  explicit KEFilterDataCrossProcess(CFStringRef key);
  ~KEFilterDataCrossProcess() override;

  void setAmount(int32_t value);
  void setBrightness(int32_t value);
  void setContrast(int32_t value);
  void setSaturation(int32_t value);
  int32_t amount() const;
  int32_t brightness() const;
  int32_t contrast() const;
  int32_t saturation() const;
};
