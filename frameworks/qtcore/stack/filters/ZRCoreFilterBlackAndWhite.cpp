/*
 * Renders the black and white look in three filters: a response per colour range, a coloured lens
 * mixer, and a main filter for conversion, tone, clarity, toning and grain. The first two shift a
 * pixel's luminosity by adding one amount to its three channels, so colour differences remain
 * until the main filter converts. Each filter requires input 0, and the first two hand it on
 * unchanged when their settings are neutral. The colour response can also propose its own six
 * weights by analysing an image.
 */
#include <ZRQtStack/ZRCoreFilterBlackAndWhite.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreFilterParams.h"
#include "ZRCoreGrainTile.h"
#include "ZRCoreLookOps.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

using namespace zrfilters;

namespace {

// The order must match the component indices of colorComponents6, because rendering and the
// automatic values pair key i with component i.
constexpr const char* kResponseKeys[6] = {ZRPARAM_BlackAndWhiteColorResponseRed,  ZRPARAM_BlackAndWhiteColorResponseYellow,
                                          ZRPARAM_BlackAndWhiteColorResponseGreen, ZRPARAM_BlackAndWhiteColorResponseAqua,
                                          ZRPARAM_BlackAndWhiteColorResponseBlue,  ZRPARAM_BlackAndWhiteColorResponseMagenta};
// Used for the generated grain, when no grain tile could be loaded.
constexpr uint32_t kGrainSeed = 3;

// Moves every channel by the same amount: the hue stays, the luminosity moves by it.
inline void lift(float* p, float by) { p[0] += by, p[1] += by, p[2] += by; }

}  // namespace

int32_t ZRCoreFilterBlackAndWhiteColorResponse::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  std::array<float, 6> weights;
  bool any = false;
  for (int i = 0; i < 6; ++i) {
    weights[size_t(i)] = floatParam(*this, kResponseKeys[i]);
    any = any || weights[size_t(i)] != 0;
  }
  // With six zero weights every pixel would be lifted by 0, so no image node is built.
  if (!any) return handOn(inputImage(0), out);
  out = makePointImage(inputImage(0), "colour response", [weights](float* p, int64_t count, int64_t, int64_t) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      float components[6];
      zreffects::colorComponents6(p, components);
      float by = 0;
      // A weight of 1 on a fully present range lifts by 0.5. A component of 0.8 with a weight of
      // 0.5 adds 0.2.
      for (int k = 0; k < 6; ++k) by += 0.5f * components[k] * weights[size_t(k)];
      lift(p, by);
    }
  });
  return kZRNoErr;
}

// Proposes weights that widen the existing contrast between colour ranges: one lighter than the
// image's mean gets a positive weight, a darker one a negative weight. `values` is cleared first,
// so it is null when reading the image fails.
int32_t ZRCoreFilterBlackAndWhiteColorResponse::createAutoColorResponseValues(__ZRImage* image,
                                                                             CFDictionaryRef& values) {
  values = nullptr;
  std::vector<float> rgba;
  const int32_t result = readImageRGBA(image, rgba);
  if (result != kZRNoErr) return result;
  double presence[6] = {}, lum[6] = {}, total = 0;
  int64_t pixels = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    float* p = rgba.data() + i;
    float components[6];
    zreffects::colorComponents6(p, components);
    const float l = clamp01(zreffects::luminosity(p[0], p[1], p[2]));
    total += l;
    ++pixels;
    // Luminosity is weighted by the component, so that dividing by the presence below gives the
    // mean luminosity of that range alone.
    for (int k = 0; k < 6; ++k) presence[k] += components[k], lum[k] += double(components[k]) * l;
  }
  std::vector<std::pair<const char*, float>> entries;
  const double mean = pixels > 0 ? total / double(pixels) : 0.0;
  for (int k = 0; k < 6; ++k) {
    float weight = 0;
    // A range needs some presence to be measured: greys and absent colours stay at 0.
    if (pixels > 0 && presence[k] > 0.001 * double(pixels)) {
      const double rangeMean = lum[k] / presence[k];
      // Ranges covering little of the image count for less, with full effect from an average
      // presence of 0.25. For example, presence 0.1 gives a share of 0.4; with a range mean of 0.6
      // against an image mean of 0.5, the weight is 4 * 0.1 * 0.4 = 0.16.
      const double share = std::min(1.0, presence[k] / double(pixels) * 4.0);
      weight = static_cast<float>(std::max(-1.0, std::min(1.0, 4.0 * (rangeMean - mean) * share)));
    }
    // All six keys are entered, including those whose weight stayed at 0.
    entries.emplace_back(kResponseKeys[k], holdToParam("ZRCoreFilterBlackAndWhiteColorResponse", kResponseKeys[k], weight));
  }
  values = createFloatDictionary(entries);
  return kZRNoErr;
}

int32_t ZRCoreFilterBlackAndWhiteChannelMixer::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const int32_t angle = intParam(*this, ZRPARAM_BlackAndWhiteChannelMixerFilter);
  // Angle 0 means no lens, so pure red is reached with 360, which the remainder below turns into
  // hue 0.
  if (angle <= 0) return handOn(inputImage(0), out);
  float lens[3];
  zreffects::hsvToRGB(zreffects::HSV{float(angle % 360), 1.0f, 1.0f}, lens);
  // A lens passes its own colour: the grey follows the channels it passes, normalised so
  // that a grey stays the same grey.
  const float total = lens[0] * 0.30f + lens[1] * 0.59f + lens[2] * 0.11f;
  // The total cannot be 0, since a fully saturated hue at full value has at least one channel at
  // 1. At 60 degrees the lens is (1, 1, 0), the total 0.89 and the weights about 0.34, 0.66 and 0.
  const float w[3] = {0.30f * lens[0] / total, 0.59f * lens[1] / total, 0.11f * lens[2] / total};
  out = makePointImage(inputImage(0), "channel mixer", [w](float* p, int64_t count, int64_t, int64_t) {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      const float through = w[0] * p[0] + w[1] * p[1] + w[2] * p[2];
      // Adds only the difference between the light through the lens and the pixel's own
      // luminosity; the pixel is not made grey here.
      lift(p, through - zreffects::luminosity(p[0], p[1], p[2]));
    }
  });
  return kZRNoErr;
}

void ZRCoreFilterBlackAndWhite::setGrainTile(const QString& name) { setParamString(CFSTR(ZRPARAM_BlackAndWhiteGrainTile), name); }

// The stages run in a fixed order, each over the result of the one before: conversion and tone,
// clarity, toner, grain. Grain comes last so that neither clarity nor the toner alters it.
int32_t ZRCoreFilterBlackAndWhite::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const bool convert = boolParam(*this, ZRPARAM_BlackAndWhiteConversion);
  const ToneStage tone(floatParam(*this, ZRPARAM_BlackAndWhiteContrast), floatParam(*this, ZRPARAM_BlackAndWhiteBrightness),
                       floatParam(*this, ZRPARAM_BlackAndWhiteShadows), floatParam(*this, ZRPARAM_BlackAndWhiteHilites),
                       floatParam(*this, ZRPARAM_BlackAndWhiteBlacks), floatParam(*this, ZRPARAM_BlackAndWhiteWhites));
  const ZRVec3F hiColor = vec3Param(*this, ZRPARAM_BlackAndWhiteHiliteColor), shColor = vec3Param(*this, ZRPARAM_BlackAndWhiteShadowColor);
  const float hiAmount = floatParam(*this, ZRPARAM_BlackAndWhiteHiliteAmount), shAmount = floatParam(*this, ZRPARAM_BlackAndWhiteShadowAmount);
  const float balance = floatParam(*this, ZRPARAM_BlackAndWhiteTonerBalance);
  const bool preserve = boolParam(*this, ZRPARAM_BlackAndWhiteTonerPreserve);
  const float detail = floatParam(*this, ZRPARAM_BlackAndWhiteDetail);
  const float grainAmount = floatParam(*this, ZRPARAM_BlackAndWhiteGrainAmount), grainSize = floatParam(*this, ZRPARAM_BlackAndWhiteGrainSize);

  ZRCoreImage* current = inputImage(0);
  // `current` owns one reference throughout. Taking one on the input lets `advance` release
  // whatever it replaces, and the last reference passes to the caller through `out`.
  current->AddRef();
  const auto advance = [&current](ZRCoreImage* next) {
    // A stage that made no image leaves the current one in place.
    if (!next) return;
    current->Release();
    current = next;
  };
  if (convert || !tone.isIdentity()) {
    advance(makePointImage(current, "black and white", [convert, tone](float* row, int64_t count, int64_t, int64_t) {
      // Conversion precedes the curve and levels, so these work on the grey value.
      if (convert) {
        float* p = row;
        for (int64_t i = 0; i < count; ++i, p += 4) p[0] = p[1] = p[2] = zreffects::luminosity(p[0], p[1], p[2]);
      }
      if (tone.curveOn) tone.curve->applyRGB(row, count);
      float* p = row;
      for (int64_t i = 0; i < count; ++i, p += 4)
        for (int c = 0; c < 3; ++c) p[c] = tone.levels(p[c]);
    }));
  }
  // The radius follows the render scale but stays at least 1: at scale 0.1, 0.3 rounds to 0 and is
  // raised to 1.
  advance(createClarityImage(current, detail, std::max(1, static_cast<int32_t>(std::lround(3.0 * scale())))));
  if (hiAmount != 0 || shAmount != 0) {
    const float hi[3] = {hiColor.x, hiColor.y, hiColor.z}, sh[3] = {shColor.x, shColor.y, shColor.z};
    // A balance of 0.5 is neutral. At 0.7 the shift is 0.2, so a luminosity of 0.6 is weighted as
    // 0.4, with less highlight and more shadow colour.
    const float shift = balance - 0.5f;
    advance(makePointImage(current, "toner", [=](float* p, int64_t count, int64_t, int64_t) {
      for (int64_t i = 0; i < count; ++i, p += 4) {
        const float l = zreffects::luminosity(p[0], p[1], p[2]);
        const float t = l - shift;
        // The two ranges overlap: highlight toning starts above 0.3 and shadow toning ends at 0.7,
        // so midtones between them can take both colours.
        const float wh = hiAmount * smoothstep(0.3f, 1.0f, t), ws = shAmount * (1.0f - smoothstep(0.0f, 0.7f, t));
        float toned[3];
        for (int c = 0; c < 3; ++c) {
          // Multiply by the highlight colour, screen the shadow colour in.
          const float v = p[c];
          const float high = v * hi[c], low = v + sh[c] - v * sh[c];
          toned[c] = v + (high - v) * wh + (low - v) * ws;
        }
        // Toning changes brightness too; this puts the luminosity back to the one measured before
        // it.
        if (preserve) lift(toned, l - zreffects::luminosity(toned[0], toned[1], toned[2]));
        p[0] = toned[0], p[1] = toned[1], p[2] = toned[2];
      }
    }));
  }
  if (grainAmount != 0) {
    const float s = scale();
    if (std::shared_ptr<const GrainTile> tile = loadGrainTile(stringParam(*this, ZRPARAM_BlackAndWhiteGrainTile))) {
      // The closure holds the tile by shared pointer, keeping it alive for as long as the image
      // may still render.
      advance(makePointImage(current, "grain", [tile, grainAmount, grainSize, s](float* p, int64_t count, int64_t x, int64_t y) {
        addTileGrain(*tile, p, count, x, y, grainAmount, grainSize, s);
      }));
    } else {
      advance(makePointImage(current, "grain", [grainAmount, grainSize, s](float* p, int64_t count, int64_t x, int64_t y) {
        addGrain(p, count, x, y, grainAmount, grainSize, s, kGrainSeed);
      }));
    }
  }
  out = current;
  return kZRNoErr;
}

int32_t ZRCoreFilterBlackAndWhiteColorResponse::createAutoValues(int32_t function, ZRCoreImage* image,
                                                                 CFMutableDictionaryRef& values) const {
  if (function != kAutoColorResponse) return ZRCoreFilter::createAutoValues(function, image, values);
  return analyseImage(image, &ZRCoreFilterBlackAndWhiteColorResponse::createAutoColorResponseValues, values);
}
