/*
 * Builds chains of image nodes for noise reduction, sharpening and the diagnostic views; the
 * functions handed to the nodes do the pixel work when tiles are rendered. Noise reduction smooths
 * luminosity first and then blurs the colour of that result, so the second step reads the first
 * one's output. Intermediate nodes are released as soon as a later node is built on them, which
 * relies on a node holding its own reference to its inputs.
 */
#include "ZRCoreDetailOps.h"

#include "ZRCoreNeighbourhoodOps.h"

#include <algorithm>
#include <cmath>

namespace zrfilters {

namespace {

inline float luma(const float* p) { return zreffects::luminosity(p[0], p[1], p[2]); }

}  // namespace

// `current` carries one owned reference through both steps: it starts as the retained input, and a
// step that yields an image releases the old one before replacing it. A null blur leaves it alone,
// so the caller can get the input itself back, retained.
ZRCoreImage* createNoiseReducedImage(ZRCoreImage* input, const NoiseSettings& s, float scale) {
  if (s.isIdentity()) return nullptr;
  // Full detail keeping gives 0.6, so at least 40% of the smoothing stays.
  const float lumaAmount = clamp01(s.luma), colour = clamp01(s.colour), keep = 0.6f * clamp01(s.keepDetail);
  ZRCoreImage* current = input;
  current->AddRef();
  if (lumaAmount > 0) {
    // Wider and more tolerant as the amount grows, never so tolerant that it crosses a
    // real edge.
    const double radius = (1.0 + 2.0 * clamp01(s.lumaRadius)) * (1.0 + 2.0 * lumaAmount);
    // With amount and radius setting both 0.5, the radius is 2 * 2 = 4 full-size pixels (2 at
    // scale 0.5) and the range 0.06. The minimum of one pixel keeps the smoothing on in small
    // renders, where the radius may round to 0.
    ZRCoreImage* smoothed =
        createBilateralImage(current, std::max<int64_t>(1, renderPixels(radius, scale)), 0.01f + 0.1f * lumaAmount);
    if (smoothed && keep > 0) {
      ZRCoreImage* kept = makeMixImage(current, smoothed, nullptr, "noise detail",
                                       [keep](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                                         const float shift = b ? (1 - keep) * (luma(b) - luma(a)) : 0.0f;
                                         o[0] = a[0] + shift, o[1] = a[1] + shift, o[2] = a[2] + shift, o[3] = a[3];
                                       });
      smoothed->Release();
      smoothed = kept;
    }
    if (smoothed) {
      current->Release();
      current = smoothed;
    }
  }
  if (colour > 0) {
    const double sigma = (0.5 + clamp01(s.colourRadius)) * (1.0 + 5.0 * colour);
    if (ZRCoreImage* blurred = createGaussianImage(current, renderLength(sigma, scale))) {
      ZRCoreImage* mixed = makeMixImage(current, blurred, nullptr, "colour noise",
                                        [colour](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                                          if (!b) b = a;
                                          // The blurred colour difference on the sharp luminosity.
                                          const float la = luma(a), lb = luma(b);
                                          // The luminosity weights sum to 1, so the added
                                          // difference carries no luminosity and la survives; at
                                          // colour 1 the result is la + (b - lb).
                                          for (int c = 0; c < 3; ++c) o[c] = a[c] + colour * ((b[c] - lb) - (a[c] - la));
                                          o[3] = a[3];
                                        });
      blurred->Release();
      current->Release();
      current = mixed;
    }
  }
  return current;
}

ZRCoreImage* createSharpenedImage(ZRCoreImage* input, float amount, float masking, float scale) {
  amount = clamp01(amount);
  if (amount <= 0) return nullptr;
  ZRCoreImage* blurred = createGaussianImage(input, renderLength(1.0, scale));
  if (!blurred) return nullptr;
  const float floor = 0.05f * clamp01(masking);
  ZRCoreImage* out = makeMixImage(input, blurred, nullptr, "sharpen",
                                  [amount, floor](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                                    const float d = b ? luma(a) - luma(b) : 0.0f;
                                    // Masking spares areas whose detail stays below its floor.
                                    const float w = floor > 0 ? smoothstep(0.0f, floor, std::fabs(d)) : 1.0f;
                                    const float shift = 2.5f * amount * w * d;
                                    o[0] = a[0] + shift, o[1] = a[1] + shift, o[2] = a[2] + shift, o[3] = a[3];
                                  });
  blurred->Release();
  return out;
}

ZRCoreImage* createDetailView(ZRCoreImage* input, DetailView view) {
  if (view == DetailView::kEdges) {
    ZRCoreImage* edges = makeKernelImage(input, 1, "edges", [](const zreffects::FloatView& in, const zreffects::FloatView& o) {
      zreffects::sobelEdges(in, o, 3);
    });
    ZRCoreImage* grey = makePointImage(edges, "edges grey", [](float* p, int64_t count, int64_t, int64_t) {
      for (int64_t i = 0; i < count; ++i, p += 4) p[0] = p[1] = p[2] = std::min(1.0f, luma(p));
    });
    edges->Release();
    return grey;
  }
  if (view == DetailView::kChroma) {
    return makePointImage(input, "chroma", [](float* p, int64_t count, int64_t, int64_t) {
      for (int64_t i = 0; i < count; ++i, p += 4) {
        const float l = luma(p);
        // Results may leave 0 .. 1: pure red has l = 0.3 and becomes (1.2, 0.2, 0.2).
        for (int c = 0; c < 3; ++c) p[c] = 0.5f + (p[c] - l);
      }
    });
  }
  return makePointImage(input, "luminosity", [](float* p, int64_t count, int64_t, int64_t) {
    for (int64_t i = 0; i < count; ++i, p += 4) p[0] = p[1] = p[2] = luma(p);
  });
}

}  // namespace zrfilters
