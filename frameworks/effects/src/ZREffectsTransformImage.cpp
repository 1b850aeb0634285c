/*
 * Draws a source image into a rectangle of a destination through an affine transform and gives a
 * background colour to what the source does not cover. The transform is inverted once, then the
 * clipped rectangle is handled in blocks: each finds the source area it needs, reads it, resamples
 * it and writes the result. The arguments are checked before the first write, but a read or write
 * error part way leaves the blocks already written in place.
 */
#include <ZREffects/ZREffects.h>

#include "ZREffectsBlocks.h"

#include <cmath>
#include <vector>

using namespace zreffects;

namespace {

constexpr int32_t kMaxBackgroundPlanes = 6;

}  // namespace

int32_t ZREffectsTransformImage(__ZRImage* source, __ZRImage* destination, ZRRect rect, const float* background,
                                ZRAffineTransform transform) {
  return ZREffectsTransformImageWithMethod(source, destination, rect, background, kZREffectsTransformBilinear,
                                           transform);
}

int32_t ZREffectsTransformImageWithMethod(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                                          const float* background, ZREffectsTransformMethod method,
                                          ZRAffineTransform transform) {
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (method != kZREffectsTransformNearest && method != kZREffectsTransformBilinear &&
      method != kZREffectsTransformBicubic) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  const int32_t planes = ZRImageGetNumPlanes(destination);
  if (planes <= 0 || planes != ZRImageGetNumPlanes(source)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Destination to source: the inverse of x' = a x + b y + tx, y' = c x + d y + ty, in
  // double so that exact turns stay exact.
  const double a = transform.a, b = transform.b, c = transform.c, d = transform.d;
  const double det = a * d - b * c;
  // The negated comparison also refuses a NaN determinant, which a plain test for a small value
  // would let through.
  if (!(std::fabs(det) > 1e-12) || !std::isfinite(det) || !std::isfinite(transform.tx) ||
      !std::isfinite(transform.ty)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Row by row, with a last row of 0 0 1 so that the projective helpers can take an affine map. A
  // scale of 2 with tx = 10 has determinant 4 and gives x = 0.5 x' - 5, so destination 10 reads
  // source 0.
  const double inverse[9] = {d / det, -b / det, (b * transform.ty - d * transform.tx) / det,
                             -c / det, a / det, (c * transform.tx - a * transform.ty) / det,
                             0, 0, 1};
  ZRRect clipped;
  int32_t result = clipToDestination(destination, rect, &clipped);
  if (result != kZRNoErr) return result;
  // Planes beyond the six background values take 0.
  std::vector<float> fillPlanes(static_cast<size_t>(planes), 0.0f);
  for (int32_t p = 0; p < planes && p < kMaxBackgroundPlanes; ++p) fillPlanes[p] = background ? background[p] : 0.0f;
  const ZRRect sourceBounds = ZRImageGetBounds(source);
  // A strong reduction reads a large source area per destination block: smaller blocks
  // keep that area near the block's own size.
  const ZRRect reachOfBlock = sourceRectForProjective(ZRRect{0, 0, kBlockSide, kBlockSide}, inverse, method);
  const int32_t longSide = std::max(reachOfBlock.width, reachOfBlock.height);
  // If a full block reaches four times kBlockSide into the source, the side drops to a quarter of
  // kBlockSide. It stays at least 1 however strong the reduction is, and the product is taken in
  // 64 bits.
  const int32_t side = longSide > kBlockSide
                           ? std::max<int32_t>(1, static_cast<int32_t>(int64_t{kBlockSide} * kBlockSide / longSide))
                           : kBlockSide;
  // Declared outside the lambda so that the blocks share their storage. The data pointers are
  // taken after each resize, which may move it.
  std::vector<float> in, out;
  return forEachBlock(clipped, [&](ZRRect block) {
    FloatView dst{nullptr, block, planes, int64_t{block.width} * planes};
    out.resize(static_cast<size_t>(dst.stride * block.height));
    dst.data = out.data();
    const ZRRect need = intersectRects(sourceRectForProjective(block, inverse, method), sourceBounds);
    if (isEmptyRect(need)) {
      // The block maps wholly outside the source: background only.
      for (int64_t i = 0; i < pixelCount(block); ++i) {
        for (int32_t p = 0; p < planes; ++p) dst.data[i * planes + p] = fillPlanes[p];
      }
      return writePixels(destination, dst);
    }
    FloatView src{nullptr, need, planes, int64_t{need.width} * planes};
    in.resize(static_cast<size_t>(src.stride * need.height));
    src.data = in.data();
    int32_t read = readPixels(source, src);
    if (read != kZRNoErr) return read;
    int32_t resampled = resampleProjective(src, sourceBounds, dst, inverse, method, fillPlanes.data());
    if (resampled != kZRNoErr) return resampled;
    return writePixels(destination, dst);
  }, side);
}
