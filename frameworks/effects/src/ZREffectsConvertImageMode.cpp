/*
 * Turns a colour or grey image into its luminosity and writes that one value to every plane of the
 * destination. The rectangle is first cut to the destination and then to the source. Each block of
 * what remains is read as floats, reduced to one value per pixel and written before the next block
 * starts.
 */
#include <ZREffects/ZREffects.h>

#include "ZREffectsBlocks.h"

#include <vector>

using namespace zreffects;

int32_t ZREffectsConvertImageMode(__ZRImage* source, __ZRImage* destination, ZRRect rect, ZREffectsImageMode mode) {
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (mode != kZREffectsImageModeLuminosity) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  const int32_t sourcePlanes = ZRImageGetNumPlanes(source);
  const int32_t destinationPlanes = ZRImageGetNumPlanes(destination);
  // A grey source is its own luminosity; colour needs red, green and blue.
  const int32_t readPlanes = sourcePlanes >= 3 ? 3 : 1;
  // Two source planes are refused because they give neither a lone grey nor a full colour. With
  // four planes readPlanes is 3, so the fourth is never read; with one plane it is 1.
  if (sourcePlanes <= 0 || sourcePlanes == 2 || destinationPlanes <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRRect clipped;
  int32_t result = clipToDestination(destination, rect, &clipped);
  if (result != kZRNoErr) return result;
  // Only what both images cover is converted: a destination pixel outside the source has
  // no luminosity to take.
  clipped = intersectRects(clipped, ZRImageGetBounds(source));
  if (isEmptyRect(clipped)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  std::vector<float> in, out;
  return forEachBlock(clipped, [&](ZRRect block) {
    FloatView src{nullptr, block, readPlanes, int64_t{block.width} * readPlanes};
    // The buffers live outside the lambda so that their memory is reused from block to block. The
    // data pointer is taken only after the resize, which may move the memory.
    in.resize(static_cast<size_t>(src.stride * block.height));
    src.data = in.data();
    int32_t read = readPixels(source, src);
    if (read != kZRNoErr) return read;
    FloatView dst{nullptr, block, destinationPlanes, int64_t{block.width} * destinationPlanes};
    out.resize(static_cast<size_t>(dst.stride * block.height));
    dst.data = out.data();
    const int64_t count = pixelCount(block);
    for (int64_t i = 0; i < count; ++i) {
      const float* s = src.data + i * readPlanes;
      const float value = readPlanes == 3 ? luminosity(s[0], s[1], s[2]) : s[0];
      for (int32_t p = 0; p < destinationPlanes; ++p) dst.data[i * destinationPlanes + p] = value;
    }
    return writePixels(destination, dst);
  });
}
