/*
 * Works out colour for single pixels: white balance gains, hue and saturation, shares of colour
 * ranges, and blending of three channels. rgbToHSV feeds the hue memberships and the skin
 * likelihood, which are scaled by chroma into six or nine components. blendRGB treats the
 * whole-pixel modes itself and passes the remaining ones to channel, one sample at a time.
 */
#include <ZREffects/ZREffectsColor.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zreffects {

void whiteBalanceGains(float temperature, float tint, float gains[3]) {
  if (temperature == 0 && tint == 0) {
    gains[0] = gains[1] = gains[2] = 1.0f;
    return;
  }
  const double r = std::exp2(kTempGain * temperature), g = std::exp2(-kTintGain * tint),
               b = std::exp2(-kTempGain * temperature);
  // Keep the luminosity of a neutral grey in linear light.
  const double l = 0.30 * r + 0.59 * g + 0.11 * b;
  // With r 2, g 1 and b 0.5, l is 0.6 + 0.59 + 0.055 = 1.245 and the gains are about 1.61, 0.80
  // and 0.40.
  gains[0] = static_cast<float>(r / l);
  gains[1] = static_cast<float>(g / l);
  gains[2] = static_cast<float>(b / l);
}

// Inverse of whiteBalanceGains for a colour that should be grey. When a channel is out of range
// the outputs are left untouched.
bool temperatureAndTintForGray(const float rgb[3], float& temperature, float& tint) {
  double logs[3];
  for (int i = 0; i < 3; ++i) {
    // A channel at 0 has no ratio to the others, one at 1 may have been clipped: neither
    // tells the colour of the light.
    if (!(rgb[i] > 0.0f && rgb[i] < 1.0f)) return false;
    // The power of the working gamma becomes a factor of the logarithm, so in logs a gain is a
    // plain addition.
    logs[i] = kWorkingGamma * std::log2(double(rgb[i]));
  }
  // Red and blue meet at their mean, and green is brought to that mean.
  temperature = static_cast<float>((logs[2] - logs[0]) / (2 * kTempGain));
  // Logs of -1, -2 and -3 ask for a temperature of -1 / kTempGain, which brings red and blue to
  // -2; green is already there, so the tint is 0.
  tint = static_cast<float>((logs[1] - (logs[0] + logs[2]) / 2) / kTintGain);
  return std::isfinite(temperature) && std::isfinite(tint);
}

namespace {

float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }  // NaN -> 0

// 0 below a, 1 above b, smooth between.
float smoothstep(float a, float b, float v) {
  const float t = clamp01((v - a) / (b - a));
  return t * t * (3 - 2 * t);
}

// Memberships of `hue` in ranges with the given centres (ascending, cyclic over 360).
void hueMemberships(float hue, const float* centres, int32_t n, float* out) {
  // At most two neighbouring ranges share a hue, and their shares sum to 1: with centres 60 and
  // 120 a hue of 90 gives 0.5 to each.
  std::fill(out, out + n, 0.0f);
  float h = std::fmod(hue, 360.0f);
  // fmod keeps the sign, so negative hues are moved up by 360; NaN counts as 0.
  if (!(h >= 0.0f)) h = h < 0.0f ? h + 360.0f : 0.0f;
  for (int32_t k = 0; k < n; ++k) {
    const float a = centres[k];
    // The last range runs on to the first centre: with six centres a hue of 330 lies halfway
    // between 300 and 360 and belongs half to the last, half to the first.
    const float b = k + 1 < n ? centres[k + 1] : centres[0] + 360.0f;
    float x = h;
    if (x < a) x += 360.0f;
    if (x >= a && x < b) {
      const float t = (x - a) / (b - a);
      out[k] = 1.0f - t;
      out[(k + 1) % n] = t;
      return;
    }
  }
}

}  // namespace

// (0.2, 0.6, 0.4) has green highest and a spread of 0.4, so the hue is 60 * (0.2 / 0.4 + 2) = 150,
// the saturation 0.67 and the value 0.6. Greys get hue 0, and black also saturation 0.
HSV rgbToHSV(float r, float g, float b) {
  r = clamp01(r), g = clamp01(g), b = clamp01(b);
  const float hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b)), c = hi - lo;
  float h = 0;
  if (c > 0) {
    if (hi == r) {
      h = 60.0f * ((g - b) / c);
    } else if (hi == g) {
      h = 60.0f * ((b - r) / c + 2.0f);
    } else {
      h = 60.0f * ((r - g) / c + 4.0f);
    }
    if (h < 0) h += 360.0f;
  }
  return HSV{h, hi > 0 ? c / hi : 0.0f, hi};
}

void hsvToRGB(const HSV& hsv, float rgb[3]) {
  float h = std::fmod(hsv.h, 360.0f);
  if (!(h >= 0.0f)) h = h < 0.0f ? h + 360.0f : 0.0f;
  const float s = clamp01(hsv.s), v = hsv.v;
  // c is the spread, m the smallest channel and x the middle one above it. Hue 150, saturation 2/3
  // and value 0.6 give c 0.4, x 0.2 and m 0.2, which is (0.2, 0.6, 0.4) again.
  const float c = v * s, x = c * (1.0f - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1.0f)), m = v - c;
  float r = 0, g = 0, b = 0;
  // A tiny negative hue plus 360 can round to 360, which would be sector 6; the limit keeps it in
  // the last sector.
  switch (std::min(5, static_cast<int>(h / 60.0f))) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  rgb[0] = r + m, rgb[1] = g + m, rgb[2] = b + m;
}

float skinLikelihood(float r, float g, float b) {
  const HSV c = rgbToHSV(r, g, b);
  const float hue = smoothstep(0.0f, 12.0f, c.h) * (1.0f - smoothstep(38.0f, 55.0f, c.h));
  const float saturation = smoothstep(0.1f, 0.2f, c.s) * (1.0f - smoothstep(0.55f, 0.75f, c.s));
  return hue * saturation * smoothstep(0.2f, 0.4f, c.v);
}

void hueMemberships6(float hue, float out[6]) {
  static const float centres[6] = {0, 60, 120, 180, 240, 300};
  hueMemberships(hue, centres, 6, out);
}

void hueMemberships8(float hue, float out[8]) {
  static const float centres[8] = {0, 30, 60, 120, 180, 240, 270, 300};
  hueMemberships(hue, centres, 8, out);
}

void colorComponents6(const float rgb[3], float out[6]) {
  const HSV c = rgbToHSV(rgb[0], rgb[1], rgb[2]);
  // This equals the largest channel minus the smallest, so a grey, whose hue of 0 would count as
  // red, gets only zeros.
  const float chroma = c.s * c.v;
  hueMemberships6(c.h, out);
  for (int i = 0; i < 6; ++i) out[i] *= chroma;
}

void colorComponents9(const float rgb[3], float out[9]) {
  const HSV c = rgbToHSV(rgb[0], rgb[1], rgb[2]);
  const float chroma = c.s * c.v;
  const float skin = skinLikelihood(rgb[0], rgb[1], rgb[2]);
  hueMemberships8(c.h, out);
  // Skin takes its share from the eight hue ranges, so the nine components still add up to the
  // chroma.
  for (int i = 0; i < 8; ++i) out[i] *= (1.0f - skin) * chroma;
  out[8] = skin * chroma;
}

namespace {

float lum(const float* c) { return 0.30f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

void clipColor(float* c) {
  const float l = lum(c), lo = std::min(c[0], std::min(c[1], c[2])), hi = std::max(c[0], std::max(c[1], c[2]));
  for (int i = 0; i < 3; ++i) {
    if (lo < 0 && l - lo > 0) c[i] = l + (c[i] - l) * l / (l - lo);
    if (hi > 1 && hi - l > 0) c[i] = l + (c[i] - l) * (1 - l) / (hi - l);
  }
}

void setLum(const float* c, float l, float* out) {
  const float d = l - lum(c);
  for (int i = 0; i < 3; ++i) out[i] = c[i] + d;
  clipColor(out);
}

void setSat(const float* c, float s, float* out) {
  const float hi = std::max(c[0], std::max(c[1], c[2])), lo = std::min(c[0], std::min(c[1], c[2]));
  // Scaling from the smallest channel needs no sorting; equal channels give 0 instead of dividing
  // by 0.
  for (int i = 0; i < 3; ++i) out[i] = hi > lo ? (c[i] - lo) * s / (hi - lo) : 0.0f;
}

float channel(int32_t mode, float b, float t) {
  switch (mode) {
    case fourCC("dark"): return std::min(b, t);
    case fourCC("mul "): return b * t;
    case fourCC("idiv"): return b >= 1 ? 1 : (t <= 0 ? 0 : 1 - std::min(1.0f, (1 - b) / t));
    case fourCC("lbrn"): return std::max(0.0f, b + t - 1);
    case fourCC("lite"): return std::max(b, t);
    case fourCC("scrn"): return b + t - b * t;
    case fourCC("div "): return b <= 0 ? 0 : (t >= 1 ? 1 : std::min(1.0f, b / (1 - t)));
    case fourCC("lddg"): return std::min(1.0f, b + t);
    case fourCC("over"): return b < 0.5f ? 2 * b * t : 1 - 2 * (1 - b) * (1 - t);
    case fourCC("hLit"): return t < 0.5f ? 2 * b * t : 1 - 2 * (1 - b) * (1 - t);
    case fourCC("sLit"): {
      if (t <= 0.5f) return b - (1 - 2 * t) * b * (1 - b);
      const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
      return b + (2 * t - 1) * (d - b);
    }
    case fourCC("vLit"):
      // Calls itself one level deep, for burn or dodge; at t 0.5 dodge gets 0 and returns b.
      return t < 0.5f ? channel(fourCC("idiv"), b, 2 * t) : channel(fourCC("div "), b, 2 * (t - 0.5f));
    case fourCC("lLit"): return clamp01(b + 2 * t - 1);
    case fourCC("pLit"): return t < 0.5f ? std::min(b, 2 * t) : std::max(b, 2 * t - 1);
    case fourCC("hMix"): return b + t >= 1 ? 1.0f : 0.0f;
    case fourCC("diff"): return std::fabs(b - t);
    case fourCC("smud"): return b + t - 2 * b * t;
    case fourCC("fsub"): return std::max(0.0f, b - t);
    case fourCC("fdiv"): return t <= 0 ? (b > 0 ? 1.0f : 0.0f) : std::min(1.0f, b / t);
    default: return t;
  }
}

}  // namespace

bool isBlendMode(int32_t mode) {
  static const int32_t modes[] = {
      fourCC("pass"), fourCC("norm"), fourCC("diss"), fourCC("dark"), fourCC("mul "), fourCC("idiv"), fourCC("lbrn"),
      fourCC("dkCl"), fourCC("lite"), fourCC("scrn"), fourCC("div "), fourCC("lddg"), fourCC("lgCl"), fourCC("over"),
      fourCC("sLit"), fourCC("hLit"), fourCC("vLit"), fourCC("lLit"), fourCC("pLit"), fourCC("hMix"), fourCC("diff"),
      fourCC("smud"), fourCC("fsub"), fourCC("fdiv"), fourCC("hue "), fourCC("sat "), fourCC("colr"), fourCC("lum ")};
  return std::find(std::begin(modes), std::end(modes), mode) != std::end(modes);
}

void blendRGB(int32_t mode, const float base[3], const float top[3], float out[3]) {
  switch (mode) {
    case fourCC("pass"):
    case fourCC("norm"):
    case fourCC("diss"):
      // Copied without clamping, so values above 1 survive. Dissolve acts on coverage, which this
      // function does not get.
      std::copy(top, top + 3, out);
      return;
    default:
      break;
  }
  // The other modes are defined on 0 .. 1; NaN counts as 0.
  const float b[3] = {clamp01(base[0]), clamp01(base[1]), clamp01(base[2])};
  // These local copies also let out be the same array as base.
  const float t[3] = {clamp01(top[0]), clamp01(top[1]), clamp01(top[2])};
  float tmp[3];
  switch (mode) {
    case fourCC("dkCl"): std::copy(lum(t) < lum(b) ? t : b, (lum(t) < lum(b) ? t : b) + 3, out); return;
    case fourCC("lgCl"): std::copy(lum(t) > lum(b) ? t : b, (lum(t) > lum(b) ? t : b) + 3, out); return;
    case fourCC("hue "):
      // The top's hue first gets the base's saturation; luminosity comes last because setSat
      // resets the smallest channel to 0.
      setSat(t, std::max(b[0], std::max(b[1], b[2])) - std::min(b[0], std::min(b[1], b[2])), tmp);
      setLum(tmp, lum(b), out);
      return;
    case fourCC("sat "):
      setSat(b, std::max(t[0], std::max(t[1], t[2])) - std::min(t[0], std::min(t[1], t[2])), tmp);
      setLum(tmp, lum(b), out);
      return;
    case fourCC("colr"): setLum(t, lum(b), out); return;
    case fourCC("lum "): setLum(b, lum(t), out); return;
    default:
      for (int i = 0; i < 3; ++i) out[i] = channel(mode, b[i], t[i]);
  }
}

}  // namespace zreffects
