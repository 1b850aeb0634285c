// The tile grid in which the proxy moves an image and the image I/O conversion flags it
// uses for the document's options.
#pragma once

#include <stdint.h>
#include <vector>

struct ProxyTileRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

// Tile sides come from the peer's document dictionary: a side outside 1..kMaxTileSide is
// refused.
constexpr int32_t kProxyMaxTileSide = 16384;

// The tiles of a width x height image, rows from the top and, within a row, columns from
// the left; the last column and row are clipped to the image. 0 (an empty image gives no
// tile); 1005 for a negative size or a tile side outside 1..kProxyMaxTileSide.
int32_t ProxyTileGrid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight,
                      std::vector<ProxyTileRect>& tiles);

typedef int32_t ProxyOperation;
enum : ProxyOperation { kProxyOperationLoad = 0, kProxyOperationSave = 1 };

// The conversion flags for the document's options: options 2 (8-bit document kept at 16
// bits) load with 32 and save with 16; options 1 (16-bit document) load with 1 and save
// with 2; any other 0.
uint32_t ProxyConversionFlags(int32_t documentOptions, ProxyOperation operation);
