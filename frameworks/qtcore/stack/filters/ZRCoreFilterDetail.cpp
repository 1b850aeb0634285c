/*
 * Builds the output of the detail filters: sharpening, noise reduction, skin retouching, local
 * contrast and an HDR look. The createOutputImage methods start with needInput0, read their
 * parameters and then mostly combine blurred copies with the input in a per-pixel mix, which
 * compares a pixel's luminosity with that of its surroundings. Intermediate nodes go into a local
 * Nodes object that drops its references on return, so a node must hold its own references to its
 * inputs. Where a blur comes back null, the input or the next finer blur takes its place. Radii
 * depend on scale(), so they follow the size of the render.
 */
#include <ZRQtStack/ZRCoreFilterDetail.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreDetailOps.h"
#include "ZRCoreFilterParams.h"
#include "ZRCoreNeighbourhoodOps.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>

using namespace zrfilters;

namespace {

inline float luma(const float* p) { return zreffects::luminosity(p[0], p[1], p[2]); }

// The second (and third) input when given, else the first: a blur that would change
// nothing is the input itself.
inline const float* orSelf(const float* p, const float* self) { return p ? p : self; }

// Adds the same shift to the three colour samples.
inline void lift(float* o, const float* a, float shift) {
  // Alpha is copied, not shifted, and the sums are not clamped: 0.95 lifted by 0.1 leaves as 1.05.
  o[0] = a[0] + shift, o[1] = a[1] + shift, o[2] = a[2] + shift, o[3] = a[3];
}

// Owns the references to the nodes a filter builds its output from.
class Nodes {
 public:
  // Null entries stay in the list and are skipped here. An image that goes out of the method needs
  // a reference beyond the one kept here.
  ~Nodes() {
    for (ZRCoreImage* n : mNodes)
      if (n) n->Release();
  }
  // Keeps `node` (may be null, then the fallback) and answers it.
  ZRCoreImage* keep(ZRCoreImage* node, ZRCoreImage* fallback = nullptr) {
    mNodes.push_back(node);
    // The fallback is only borrowed: it is neither stored nor released, so something else must own
    // it for as long as the result is used.
    return node ? node : fallback;
  }

 private:
  std::vector<ZRCoreImage*> mNodes;
};

// Saturation and vibrance, highlights, shadows, whites and blacks as the develop stage
// renders them, over `input`; the input itself (retained) when they change nothing.
ZRCoreImage* developTone(ZRCoreImage* input, float highlights, float shadows, float whites, float blacks, float vibrance,
                         float saturation = 0) {
  ToneSettings tone;
  tone.highlights = highlights, tone.shadows = shadows, tone.whites = whites, tone.blacks = blacks;
  ColorSettings color;
  color.vibrance = vibrance, color.saturation = saturation;
  ZRCoreImage* out = createDevelopPointImage(input, {1, 1, 1}, VignetteSettings{}, tone, color);
  // Both cases give the caller one reference to release. That lets HDRLook put the result into its
  // Nodes and DynamicContrast return it directly as its output.
  if (!out) {
    input->AddRef();
    out = input;
  }
  return out;
}

}  // namespace

int32_t ZRCoreFilterSharpenHighPass::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_SharpenHighPassAmount);
  if (amount <= 0) return handOn(inputImage(0), out);
  Nodes nodes;
  // The blur gets a third of the radius; the unsharp mask below passes its radius undivided.
  ZRCoreImage* blurred = nodes.keep(createGaussianImage(inputImage(0), renderLength(intParam(*this, ZRPARAM_SharpenHighPassRadius), scale()) / 3.0));
  if (!blurred) return handOn(inputImage(0), out);
  out = makeMixImage(inputImage(0), blurred, nullptr, "high pass",
                     [amount](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                       // The detail as a grey about 0.5 laid over the image in overlay.
                       const float s = 0.5f + 2.0f * amount * (luma(a) - luma(orSelf(b, a)));
                       // A grey of 0.5 leaves v as it is in both branches. With amount 0.5 and a
                       // pixel 0.1 brighter than its surroundings, s is 0.6: 0.25 becomes 0.3 and
                       // 0.75 becomes 0.8, so bright detail gets brighter in dark and light areas
                       // alike.
                       for (int c = 0; c < 3; ++c) {
                         const float v = a[c];
                         o[c] = v < 0.5f ? 2 * v * s : 1 - 2 * (1 - v) * (1 - s);
                       }
                       o[3] = a[3];
                     });
  return kZRNoErr;
}

int32_t ZRCoreFilterSharpenProgressive::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_SharpenProgressiveAmount);
  if (amount <= 0) return handOn(inputImage(0), out);
  const double reach = renderLength(floatParam(*this, ZRPARAM_SharpenProgressiveRadius), scale());
  const float detail = clamp01(floatParam(*this, ZRPARAM_SharpenProgressiveDetail));
  const float smoothing = clamp01(floatParam(*this, ZRPARAM_SharpenProgressiveSmoothing));
  Nodes nodes;
  // The fine blur never goes below 0.5, even for a tiny radius. A reach of 12 gives 1 for the fine
  // blur and 4 for the coarse one.
  ZRCoreImage* fine = nodes.keep(createGaussianImage(inputImage(0), std::max(0.5, reach / 12.0)), inputImage(0));
  // If this blur is null the fine one stands in, and that may itself be the input; the differences
  // then shrink to zero.
  ZRCoreImage* coarse = nodes.keep(createGaussianImage(inputImage(0), reach / 3.0), fine);
  out = makeMixImage(inputImage(0), fine, coarse, "progressive sharpen",
                     [=](float* o, const float* a, const float* f, const float* c, int64_t, int64_t) {
                       // f has to be settled first, because c falls back to it.
                       f = orSelf(f, a), c = orSelf(c, f);
                       const float l = luma(a), lf = luma(f), lc = luma(c);
                       // Detail weighs the fine difference against the coarse one. With l 0.6, lf
                       // 0.58, lc 0.5 and detail 0.25, d is 0.25 * 0.02 + 0.75 * 0.1 = 0.08.
                       float d = detail * (l - lf) + (1 - detail) * (l - lc);
                       // Smoothing spares differences as faint as noise.
                       const float floor = 0.03f * smoothing;
                       // At full smoothing the floor is 0.03: a difference of 0.08 keeps about
                       // 0.058, while 0.01 drops to 0.0025. The test on floor matters, since a
                       // flat area with a floor of 0 would divide 0 by 0.
                       if (floor > 0) d *= std::fabs(d) / (std::fabs(d) + floor);
                       lift(o, a, 1.5f * amount * d);
                     });
  return kZRNoErr;
}

int32_t ZRCoreFilterUnsharpMask::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float strength = floatParam(*this, ZRPARAM_UnsharpMaskStrength);
  if (strength <= 0) return handOn(inputImage(0), out);
  const float threshold = clamp01(floatParam(*this, ZRPARAM_UnsharpMaskThreshold));
  Nodes nodes;
  ZRCoreImage* blurred = nodes.keep(createGaussianImage(inputImage(0), renderLength(floatParam(*this, ZRPARAM_UnsharpMaskRadius), scale())));
  if (!blurred) return handOn(inputImage(0), out);
  out = makeMixImage(inputImage(0), blurred, nullptr, "unsharp mask",
                     [=](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                       const float d = luma(a) - luma(orSelf(b, a));
                       // The threshold is a hard step, not an amount taken off: with strength 0.5
                       // and threshold 0.05, a difference of 0.1 adds the full 0.1 and one of 0.05
                       // adds nothing.
                       lift(o, a, std::fabs(d) > threshold ? 2.0f * strength * d : 0.0f);
                     });
  return kZRNoErr;
}

int32_t ZRCoreFilterNoiseReduction::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  ZRCoreImage* input = inputImage(0);
  // The edges the smoothing keeps, as grey, while the switch is held.
  if (boolParam(*this, ZRPARAM_NoiseReductionShowEdgesOnly)) {
    out = createDetailView(input, DetailView::kEdges);
    return kZRNoErr;
  }
  NoiseSettings noise;
  noise.luma = floatParam(*this, ZRPARAM_NoiseReductionLumaAmount);
  noise.colour = floatParam(*this, ZRPARAM_NoiseReductionColorAmount);
  noise.keepDetail = floatParam(*this, ZRPARAM_NoiseReductionDetailAmount);
  ZRCoreImage* reduced = createNoiseReducedImage(input, noise, scale());
  // Holding an extra reference to the input keeps the count right on both ways out: the luma view
  // releases `reduced`, and the plain path gives it away as the output.
  if (!reduced) {
    input->AddRef();
    reduced = input;
  }
  if (boolParam(*this, ZRPARAM_NoiseReductionShowLumaOnly)) {
    out = createDetailView(reduced, DetailView::kLuma);
    // Gives up this method's own reference; the view must hold the one it needs.
    reduced->Release();
    return kZRNoErr;
  }
  out = reduced;
  return kZRNoErr;
}

int32_t ZRCoreFilterPortraitEnhancer::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float blemishes = clamp01(floatParam(*this, ZRPARAM_PortraitEnhancerBlemishes));
  const float smoothing = clamp01(floatParam(*this, ZRPARAM_PortraitEnhancerSmoothing));
  const float shine = clamp01(floatParam(*this, ZRPARAM_PortraitEnhancerShine));
  const float evenness = clamp01(floatParam(*this, ZRPARAM_PortraitEnhancerEvenness));
  const bool showSkin = boolParam(*this, ZRPARAM_PortraitEnhancerShowSkin);
  // showSkin belongs in this test, or the mask could not be seen while the four amounts are at
  // zero.
  if (blemishes == 0 && smoothing == 0 && shine == 0 && evenness == 0 && !showSkin) return handOn(inputImage(0), out);
  const ZRVec3F skin = vec3Param(*this, ZRPARAM_PortraitEnhancerSkinColor);
  const float range = std::clamp(floatParam(*this, ZRPARAM_PortraitEnhancerSkinRange), 0.0f, 2.0f);
  // A range of 0 to 2 gives a sigma of 0.03 to 0.17. The 0.03 keeps the division in the mask away
  // from zero.
  const float sigma = 0.03f + 0.07f * range;
  const float skinLuma = zreffects::luminosity(skin.x, skin.y, skin.z);
  const float skinChroma[3] = {skin.x - skinLuma, skin.y - skinLuma, skin.z - skinLuma};
  // How much a colour is the chosen skin: close in colour, looser in brightness.
  auto mask = [=](const float* p) {
    const float l = luma(p);
    // A quarter of the squared brightness difference counts, so being 0.2 off in brightness weighs
    // as much as 0.1 in colour. With sigma 0.1 either one gives exp(-0.01 / 0.02), about 0.61.
    float d2 = 0.25f * (l - skinLuma) * (l - skinLuma);
    for (int c = 0; c < 3; ++c) d2 += (p[c] - l - skinChroma[c]) * (p[c] - l - skinChroma[c]);
    return std::exp(-d2 / (2 * sigma * sigma));
  };
  ZRCoreImage* input = inputImage(0);
  if (showSkin) {
    out = makePointImage(input, "skin mask", [mask](float* p, int64_t count, int64_t, int64_t) {
      // mask reads the whole pixel before the first sample is overwritten. Alpha stays as it is.
      for (int64_t i = 0; i < count; ++i, p += 4) p[0] = p[1] = p[2] = mask(p);
    });
    return kZRNoErr;
  }
  Nodes nodes;
  // The radius is held to at least one pixel, as 8 scaled down for a small render could round to
  // 0.
  ZRCoreImage* smooth = nodes.keep(createBilateralImage(input, std::max<int64_t>(1, renderPixels(8.0, scale())), 0.06f), input);
  ZRCoreImage* soft = nodes.keep(createGaussianImage(input, renderLength(6.0, scale())), input);
  out = makeMixImage(input, smooth, soft, "portrait",
                     [=](float* o, const float* a, const float* s, const float* g, int64_t, int64_t) {
                       s = orSelf(s, a), g = orSelf(g, a);
                       const float m = mask(a);
                       const float l = luma(a), ls = luma(s), lg = luma(g);
                       // Skin moves towards the brightness of the bilateral blur; m fades this and
                       // the later terms out on other colours.
                       float shift = smoothing * m * (ls - l);
                       // Blemishes are small dark spots: lifted towards their surroundings.
                       shift += blemishes * m * std::max(0.0f, lg - 0.02f - l);
                       // Only brightness above 0.65 is pulled down: at full shine and mask, 0.9
                       // loses 0.8 * 0.25 = 0.2. The 0.02 margin in the line before keeps slight
                       // dips from counting as blemishes.
                       shift -= shine * m * 0.8f * std::max(0.0f, l - 0.65f);
                       for (int c = 0; c < 3; ++c) {
                         // Swaps the pixel's colour offset for that of its surroundings. At full
                         // evenness and mask the result is l + g[c] - lg, so the pixel keeps its
                         // own brightness.
                         const float even = evenness * m * ((g[c] - lg) - (a[c] - l));
                         o[c] = a[c] + shift + even;
                       }
                       o[3] = a[3];
                     });
  return kZRNoErr;
}

int32_t ZRCoreFilterDynamicContrast::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  // Past this point single settings may still be zero; each stage below is skipped on its own.
  if (isDefault()) return handOn(inputImage(0), out);
  const float small = floatParam(*this, ZRPARAM_DynamicContrastSmall), medium = floatParam(*this, ZRPARAM_DynamicContrastMedium);
  const float large = floatParam(*this, ZRPARAM_DynamicContrastLarge);
  ZRCoreImage* input = inputImage(0);
  const float s = scale();
  Nodes nodes;
  ZRCoreImage* current = input;
  if (small != 0 || medium != 0) {
    ZRCoreImage* g1 = nodes.keep(createGaussianImage(input, renderLength(2.0, s)), input);
    ZRCoreImage* g2 = nodes.keep(createGaussianImage(input, renderLength(10.0, s)), g1);
    current = nodes.keep(makeMixImage(input, g1, g2, "contrast detail",
                                      [=](float* o, const float* a, const float* b, const float* c, int64_t, int64_t) {
                                        b = orSelf(b, a), c = orSelf(c, b);
                                        const float l = luma(a), l1 = luma(b), l2 = luma(c);
                                        // The two blurs split the image into bands: l - l1 holds
                                        // the finest detail and l1 - l2 the next size up. With l
                                        // 0.6, l1 0.55, l2 0.5 and both settings at 0.5, the shift
                                        // is 0.02 + 0.03 = 0.05.
                                        lift(o, a, 0.8f * small * (l - l1) + 1.2f * medium * (l1 - l2));
                                      }));
  }
  if (large != 0) {
    // Blurs the result of the detail stage, not the input, so the large contrast builds on the
    // finer one.
    ZRCoreImage* g3 = nodes.keep(createGaussianImage(current, renderLength(40.0, s)), current);
    current = nodes.keep(makeMixImage(current, g3, nullptr, "contrast large",
                                      [large](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                                        const float l = luma(a);
                                        // The factor 4 * l * (1 - l) is 1 at mid grey, 0.36 at 0.1
                                        // and 0 at black and white, so the ends of the range stay
                                        // in place.
                                        lift(o, a, large * (l - luma(orSelf(b, a))) * 4.0f * clamp01(l) * (1 - clamp01(l)));
                                      }));
  }
  // `current` may be the borrowed input or a node that Nodes is about to release; developTone
  // returns a reference of its own in either case.
  out = developTone(current, floatParam(*this, ZRPARAM_DynamicContrastHilites), floatParam(*this, ZRPARAM_DynamicContrastShadows),
                    floatParam(*this, ZRPARAM_DynamicContrastWhites), floatParam(*this, ZRPARAM_DynamicContrastBlacks),
                    floatParam(*this, ZRPARAM_DynamicContrastVibrance));
  return kZRNoErr;
}

int32_t ZRCoreFilterHDRLook::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  if (isDefault()) return handOn(inputImage(0), out);
  const float compression = floatParam(*this, ZRPARAM_HDRLookCompression), detail = floatParam(*this, ZRPARAM_HDRLookDetail);
  const float clarity = floatParam(*this, ZRPARAM_HDRLookClarity), grunge = floatParam(*this, ZRPARAM_HDRLookGrunge);
  const float glow = floatParam(*this, ZRPARAM_HDRLookGlow);
  ZRCoreImage* input = inputImage(0);
  const float s = scale();
  Nodes nodes;
  ZRCoreImage* current = input;
  if (compression != 0 || detail != 0 || clarity != 0 || grunge != 0) {
    ZRCoreImage* mid = nodes.keep(createGaussianImage(input, renderLength(4.0, s)), input);
    ZRCoreImage* wide = nodes.keep(createGaussianImage(input, renderLength(30.0, s)), mid);
    current = nodes.keep(makeMixImage(input, mid, wide, "hdr tones",
                                      [=](float* o, const float* a, const float* m, const float* w, int64_t, int64_t) {
                                        m = orSelf(m, a), w = orSelf(w, m);
                                        const float l = luma(a), lm = luma(m), lw = luma(w);
                                        // This `mid` is a weight that hides the blurred image of
                                        // the same name. It peaks at mid grey and confines clarity
                                        // to the middle tones.
                                        const float mid = 4.0f * clamp01(l) * (1 - clamp01(l));
                                        // Compression works on the wide surroundings, not on the
                                        // pixel: at full strength an area at 0.8 drops by 0.21 and
                                        // one at 0.2 rises by 0.21, while local detail survives.
                                        float shift = -0.7f * compression * (lw - 0.5f);
                                        shift += (1.5f * detail + 2.0f * grunge) * (l - lm);
                                        shift += clarity * 1.5f * (lm - lw) * mid;
                                        const float keep = 1.0f - 0.6f * grunge;  // grunge desaturates
                                        // Colour offsets shrink around l before the shift is
                                        // added; full grunge keeps 0.4 of them.
                                        for (int c = 0; c < 3; ++c) o[c] = l + keep * (a[c] - l) + shift;
                                        o[3] = a[3];
                                      }));
  }
  // The result goes into Nodes even when it is the input, which developTone has then retained.
  ZRCoreImage* toned = nodes.keep(developTone(current, floatParam(*this, ZRPARAM_HDRLookHilights),
                                              floatParam(*this, ZRPARAM_HDRLookShadows), 0, 0,
                                              floatParam(*this, ZRPARAM_HDRLookVibrance)));
  current = toned;
  if (glow > 0) {
    ZRCoreImage* halo = nodes.keep(createGaussianImage(current, renderLength(15.0, s)), current);
    current = nodes.keep(makeMixImage(current, halo, nullptr, "hdr glow",
                                      [glow](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                                        b = orSelf(b, a);
                                        // A screen blend with the halo, which cannot push a sample
                                        // past white: with glow 1, a sample of 0.5 under a halo of
                                        // 0.8 becomes 0.5 + 0.6 * 0.8 * 0.5 = 0.74, and a sample
                                        // of 1 gains nothing.
                                        for (int c = 0; c < 3; ++c) o[c] = a[c] + glow * 0.6f * clamp01(b[c]) * (1 - clamp01(a[c]));
                                        o[3] = a[3];
                                      }));
  }
  // `current` is borrowed from Nodes or is the input. The extra reference must be taken before the
  // Nodes destructor runs, or the output could be freed on return.
  current->AddRef();
  out = current;
  return kZRNoErr;
}
