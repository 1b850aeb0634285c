/*
 * Lays input 0 over the start image in input 1, limited by an optional mask in input 2. Per pixel,
 * a blend mode gives the new colour, and one factor combining opacity, selection, protection and
 * mask decides how much of it replaces the start colour. The selection picks tones, hues, skin,
 * saturation or a custom colour, and is also offered for a single colour. Settings that change
 * nothing hand an input on without building an image.
 */
#include <ZRQtStack/ZRCoreFilterBlendingOptions.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreFilterParams.h"
#include "ZRCoreLookOps.h"

#include <ZRCore/ZRErrors.h>

using namespace zrfilters;

namespace {

struct Selection {
  int32_t type = 0;
  float range = 0.5f;
  float color[3] = {0.5f, 0.5f, 0.5f};

  // Returns how strongly a colour is selected, from 0 to 1, with soft edges. A larger range
  // selects more for every type but "all".
  float operator()(const float* rgb) const {
    if (type == ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeAll) return 1.0f;
    const float w = 0.1f + 0.4f * range;  // 0.3 as designed
    const float l = zreffects::luminosity(rgb[0], rgb[1], rgb[2]);
    switch (type) {
      // Bright tones: at range 0.5, w is 0.3 and the selection rises from luminosity 0.3 to 0.5.
      // Case 3 is the dark counterpart, falling from 0.5 to 0.7.
      case 1: return smoothstep(0.9f - 2 * w, 1.1f - 2 * w, l);
      // Midtones: at range 0.5, full within 0.15 of middle grey and gone beyond 0.3.
      case 2: return 1.0f - smoothstep(0.5f * w, w, std::fabs(l - 0.5f));
      case 3: return 1.0f - smoothstep(2 * w - 0.1f, 2 * w + 0.1f, l);
      case 4: case 5: case 6: case 7: case 8: case 9: {
        // Reds, greens, blues, magentas, cyans, yellows among the six components.
        static const int32_t component[6] = {0, 2, 4, 5, 3, 1};
        const zreffects::HSV c = zreffects::rgbToHSV(rgb[0], rgb[1], rgb[2]);
        float m[6];
        zreffects::hueMemberships6(c.h, m);
        // Range 0.5 gives the exponent 1. Range 1 gives about 0.35, which widens the hue falloff,
        // and range 0 about 2.83, which narrows it.
        const float power = static_cast<float>(std::exp2(-3.0 * (range - 0.5)));
        // Greys and near blacks have no dependable hue, so saturation times value fades them out
        // below 0.1.
        return smoothstep(0.0f, 0.1f, c.s * c.v) * std::pow(m[component[type - 4]], power);
      }
      case 10: return std::pow(zreffects::skinLikelihood(rgb[0], rgb[1], rgb[2]), float(std::exp2(-3.0 * (range - 0.5))));
      case 11: return smoothstep(0.9f - 2 * w, 1.1f - 2 * w, zreffects::rgbToHSV(rgb[0], rgb[1], rgb[2]).s);
      case 12: return 1.0f - smoothstep(0.5f * w, w, zreffects::rgbToHSV(rgb[0], rgb[1], rgb[2]).s);
      case ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeCustomColor: {
        const float d = std::sqrt((rgb[0] - color[0]) * (rgb[0] - color[0]) + (rgb[1] - color[1]) * (rgb[1] - color[1]) +
                                  (rgb[2] - color[2]) * (rgb[2] - color[2]));
        // At range 0.5, colours within 0.15 of the chosen one are fully selected and those beyond
        // 0.45 not at all.
        return 1.0f - smoothstep(0.5f * w, 1.5f * w, d);
      }
      default: return 1.0f;  // an unknown type acts as all
    }
  }
};

Selection selectionOf(const ZRCoreFilter& filter) {
  Selection s;
  s.type = intParam(filter, ZRPARAM_BlendingOptionsApplyType);
  // Out of range types become 0 here, so the shortcut in createOutputImage, which tests for 0,
  // applies to them too.
  if (s.type < 0 || s.type > ZRCoreFilterBlendingOptions::kBlendingOptionsApplyTypeCustomColor) s.type = 0;
  s.range = floatParam(filter, ZRPARAM_BlendingOptionsApplyRange);
  const ZRVec3F c = vec3Param(filter, ZRPARAM_BlendingOptionsApplyColor);
  s.color[0] = c.x, s.color[1] = c.y, s.color[2] = c.z;
  return s;
}

constexpr uint32_t kDissolveSeed = 7;

}  // namespace

float ZRCoreFilterBlendingOptions::selection(const float rgb[3]) const { return selectionOf(*this)(rgb); }

int32_t ZRCoreFilterBlendingOptions::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  ZRCoreImage* top = inputImage(0);
  ZRCoreImage* base = inputImage(1);
  ZRCoreImage* mask = inputImage(2);
  const Selection selection = selectionOf(*this);
  const float opacity = floatParam(*this, ZRPARAM_BlendingOptionsOpacity);
  int32_t mode = intParam(*this, ZRPARAM_BlendingOptionsBlendMode);
  // An unknown mode is treated as normal before the tests below, so it can take the unchanged path
  // as well.
  if (!zreffects::isBlendMode(mode)) mode = zreffects::fourCC("norm");
  const float protectHi = floatParam(*this, ZRPARAM_BlendingOptionsProtectHighlights) / 100.0f;
  const float protectSh = floatParam(*this, ZRPARAM_BlendingOptionsProtectShadows) / 100.0f;
  const float protectSkin = floatParam(*this, ZRPARAM_BlendingOptionsProtectSkin);
  const bool plain = mode == zreffects::fourCC("norm") || mode == zreffects::fourCC("pass");
  // Every factor must be neutral here; a mask alone rules the shortcut out, since it could still
  // hold the result back.
  if (!mask && plain && opacity == 1 && selection.type == 0 && protectHi == 0 && protectSh == 0 && protectSkin == 0) {
    return handOn(top, out);
  }
  // Without a start image this case goes on to the mix, where an amount of 0 keeps the input
  // itself.
  if (opacity == 0 && base) return handOn(base, out);
  const bool dissolve = mode == zreffects::fourCC("diss");
  // The start image decides what is selected; without one the result is laid over itself.
  out = makeMixImage(top, base, mask, "blending options",
                     [=](float* d, const float* t, const float* b, const float* m, int64_t x, int64_t y) {
                       const float* under = b ? b : t;
                       float blended[3];
                       zreffects::blendRGB(mode, under, t, blended);
                       const float l = zreffects::luminosity(under[0], under[1], under[2]);
                       // The strongest protection wins; they are not added up. At luminosity 0.75
                       // the highlight ramp is 0.5, so a highlight protection of 0.6 counts as
                       // 0.3.
                       const float protect = clamp01(std::max(
                           {protectHi * smoothstep(0.5f, 1.0f, l), protectSh * (1.0f - smoothstep(0.0f, 0.5f, l)),
                            protectSkin * zreffects::skinLikelihood(under[0], under[1], under[2])}));
                       // For example, opacity 0.8, selection 0.5, protection 0.25 and a full mask
                       // give 0.8 * 0.5 * 0.75 = 0.3. Only the mask's first channel is read.
                       float a = opacity * selection(under) * (1.0f - protect) * (m ? clamp01(m[0]) : 1.0f);
                       // Dissolve turns the amount into a threshold: each pixel switches fully on
                       // or off. The noise depends on position and a fixed seed, so the pattern
                       // does not change between renders.
                       if (dissolve) a = zreffects::positionNoise(x, y, kDissolveSeed) < a ? 1.0f : 0.0f;
                       for (int c = 0; c < 3; ++c) d[c] = under[c] + (blended[c] - under[c]) * a;
                       // Alpha moves by the same amount, from the start image's towards that of
                       // input 0.
                       d[3] = under[3] + (t[3] - under[3]) * a;
                     });
  return kZRNoErr;
}
