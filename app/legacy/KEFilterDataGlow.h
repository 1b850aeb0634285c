// KEFilterDataGlow: the legacy Glow record ("Glow", "filterGlow"): strength (70), halo
// (10), mode (a blend mode, 'lite'), warmth and saturation (0), all integers, all controls,
// all compared; version key "glowVersion".
#pragma once

#include "KEFilterDataTable.h"

class KEFilterDataGlow : public KEFilterDataTable {
 public:
  explicit KEFilterDataGlow(CFStringRef key);
  ~KEFilterDataGlow() override;

  void setStrength(int32_t value);
  void setHalo(int32_t value);
  void setMode(ZRBlendMode value);
  void setWarmth(int32_t value);
  void setSaturation(int32_t value);
  int32_t strength() const;
  int32_t halo() const;
  ZRBlendMode mode() const;
  int32_t warmth() const;
  int32_t saturation() const;
};
