// The host colour-mode codes ("image modes") of documents and what follows from them:
// plane count, bytes per plane sample, bits per channel and colour-space type; and the
// mode a colour space and a depth stand for.
//
// Colour-space types beyond the image store's 1 grey, 2 RGB and 3 CMYK: 8 Lab, and 9 the
// one-plane 16-bit form of the raw engine's documents (mode 18).
#pragma once

#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

namespace docmodes {

constexpr int16_t kLowestMode = 0;
constexpr int16_t kHighestMode = 18;

struct ModeInfo {
  int32_t planes;
  int32_t planeBytes;
  int32_t depth;
  ZRColorSpaceType colorSpace;
};

// Any code outside 0 .. 18 has three one-byte planes, depth 8 and colour space 0.
ModeInfo InfoForMode(int32_t mode);
// The mode of a colour space at a depth (8, or any other value, 16 or 32).
int16_t ModeForColorSpace(ZRColorSpaceType colorSpace, int32_t depth);

}  // namespace docmodes
