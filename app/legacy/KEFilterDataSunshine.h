// KEFilterDataSunshine: the legacy Sunshine record ("Sunshine", "filterSunshine"): amount
// (100), warmth, saturation and glow (0), all integers, all controls, all compared; version
// key "sunshineVersion".
#pragma once

#include "KEFilterDataTable.h"

class KEFilterDataSunshine : public KEFilterDataTable {
 public:
  explicit KEFilterDataSunshine(CFStringRef key);
  ~KEFilterDataSunshine() override;

  void setAmount(int32_t value);
  void setWarmth(int32_t value);
  void setSaturation(int32_t value);
  void setGlow(int32_t value);
  int32_t amount() const;
  int32_t warmth() const;
  int32_t saturation() const;
  int32_t glow() const;
};
