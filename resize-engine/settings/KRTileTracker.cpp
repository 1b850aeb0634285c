/*
 * Remembers which tiles are up to date, by row, column and level; a tile missing from the set is
 * dirty, so an empty set means all are dirty. One mutex guards the set and a generation counter. A
 * caller reads Generation(), does its work and passes the number to SetTileUpToDate, which refuses
 * it if a tile was dirtied or the tracker cleared meanwhile.
 */
#include <ResizeSettings/KRTileTracker.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kInverseTile = 1.0f / KRTileTracker::kTileSize;

// The first and last tile index along an axis that [origin, origin + length) touches, in
// single precision as the preview's tile grid is measured.
void Span(int32_t origin, int32_t length, int32_t& first, int32_t& last) {
  const float start = static_cast<float>(origin) * kInverseTile;
  // Added in double, since origin + length can pass the 32-bit range.
  const float end = static_cast<float>(double(origin) + length) * kInverseTile;
  first = std::max(static_cast<int32_t>(std::trunc(start)), 0);
  // The end is exclusive: an end at exactly 2.0 tiles gives last index 1, one at 2.1 gives 2.
  last = std::max(static_cast<int32_t>(std::trunc(std::ceil(end) - 1.0f)), 0);
}

}  // namespace

void KRTileTracker::Clear() {
  const std::lock_guard<std::mutex> hold(mMutex);
  mUpToDate.clear();
  // Makes SetTileUpToDate refuse work begun before the clear.
  ++mGeneration;
}

bool KRTileTracker::IsTileDirty(int row, int column, int level) const {
  const std::lock_guard<std::mutex> hold(mMutex);
  return mUpToDate.find({row, column, level}) == mUpToDate.end();
}

// The caller holds mMutex. Dirtying raises the generation even for a tile that was dirty already;
// marking a tile up to date does not.
void KRTileTracker::SetTileDirtyLocked(int row, int column, int level, bool dirty) {
  if (dirty) {
    mUpToDate.erase({row, column, level});
    ++mGeneration;
  } else {
    mUpToDate.insert({row, column, level});
  }
}

void KRTileTracker::SetTileDirty(int row, int column, int level, bool dirty) {
  const std::lock_guard<std::mutex> hold(mMutex);
  SetTileDirtyLocked(row, column, level, dirty);
}

void KRTileTracker::SetTilesDirtyInRect(ZRRect rect, int level, bool dirty) {
  std::vector<ZRPoint> tiles;
  // The tiles are worked out before locking; one lock then covers the whole rectangle, so no
  // reader sees it half marked.
  TilesIntersectingRect(rect, &tiles);
  const std::lock_guard<std::mutex> hold(mMutex);
  for (const ZRPoint& tile : tiles) SetTileDirtyLocked(tile.y, tile.x, level, dirty);
}

uint64_t KRTileTracker::Generation() const {
  const std::lock_guard<std::mutex> hold(mMutex);
  return mGeneration;
}

// The check and the insert share one lock. The counter is common to all tiles, so dirtying a
// different tile refuses this one too.
bool KRTileTracker::SetTileUpToDate(int row, int column, int level, uint64_t generation) {
  const std::lock_guard<std::mutex> hold(mMutex);
  if (mGeneration != generation) return false;
  mUpToDate.insert({row, column, level});
  return true;
}

void KRTileTracker::TilesIntersectingRect(ZRRect rect, std::vector<ZRPoint>* tiles) {
  if (!tiles) return;
  int32_t c0, c1, r0, r1;
  Span(rect.x, rect.width, c0, c1);
  Span(rect.y, rect.height, r0, r1);
  for (int32_t row = r0; row <= r1; ++row)
    for (int32_t column = c0; column <= c1; ++column) tiles->push_back(ZRPoint{column, row});
}

ZRRect KRTileTracker::TileBounds(int row, int column) {
  return ZRRect{column * kTileSize, row * kTileSize, kTileSize, kTileSize};
}

// Truncates toward zero and, unlike Span, does not clamp at 0.
ZRPoint KRTileTracker::TileCoords(ZRRect rect) {
  return ZRPoint{static_cast<int32_t>(std::trunc(static_cast<float>(rect.x) * kInverseTile)),
                 static_cast<int32_t>(std::trunc(static_cast<float>(rect.y) * kInverseTile))};
}

void KRTileTracker::GetDirtyTilesInRectAtMip(ZRRect rect, int level, std::deque<ZRRect>* tiles) const {
  if (!tiles) return;
  std::vector<ZRPoint> touched;
  TilesIntersectingRect(rect, &touched);
  const std::lock_guard<std::mutex> hold(mMutex);
  for (const ZRPoint& tile : touched)
    if (mUpToDate.find({tile.y, tile.x, level}) == mUpToDate.end()) tiles->push_back(TileBounds(tile.y, tile.x));
}
