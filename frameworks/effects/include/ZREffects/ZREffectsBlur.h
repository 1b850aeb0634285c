// The neighbourhood kernels of the effects engine: Gaussian and box blurs and edge
// finding over float views, shared by the flat functions and the stack's detail, blur and
// look filters.
//
// Every kernel reads its source clamped into `source.rect`: a pixel beyond it takes the
// nearest edge pixel. A caller that hands a source covering the destination grown by the
// kernel's outset (clipped to the image) therefore gets the same values whatever piece of
// the image it computes, and an image's own edges repeat outwards. Each output value is a
// sum taken in one fixed order, so pieces of an image join without seams, bit for bit.
//
// Sizes are 64-bit and every outset is capped (kMaxOutset), so no parameter, however
// large, asks for a kernel beyond a few thousand taps.
#pragma once

#include <ZREffects/ZREffectsExport.h>
#include <ZREffects/ZREffectsKernels.h>

#include <stdint.h>

#include <vector>

namespace zreffects {

// The largest reach (pixels) any kernel here is given.
constexpr int64_t kMaxOutset = 1024;

// The reach of a Gaussian of standard deviation `sigma`: ceil(3 sigma), capped at
// kMaxOutset; 0 for a sigma that is not above 0 or not finite.
ZREFFECTS_EXPORT int64_t gaussianOutset(double sigma);
// The normalised weights of that Gaussian: 2 outset + 1 values summing to 1 (one value,
// 1, for outset 0). A sigma whose reach is capped is narrowed to fit the cap.
ZREFFECTS_EXPORT std::vector<float> gaussianKernel(double sigma);

// destination = source convolved, rows then columns, with the symmetric kernel
// `weights` (2 radius + 1 values). Plane counts must match (else nothing is written).
ZREFFECTS_EXPORT void convolveSeparable(const FloatView& source, const FloatView& destination,
                                        const std::vector<float>& weights);
// The mean of the (2 radius + 1)^2 square about each pixel (radius capped at kMaxOutset).
ZREFFECTS_EXPORT void boxBlur(const FloatView& source, const FloatView& destination, int64_t radius);

// Edge strength: per plane the Sobel gradient's length over 4, held to 0 .. 1, so a step
// of full height gives 1 on the two pixels beside it and flat areas give 0. Planes from
// `colourPlanes` on (alpha) are copied.
ZREFFECTS_EXPORT void sobelEdges(const FloatView& source, const FloatView& destination, int32_t colourPlanes);

// A sample of `view` at (x, y) in image coordinates, clamped into its rectangle.
inline const float* clampedPixel(const FloatView& view, int64_t x, int64_t y) {
  const int64_t x0 = view.rect.x, y0 = view.rect.y;
  const int64_t x1 = x0 + view.rect.width - 1, y1 = y0 + view.rect.height - 1;
  x = x < x0 ? x0 : (x > x1 ? x1 : x);
  y = y < y0 ? y0 : (y > y1 ? y1 : y);
  return view.pixel(x, y);
}

// Bilinear sample of `planes` values at the real position (x, y) (pixel centres at
// half-integers), clamped into the view; into `out`.
ZREFFECTS_EXPORT void sampleBilinear(const FloatView& view, double x, double y, float* out);

}  // namespace zreffects
