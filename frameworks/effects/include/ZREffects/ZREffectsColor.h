// The colour kernels of the effects engine that the flat functions and the stack's tone
// and colour filters share: curve tables, the white-balance model, colour ranges, skin
// tones and the blend modes. Samples are working-space values (gamma 2.2); functions that
// need linear light say so.
#pragma once

#include <ZREffects/ZREffectsExport.h>

#include <stdint.h>

namespace zreffects {

constexpr double kWorkingGamma = 2.2;

// Curve tables. A table of `count` entries holds the curve at the inputs i / (count - 1).
// The input is held to 0 .. 1 before it becomes an index (NaN counts as 0), so no value
// of the float working space reads outside the table; between entries the curve is
// linear.
inline float curveLookup(const float* table, int32_t count, float v) {
  float c = v > 0.0f ? v : 0.0f;  // NaN fails the comparison and becomes 0
  c = c < 1.0f ? c : 1.0f;
  const float position = c * static_cast<float>(count - 1);
  int32_t i = static_cast<int32_t>(position);
  i = i < count - 2 ? i : count - 2;
  const float t = position - static_cast<float>(i);
  return table[i] + t * (table[i + 1] - table[i]);
}

// The white-balance model. Relative temperature and tint move the colour in steps of 50
// mired and of 37.5 tint units (the raw filter's relative units); their channel gains in
// linear light are red 2^(kTempGain t), blue 2^(-kTempGain t), green 2^(-kTintGain tint),
// normalised so a neutral grey keeps its luminosity.
constexpr double kTempGain = 0.2, kTintGain = 0.2;
ZREFFECTS_EXPORT void whiteBalanceGains(float temperature, float tint, float gains[3]);
// The temperature and tint that make the working-space colour neutral under that model;
// false (nothing written) when a channel is not above 0, not below 1, or not finite.
ZREFFECTS_EXPORT bool temperatureAndTintForGray(const float rgb[3], float& temperature, float& tint);

// Hue (degrees, 0 .. 360), HSV saturation and value of a colour held to 0 .. 1.
struct HSV {
  float h, s, v;
};
ZREFFECTS_EXPORT HSV rgbToHSV(float r, float g, float b);
ZREFFECTS_EXPORT void hsvToRGB(const HSV& hsv, float rgb[3]);

// How much a colour is a skin tone (0 .. 1): orange-red hues of moderate saturation and
// some brightness.
ZREFFECTS_EXPORT float skinLikelihood(float r, float g, float b);

// Colour-range memberships of a hue (0 .. 1, summing to 1): the six ranges red, yellow,
// green, aqua, blue, magenta (centres 60 degrees apart), or the eight ranges red, orange,
// yellow, green, aqua, blue, purple, magenta (centres 0, 30, 60, 120, 180, 240, 270,
// 300). Each falls linearly to 0 at its neighbours' centres.
ZREFFECTS_EXPORT void hueMemberships6(float hue, float out[6]);
ZREFFECTS_EXPORT void hueMemberships8(float hue, float out[8]);

// Colour components: memberships times the colour's chroma (max - min of the channels
// held to 0 .. 1), so a grey has none. The nine-component form gives position 8 to skin
// tones and shares the rest among the eight ranges.
ZREFFECTS_EXPORT void colorComponents6(const float rgb[3], float out[6]);
ZREFFECTS_EXPORT void colorComponents9(const float rgb[3], float out[9]);

// Blend modes by their four-character codes ('norm', 'mul ', 'over', ... as the filter
// parameter table lists them). Whether the engine blends with the mode.
ZREFFECTS_EXPORT bool isBlendMode(int32_t mode);
// The RGB of `top` over `base` in the mode (full opacity; 'diss' and 'pass' give the
// top: dissolving is chosen per pixel by the caller, pass-through by the stack). Unknown
// modes act as 'norm'.
ZREFFECTS_EXPORT void blendRGB(int32_t mode, const float base[3], const float top[3], float out[3]);

// A four-character code from its text ("mul " -> 'mul ').
constexpr int32_t fourCC(const char (&s)[5]) {
  return static_cast<int32_t>((uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
                              (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3])));
}

// A value in 0 .. 1 from whole-number coordinates and a seed, the same on every thread
// and in every tile.
inline float positionNoise(int64_t x, int64_t y, uint32_t seed) {
  uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(y) + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= seed * 0x165667B19E3779F9ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<float>(h >> 40) / static_cast<float>(1 << 24);
}

}  // namespace zreffects
