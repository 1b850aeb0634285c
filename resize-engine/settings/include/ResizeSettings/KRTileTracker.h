// Which 512 × 512 preview tiles are up to date at which mip level. Tiles are named by
// (row, column, level) themselves, so two tiles never share a state. A new or cleared
// tracker has every tile dirty. No lock: the drawing thread reads and writes it, the main
// thread changes it only between draws.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <cstdint>
#include <deque>
#include <set>
#include <tuple>
#include <vector>

// Reference counted (CBaseCore): a new tracker has count 1; Release destroys it at 0.
class KRTileTracker : public CBaseCore {
 public:
  static constexpr int32_t kTileSize = 512;

  KRTileTracker() = default;

  void Clear();
  bool IsTileDirty(int row, int column, int level) const;
  void SetTileDirty(int row, int column, int level, bool dirty);
  void SetTilesDirtyInRect(ZRRect rect, int level, bool dirty);
  // Appends (column, row) of every tile the rectangle touches, row by row, left to right.
  static void TilesIntersectingRect(ZRRect rect, std::vector<ZRPoint>* tiles);
  static ZRRect TileBounds(int row, int column);
  // (column, row) of the tile holding the rectangle's origin.
  static ZRPoint TileCoords(ZRRect rect);
  // Appends the bounds of every dirty tile the rectangle touches, in the order above.
  void GetDirtyTilesInRectAtMip(ZRRect rect, int level, std::deque<ZRRect>* tiles) const;

 protected:
  ~KRTileTracker() override = default;

 private:
  std::set<std::tuple<int32_t, int32_t, int32_t>> mUpToDate;  // (row, column, level)
};
