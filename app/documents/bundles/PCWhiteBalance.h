// PCWhiteBalance: the white-balance presets of the Tone & Color and Color Enhancer panes
// (0 As Shot, 1 Auto, 2 Daylight, 3 Cloudy, 4 Shade, 5 Tungsten, 6 Fluorescent, 7 Flash,
// 8 Custom) and what each gives in kelvin and in relative units.
#pragma once

#include <stdint.h>

namespace PCWhiteBalance {

enum Mode : int32_t {
  kAsShot = 0,
  kAuto = 1,
  kDaylight = 2,
  kCloudy = 3,
  kShade = 4,
  kTungsten = 5,
  kFluorescent = 6,
  kFlash = 7,
  kCustom = 8,
};

// The kelvin temperature and tint of a preset of a fixed light (modes 2 to 7): true and
// the pair; false for every other mode (As Shot depends on the photo, Auto and Custom keep
// the values they were given).
bool kelvinForMode(int32_t mode, float& kelvin, float& kelvinTint);

// The relative temperature and tint of a mode for a photo shot at (asShotKelvin,
// asShotTint): As Shot is (0, 0); a fixed light is its kelvin pair seen from the as-shot
// point; Auto, Custom and unknown modes leave `temperature` and `tint` as they are.
void relativeForMode(int32_t mode, float asShotKelvin, float asShotTint, float& temperature, float& tint);

}  // namespace PCWhiteBalance
