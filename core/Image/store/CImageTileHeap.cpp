#include "CImageTileHeap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace CImageTileHeap {

namespace {

struct Cached {
  void* block;
  size_t size;
};

struct Cache {
  std::mutex lock;  // guards the fields below; a leaf lock
  Cached blocks[kMaxCachedBlocks] = {};
  int count = 0;
  size_t bytes = 0;
};

Cache& GetCache() {
  // Never destroyed: tiles freed by static destructors at exit may still give blocks back.
  static Cache* const cache = new Cache();
  return *cache;
}

// A cached block of exactly `size` bytes, or null.
void* TakeCached(size_t size) {
  if (size < kMinCachedBytes) return nullptr;
  Cache& cache = GetCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  for (int index = cache.count - 1; index >= 0; --index) {
    if (cache.blocks[index].size != size) continue;
    void* block = cache.blocks[index].block;
    cache.blocks[index] = cache.blocks[--cache.count];
    cache.bytes -= size;
    return block;
  }
  return nullptr;
}

}  // namespace

void* Take(size_t size) {
  if (void* block = TakeCached(size)) return block;
  return std::malloc(size);
}

void* TakeZeroed(size_t size) {
  if (void* block = TakeCached(size)) return std::memset(block, 0, size);
  // Fresh memory from the system is zero already; calloc knows when it can skip the pass.
  return std::calloc(1, size);
}

void Give(void* block, size_t size) {
  if (!block) return;
  if (size >= kMinCachedBytes) {
    Cache& cache = GetCache();
    std::lock_guard<std::mutex> guard(cache.lock);
    if (cache.count < kMaxCachedBlocks && cache.bytes + size <= kMaxCachedBytes) {
      cache.blocks[cache.count++] = Cached{block, size};
      cache.bytes += size;
      return;
    }
  }
  std::free(block);
}

void Trim() {
  Cache& cache = GetCache();
  Cached taken[kMaxCachedBlocks];
  int count;
  {
    std::lock_guard<std::mutex> guard(cache.lock);
    count = cache.count;
    for (int index = 0; index < count; ++index) taken[index] = cache.blocks[index];
    cache.count = 0;
    cache.bytes = 0;
  }
  for (int index = 0; index < count; ++index) std::free(taken[index].block);
}

size_t GetCachedBytes() {
  Cache& cache = GetCache();
  std::lock_guard<std::mutex> guard(cache.lock);
  return cache.bytes;
}

}  // namespace CImageTileHeap
