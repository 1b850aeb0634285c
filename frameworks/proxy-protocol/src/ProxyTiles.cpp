/*
 * Cuts an area into tiles, row by row from the top left, and picks conversion flags for a transfer
 * direction.
 */
#include <ProxyProtocol/ProxyTiles.h>

#include <ZRCore/ZRLog.h>

int32_t ProxyTileGrid(int32_t width, int32_t height, int32_t tileWidth, int32_t tileHeight,
                      std::vector<ProxyTileRect>& tiles) {
  tiles.clear();
  if (width < 0 || height < 0 || tileWidth < 1 || tileHeight < 1 || tileWidth > kProxyMaxTileSide ||
      tileHeight > kProxyMaxTileSide) {
    ZR_LOG_EVENT(1005);
    return 1005;
  }
  for (int64_t y = 0; y < height; y += tileHeight) {
    for (int64_t x = 0; x < width; x += tileWidth) {
      // The last column and row are cut to fit: width 10 with tileWidth 4 gives 4, 4 and 2. The
      // sums are 64-bit, so they cannot overflow near INT32_MAX.
      const int64_t w = x + tileWidth > width ? width - x : tileWidth;
      const int64_t h = y + tileHeight > height ? height - y : tileHeight;
      tiles.push_back(ProxyTileRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                                    static_cast<int32_t>(h)});
    }
  }
  return 0;
}

uint32_t ProxyConversionFlags(int32_t documentOptions, ProxyOperation operation) {
  // Any operation other than load gets the save value.
  const bool load = operation == kProxyOperationLoad;
  if (documentOptions == 2) return load ? 32u : 16u;
  if (documentOptions == 1) return load ? 1u : 2u;
  return 0u;
}
