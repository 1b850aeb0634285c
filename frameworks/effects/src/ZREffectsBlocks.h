// Internal: the destination rectangle of a flat function, clipped and cut into blocks
// that bound the float buffers the function needs.
#pragma once

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

namespace zreffects {

constexpr int32_t kBlockSide = 256;

// The part of `rect` inside the destination, or a logged 1005 for nothing to write.
inline int32_t clipToDestination(__ZRImage* destination, ZRRect rect, ZRRect* clipped) {
  *clipped = intersectRects(rect, ZRImageGetBounds(destination));
  if (isEmptyRect(*clipped)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return kZRNoErr;
}

template <class Block>
int32_t forEachBlock(ZRRect rect, Block block, int32_t side = kBlockSide) {
  for (int64_t y = 0; y < rect.height; y += side) {
    for (int64_t x = 0; x < rect.width; x += side) {
      const ZRRect r{static_cast<int32_t>(rect.x + x), static_cast<int32_t>(rect.y + y),
                     static_cast<int32_t>(std::min<int64_t>(side, rect.width - x)),
                     static_cast<int32_t>(std::min<int64_t>(side, rect.height - y))};
      const int32_t result = block(r);
      if (result != kZRNoErr) return result;
    }
  }
  return kZRNoErr;
}

}  // namespace zreffects
