/*
 * Looks up a preset's fixed light in a small table and converts it to units relative to the
 * as-shot point; mode 5, for instance, finds 2850 K with tint 0 before the conversion.
 */
#include "PCWhiteBalance.h"

#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>

#include <cmath>

namespace PCWhiteBalance {

bool kelvinForMode(int32_t mode, float& kelvin, float& kelvinTint) {
  struct Light {
    int32_t mode;
    float kelvin;
    float tint;
  };
  static const Light kLights[] = {
      {kDaylight, 5500, 10}, {kCloudy, 6500, 10},      {kShade, 7500, 10},
      {kTungsten, 2850, 0},  {kFluorescent, 3800, 21}, {kFlash, 5500, 0},
  };
  for (const Light& light : kLights) {
    if (light.mode != mode) continue;
    kelvin = light.kelvin;
    kelvinTint = light.tint;
    return true;
  }
  return false;
}

void relativeForMode(int32_t mode, float asShotKelvin, float asShotTint, float& temperature, float& tint) {
  if (mode == kAsShot) {
    temperature = 0.0f;
    tint = 0.0f;
    return;
  }
  float kelvin = 0, kelvinTint = 0;
  // Modes without a table row return here with the caller's values untouched.
  if (!kelvinForMode(mode, kelvin, kelvinTint)) return;
  float t = 0, n = 0;
  ZRCoreFilterRAWBase::relativeTempTintFromKelvinTempTint(kelvin, kelvinTint, asShotKelvin, asShotTint, t, n);
  // Both results must be finite before either is stored, so the caller never gets half a pair or a
  // NaN.
  if (std::isfinite(t) && std::isfinite(n)) {
    temperature = t;
    tint = n;
  }
}

}  // namespace PCWhiteBalance
