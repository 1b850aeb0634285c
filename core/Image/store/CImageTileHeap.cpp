#include "CImageTileHeap.h"

#include "CImageBlockCache.h"
#include "CImageTileArena.h"

#include <ZRCore/ZRProcess.h>

#include <algorithm>
#include <cstdlib>

namespace CImageTileHeap {

namespace {

CImageTileArena& GetArena() {
  // Never destroyed: tiles freed by static destructors at exit may still give blocks back.
  static CImageTileArena* const arena = new CImageTileArena(WarmBudget());
  return *arena;
}

// Big blocks come from the arenas, small ones (row and strip tiles) from the C library.
void* TakeFresh(size_t size, bool zeroed) {
  if (size >= kMinArenaBytes) return GetArena().Take(size, zeroed);
  return zeroed ? std::calloc(1, size) : std::malloc(size);
}

void GiveBack(void* block, size_t size) {
  if (size >= kMinArenaBytes && GetArena().Give(block, size)) return;
  std::free(block);
}

CImageBlockCache& GetCache() {
  static CImageBlockCache* const cache =
      new CImageBlockCache(kMinCachedBytes, kMaxCachedBlocks, kMaxCachedBytes, CImageBlockCache::Source{&TakeFresh, &GiveBack});
  return *cache;
}

}  // namespace

void* Take(size_t size) { return GetCache().Take(size); }

void* TakeZeroed(size_t size) { return GetCache().TakeZeroed(size); }

void Give(void* block, size_t size) { GetCache().Give(block, size); }

size_t WarmBudget() {
  const int64_t memory = ZRProcessGetPhysicalMem();
  return memory > 0 ? std::min(kMaxWarmBytes, size_t(memory) / 16) : 0;
}

void Trim() {
  GetCache().Trim();
  GetArena().Trim();
}

size_t GetArenaWarmBytes() { return GetArena().GetWarmBytes(); }

size_t GetCachedBytes() { return GetCache().GetCachedBytes(); }

size_t GetArenaBlocksOut() { return GetArena().GetBlocksOut(); }

}  // namespace CImageTileHeap
