/*
 * Blurs an image or finds its edges inside a rectangle. Both effects take the same path: the
 * rectangle and a margin around it are read into one float buffer, then a kernel fills the output
 * block by block from that buffer and each block is written. The margin must be as wide as the
 * kernel's reach, and callers can ask for the blur's margin beforehand.
 */
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsBlur.h>

#include "ZREffectsBlocks.h"

#include <cmath>
#include <vector>

using namespace zreffects;

namespace {

// Checks the images, clips the rectangle and reads the source over it grown by `outset`
// (inside the source's bounds) into `pixels`, before anything is written, so that the
// source may be the destination.
int32_t readNeighbourhood(__ZRImage* source, __ZRImage* destination, ZRRect rect, int64_t outset, ZRRect& clipped,
                          std::vector<float>& pixels, FloatView& view) {
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = ZRImageGetNumPlanes(destination);
  if (planes <= 0 || planes > 8 || planes != ZRImageGetNumPlanes(source)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = clipToDestination(destination, rect, &clipped);
  if (result != kZRNoErr) return result;
  // The grown corners are kept in 64 bits because adding the outset could overflow 32. They fit
  // again once cut to the source bounds below.
  const int64_t x0 = int64_t{clipped.x} - outset, y0 = int64_t{clipped.y} - outset;
  const int64_t x1 = int64_t{clipped.x} + clipped.width + outset, y1 = int64_t{clipped.y} + clipped.height + outset;
  const ZRRect bounds = ZRImageGetBounds(source);
  const int64_t bx1 = int64_t{bounds.x} + bounds.width, by1 = int64_t{bounds.y} + bounds.height;
  const int64_t rx0 = std::max<int64_t>(x0, bounds.x), ry0 = std::max<int64_t>(y0, bounds.y);
  const int64_t rx1 = std::min<int64_t>(x1, bx1), ry1 = std::min<int64_t>(y1, by1);
  // A source covering x 0 to 99 and a rectangle starting at x 110 with an outset of 5 give rx0 =
  // 105 and rx1 = 100, so there is nothing to read.
  if (rx1 <= rx0 || ry1 <= ry0) {
    // Nothing of the source near the rectangle: the nearest edge repeats, as a copy does.
    return ZREffectsCopyImage(source, destination, clipped);
  }
  view.rect = ZRRect{static_cast<int32_t>(rx0), static_cast<int32_t>(ry0), static_cast<int32_t>(rx1 - rx0),
                     static_cast<int32_t>(ry1 - ry0)};
  view.planes = planes;
  view.stride = int64_t{view.rect.width} * planes;
  pixels.resize(static_cast<size_t>(view.stride * view.rect.height));
  view.data = pixels.data();
  return readPixels(source, view);
}

// The kernel gets the whole neighbourhood and one output block at a time. Near the source's edges
// `in` is cut short of the full margin, so a kernel must handle missing neighbours itself.
template <class Kernel>
int32_t runNeighbourhood(__ZRImage* source, __ZRImage* destination, ZRRect rect, int64_t outset, Kernel kernel) {
  ZRRect clipped;
  std::vector<float> pixels;
  FloatView in;
  int32_t result = readNeighbourhood(source, destination, rect, outset, clipped, pixels, in);
  // Success with no data means that the edge copy has already filled the destination, so the
  // kernel must not run.
  if (result != kZRNoErr || !in.data) return result;
  std::vector<float> out;
  return forEachBlock(clipped, [&](ZRRect block) {
    FloatView dst;
    dst.rect = block;
    dst.planes = in.planes;
    dst.stride = int64_t{block.width} * in.planes;
    out.resize(static_cast<size_t>(dst.stride * block.height));
    dst.data = out.data();
    kernel(in, dst);
    return writePixels(destination, dst);
  });
}

}  // namespace

int32_t ZREffectsGaussianBlur(__ZRImage* source, __ZRImage* destination, ZRRect rect, float radius) {
  // The negated comparison also catches NaN, which fails every comparison; infinity needs the
  // second test.
  if (!(radius >= 0) || !std::isfinite(radius)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // No kernel is built for a zero radius, as the result is the source itself.
  if (radius == 0) return ZREffectsCopyImage(source, destination, rect);
  const std::vector<float> weights = gaussianKernel(radius);
  return runNeighbourhood(source, destination, rect, gaussianOutset(radius),
                          [&](const FloatView& in, const FloatView& out) { convolveSeparable(in, out, weights); });
}

// The effect is recognised by its function address; any function other than the blur reports no
// margin.
int32_t ZREffectsGetOutset(float radius, ZREffectsRadiusFunction function) {
  if (function == &ZREffectsGaussianBlur) return static_cast<int32_t>(gaussianOutset(radius));
  return 0;
}

int32_t ZREffectsFindEdges(__ZRImage* source, __ZRImage* destination, ZRRect rect) {
  const int32_t planes = ZRImageGetNumPlanes(destination);
  // Alpha is left out of the plane count handed to sobelEdges: four planes with alpha give 3,
  // while a lone plane always counts as colour. The outset of 1 below matches the one-pixel reach
  // of a Sobel operator.
  const bool alpha = destination && ZRImageGetTransparency(destination) > 0 && planes > 1;
  const int32_t colourPlanes = alpha ? planes - 1 : planes;
  return runNeighbourhood(source, destination, rect, 1,
                          [&](const FloatView& in, const FloatView& out) { sobelEdges(in, out, colourPlanes); });
}
