/*
 * Renders five finishing effects: glow, grunge, a texture overlay, a picture border and a lens
 * flare. Each createOutputImage reads its parameters once, hands the input on when its strengths
 * are zero, and otherwise returns an image whose callback works on float RGBA pixels with captured
 * copies of those values. Glow and grunge first build blurred images and mix them with the photo.
 * The texture and the border look up a picture in ZRCoreFilterAssets and share the same tone,
 * orientation and blend steps. The flare is computed from distances alone.
 */
#include <ZRQtStack/ZRCoreFilterFinishing.h>

#include <ZRQtStack/ZRCoreFilterAssets.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreFilterParams.h"
#include "ZRCoreNeighbourhoodOps.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>

using namespace zrfilters;

namespace {

inline float luma(const float* p) { return zreffects::luminosity(p[0], p[1], p[2]); }

// Saturation about the luminosity.
inline void saturate(float* p, float amount) {
  // The amount is an offset: -1 gives grey, 0 leaves the pixel alone and 1 doubles its distance
  // from grey. Nothing is clamped here.
  const float l = luma(p);
  for (int c = 0; c < 3; ++c) p[c] = l + (1 + amount) * (p[c] - l);
}

// A glow layer: the blurred photo with its darker tones cut by the style, warmed and
// saturated.
inline void glowLayer(float* g, int32_t style, float warmth, float saturation) {
  // Style 7 cuts 0.56, so the divisor below stays well above zero. Style 5 cuts 0.4, and a value
  // of 0.7 becomes 0.3 / 0.6 = 0.5.
  const float cut = 0.08f * float(std::clamp(style, 0, 7));
  for (int c = 0; c < 3; ++c) g[c] = clamp01((g[c] - cut) / (1 - cut));
  // Runs after the clamp, so a warm glow can go slightly past 0 .. 1.
  g[0] += 0.1f * warmth, g[2] -= 0.1f * warmth;
  saturate(g, saturation);
}

// The picture adjustments textures and borders share.
struct PictureTone {
  // The defaults leave a picture within 0 .. 1 as it is.
  float brightness = 0, saturation = 0, hue = 0, colorizeAmount = 0;
  bool invert = false, colorize = false;
  ZRVec3F colour = {1, 1, 1};

  void apply(float* p) const {
    // Inversion comes first, so brightness acts on the inverted picture: 0.2 becomes 0.8, and a
    // brightness of 0.2 then makes it 0.9.
    if (invert)
      for (int c = 0; c < 3; ++c) p[c] = 1 - p[c];
    // The clamp also runs at zero brightness, which keeps the HSV conversion below within 0 .. 1.
    for (int c = 0; c < 3; ++c) p[c] = clamp01(p[c] + 0.5f * brightness);
    if (hue != 0 || saturation != 0) {
      zreffects::HSV hsv = zreffects::rgbToHSV(p[0], p[1], p[2]);
      // A hue of 1 is half a turn. Adding 360 keeps fmod's argument from going negative: 30
      // degrees with hue -0.5 gives -60, then 300.
      hsv.h = std::fmod(hsv.h + 180.0f * hue + 360.0f, 360.0f);
      hsv.s = clamp01(hsv.s * (1 + saturation));
      zreffects::hsvToRGB(hsv, p);
    }
    if (colorize) {
      const float l = luma(p), tint[3] = {colour.x, colour.y, colour.z};
      for (int c = 0; c < 3; ++c) p[c] = mix(p[c], l * tint[c] * 1.5f, colorizeAmount);
    }
  }
};

// Brightness, saturation and hue keys are built from the prefix, so "Borders" reads
// "BordersBrightness". The other keys are passed whole because the two filters name them
// differently.
PictureTone pictureTone(const ZRCoreFilter& f, const char* prefix, const char* invertKey, const char* colorizeKey,
                        const char* amountKey, const char* colourKey) {
  auto key = [prefix](const char* rest) { return QByteArray(prefix) + rest; };
  PictureTone t;
  // The temporary key string lives until the end of the full expression, so the pointer is valid
  // during the call.
  t.brightness = floatParam(f, key("Brightness").constData());
  t.saturation = floatParam(f, key("Saturation").constData());
  t.hue = floatParam(f, key("Hue").constData());
  t.invert = boolParam(f, invertKey);
  t.colorize = boolParam(f, colorizeKey);
  t.colorizeAmount = floatParam(f, amountKey);
  t.colour = vec3Param(f, colourKey);
  return t;
}

// Quarter turns (clockwise) and flips of a picture's coordinates u, v in 0 .. 1.
inline void orient(double& u, double& v, int32_t turns, bool flipH, bool flipV) {
  // Flips are applied before the turns. Swapping the two would give a different picture for odd
  // turns.
  if (flipH) u = 1 - u;
  if (flipV) v = 1 - v;
  // Brings negative turns into 0 .. 3, so -1 becomes 3.
  turns = ((turns % 4) + 4) % 4;
  for (int32_t i = 0; i < turns; ++i) {
    const double t = u;
    // One clockwise turn: the output's top-left (0, 0) reads the picture's bottom-left (0, 1).
    u = v, v = 1 - t;
  }
}

int32_t blendModeAt(const int32_t* modes, int32_t count, int32_t index) {
  // An index outside the menu takes the nearest end, so 9 of 9 modes reads entry 8.
  return modes[std::clamp(index, 0, count - 1)];
}

}  // namespace

int32_t ZRCoreFilterGlow::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = clamp01(floatParam(*this, ZRPARAM_GlowAmount));
  if (amount == 0) return handOn(inputImage(0), out);
  // The blur gets a third of the rendered radius: a length of 30 is passed as 10.
  ZRCoreImage* blurred = createGaussianImage(inputImage(0), renderLength(intParam(*this, ZRPARAM_GlowRadius), scale()) / 3.0);
  if (!blurred) {
    // Without a blurred image the photo stands in for it. The extra reference balances the Release
    // at the end, which runs in both cases.
    inputImage(0)->AddRef();
    blurred = inputImage(0);
  }
  int32_t mode = intParam(*this, ZRPARAM_GlowBlendMode);
  // A stored value that is no blend mode falls back to screen.
  if (!zreffects::isBlendMode(mode)) mode = zreffects::fourCC("scrn");
  const int32_t style = intParam(*this, ZRPARAM_GlowStyle);
  const float warmth = floatParam(*this, ZRPARAM_GlowWarmth), saturation = floatParam(*this, ZRPARAM_GlowSaturation);
  out = makeMixImage(inputImage(0), blurred, nullptr, "glow",
                     [=](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                       // Where the blurred image has no pixel, the photo's own pixel serves as the
                       // glow.
                       float g[3] = {b ? b[0] : a[0], b ? b[1] : a[1], b ? b[2] : a[2]}, blended[3];
                       glowLayer(g, style, warmth, saturation);
                       zreffects::blendRGB(mode, a, g, blended);
                       for (int c = 0; c < 3; ++c) o[c] = mix(a[c], blended[c], amount);
                       // The effect changes colour only; the photo's alpha is carried over.
                       o[3] = a[3];
                     });
  blurred->Release();
  return kZRNoErr;
}

int32_t ZRCoreFilterGrunge::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = clamp01(floatParam(*this, ZRPARAM_GrungeAmount));
  if (amount == 0) return handOn(inputImage(0), out);
  ZRCoreImage* input = inputImage(0);
  const float s = scale();
  ZRCoreImage* fine = createGaussianImage(input, renderLength(3.0, s));
  ZRCoreImage* halo = createGaussianImage(input, renderLength(20.0, s));
  const float brightness = floatParam(*this, ZRPARAM_GrungeBrightness), saturation = floatParam(*this, ZRPARAM_GrungeSaturation);
  const float detail = floatParam(*this, ZRPARAM_GrungeDetail), glow = floatParam(*this, ZRPARAM_GrungeGlowAmount);
  const int32_t glowStyle = intParam(*this, ZRPARAM_GrungeGlowStyle);
  // A size setting of 0 .. 1 becomes 0.5 .. 3.5, so the grain size passed on does not reach zero.
  const float grain = floatParam(*this, ZRPARAM_GrungeGrainAmount), grainSize = 0.5f + 3.0f * floatParam(*this, ZRPARAM_GrungeGrainSize);
  // A missing blur is replaced by the input without taking a reference, which is why the releases
  // below test the original pointers.
  out = makeMixImage(input, fine ? fine : input, halo ? halo : input, "grunge",
                     [=](float* o, const float* a, const float* f, const float* h, int64_t x, int64_t y) {
                       // With the pixel itself as the fine blur, the detail term below is zero.
                       f = f ? f : a, h = h ? h : a;
                       const float l = luma(a);
                       float g[4] = {a[0], a[1], a[2], a[3]};
                       // Gritty detail: the fine difference raised hard, colour drained.
                       const float d = (1.0f + 4.0f * detail) * (l - luma(f));
                       for (int c = 0; c < 3; ++c) g[c] += d + 0.3f * brightness;
                       // A saturation setting of 0 already drains half the colour.
                       saturate(g, saturation - 0.5f);
                       float halo3[3] = {h[0], h[1], h[2]};
                       glowLayer(halo3, glowStyle, 0, 0);
                       // The glow only fills the room left below white: at 0.8, a halo of 0.5 with
                       // full glow adds 0.1.
                       for (int c = 0; c < 3; ++c) g[c] += glow * clamp01(halo3[c]) * (1 - clamp01(g[c]));
                       // Called for one pixel at a time with that pixel's own coordinates, since
                       // the mix callback handles single pixels.
                       addGrain(g, 1, x, y, grain, grainSize, s, 0x4752554eu);
                       for (int c = 0; c < 3; ++c) o[c] = mix(a[c], g[c], amount);
                       o[3] = a[3];
                     });
  if (fine) fine->Release();
  if (halo) halo->Release();
  return kZRNoErr;
}

int32_t ZRCoreFilterTexturizer::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float opacity = clamp01(floatParam(*this, ZRPARAM_TexturizerOpacity));
  const QString name = stringParam(*this, ZRPARAM_TexturizerTextureName);
  if (opacity == 0 || name.isEmpty()) return handOn(inputImage(0), out);
  std::shared_ptr<const ZRCoreFilterAssets::Picture> texture = ZRCoreFilterAssets::picture(
      ZRCoreFilterAssets::kTexture, stringParam(*this, ZRPARAM_TexturizerCategoryName), name,
      boolParam(*this, ZRPARAM_TexturizerUserTexture));
  if (!texture) return handOn(inputImage(0), out);  // logged once by the lookup
  // The pane's modes in menu order: Normal, Subtle, Lighter, Darker, Replace (the legacy
  // conversion writes the first four positions from the same blends).
  static const int32_t kModes[] = {zreffects::fourCC("over"), zreffects::fourCC("sLit"), zreffects::fourCC("scrn"),
                                   zreffects::fourCC("mul "), zreffects::fourCC("norm")};
  // The stored number is a position in the table, so reordering the entries would change the look
  // of saved settings.
  const int32_t mode = blendModeAt(kModes, 5, intParam(*this, ZRPARAM_TexturizerMode));
  const PictureTone tone = pictureTone(*this, "Texturizer", ZRPARAM_TexturizerTextureInvert, ZRPARAM_TexturizerTextureColorize,
                                       ZRPARAM_TexturizerColorizeAmount, ZRPARAM_TexturizerColorizeColor);
  const Frame frame = renderFrame(*this);
  // One repeat of the texture spans this much of the photo's longer side.
  const double span = std::max(1.0, std::max(frame.width, frame.height) * (0.1 + 0.9 * clamp01(floatParam(*this, ZRPARAM_TexturizerScale))));
  const int32_t turns = intParam(*this, ZRPARAM_TexturizerRotation);
  const bool flipH = boolParam(*this, ZRPARAM_TexturizerFlipHorizontal), flipV = boolParam(*this, ZRPARAM_TexturizerFlipVertical);
  out = makePointImage(inputImage(0), "texturizer", [=](float* p, int64_t count, int64_t x, int64_t y) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      // Measured from the frame's corner at pixel centres, so the pattern is tied to the photo and
      // not to the run being rendered.
      double u = (x + i + 0.5 - frame.x) / span, v = (y + 0.5 - frame.y) / span;
      // Subtracting the floor wraps negative positions too: -0.25 becomes 0.75.
      u -= std::floor(u), v -= std::floor(v);
      orient(u, v, turns, flipH, flipV);
      // Reads the single texel under the point, without interpolation.
      const float* t = texture->at(static_cast<int64_t>(u * texture->width), static_cast<int64_t>(v * texture->height));
      float tex[3] = {t[0], t[1], t[2]}, blended[3];
      tone.apply(tex);
      zreffects::blendRGB(mode, p, tex, blended);
      // Only the opacity weighs the blend. The texture's own alpha is not read.
      for (int c = 0; c < 3; ++c) p[c] = mix(p[c], blended[c], opacity);
    }
  });
  return kZRNoErr;
}

int32_t ZRCoreFilterBorders::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float opacity = clamp01(floatParam(*this, ZRPARAM_BordersOpacity));
  const QString name = stringParam(*this, ZRPARAM_BordersName);
  if (opacity == 0 || name.isEmpty()) return handOn(inputImage(0), out);
  std::shared_ptr<const ZRCoreFilterAssets::Picture> border = ZRCoreFilterAssets::picture(
      ZRCoreFilterAssets::kBorder, stringParam(*this, ZRPARAM_BordersCategory), name, boolParam(*this, ZRPARAM_BordersUser));
  if (!border) return handOn(inputImage(0), out);  // logged once by the lookup
  // The pane's modes in menu order: Normal, Lighter, Darker, Screen, Multiply, Soft Light,
  // Overlay, Hard Light, Color (the legacy conversion writes the same positions).
  static const int32_t kModes[] = {zreffects::fourCC("norm"), zreffects::fourCC("lite"), zreffects::fourCC("dark"),
                                   zreffects::fourCC("scrn"), zreffects::fourCC("mul "), zreffects::fourCC("sLit"),
                                   zreffects::fourCC("over"), zreffects::fourCC("hLit"), zreffects::fourCC("colr")};
  const int32_t mode = blendModeAt(kModes, 9, intParam(*this, ZRPARAM_BordersMode));
  const PictureTone tone = pictureTone(*this, "Borders", ZRPARAM_BordersInvert, ZRPARAM_BordersColorize, ZRPARAM_BordersColorizeAmount,
                                       ZRPARAM_BordersColorizeColor);
  const Frame frame = renderFrame(*this);
  const int32_t turns = intParam(*this, ZRPARAM_BordersRotation);
  const bool flipH = boolParam(*this, ZRPARAM_BordersFlipHorizontal), flipV = boolParam(*this, ZRPARAM_BordersFlipVertical);
  // Thickness above 0 draws the border further in (the picture is shown larger about the
  // centre, its edges beyond the photo), below 0 thinner. Fit 0 stretches the border over
  // the photo, 1 keeps the picture's own shape (cropped to cover the photo).
  const double grow = 1.0 + 0.25 * std::clamp(double(floatParam(*this, ZRPARAM_BordersThickness)), -1.0, 1.0);
  const double fit = clamp01(floatParam(*this, ZRPARAM_BordersFitImage));
  // True for odd turns, negative ones included: -1 % 2 is -1, and adding 2 gives 1. Width and
  // height then trade places in the aspect below.
  const bool quarter = ((turns % 2) + 2) % 2 == 1;
  const double pictureAspect = quarter ? double(border->height) / border->width : double(border->width) / border->height;
  const double frameAspect = frame.width / frame.height;
  // Scale of u and v about the centre so the picture covers the photo at its own shape.
  const double su = pictureAspect > frameAspect ? frameAspect / pictureAspect : 1.0;
  const double sv = pictureAspect > frameAspect ? 1.0 : pictureAspect / frameAspect;
  // Fit blends from 1 (stretched) to the covering scale. Dividing by grow makes a larger border
  // sample a smaller part of the picture.
  const double scaleU = mix(1.0f, float(su), float(fit)) / grow, scaleV = mix(1.0f, float(sv), float(fit)) / grow;
  out = makePointImage(inputImage(0), "borders", [=](float* p, int64_t count, int64_t x, int64_t y) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      double u = 0.5 + ((x + i + 0.5 - frame.x) / frame.width - 0.5) * scaleU;
      double v = 0.5 + ((y + 0.5 - frame.y) / frame.height - 0.5) * scaleV;
      // A shrunken border does not reach the photo's edges, and those pixels stay as they are. The
      // test comes before orient, which maps 0 .. 1 onto itself.
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      orient(u, v, turns, flipH, flipV);
      const float* b = border->at(static_cast<int64_t>(u * border->width), static_cast<int64_t>(v * border->height));
      // The border's alpha sets how much of it covers each pixel, so the photo shows through its
      // opening.
      const float coverage = opacity * b[3];
      if (coverage <= 0) continue;
      float pic[3] = {b[0], b[1], b[2]}, blended[3];
      tone.apply(pic);
      zreffects::blendRGB(mode, p, pic, blended);
      for (int c = 0; c < 3; ++c) p[c] = mix(p[c], blended[c], coverage);
    }
  });
  return kZRNoErr;
}

int32_t ZRCoreFilterLensFlare::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float intensity = clamp01(floatParam(*this, ZRPARAM_LensFlareIntensity));
  const float bloom = clamp01(floatParam(*this, ZRPARAM_LensFlareBloomAmount));
  const float fade = clamp01(floatParam(*this, ZRPARAM_LensFlareShadowFadeAmount));
  if (intensity == 0 && bloom == 0 && fade == 0) return handOn(inputImage(0), out);
  const Frame frame = renderFrame(*this);
  // Both positions are fractions of the frame. The camera position matters to style 1 alone,
  // through the ghosts.
  const ZRVec2F sun = vec2Param(*this, ZRPARAM_LensFlareSunPosition), camera = vec2Param(*this, ZRPARAM_LensFlareCameraPosition);
  const double sx = frame.x + double(sun.x) * frame.width, sy = frame.y + double(sun.y) * frame.height;
  const double cx = frame.x + double(camera.x) * frame.width, cy = frame.y + double(camera.y) * frame.height;
  const int32_t style = intParam(*this, ZRPARAM_LensFlareStyle);
  // The flare's size: up to a third of the photo's diagonal.
  const double size = std::max(1.0, frame.diagonal() * (0.02 + 0.31 * std::clamp(double(floatParam(*this, ZRPARAM_LensFlareEffectSize)), 0.0, 100.0) / 100.0));
  // One ray for every 5 units of the setting, at most 100: a setting of 60 gives 12 rays.
  const int32_t rays = static_cast<int32_t>(std::clamp(std::lround(double(floatParam(*this, ZRPARAM_LensFlareAmount1)) / 5.0), 0L, 100L));
  const bool rings = boolParam(*this, ZRPARAM_LensFlareShowRings);
  // Ghosts of a lens flare: along the line from the sun through the camera position, at
  // these multiples of that vector, with their radius and strength.
  struct Ghost {
    // At t = 0 a ghost sits on the sun, at 1 on the camera position, and above 1 beyond it. The
    // radius is relative to the flare's size.
    double t, radius, strength;
  };
  static const Ghost kGhosts[] = {{0.5, 0.06, 0.25}, {0.9, 0.03, 0.35}, {1.3, 0.1, 0.15}, {1.8, 0.05, 0.25}, {2.2, 0.14, 0.1}};
  static const float kWarm[3] = {1.0f, 0.85f, 0.6f}, kCool[3] = {0.6f, 0.8f, 1.0f};
  out = makePointImage(inputImage(0), "lens flare", [=](float* p, int64_t count, int64_t x, int64_t y) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      const double px = x + i + 0.5, py = y + 0.5;
      const double dx = px - sx, dy = py - sy;
      // Distance in units of the flare's size, so the falloffs below keep their shape at every
      // size.
      const double d = std::sqrt(dx * dx + dy * dy) / size;
      // The sun: a core, a halo, and rays that fade with distance.
      double light = std::exp(-d * d * 40.0) + 0.25 * std::exp(-d * d * 4.0);
      // Style 0 draws rays and style 1 draws ghosts and the ring. Other values leave just the core
      // and halo.
      if (style == 0 && rays > 0) {
        const double angle = std::atan2(dy, dx);
        // The cosine's magnitude peaks once per ray over a full turn, every 30 degrees for 12
        // rays. The high power narrows each peak to a thin streak.
        const double ray = std::pow(std::fabs(std::cos(angle * rays / 2.0)), 40.0);
        light += 0.6 * ray * std::exp(-d * 2.5);
      }
      double ghost = 0;
      if (style == 1) {
        for (const Ghost& g : kGhosts) {
          const double gx = sx + (cx - sx) * g.t, gy = sy + (cy - sy) * g.t;
          const double gd = std::hypot(px - gx, py - gy) / (size * g.radius * 2.0);
          // Both branches give 0.5 at gd = 1, so a ghost's rim has no visible step.
          ghost += g.strength * (gd < 1 ? 1.0 - 0.5 * gd * gd : 0.5 * std::exp(-(gd - 1) * 8.0));
        }
        if (rings) {
          // The ring lies at 0.9 of the flare's size and fades on both sides of that distance.
          const double r = std::fabs(d - 0.9);
          light += 0.12 * std::exp(-r * r * 600.0);
        }
      }
      // Taken before any light is added, so the three channels share one bloom and fade weight.
      const float l = clamp01(luma(p));
      for (int c = 0; c < 3; ++c) {
        float add = intensity * float(light * kWarm[c] + ghost * kCool[c]);
        // Bloom starts at luminosity 0.7 and is full at 1.
        add += bloom * 0.8f * smoothstep(0.7f, 1.0f, l);
        // The shadow fade adds 0.15 at black and 0.0375 at luminosity 0.5.
        add += fade * 0.15f * (1 - l) * (1 - l);
        p[c] += std::max(0.0f, add);  // a flare only adds light
      }
    }
  });
  return kZRNoErr;
}
