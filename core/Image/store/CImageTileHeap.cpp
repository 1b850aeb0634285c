#include "CImageTileHeap.h"

#include "CImageBlockCache.h"

namespace CImageTileHeap {

namespace {

CImageBlockCache& GetCache() {
  // Never destroyed: tiles freed by static destructors at exit may still give blocks back.
  static CImageBlockCache* const cache = new CImageBlockCache(kMinCachedBytes, kMaxCachedBlocks, kMaxCachedBytes, false);
  return *cache;
}

}  // namespace

void* Take(size_t size) { return GetCache().Take(size); }

void* TakeZeroed(size_t size) { return GetCache().TakeZeroed(size); }

void Give(void* block, size_t size) { GetCache().Give(block, size); }

void Trim() { GetCache().Trim(); }

size_t GetCachedBytes() { return GetCache().GetCachedBytes(); }

}  // namespace CImageTileHeap
