/*
 * Renders the tone and colour enhancers and derives automatic settings for them from an image's
 * pixels. The tone filter sends its input through chainDevelop, then a point pass for levels,
 * compression and two curve sets, then a clarity pass with a small radius; the colour filter packs
 * its settings into one ColorOp and runs a single point pass. Along the tone chain `current` is an
 * owned reference, replaced only when a step returns a node. Curve sets are shared constant
 * tables, and a render captures the pointers, so curves set later do not alter it. The auto
 * methods measure the pixels and return a dictionary keyed by parameter.
 */
#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreDevelopChain.h"
#include "ZRCoreFilterParams.h"
#include "ZRCoreLookOps.h"

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cstring>

namespace zrfilters {

int32_t chainDevelop(const ZRCoreFilter& filter, const std::array<float, 3>& gains, const VignetteSettings& vignette,
                     const ToneSettings& tone, const ColorSettings& color, float clarity, ZRCoreImage* start,
                     ZRCoreImage*& out) {
  ZRCoreImage* current = start;
  // Taking a reference at once lets later steps release `current` without asking where it came
  // from. If no step makes a node, `out` is the start image itself, retained.
  current->AddRef();
  // Clarity works on the toned image; saturation comes after it.
  ColorSettings none;
  // With clarity at 0 the colour goes in with the tone in one pass. Otherwise neutral colour
  // settings stand in here, and the real ones wait for the pass after clarity.
  if (ZRCoreImage* toned = createDevelopPointImage(current, gains, vignette, tone, clarity != 0 ? none : color)) {
    current->Release();
    current = toned;
  }
  if (ZRCoreImage* local = createClarityImage(current, clarity, clarityRadius(filter.scale()))) {
    current->Release();
    current = local;
    if (ZRCoreImage* coloured = createDevelopPointImage(current, {1, 1, 1}, VignetteSettings{}, ToneSettings{}, color)) {
      current->Release();
      current = coloured;
    }
  }
  out = current;
  return kZRNoErr;
}

}  // namespace zrfilters

using namespace zrfilters;

namespace {

// Replaces `current` (owned) by `next` when there is one.
void advance(ZRCoreImage*& current, ZRCoreImage* next) {
  // Null leaves `current` in place. The release below gives up only the chain's reference, so a
  // node built on `current` must hold its own.
  if (!next) return;
  current->Release();
  current = next;
}

// Percentile of a histogram of `bins` bins over 0 .. 1.
float percentile(const std::vector<int64_t>& histogram, int64_t total, double fraction) {
  // The walk stops in the bin where the running count first exceeds this: of 1000 samples at
  // 0.005, wanted is 5 and the sixth decides. The answer is the middle of that bin.
  const int64_t wanted = static_cast<int64_t>(fraction * double(total));
  int64_t seen = 0;
  for (size_t i = 0; i < histogram.size(); ++i) {
    seen += histogram[i];
    if (seen > wanted) return (float(i) + 0.5f) / float(histogram.size());
  }
  // Reached when the count never exceeds wanted, as with an empty histogram or a fraction of 1.
  return 1.0f;
}

}  // namespace

struct ZRCoreFilterToneEnhancer::Curves {
  // The tables are const: a setter swaps the pointer and never edits a table that a copy or a
  // render may share.
  std::shared_ptr<const RGBCurves> set1, set2;  // null: identity
};

ZRCoreFilterToneEnhancer::ZRCoreFilterToneEnhancer(const ZRCoreFilterInfo* info)
    : ZRCoreFilter(info), mCurves(new Curves) {}

ZRCoreFilterToneEnhancer::~ZRCoreFilterToneEnhancer() = default;

void ZRCoreFilterToneEnhancer::copyStateInto(ZRCoreFilter& copy) const {
  // Copies the two pointers, so both filters share the tables until one of them gets new curves. A
  // copy of another type is left as it is.
  if (auto* tone = dynamic_cast<ZRCoreFilterToneEnhancer*>(&copy)) *tone->mCurves = *mCurves;
}

namespace {

int32_t takeCurves(const void* data, int32_t size, std::shared_ptr<const RGBCurves>& into) {
  // On a bad argument the earlier curves stay in place.
  if (!data || size != ZRCoreFilterToneEnhancer::kCurvesDataSize) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  float interleaved[256 * 3];
  // Reads 768 floats, 3072 bytes, so kCurvesDataSize must not be smaller. Copying also means that
  // `data` need not be aligned for floats.
  std::memcpy(interleaved, data, sizeof interleaved);
  std::shared_ptr<const RGBCurves> curves = curvesFrom(interleaved);
  // Storing identity as null lets createOutputImage leave out the point pass when nothing else
  // needs it.
  into = isIdentity(*curves) ? nullptr : curves;
  return kZRNoErr;
}

}  // namespace

int32_t ZRCoreFilterToneEnhancer::setCurves1(const void* data, int32_t size) { return takeCurves(data, size, mCurves->set1); }
int32_t ZRCoreFilterToneEnhancer::setCurves2(const void* data, int32_t size) { return takeCurves(data, size, mCurves->set2); }

int32_t ZRCoreFilterToneEnhancer::setCurves1(const QByteArray& table) {
  // setCurveTable comes first, and if it fails set1 keeps its curves. An empty table clears them
  // here, because the pointer overload would refuse its size.
  if (const int32_t result = setCurveTable(1, table)) return result;
  if (table.isEmpty()) {
    mCurves->set1 = nullptr;
    return kZRNoErr;
  }
  return setCurves1(table.constData(), static_cast<int32_t>(table.size()));
}

int32_t ZRCoreFilterToneEnhancer::setCurves2(const QByteArray& table) {
  // Same order as for the first set.
  if (const int32_t result = setCurveTable(2, table)) return result;
  if (table.isEmpty()) {
    mCurves->set2 = nullptr;
    return kZRNoErr;
  }
  return setCurves2(table.constData(), static_cast<int32_t>(table.size()));
}

int32_t ZRCoreFilterToneEnhancer::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  ToneSettings tone;
  tone.exposure = floatParam(*this, ZRPARAM_ToneEnhancerExposure);
  tone.contrast = floatParam(*this, ZRPARAM_ToneEnhancerContrast);
  tone.brightness = floatParam(*this, ZRPARAM_ToneEnhancerBrightness);
  tone.highlights = floatParam(*this, ZRPARAM_ToneEnhancerHilites);
  tone.shadows = floatParam(*this, ZRPARAM_ToneEnhancerShadows);
  ZRCoreImage* current = nullptr;
  result = chainDevelop(*this, {1, 1, 1}, VignetteSettings{}, tone, ColorSettings{},
                        floatParam(*this, ZRPARAM_ToneEnhancerClarity), inputImage(0), current);
  if (result != kZRNoErr) return result;

  // Blacks and whites are kept out of the tone settings above: they act here as levels, after
  // exposure, contrast and clarity.
  const ToneStage levels(0, 0, 0, 0, floatParam(*this, ZRPARAM_ToneEnhancerBlacks), floatParam(*this, ZRPARAM_ToneEnhancerWhites));
  const float k = 1.5f * floatParam(*this, ZRPARAM_ToneEnhancerCompression);
  std::shared_ptr<const RGBCurves> set1 = mCurves->set1, set2 = mCurves->set2;
  if (!levels.isIdentity() || k != 0 || set1 || set2) {
    advance(current, makePointImage(current, "tone", [levels, k, set1, set2](float* p, int64_t count, int64_t, int64_t) {
      for (int64_t i = 0; i < count; ++i, p += 4) {
        for (int c = 0; c < 3; ++c) {
          float v = levels.levels(p[c]);
          // 0 and 1 stay fixed while the values between rise: a compression of 1 gives k 1.5, and
          // 0.2 becomes 0.5 / 1.3, about 0.38. The max leaves the divisor at 1 for negative
          // samples.
          if (k != 0) v = (1 + k) * v / (1 + k * std::max(v, 0.0f));
          p[c] = v;
        }
        // The second set works on the result of the first, so swapping them can change the
        // picture.
        if (set1) applyCurves(*set1, p);
        if (set2) applyCurves(*set2, p);
      }
    }));
  }
  // The radius shrinks with the render but stays at 1 or more: a scale of 0.1 gives 0.3, which
  // rounds to 0 and is raised to 1.
  advance(current, createClarityImage(current, floatParam(*this, ZRPARAM_ToneEnhancerDetail),
                                      std::max(1, static_cast<int32_t>(std::lround(3.0 * scale())))));
  out = current;
  return kZRNoErr;
}

int32_t ZRCoreFilterToneEnhancer::createAutoToneValues(__ZRImage* image, CFDictionaryRef& values) {
  // Cleared first, so a failed read leaves the caller with null.
  values = nullptr;
  std::vector<float> rgba;
  const int32_t result = readImageRGBA(image, rgba);
  if (result != kZRNoErr) return result;
  constexpr int32_t kBins = 4096;
  std::vector<int64_t> histogram(kBins, 0);
  const int64_t total = static_cast<int64_t>(rgba.size() / 4);
  for (int64_t i = 0; i < total; ++i) {
    const float* p = rgba.data() + i * 4;
    const float l = clamp01(zreffects::luminosity(p[0], p[1], p[2]));
    // A luminosity of exactly 1 would land in bin 4096, one past the end; the min puts it in the
    // last bin.
    ++histogram[size_t(std::min(kBins - 1, static_cast<int32_t>(l * kBins)))];
  }
  float blacks = 0, whites = 0, brightness = 0;
  if (total > 0) {
    // Half a percent is ignored at each end, so a few stray pixels do not set the range.
    const float lo = percentile(histogram, total, 0.005), hi = percentile(histogram, total, 0.995);
    const float median = percentile(histogram, total, 0.5);
    // A flat image has no spread to stretch: it keeps the neutral values.
    if (hi - lo > 0.02f) {
      // The dark end at 0.1 gives blacks of -0.25 and the bright end at 0.8 gives whites of 0.5. A
      // gap of 0.4 or more reaches the limit of 1 either way.
      blacks = std::max(-1.0f, std::min(1.0f, -lo / 0.4f));
      whites = std::max(-1.0f, std::min(1.0f, (1.0f - hi) / 0.4f));
      const ToneStage stage(0, 0, 0, 0, blacks, whites);
      // Brightness works before the levels: the median should come out in the middle.
      const double target = stage.blackPoint + 0.5 * (stage.whitePoint - stage.blackPoint);
      // Near 0 or 1 the logarithms run off towards infinity or zero, so brightness stays 0 there.
      if (median > 0.001f && median < 0.999f && target > 0.001 && target < 0.999) {
        // Solves median ^ (2 ^ -brightness) = target. A median of 0.25 with a target of 0.5 has a
        // log ratio of 0.5, hence brightness 1, and 0.25 ^ 0.5 is indeed 0.5.
        brightness = static_cast<float>(-std::log2(std::log(target) / std::log(double(median))));
      }
    }
  }
  const char* kClass = "ZRCoreFilterToneEnhancer";
  values = createFloatDictionary({{ZRPARAM_ToneEnhancerExposure, 0.0f},
                                  {ZRPARAM_ToneEnhancerContrast, 0.0f},
                                  {ZRPARAM_ToneEnhancerBrightness, holdToParam(kClass, ZRPARAM_ToneEnhancerBrightness, brightness)},
                                  {ZRPARAM_ToneEnhancerShadows, 0.0f},
                                  {ZRPARAM_ToneEnhancerHilites, 0.0f},
                                  {ZRPARAM_ToneEnhancerWhites, holdToParam(kClass, ZRPARAM_ToneEnhancerWhites, whites)},
                                  {ZRPARAM_ToneEnhancerBlacks, holdToParam(kClass, ZRPARAM_ToneEnhancerBlacks, blacks)}});
  return kZRNoErr;
}

namespace {

// The whole colour filter as one pass over a row, in fixed order: gains, colour ranges, saturation
// with vibrance, then saturation in highlights and shadows. Each stage sees the result of the one
// before, and alpha is kept.
struct ColorOp {
  float gain[3] = {1, 1, 1};
  bool gainsOn = false, rangesOn = false, protectSkin = false;
  // Slots 0 to 7 go with the weights from hueMemberships8, slot 8 with skin.
  float hue[9] = {}, sat[9] = {}, bright[9] = {};
  float rangePower = 1;
  float saturation = 0, vibrance = 0, hilites = 0, shadows = 0;

  bool isIdentity() const {
    // createOutputImage drops the pass on this answer, so a new stage has to be added here too.
    // rangePower and protectSkin are absent because they only modify other settings.
    return !gainsOn && !rangesOn && saturation == 0 && vibrance == 0 && hilites == 0 && shadows == 0;
  }

  void operator()(float* p, int64_t count, int64_t, int64_t) const {
    for (int64_t i = 0; i < count; ++i, p += 4) {
      if (gainsOn) p[0] *= gain[0], p[1] *= gain[1], p[2] *= gain[2];
      if (rangesOn) ranges(p);
      if (saturation != 0 || vibrance != 0) {
        const float r = p[0], g = p[1], b = p[2];
        const float l = zreffects::luminosity(r, g, b);
        float factor = 1.0f + saturation;
        if (vibrance != 0) {
          const float hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
          // Vibrance favours dull colours: with samples from 0.4 to 0.8 `current` is 0.5, so a
          // vibrance of 0.4 gives a factor of 1.2, while a fully saturated colour gets 1. The test
          // on hi avoids dividing by zero on black.
          const float current = hi > 0 ? clamp01((hi - lo) / hi) : 0.0f;
          const float v = protectSkin ? vibrance * (1.0f - zreffects::skinLikelihood(r, g, b)) : vibrance;
          factor *= 1.0f + v * (1.0f - current);
        }
        p[0] = l + (r - l) * factor, p[1] = l + (g - l) * factor, p[2] = l + (b - l) * factor;
      }
      if (hilites != 0 || shadows != 0) {
        const float l = zreffects::luminosity(p[0], p[1], p[2]);
        // Positive settings take colour out and negative ones add it. With hilites 1 a luminosity
        // of 0.8 keeps half its colour and 1.0 keeps none; the max stops large settings from
        // inverting colours.
        const float keep = std::max(0.0f, 1.0f - hilites * smoothstep(0.6f, 1.0f, l) -
                                              shadows * (1.0f - smoothstep(0.0f, 0.4f, l)));
        for (int c = 0; c < 3; ++c) p[c] = l + (p[c] - l) * keep;
      }
    }
  }

  void ranges(float* p) const {
    zreffects::HSV c = zreffects::rgbToHSV(p[0], p[1], p[2]);
    // Greys have no hue: they take no range.
    const float presence = smoothstep(0.0f, 0.1f, c.s * c.v);
    // s * v is the spread between the largest and the smallest sample: 0.05 gives a presence of
    // 0.5, and from 0.1 up the ranges act in full.
    if (presence == 0) return;
    float w[9];
    zreffects::hueMemberships8(c.h, w);
    const float skin = zreffects::skinLikelihood(p[0], p[1], p[2]);
    // What counts as skin is taken away from the eight hue ranges, so the skin slot and the hue
    // slots do not both act in full on one pixel.
    for (int i = 0; i < 8; ++i) w[i] *= 1.0f - skin;
    w[8] = skin;
    float dh = 0, ds = 0, db = 0;
    for (int i = 0; i < 9; ++i) {
      const float m = rangePower == 1 ? w[i] : std::pow(w[i], rangePower);
      dh += m * hue[i], ds += m * sat[i], db += m * bright[i];
    }
    // At full presence and weight a hue setting of 1 turns the hue by 30, and a brightness of 1
    // doubles the value. Saturation is clamped, value is not.
    c.h += 30.0f * dh * presence;
    c.s = clamp01(c.s * (1.0f + ds * presence));
    c.v *= std::exp2(db * presence);
    // Saved around the conversion, so alpha does not depend on what hsvToRGB writes.
    const float alpha = p[3];
    zreffects::hsvToRGB(c, p);
    p[3] = alpha;
  }
};

}  // namespace

int32_t ZRCoreFilterColorEnhancer::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  ColorOp op;
  const std::array<float, 3> gains =
      gainsForRelativeTempTint(floatParam(*this, ZRPARAM_ColorEnhancerTemp), floatParam(*this, ZRPARAM_ColorEnhancerTint));
  for (int i = 0; i < 3; ++i) {
    // For samples encoded with the power 1 / kGamma, multiplying by gain ^ (1 / kGamma) equals
    // multiplying the linear light by the gain.
    op.gain[i] = static_cast<float>(std::pow(double(gains[size_t(i)]), 1.0 / kGamma));
    op.gainsOn = op.gainsOn || gains[size_t(i)] != 1.0f;
  }
  for (int i = 0; i < 9; ++i) {
    op.hue[i] = floatParamAt(*this, ZRPARAM_ColorEnhancerHue, i);
    op.sat[i] = floatParamAt(*this, ZRPARAM_ColorEnhancerSat, i);
    op.bright[i] = floatParamAt(*this, ZRPARAM_ColorEnhancerBrightness, i);
    op.rangesOn = op.rangesOn || op.hue[i] != 0 || op.sat[i] != 0 || op.bright[i] != 0;
  }
  // A range of 0 gives power 1, 1 gives about 0.35 and -1 about 2.83. A weight of 0.25 then
  // becomes 0.61 or 0.02, so higher settings widen each colour range and lower ones narrow it.
  op.rangePower = static_cast<float>(std::exp2(-1.5 * floatParam(*this, ZRPARAM_ColorEnhancerRange)));
  op.saturation = floatParam(*this, ZRPARAM_ColorEnhancerSaturation);
  op.vibrance = floatParam(*this, ZRPARAM_ColorEnhancerVibrance);
  op.protectSkin = boolParam(*this, ZRPARAM_ColorEnhancerProtectSkin);
  op.hilites = floatParam(*this, ZRPARAM_ColorEnhancerHilites);
  op.shadows = floatParam(*this, ZRPARAM_ColorEnhancerShadows);
  if (op.isIdentity()) return handOn(inputImage(0), out);
  out = makePointImage(inputImage(0), "colour", op);
  return kZRNoErr;
}

float ZRCoreFilterColorEnhancer::rangeMinimum() const {
  // The limits come from the temperature parameter alone; without an entry for it the answer is 0.
  const ZRCoreFilterParamInfo* info = filterInfo()->paramInfo(QStringLiteral(ZRPARAM_ColorEnhancerTemp));
  return info ? static_cast<float>(info->minimum) : 0.0f;
}

float ZRCoreFilterColorEnhancer::rangeMaximum() const {
  const ZRCoreFilterParamInfo* info = filterInfo()->paramInfo(QStringLiteral(ZRPARAM_ColorEnhancerTemp));
  return info ? static_cast<float>(info->maximum) : 0.0f;
}

int32_t ZRCoreFilterColorEnhancer::createAutoColorValues(__ZRImage* image, CFDictionaryRef& values) {
  values = nullptr;
  std::vector<float> rgba;
  const int32_t result = readImageRGBA(image, rgba);
  if (result != kZRNoErr) return result;
  // The mean of the mid tones that no channel clips: the light's colour as the scene
  // averages it.
  double sums[3] = {0, 0, 0};
  int64_t counted = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const float* p = rgba.data() + i;
    bool usable = true;
    // One channel near either end rules the pixel out, since a clipped channel no longer shows the
    // true ratio between the colours.
    for (int c = 0; c < 3; ++c) usable = usable && p[c] > 0.02f && p[c] < 0.98f;
    const float l = zreffects::luminosity(p[0], p[1], p[2]);
    if (!usable || !(l > 0.1f && l < 0.9f)) continue;
    for (int c = 0; c < 3; ++c) sums[c] += p[c];
    ++counted;
  }
  float temperature = 0, tint = 0;
  // With no usable pixel there is no mean to divide out, and both values stay neutral.
  if (counted > 0) {
    const float mean[3] = {float(sums[0] / counted), float(sums[1] / counted), float(sums[2] / counted)};
    // On failure both are reset, so a half-written result is not used.
    if (!zreffects::temperatureAndTintForGray(mean, temperature, tint)) temperature = tint = 0;
  }
  const char* kClass = "ZRCoreFilterColorEnhancer";
  values = createFloatDictionary({{ZRPARAM_ColorEnhancerTemp, holdToParam(kClass, ZRPARAM_ColorEnhancerTemp, temperature)},
                                  {ZRPARAM_ColorEnhancerTint, holdToParam(kClass, ZRPARAM_ColorEnhancerTint, tint)}});
  return kZRNoErr;
}

int32_t ZRCoreFilterToneEnhancer::createAutoValues(int32_t function, ZRCoreImage* image,
                                                   CFMutableDictionaryRef& values) const {
  // Only the auto tone function is handled here; others go to the base class.
  if (function != kAutoTone) return ZRCoreFilter::createAutoValues(function, image, values);
  return analyseImage(image, &ZRCoreFilterToneEnhancer::createAutoToneValues, values);
}

int32_t ZRCoreFilterColorEnhancer::createAutoValues(int32_t function, ZRCoreImage* image,
                                                    CFMutableDictionaryRef& values) const {
  // As above, for the auto colour function.
  if (function != kAutoColor) return ZRCoreFilter::createAutoValues(function, image, values);
  return analyseImage(image, &ZRCoreFilterColorEnhancer::createAutoColorValues, values);
}
