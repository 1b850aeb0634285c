/*
 * Take and TakeZeroed first look in a small array for a block of exactly the size asked for, and
 * turn to the source only when there is none. Give stores a block there while the bounds allow and
 * otherwise frees it. The array, its count and its byte sum change together under the lock;
 * allocating, zeroing and freeing happen outside it. Callers must give a block back with the size
 * they took it with, since that size is what later requests are matched against.
 */
#include "CImageBlockCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

CImageBlockCache::CImageBlockCache(size_t minCachedBytes, int maxCachedBlocks, size_t maxCachedBytes, bool hugePages)
    : mMinCachedBytes(minCachedBytes),
      mMaxCachedBlocks(std::min(maxCachedBlocks, kMaxBlocks)),
      mMaxCachedBytes(maxCachedBytes),
      mHugePages(hugePages) {}

CImageBlockCache::CImageBlockCache(size_t minCachedBytes, int maxCachedBlocks, size_t maxCachedBytes, Source source)
    : mMinCachedBytes(minCachedBytes),
      mMaxCachedBlocks(std::min(maxCachedBlocks, kMaxBlocks)),
      mMaxCachedBytes(maxCachedBytes),
      mHugePages(false),
      mSource(source) {}

CImageBlockCache::~CImageBlockCache() { Trim(); }

void* CImageBlockCache::TakeCached(size_t size) {
  if (size < mMinCachedBytes) return nullptr;
  std::lock_guard<std::mutex> guard(mLock);
  for (int index = mCount - 1; index >= 0; --index) {
    if (mBlocks[index].size != size) continue;
    void* block = mBlocks[index].block;
    // The last entry fills the gap, so order is not kept: taking A from A, B, C leaves C, B.
    mBlocks[index] = mBlocks[--mCount];
    mBytes -= size;
    return block;
  }
  return nullptr;
}

void* CImageBlockCache::Allocate(size_t size, bool zeroed) {
  if (mSource.take) return mSource.take(size, zeroed);
  // Fresh memory from the system is zero already; calloc knows when it can skip the pass.
  if (!mHugePages || size < kHugePageBytes) return zeroed ? std::calloc(1, size) : std::malloc(size);
  void* block = nullptr;
  // Memory from posix_memalign may go to std::free like any other. The advice below covers whole
  // huge pages only: of a 5 MiB block, the first 4 MiB.
  if (posix_memalign(&block, kHugePageBytes, size) != 0) return nullptr;
  // Only advice: where huge pages are not granted the block works as any other.
  madvise(block, size & ~(kHugePageBytes - 1), MADV_HUGEPAGE);
  // Zeroing touches the pages, so it has to come after the advice.
  return zeroed ? std::memset(block, 0, size) : block;
}

void CImageBlockCache::Free(void* block, size_t size) {
  if (mSource.give) mSource.give(block, size);
  else std::free(block);
}

void* CImageBlockCache::Take(size_t size) {
  if (void* block = TakeCached(size)) return block;
  return Allocate(size, false);
}

void* CImageBlockCache::TakeZeroed(size_t size) {
  // A cached block still holds its last user's bytes, so it must be cleared here.
  if (void* block = TakeCached(size)) return std::memset(block, 0, size);
  return Allocate(size, true);
}

void CImageBlockCache::Give(void* block, size_t size) {
  if (!block) return;
  if (size >= mMinCachedBytes) {
    std::lock_guard<std::mutex> guard(mLock);
    if (mCount < mMaxCachedBlocks && mBytes + size <= mMaxCachedBytes) {
      mBlocks[mCount++] = Cached{block, size};
      mBytes += size;
      return;
    }
  }
  Free(block, size);
}

void CImageBlockCache::Trim() {
  // The entries are copied out under the lock and freed after it is released, so other threads can
  // use the emptied cache meanwhile.
  Cached taken[kMaxBlocks];
  int count;
  {
    std::lock_guard<std::mutex> guard(mLock);
    count = mCount;
    for (int index = 0; index < count; ++index) taken[index] = mBlocks[index];
    mCount = 0;
    mBytes = 0;
  }
  for (int index = 0; index < count; ++index) Free(taken[index].block, taken[index].size);
}

size_t CImageBlockCache::GetCachedBytes() {
  std::lock_guard<std::mutex> guard(mLock);
  return mBytes;
}
