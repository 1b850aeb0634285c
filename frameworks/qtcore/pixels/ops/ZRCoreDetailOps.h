// Internal: the detail stages the noise-reduction filter and the raw develop filter share:
// noise reduction, sharpening and the diagnostic views the detail panes show while a
// slider is held.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>

namespace zrfilters {

// Amounts and radii 0 .. 1. The luminosity is smoothed by an edge-preserving mean whose
// window grows with amount and radius; `keepDetail` gives back part of what it removed;
// colour noise is blurred away on the sharp luminosity.
struct NoiseSettings {
  float luma = 0, lumaRadius = 0.5f, colour = 0, colourRadius = 0.5f, keepDetail = 0;
  bool isIdentity() const { return luma <= 0 && colour <= 0; }
};
// +1: the input with its noise reduced at the render scale, or null when nothing changes.
ZRQTPIXELS_EXPORT ZRCoreImage* createNoiseReducedImage(ZRCoreImage* input, const NoiseSettings& settings, float scale);

// +1: the input sharpened by `amount` (0 .. 1, the luminosity's difference from a blur of
// one full-size pixel), `masking` (0 .. 1) sparing areas of little detail; null when
// nothing changes.
ZRQTPIXELS_EXPORT ZRCoreImage* createSharpenedImage(ZRCoreImage* input, float amount, float masking, float scale);

// The views as grey (edges, luminosity) or as colour about grey 0.5 (chroma).
enum class DetailView { kLuma, kChroma, kEdges };
// +1: the view of the input.
ZRQTPIXELS_EXPORT ZRCoreImage* createDetailView(ZRCoreImage* input, DetailView view);

}  // namespace zrfilters
