/*
 * Copies a rectangle between two images with the same number of planes, repeating the source's
 * edge pixels where the rectangle reaches beyond it. Each block is handled alone: its corners are
 * pulled into the source, that smaller rectangle is read as floats, and every destination pixel
 * takes the nearest pixel of it. The two depths may differ, since readPixels and writePixels
 * convert through float.
 */
#include <ZREffects/ZREffects.h>

#include "ZREffectsBlocks.h"

#include <vector>

using namespace zreffects;

int32_t ZREffectsCopyImage(__ZRImage* source, __ZRImage* destination, ZRRect rect) {
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = ZRImageGetNumPlanes(destination);
  // Planes are copied index by index with no colour conversion, so the counts must agree.
  if (planes <= 0 || planes != ZRImageGetNumPlanes(source)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRRect clipped;
  int32_t result = clipToDestination(destination, rect, &clipped);
  if (result != kZRNoErr) return result;
  const ZRRect sourceBounds = ZRImageGetBounds(source);
  std::vector<float> in, out;
  return forEachBlock(clipped, [&](ZRRect block) {
    // The source pixels the block needs: its own rectangle pulled inside the source, so
    // the rows and columns beyond repeat the nearest edge.
    const int64_t sx0 = std::clamp<int64_t>(block.x, sourceBounds.x, int64_t{sourceBounds.x} + sourceBounds.width - 1);
    const int64_t sy0 = std::clamp<int64_t>(block.y, sourceBounds.y, int64_t{sourceBounds.y} + sourceBounds.height - 1);
    const int64_t sx1 = std::clamp<int64_t>(int64_t{block.x} + block.width - 1, sourceBounds.x,
                                            int64_t{sourceBounds.x} + sourceBounds.width - 1);
    const int64_t sy1 = std::clamp<int64_t>(int64_t{block.y} + block.height - 1, sourceBounds.y,
                                            int64_t{sourceBounds.y} + sourceBounds.height - 1);
    FloatView src;
    // Both corners are inclusive, hence the + 1, and the rectangle has at least one pixel. For a
    // source covering x 0 to 99, a block at x 90 of width 20 reads columns 90 to 99, and one at x
    // 150 reads column 99 alone.
    src.rect = ZRRect{static_cast<int32_t>(sx0), static_cast<int32_t>(sy0), static_cast<int32_t>(sx1 - sx0 + 1),
                      static_cast<int32_t>(sy1 - sy0 + 1)};
    src.planes = planes;
    src.stride = int64_t{src.rect.width} * planes;
    in.resize(static_cast<size_t>(src.stride * src.rect.height));
    src.data = in.data();
    int32_t read = readPixels(source, src);
    if (read != kZRNoErr) return read;
    FloatView dst;
    dst.rect = block;
    dst.planes = planes;
    dst.stride = int64_t{block.width} * planes;
    out.resize(static_cast<size_t>(dst.stride * block.height));
    dst.data = out.data();
    for (int64_t y = block.y; y < int64_t{block.y} + block.height; ++y) {
      // Clamping to the rectangle just read, not to the source bounds, keeps the lookup inside the
      // buffer. In the first case above, columns 100 to 109 all take column 99.
      const int64_t yy = std::clamp<int64_t>(y, sy0, sy1);
      for (int64_t x = block.x; x < int64_t{block.x} + block.width; ++x) {
        const float* s = src.pixel(std::clamp<int64_t>(x, sx0, sx1), yy);
        float* d = dst.pixel(x, y);
        for (int32_t p = 0; p < planes; ++p) d[p] = s[p];
      }
    }
    return writePixels(destination, dst);
  });
}
