// What the detail, blur and look filters share: nodes that read a neighbourhood of each
// pixel (blurs of any kernel, bilateral smoothing), each growing its request by its true
// reach so that tiles join without seams.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>

#include <ZREffects/ZREffectsBlur.h>

#include "ZRCoreLookOps.h"

#include <cmath>
#include <functional>

namespace zrfilters {

// A node over one input whose pixel reads the input within `outset` pixels of it
// (`outset` held to 0 .. zreffects::kMaxOutset): `kernel(in, out)` makes the output tile
// from the input tile, which covers the output grown by the outset and clipped to the
// input's extent (read it through zreffects::clampedPixel, so the photo's edges repeat).
using TileKernel = std::function<void(const zreffects::FloatView& in, const zreffects::FloatView& out)>;
ZRQTPIXELS_EXPORT ZRCoreImage* makeKernelImage(ZRCoreImage* input, int64_t outset, const char* kind,
                                             TileKernel kernel);

// The input blurred by a Gaussian of standard deviation `sigma` render pixels, or by the
// mean of a square of side 2 radius + 1. Null when the blur would change nothing
// (callers hand the input on).
ZRQTPIXELS_EXPORT ZRCoreImage* createGaussianImage(ZRCoreImage* input, double sigma);
ZRQTPIXELS_EXPORT ZRCoreImage* createBoxImage(ZRCoreImage* input, int64_t radius);

// Edge-preserving smoothing of the luminosity: each pixel's luminosity becomes the mean
// of its neighbours within `radius` pixels weighted by a Gaussian of their distance
// (sigma radius / 2) and by how close their luminosity is to its own (a Gaussian of
// standard deviation `range`); colour differences ride along. `step` > 1 samples every
// step-th neighbour (for large radii). The output's colour is the input's, shifted by the
// luminosity change.
ZRQTPIXELS_EXPORT ZRCoreImage* createBilateralImage(ZRCoreImage* input, int64_t radius, float range,
                                                  int64_t step = 1);

// A length in full-size pixels at the render scale, held to 0 .. kMaxOutset whatever the
// values (a radius from an archive cannot ask for a larger kernel).
ZRQTPIXELS_EXPORT double renderLength(double fullSizePixels, float scale);
inline int64_t renderPixels(double fullSizePixels, float scale) {
  return static_cast<int64_t>(std::lround(renderLength(fullSizePixels, scale)));
}

}  // namespace zrfilters
