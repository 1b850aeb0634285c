// CImageBlockCache: a small bounded cache of big heap blocks, handed out again for the same
// size instead of going back to the C library. Fresh blocks from the system cost a page
// fault at the first touch of every page; a block that comes back from the cache costs
// none. Blocks below the cache's minimum, and blocks beyond its count or byte bounds, go
// straight back to the C library.
//
// With huge pages asked for, fresh blocks of at least kHugePageBytes are aligned to that
// size and advised as huge-page memory, so that their first touch faults once per 2 MiB
// rather than once per 4 KiB where the system grants such pages.
//
// Fresh blocks come from a source: the C library by default, so that every block is one
// that std::free (and std::realloc) accept, or the source given, which then takes back
// every block the cache lets go. Thread-safe; the lock guards the cache only and is a leaf:
// nothing else is called while it is held.
#pragma once

#include <mutex>
#include <stddef.h>

class CImageBlockCache {
 public:
  static constexpr size_t kHugePageBytes = 2 * 1024 * 1024;

  // Where fresh blocks come from and where the blocks the cache lets go return to.
  struct Source {
    void* (*take)(size_t size, bool zeroed);
    void (*give)(void* block, size_t size);
  };

  CImageBlockCache(size_t minCachedBytes, int maxCachedBlocks, size_t maxCachedBytes, bool hugePages);
  CImageBlockCache(size_t minCachedBytes, int maxCachedBlocks, size_t maxCachedBytes, Source source);
  CImageBlockCache(const CImageBlockCache&) = delete;
  CImageBlockCache& operator=(const CImageBlockCache&) = delete;
  ~CImageBlockCache();

  // A block of `size` bytes (contents undefined), or null when the heap refuses.
  void* Take(size_t size);
  // As Take, with the bytes zeroed.
  void* TakeZeroed(size_t size);
  // Gives back a block of that size from Take (or from the C library); null is ignored.
  void Give(void* block, size_t size);
  // Frees every cached block.
  void Trim();
  // The bytes waiting in the cache.
  size_t GetCachedBytes();

 private:
  struct Cached {
    void* block;
    size_t size;
  };
  static constexpr int kMaxBlocks = 64;

  // A cached block of exactly `size` bytes, or null.
  void* TakeCached(size_t size);
  // A fresh block from the source.
  void* Allocate(size_t size, bool zeroed);
  // A block back to the source.
  void Free(void* block, size_t size);

  const size_t mMinCachedBytes;
  const int mMaxCachedBlocks;  // at most kMaxBlocks
  const size_t mMaxCachedBytes;
  const bool mHugePages;
  const Source mSource{};
  std::mutex mLock;  // guards the fields below
  Cached mBlocks[kMaxBlocks] = {};
  int mCount = 0;
  size_t mBytes = 0;
};
