// The value types of the image store that cross the library interface: colour spaces,
// where an image keeps its pixels, the flags of rectangle reads and writes and of native
// tile requests, tile coherence states and the message that tells listeners a tile lost
// its memory. The opaque handles __ZRImage and __ZRTile are the objects themselves.
#pragma once

#include <stdint.h>

class CImageRec;
typedef CImageRec __ZRImage;
class CImageTile;
typedef CImageTile __ZRTile;

// The colour model of an image's planes (alpha, when present, is the last plane).
typedef int32_t ZRColorSpaceType;
enum : ZRColorSpaceType {
  kZRColorSpaceNone = 0,
  kZRColorSpaceGray = 1,
  kZRColorSpaceRGB = 2,
  kZRColorSpaceCMYK = 3,
};

// Where an image's pixels live. 0 is what an image read back from the save format
// reports; it is tiled like 2.
typedef int32_t ZRImageDataSourceType;
enum : ZRImageDataSourceType {
  kZRImageDataSourceTiledDefault = 0,
  kZRImageDataSourceMemory = 1,
  kZRImageDataSourceTiled = 2,
  kZRImageDataSourceSolidFill = 3,
};

// A caller's kind of image content (layer, selection, mask ...); the store only keeps it.
typedef int32_t ZRImageType;

// Sample conversions of rectangle reads and writes; they apply to 16-bit images only.
// kZRImageIOWriteCoversTiles is no conversion but a writer's promise, for any depth.
typedef uint32_t ZRImageIOFlags;
enum : ZRImageIOFlags {
  kZRImageIOExpand15To16 = 1,   // 0..32768 stretched to 0..65535
  kZRImageIOReduce16To15 = 2,   // 0..65535 squeezed to 0..32768
  kZRImageIOSwapBytes = 4,      // each sample's two bytes swapped
  kZRImageIOSwapBytesAlt = 8,   // the same
  kZRImageIORead16As8 = 16,     // reading: the buffer takes the high byte of each sample
  kZRImageIOWrite8Into16 = 32,  // writing: each 1-byte buffer sample b is stored as b * 257
  // Writing all planes of a tiled image: every pixel of the bounds in each tile this
  // write is the first to touch gets written (by this write or later ones) before
  // anything reads it, so such a tile is not zeroed first inside the bounds (its pixels
  // beyond them still are). Until then those pixels are undefined. Ignored by other
  // images and by writes of some planes only.
  kZRImageIOWriteCoversTiles = 64,
};

typedef uint32_t ZRImageNativeTileFlags;
enum : ZRImageNativeTileFlags {
  kZRNativeTileDoNotLoad = 1,  // hand the tile out locked without giving it memory
};

// Which copy of a tile's pixels is newest, as a four-character code read big-endian.
constexpr uint32_t ZRFourCharCode(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}
enum : uint32_t {
  kZRCoherenceNotAccessed = 0,                    // tile not yet accessed
  kZRCoherenceRAMNewest = ZRFourCharCode("dbMr"),  // memory holds the newest pixels
  kZRCoherenceVRAMNewest = ZRFourCharCode("tiMr"), // the GPU texture holds the newest
  kZRCoherenceCoherent = ZRFourCharCode("tiCo"),   // both are the same
};

// What a message listener is told. `image` and `tile` are borrowed for the call.
typedef int32_t ZRImageMsgKind;
enum : ZRImageMsgKind {
  kZRImageMsgTilePurged = 0,  // the tile's pixels went to the tile store, its memory is gone
  kZRImageMsgTileFreed = 1,   // the tile is being destroyed with its image's grid
};
struct ZRImageMsg {
  ZRImageMsgKind kind;
  __ZRImage* image;
  __ZRTile* tile;
  void* value;  // the value the listener registered with
};
typedef void (*ZRImageMsgListener)(ZRImageMsg* message);
