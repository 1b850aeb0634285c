// KEFilterDataGrunge: the legacy Grunge record ("Grunge", "filterGrunge"): amount (50),
// brightness, saturation, detail, glow amount (0), glow mode (a blend mode, 'lite'), grain
// amount (0) and grain size (100), all integers, all controls, all compared; version key
// "grungeVersion".
#pragma once

#include "KEFilterDataTable.h"

class KEFilterDataGrunge : public KEFilterDataTable {
 public:
  explicit KEFilterDataGrunge(CFStringRef key);
  ~KEFilterDataGrunge() override;

  void setAmount(int32_t value);
  void setBrightness(int32_t value);
  void setSaturation(int32_t value);
  void setDetail(int32_t value);
  void setGlowAmount(int32_t value);
  void setGlowMode(ZRBlendMode value);
  void setGrainAmount(int32_t value);
  void setGrainSize(int32_t value);
  int32_t amount() const;
  int32_t brightness() const;
  int32_t saturation() const;
  int32_t detail() const;
  int32_t glowAmount() const;
  ZRBlendMode glowMode() const;
  int32_t grainAmount() const;
  int32_t grainSize() const;
};
