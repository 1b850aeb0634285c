// Which 512 × 512 preview tiles are up to date at which mip level. Tiles are named by
// (row, column, level) themselves, so two tiles never share a state. A new or cleared
// tracker has every tile dirty.
//
// Threads: the preview's drawing threads read it and mark the tiles they computed, while
// the main thread clears it or marks tiles dirty whenever a setting changes, also in the
// middle of a draw. Every change that makes tiles dirty moves the tracker's generation on;
// a drawing thread notes the generation before it computes a tile and marks the tile up to
// date only when no change came in between (SetTileUpToDate), so a tile computed from the
// old settings stays dirty. mMutex guards the set and the generation; any thread takes it
// for one operation and calls nothing else while holding it.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>

#include <cstdint>
#include <deque>
#include <mutex>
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
  // The count of changes that made tiles dirty so far.
  uint64_t Generation() const;
  // Marks the tile up to date when the generation is still `generation`; false (the tile
  // left dirty) when a change came since.
  bool SetTileUpToDate(int row, int column, int level, uint64_t generation);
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
  void SetTileDirtyLocked(int row, int column, int level, bool dirty);

  mutable std::mutex mMutex;
  std::set<std::tuple<int32_t, int32_t, int32_t>> mUpToDate;  // (row, column, level); guarded
  uint64_t mGeneration = 0;                                   // guarded
};
