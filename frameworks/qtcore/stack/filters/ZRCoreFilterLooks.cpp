/*
 * Renders the colour and tone looks: vibrance, split tone, vignette, colour protection, a photo
 * filter, cross process, vintage, antique, bleach bypass and sunshine. Apart from vibrance, each
 * createOutputImage checks its input, hands it on when its strengths are zero, and otherwise
 * builds an image whose callback changes float RGBA pixels using captured settings. Cross process
 * and vintage also run pixels through a curve table held by ZRCoreFilterCurveLook. That table is
 * shared by pointer and replaced whole, so an image already built keeps the one it captured.
 */
#include <ZRQtStack/ZRCoreFilterLooks.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreFilterParams.h"
#include "ZRCoreLookOps.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cmath>

using namespace zrfilters;

namespace {

// Different seeds keep the grain of the two looks distinct.
constexpr uint32_t kVintageSeed = 1, kAntiqueSeed = 2;

// The factor multiplies directly: 0 gives grey and 1 changes nothing. Callers with a saturation
// setting therefore pass 1 plus the setting.
inline void saturate(float* p, float factor) {
  const float l = zreffects::luminosity(p[0], p[1], p[2]);
  for (int c = 0; c < 3; ++c) p[c] = l + (p[c] - l) * factor;
}

inline void lift(float* p, float by) { p[0] += by, p[1] += by, p[2] += by; }

// An amount of 0 keeps the pixel and 1 replaces it with the look. Alpha is left alone.
inline void toward(float* p, const float* look, float amount) {
  for (int c = 0; c < 3; ++c) p[c] += (look[c] - p[c]) * amount;
}

// Contrast c (-1 .. 1) as the develop curve's S and brightness b as its power.
inline float contrastBrightness(float v, float contrast, float brightness) {
  // Only the S term uses the clamped value. It is zero at both ends, so values beyond 0 .. 1 pass
  // through contrast unchanged. With contrast 1, 0.75 becomes about 0.84.
  const float x = clamp01(v);
  float out = v + contrast * (x * x * (3 - 2 * x) - x);
  // A brightness of 1 gives the power 0.5, so 0.25 becomes 0.5. Negative values are raised to 0
  // first because a fractional power of them is NaN.
  if (brightness != 0) out = std::pow(std::max(out, 0.0f), std::exp2(-brightness));
  return out;
}

void releaseInto(ZRCoreImage*& current, ZRCoreImage* next) {
  // A null next step keeps the current image. Otherwise the old reference is dropped once the new
  // image exists.
  if (!next) return;
  current->Release();
  current = next;
}

}  // namespace

int32_t ZRCoreFilterVibrance::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  ColorSettings color;
  color.vibrance = floatParam(*this, ZRPARAM_VibranceAmount);
  // White balance, vignette and tone are passed at their neutral values, so vibrance is the one
  // setting that acts.
  out = createDevelopPointImage(inputImage(0), {1, 1, 1}, VignetteSettings{}, ToneSettings{}, color);
  // A null result hands the input on, which also covers an amount with nothing to do.
  return out ? kZRNoErr : handOn(inputImage(0), out);
}

int32_t ZRCoreFilterSplitTone::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float hiAmount = floatParam(*this, ZRPARAM_SplitToneHiliteAmount), shAmount = floatParam(*this, ZRPARAM_SplitToneShadowAmount);
  if (hiAmount == 0 && shAmount == 0) return handOn(inputImage(0), out);
  const ZRVec3F h = vec3Param(*this, ZRPARAM_SplitToneHiliteColor), s = vec3Param(*this, ZRPARAM_SplitToneShadowColor);
  const float hi[3] = {h.x, h.y, h.z}, sh[3] = {s.x, s.y, s.z};
  // A balance of 0.5 is neutral. A higher one lowers t below, so more of the photo counts as
  // shadow.
  const float shift = floatParam(*this, ZRPARAM_SplitToneBalance) - 0.5f;
  // Style 0 gives 0.3: highlights start at 0.5 and shadows end there. Style 1 gives 0.4, and the
  // two ranges overlap between 0.4 and 0.6.
  const float wide = 0.3f + 0.1f * float(intParam(*this, ZRPARAM_SplitToneBlendStyle));
  int32_t mode = intParam(*this, ZRPARAM_SplitToneBlendMode);
  if (!zreffects::isBlendMode(mode)) mode = zreffects::fourCC("colr");
  out = makePointImage(inputImage(0), "split tone", [=](float* p, int64_t count, int64_t, int64_t) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      // Measured before either tint, so the highlight tint does not alter the shadow weight.
      const float t = zreffects::luminosity(p[0], p[1], p[2]) - shift;
      const float wh = hiAmount * smoothstep(1.0f - wide - 0.2f, 1.0f, t);
      const float ws = shAmount * (1.0f - smoothstep(0.0f, wide + 0.2f, t));
      float toned[3];
      zreffects::blendRGB(mode, p, hi, toned);
      toward(p, toned, wh);
      // Blends onto the pixel as the highlight step left it, so the order matters where the ranges
      // overlap.
      zreffects::blendRGB(mode, p, sh, toned);
      toward(p, toned, ws);
    }
  });
  return kZRNoErr;
}

int32_t ZRCoreFilterVignette::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float brightness = floatParam(*this, ZRPARAM_VignetteBrightness);
  if (brightness == 0) return handOn(inputImage(0), out);
  const ZRRect frame = inputImage(0)->extent();
  const ZRVec2F centre = vec2Param(*this, ZRPARAM_VignetteCenter);
  const double cx = frame.x + centre.x * double(frame.width), cy = frame.y + centre.y * double(frame.height);
  // Half sides of at least 1 avoid a division by zero.
  const double hw = std::max(1.0, frame.width / 2.0), hh = std::max(1.0, frame.height / 2.0);
  const double hd = std::sqrt(hw * hh);  // the circle of the frame's area
  // Maps roundness -1 .. 1 to 0 .. 1, from an ellipse that follows the frame to a true circle.
  const float round = (floatParam(*this, ZRPARAM_VignetteRoundness) + 1.0f) / 2.0f;
  // In units of the half side: a midpoint of 0.5 starts the falloff at 0.6 of the way from the
  // centre to an edge.
  const float start = 1.2f * floatParam(*this, ZRPARAM_VignetteMidpoint);
  // The 0.05 keeps the two smoothstep edges apart when the feather is 0.
  const float width = 0.05f + floatParam(*this, ZRPARAM_VignetteFeather);
  const int32_t mode = intParam(*this, ZRPARAM_VignetteBlendMode);
  out = makePointImage(inputImage(0), "vignette", [=](float* p, int64_t count, int64_t x, int64_t y) {
    const double dy = y + 0.5 - cy;
    for (int64_t i = 0; i < count; ++i, p += 4) {
      const double dx = x + i + 0.5 - cx;
      const float ellipse = static_cast<float>(std::hypot(dx / hw, dy / hh));
      const float circle = static_cast<float>(std::hypot(dx / hd, dy / hd));
      // Carries the sign of brightness: negative darkens the edges, positive lightens them.
      const float m = brightness * smoothstep(start, start + width, mix(ellipse, circle, round));
      if (mode == 1) {
        // Two stops at m = 1, meant for linear light. The pixels are gamma encoded, so the
        // exponent is divided by the gamma.
        const float gain = static_cast<float>(std::exp2(2.0 * m / kGamma));
        p[0] *= gain, p[1] *= gain, p[2] *= gain;
      } else if (mode == 2) {
        // Moves each channel toward black or white in proportion, so colours fade along with the
        // light.
        for (int c = 0; c < 3; ++c) p[c] = m < 0 ? p[c] * (1 + m) : p[c] + (1 - p[c]) * m;
      } else {
        const float l = zreffects::luminosity(p[0], p[1], p[2]);
        // Makes the same move on luminosity and adds the difference to all channels. With l = 0.5
        // and m = -0.4 the target is 0.3, so each channel drops by 0.2.
        lift(p, (m < 0 ? l * (1 + m) : l + (1 - l) * m) - l);
      }
    }
  });
  return kZRNoErr;
}

int32_t ZRCoreFilterProtectColors::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  ZRCoreImage* processed = inputImage(1);
  // Input 0 is the original and input 1 the processed photo. Without the second there is nothing
  // to protect against.
  if (!processed) return handOn(inputImage(0), out);
  const float darks = floatParam(*this, ZRPARAM_ProtectColorsProtectDarks), lites = floatParam(*this, ZRPARAM_ProtectColorsProtectLites);
  const float skin = floatParam(*this, ZRPARAM_ProtectColorsProtectSkin);
  // With no protection set the processed photo is the result, not the original.
  if (darks == 0 && lites == 0 && skin == 0) return handOn(processed, out);
  out = makeMixImage(inputImage(0), processed, nullptr, "protect colours",
                     [=](float* d, const float* original, const float* changed, const float*, int64_t, int64_t) {
                       const float* from = changed ? changed : original;
                       const float l = zreffects::luminosity(original[0], original[1], original[2]);
                       // The strongest protection wins; they are not added up. With darks at 1, a
                       // luminosity of 0.125 keeps half of the original, and from 0.25 up none.
                       const float keep = clamp01(std::max({darks * (1.0f - smoothstep(0.0f, 0.25f, l)),
                                                            lites * smoothstep(0.75f, 1.0f, l),
                                                            skin * zreffects::skinLikelihood(original[0], original[1], original[2])}));
                       // Alpha is mixed too, so a fully protected pixel is the original in all
                       // four channels.
                       for (int c = 0; c < 4; ++c) d[c] = from[c] + (original[c] - from[c]) * keep;
                     });
  return kZRNoErr;
}

int32_t ZRCoreFilterPhoto::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const int32_t type = intParam(*this, ZRPARAM_PhotoGradientType);
  const float amount1 = floatParam(*this, ZRPARAM_PhotoColor1Amount), amount2 = floatParam(*this, ZRPARAM_PhotoColor2Amount);
  const float saturation = floatParam(*this, ZRPARAM_PhotoSaturationAmount), polarize = floatParam(*this, ZRPARAM_PhotoPolarizeAmount);
  // Type 0 is a single colour: t stays 0 below and the second colour's amount has no effect.
  const bool colours = type == 0 ? amount1 != 0 : (amount1 != 0 || amount2 != 0);
  if (!colours && saturation == 0 && polarize == 0) return handOn(inputImage(0), out);
  const ZRVec3F a = vec3Param(*this, ZRPARAM_PhotoColor1), b = vec3Param(*this, ZRPARAM_PhotoColor2);
  const float c1[3] = {a.x, a.y, a.z}, c2[3] = {b.x, b.y, b.z};
  const int32_t blend = intParam(*this, ZRPARAM_PhotoBlendMode);
  const float distance = floatParam(*this, ZRPARAM_PhotoDistance);
  // The floor keeps the smoothstep edges apart, and the one on the radial size avoids dividing by
  // zero.
  const float transition = std::max(0.01f, floatParam(*this, ZRPARAM_PhotoTransitionAmount));
  const double angle = floatParam(*this, ZRPARAM_PhotoRotationAngle) * M_PI / 180.0;
  const float radial = std::max(0.01f, floatParam(*this, ZRPARAM_PhotoRadialSize));
  const bool inward = intParam(*this, ZRPARAM_PhotoRadialDirection) == 1;
  const ZRVec2F centre = vec2Param(*this, ZRPARAM_PhotoCenter);
  const ZRRect frame = inputImage(0)->extent();
  const double w = std::max(1, frame.width), h = std::max(1, frame.height);
  const double ca = std::cos(angle), sa = std::sin(angle);
  out = makePointImage(inputImage(0), "photo filter", [=](float* p, int64_t count, int64_t x, int64_t y) {
    // Positions are fractions of the frame measured from the chosen centre, so the gradient looks
    // alike at every render size.
    const double v = (y + 0.5 - frame.y) / h - centre.y;
    for (int64_t i = 0; i < count; ++i, p += 4) {
      if (colours) {
        const double u = (x + i + 0.5 - frame.x) / w - centre.x;
        float t = 0;
        if (type == 1 || type == 4) {
          // Signed position along the gradient's direction; the colours meet where it is 0.
          // Distance moves that meeting point by half its value.
          double along = u * ca + v * sa - distance * 0.5;
          // Undoes the shift, mirrors about the centre and shifts again. With distance 0.4,
          // positions -0.3 and 0.3 both give 0.1, so the first colour forms a band with the second
          // on both sides.
          if (type == 4) along = std::fabs(along + distance * 0.5) - distance * 0.5;
          t = smoothstep(-transition / 2, transition / 2, static_cast<float>(along));
        } else if (type == 2) {
          const float r = static_cast<float>(std::hypot(u, v) / radial);
          t = smoothstep(1.0f - transition / 2, 1.0f + transition / 2, r);
          // Before this line t is 0 inside the circle and 1 outside. Direction 1 keeps that, with
          // the first colour inside; other values swap the colours.
          if (!inward) t = 1.0f - t;
        }
        float f[3];
        for (int c = 0; c < 3; ++c) f[c] = mix(c1[c], c2[c], t);
        const float amount = mix(amount1, amount2, t);
        float filtered[3];
        if (blend == 0) {
          // A lens filter: the light through the colour, as bright as before.
          for (int c = 0; c < 3; ++c) filtered[c] = p[c] * f[c];
          const float before = zreffects::luminosity(p[0], p[1], p[2]);
          const float after = zreffects::luminosity(filtered[0], filtered[1], filtered[2]);
          // Skips the rescale when the filtered pixel is nearly black, where the ratio would blow
          // up.
          if (after > 1e-6f) {
            for (float& v : filtered) v *= before / after;
          }
        } else {
          static const int32_t modes[4] = {0, zreffects::fourCC("mul "), zreffects::fourCC("over"), zreffects::fourCC("scrn")};
          // The index is held within 1 .. 3, so the 0 that fills the first slot is not used as a
          // mode.
          zreffects::blendRGB(modes[std::min(3, std::max(1, blend))], p, f, filtered);
        }
        toward(p, filtered, amount);
      }
      if (polarize != 0) {
        float components[6];
        zreffects::colorComponents6(p, components);
        const float k = polarize * (components[3] + components[4]);
        // Darkens and saturates by the same weight, so pixels with a weight of 0 stay as they are.
        for (int c = 0; c < 3; ++c) p[c] *= 1.0f - 0.3f * k;
        saturate(p, 1.0f + 0.5f * k);
      }
      // Comes last, so it also strengthens or drains the colour added by the filter steps above.
      if (saturation != 0) saturate(p, 1.0f + saturation);
    }
  });
  return kZRNoErr;
}

struct ZRCoreFilterCurveLook::Table {
  RGBCurves curves;
};

ZRCoreFilterCurveLook::ZRCoreFilterCurveLook(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
ZRCoreFilterCurveLook::~ZRCoreFilterCurveLook() = default;

void ZRCoreFilterCurveLook::copyStateInto(ZRCoreFilter& copy) const {
  // Does nothing when the copy is of another filter type. The tables are shared, not duplicated,
  // which works because updateCurves swaps pointers and does not write into a stored table.
  if (auto* look = dynamic_cast<ZRCoreFilterCurveLook*>(&copy)) {
    look->mCurves = mCurves;
    look->mOwnCurves = mOwnCurves;
  }
}

// Expects 256 rows of red, green and blue. A null table is refused and the current curves stay in
// place.
int32_t ZRCoreFilterCurveLook::updateCurves(const float (*table)[3]) {
  if (!table) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  bool identity = true;
  for (int i = 0; i < 256 && identity; ++i)
    for (int c = 0; c < 3; ++c) identity = identity && std::abs(table[i][c] - float(i) / 255.0f) < 1e-5f;
  if (identity) {
    // An identity table, within 1e-5 per entry, means no custom curves and brings back the look's
    // own.
    mCurves = mOwnCurves;
    return kZRNoErr;
  }
  auto copy = std::make_shared<Table>();
  copy->curves = *curvesFrom(&table[0][0]);
  mCurves = copy;
  return kZRNoErr;
}

namespace {

// A look's own curves, from one function per channel.
template <class Red, class Green, class Blue>
std::shared_ptr<RGBCurves> ownCurves(Red red, Green green, Blue blue) {
  auto curves = std::make_shared<RGBCurves>();
  // The curves are stored one channel after another: red at 0 .. 255, green at 256 .. 511 and blue
  // at 512 .. 767.
  for (int i = 0; i < 256; ++i) {
    const float v = float(i) / 255.0f;
    (*curves)[size_t(i)] = red(v);
    (*curves)[size_t(256 + i)] = green(v);
    (*curves)[size_t(512 + i)] = blue(v);
  }
  return curves;
}

// Leaves 0, 0.5 and 1 in place, so k changes the steepness without moving black or white.
inline float sCurve(float v, float k) { return v + k * (v * v * (3 - 2 * v) - v); }

}  // namespace

ZRCoreFilterCrossProcess::ZRCoreFilterCrossProcess(const ZRCoreFilterInfo* info) : ZRCoreFilterCurveLook(info) {
  // Slide film in negative chemistry: hard reds, lifted greens, flat yellow-blue.
  auto table = std::make_shared<Table>();
  // Red keeps its end points, green starts at 0.03 and still reaches 1, and blue runs only from
  // 0.15 to 0.85.
  table->curves = *ownCurves([](float v) { return sCurve(v, 0.6f); }, [](float v) { return 0.03f + 0.97f * sCurve(v, 0.3f); },
                             [](float v) { return 0.15f + 0.7f * v; });
  setOwnCurves(table);
}

int32_t ZRCoreFilterCrossProcess::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_CrossProcessAmount);
  if (amount == 0) return handOn(inputImage(0), out);
  const float brightness = floatParam(*this, ZRPARAM_CrossProcessBrightness), contrast = floatParam(*this, ZRPARAM_CrossProcessContrast);
  const float saturation = floatParam(*this, ZRPARAM_CrossProcessSaturation);
  // Holds its own reference to the table, so a later updateCurves does not change this image.
  std::shared_ptr<const Table> table = curves();
  out = makePointImage(inputImage(0), "cross process", [=](float* p, int64_t count, int64_t, int64_t) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      float look[3] = {p[0], p[1], p[2]};
      // Curves come first, then contrast and brightness, then saturation. The amount mixes the
      // finished look back into the photo.
      applyCurves(table->curves, look);
      for (float& v : look) v = contrastBrightness(v, contrast, brightness);
      saturate(look, 1.0f + saturation);
      toward(p, look, amount);
    }
  });
  return kZRNoErr;
}

ZRCoreFilterVintage::ZRCoreFilterVintage(const ZRCoreFilterInfo* info) : ZRCoreFilterCurveLook(info) {
  // A faded print: no true black, warm highlights, dim blues.
  auto table = std::make_shared<Table>();
  // Red runs from 0.1 to 0.98, green from 0.08 to 0.92 and blue from 0.12 to 0.82.
  table->curves = *ownCurves([](float v) { return 0.1f + 0.88f * std::pow(v, 0.95f); },
                             [](float v) { return 0.08f + 0.84f * v; }, [](float v) { return 0.12f + 0.7f * v; });
  setOwnCurves(table);
}

int32_t ZRCoreFilterVintage::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_VintageAmount), saturation = floatParam(*this, ZRPARAM_VintageSaturation);
  const float grain = floatParam(*this, ZRPARAM_VintageGrainAmount), size = floatParam(*this, ZRPARAM_VintageGrainSize);
  // Saturation is not tested because it acts only inside the look, which a zero amount turns off.
  if (amount == 0 && grain == 0) return handOn(inputImage(0), out);
  std::shared_ptr<const Table> table = curves();
  const float s = scale();
  out = makePointImage(inputImage(0), "vintage", [=](float* row, int64_t count, int64_t x, int64_t y) {
    if (amount != 0) {
      // Walks a copy of the pointer, because addGrain needs the start of the run afterwards.
      float* p = row;
      for (int64_t i = 0; i < count; ++i, p += 4) {
        float look[3] = {p[0], p[1], p[2]};
        applyCurves(table->curves, look);
        saturate(look, 1.0f + saturation);
        toward(p, look, amount);
      }
    }
    // Runs over the whole run after the look, so grain is neither toned nor scaled by the amount.
    addGrain(row, count, x, y, grain, size, s, kVintageSeed);
  });
  return kZRNoErr;
}

int32_t ZRCoreFilterAntique::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float brightness = floatParam(*this, ZRPARAM_AntiqueBrightness), haze = floatParam(*this, ZRPARAM_AntiqueHaze);
  const float saturation = floatParam(*this, ZRPARAM_AntiqueSaturation);
  const float grain = floatParam(*this, ZRPARAM_AntiqueGrainAmount), size = floatParam(*this, ZRPARAM_AntiqueGrainSize);
  const float shift = floatParam(*this, ZRPARAM_AntiqueBalance) - 0.5f;
  const float hiAmount = floatParam(*this, ZRPARAM_AntiqueHiliteAmount), shAmount = floatParam(*this, ZRPARAM_AntiqueShadowAmount);
  // Balance, the two colours and the grain size are left out, as they have no effect without their
  // amounts.
  if (brightness == 0 && haze == 0 && saturation == 0 && grain == 0 && hiAmount == 0 && shAmount == 0) {
    return handOn(inputImage(0), out);
  }
  const ZRVec3F h = vec3Param(*this, ZRPARAM_AntiqueHiliteColor), sc = vec3Param(*this, ZRPARAM_AntiqueShadowColor);
  const float hi[3] = {h.x, h.y, h.z}, sh[3] = {sc.x, sc.y, sc.z};
  const float s = scale();
  out = makePointImage(inputImage(0), "antique", [=](float* row, int64_t count, int64_t x, int64_t y) {
    float* p = row;
    for (int64_t i = 0; i < count; ++i, p += 4) {
      saturate(p, 1.0f + saturation);
      for (int c = 0; c < 3; ++c) {
        float v = contrastBrightness(p[c], 0, brightness);
        // Full haze mixes 35 percent of a light 0.85 into each channel: black rises to about 0.30
        // and white falls to about 0.95.
        p[c] = v * (1.0f - 0.35f * haze) + 0.35f * haze * 0.85f;
      }
      // Measured after saturation, brightness and haze, so the tints follow the tones as they now
      // appear.
      const float t = zreffects::luminosity(p[0], p[1], p[2]) - shift;
      const float wh = hiAmount * smoothstep(0.3f, 1.0f, t), ws = shAmount * (1.0f - smoothstep(0.0f, 0.7f, t));
      for (int c = 0; c < 3; ++c) {
        const float v = p[c];
        // Highlights multiply by their colour and shadows screen with theirs, both from the same
        // v. With v = 0.2, a shadow colour of 0.5 and full weight, the result is 0.6.
        p[c] = v + (v * hi[c] - v) * wh + (v + sh[c] - v * sh[c] - v) * ws;
      }
    }
    addGrain(row, count, x, y, grain, size, s, kAntiqueSeed);
  });
  return kZRNoErr;
}

int32_t ZRCoreFilterBleachBypass::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_BleachBypassAmount);
  if (amount == 0) return handOn(inputImage(0), out);
  const float brightness = floatParam(*this, ZRPARAM_BleachBypassBrightness), contrast = floatParam(*this, ZRPARAM_BleachBypassContrast);
  const float saturation = floatParam(*this, ZRPARAM_BleachBypassSaturation), tintAmount = floatParam(*this, ZRPARAM_BleachBypassTintAmount);
  const ZRVec3F t = vec3Param(*this, ZRPARAM_BleachBypassTintColor);
  const float tint[3] = {t.x, t.y, t.z};
  ZRCoreImage* current = makePointImage(inputImage(0), "bleach bypass", [=](float* p, int64_t count, int64_t, int64_t) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      const float l = zreffects::luminosity(p[0], p[1], p[2]);
      const float grey[3] = {l, l, l};
      float look[3];
      // Overlays the pixel with its own grey, which raises contrast before the colour is drained.
      zreffects::blendRGB(zreffects::fourCC("over"), p, grey, look);
      const float ll = zreffects::luminosity(look[0], look[1], look[2]);
      // Half the colour goes at saturation 0, and a setting of 1 brings it all back.
      for (float& v : look) v = ll + (v - ll) * 0.5f * (1.0f + saturation);
      for (float& v : look) v = contrastBrightness(v, contrast, brightness);
      if (tintAmount != 0) {
        float tinted[3];
        zreffects::blendRGB(zreffects::fourCC("colr"), look, tint, tinted);
        // Tints the look before it is mixed in, so the tint fades along with the overall amount.
        toward(look, tinted, tintAmount);
      }
      toward(p, look, amount);
    }
  });
  // Detail is scaled by the amount and runs as a second image on top of the first. The radius
  // follows the render scale but stays at least 1: at scale 0.1, 0.3 rounds to 0 and is raised.
  releaseInto(current, createClarityImage(current, amount * floatParam(*this, ZRPARAM_BleachBypassDetail),
                                          std::max(1, static_cast<int32_t>(std::lround(3.0 * scale())))));
  // The one remaining reference passes to the caller.
  out = current;
  return kZRNoErr;
}

int32_t ZRCoreFilterSunshine::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_SunshineAmount), glow = floatParam(*this, ZRPARAM_SunshineGlow);
  if (amount == 0 && glow == 0) return handOn(inputImage(0), out);
  const float saturation = floatParam(*this, ZRPARAM_SunshineSaturation);
  float gains[3];
  zreffects::whiteBalanceGains(1.0f + floatParam(*this, ZRPARAM_SunshineWarmth), 0, gains);
  // The gains are meant for linear light. Raised to 1 / gamma, they have the same effect when
  // multiplied onto gamma-encoded pixels.
  for (float& g : gains) g = static_cast<float>(std::pow(double(g), 1.0 / kGamma));
  out = makePointImage(inputImage(0), "sunshine", [=](float* p, int64_t count, int64_t, int64_t) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      if (amount != 0) {
        float look[3];
        for (int c = 0; c < 3; ++c) {
          const float v = p[c] * gains[c];
          const float x = clamp01(v);
          // The lift is zero at black and white and largest at x = 1/3, where it adds about 0.044.
          look[c] = v + 0.3f * x * (1 - x) * (1 - x);  // light in the shadows
        }
        // Even a saturation setting of 0 adds a tenth more colour.
        saturate(look, 1.1f + 0.5f * saturation);
        toward(p, look, amount);
      }
      if (glow != 0) {
        // Read after the look is mixed in, so areas the look has brightened glow more.
        const float l = zreffects::luminosity(p[0], p[1], p[2]);
        const float g = 0.5f * glow * smoothstep(0.5f, 1.0f, l);
        // Moves each channel toward white by at most half at full glow: 0.6 becomes 0.8 and never
        // passes 1.
        for (int c = 0; c < 3; ++c) p[c] += (1.0f - p[c]) * g;
      }
    }
  });
  return kZRNoErr;
}
