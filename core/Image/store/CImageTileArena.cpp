#include "CImageTileArena.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }

// A mapping of `bytes` (a multiple of the huge page size) starting on a huge page boundary:
// a larger mapping is made and the ends beyond the aligned part are given back.
void* MapAligned(size_t bytes) {
  const size_t padded = bytes + CImageTileArena::kHugePageBytes;
  void* raw = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = RoundUp(start, CImageTileArena::kHugePageBytes);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + padded;
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
  // Only advice: where huge pages are not granted the memory works as any other.
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

CImageTileArena::~CImageTileArena() {
  std::lock_guard<std::mutex> guard(mLock);
  for (auto& [base, arena] : mByBase) {
    munmap(arena->base, arena->bytes);
    delete arena;
  }
  mByBase.clear();
  mBySize.clear();
}

CImageTileArena::Arena* CImageTileArena::NewArena(size_t size) {
  // Sizes near the address space's end cannot be rounded without wrapping.
  if (size > (SIZE_MAX >> 2)) return nullptr;
  const size_t stride = RoundUp(size, kSlotAlignment);
  const size_t wanted = std::max<size_t>(1, kTargetArenaBytes / stride);
  const size_t bytes = RoundUp(wanted * stride, kHugePageBytes);
  // The rounding leaves room that may take more blocks.
  const size_t slots = bytes / stride;
  if (slots > INT32_MAX) return nullptr;
  auto* arena = new (std::nothrow) Arena();
  if (!arena) return nullptr;
  try {
    arena->freeSlots.reserve(slots);
    arena->dirty.assign(slots, false);
    arena->given.assign(slots, false);
  } catch (const std::bad_alloc&) {
    delete arena;
    return nullptr;
  }
  arena->base = static_cast<uint8_t*>(MapAligned(bytes));
  if (!arena->base) {
    delete arena;
    return nullptr;
  }
  arena->bytes = bytes;
  arena->blockSize = size;
  arena->stride = stride;
  arena->slots = static_cast<int32_t>(slots);
  try {
    auto placed = mByBase.emplace(reinterpret_cast<uintptr_t>(arena->base), arena).first;
    try {
      mBySize.emplace(size, arena);
    } catch (const std::bad_alloc&) {
      mByBase.erase(placed);
      throw;
    }
  } catch (const std::bad_alloc&) {
    munmap(arena->base, arena->bytes);
    delete arena;
    return nullptr;
  }
  return arena;
}

void CImageTileArena::Unmap(Arena* arena) {
  for (int32_t slot : arena->freeSlots)
    if (arena->dirty[static_cast<size_t>(slot)]) mWarmBytes -= arena->stride;
  mByBase.erase(reinterpret_cast<uintptr_t>(arena->base));
  auto [first, last] = mBySize.equal_range(arena->blockSize);
  for (auto at = first; at != last; ++at) {
    if (at->second == arena) {
      mBySize.erase(at);
      break;
    }
  }
  munmap(arena->base, arena->bytes);
  delete arena;
}

CImageTileArena::Arena* CImageTileArena::FindArena(const void* block) {
  const auto address = reinterpret_cast<uintptr_t>(block);
  auto after = mByBase.upper_bound(address);
  if (after == mByBase.begin()) return nullptr;
  Arena* arena = std::prev(after)->second;
  return address < reinterpret_cast<uintptr_t>(arena->base) + arena->bytes ? arena : nullptr;
}

void* CImageTileArena::Take(size_t size, bool zeroed) {
  if (size == 0) return nullptr;
  uint8_t* block = nullptr;
  bool clean = true;
  {
    std::lock_guard<std::mutex> guard(mLock);
    block = TakeLocked(size, clean);
  }
  // The slot is the caller's alone from here: the zeroing (a whole tile's bytes) runs
  // outside the lock, so that threads taking tiles at once do not wait for each other's.
  if (block && zeroed && !clean) std::memset(block, 0, size);
  return block;
}

uint8_t* CImageTileArena::TakeLocked(size_t size, bool& clean) {
  Arena* arena = nullptr;
  auto [first, last] = mBySize.equal_range(size);
  for (auto at = first; at != last && !arena; ++at)
    if (!at->second->freeSlots.empty() || at->second->fresh < at->second->slots) arena = at->second;
  if (!arena) arena = NewArena(size);
  if (!arena) return nullptr;
  int32_t slot;
  if (!arena->freeSlots.empty()) {
    slot = arena->freeSlots.back();
    arena->freeSlots.pop_back();
    arena->given[static_cast<size_t>(slot)] = false;
    clean = !arena->dirty[static_cast<size_t>(slot)];
    if (!clean) {
      mWarmBytes -= arena->stride;
      --arena->dirtySlots;
      arena->dirty[static_cast<size_t>(slot)] = false;
    }
  } else {
    slot = arena->fresh++;
    clean = true;
  }
  ++arena->used;
  ++mBlocksOut;
  return arena->base + static_cast<size_t>(slot) * arena->stride;
}

bool CImageTileArena::Give(void* block, size_t size) {
  if (!block) return true;
  std::lock_guard<std::mutex> guard(mLock);
  Arena* arena = FindArena(block);
  if (!arena) return false;
  const size_t offset = static_cast<size_t>(static_cast<uint8_t*>(block) - arena->base);
  // Only the start of a slot that is out is a block of this arena. Anything else is the
  // caller's mistake: it is ignored, since taking it in would hand one slot out twice and
  // handing it to the C library would corrupt its heap.
  const size_t slot = offset / arena->stride;
  if (offset % arena->stride != 0 || size != arena->blockSize || static_cast<int32_t>(slot) >= arena->fresh ||
      arena->given[slot])
    return true;
  const bool warm = mWarmBytes + arena->stride <= mWarmBudget;
  if (arena->used == 1 && !warm && arena->dirtySlots == 0) {
    --mBlocksOut;
    Unmap(arena);
    return true;
  }
  if (warm) {
    // Kept: the next block of this size reuses the pages as they are.
    arena->dirty[slot] = true;
  } else {
    // The pages go back to the system now; the slot reads as zeros when next touched.
    arena->dirty[slot] = madvise(block, arena->stride, MADV_DONTNEED) != 0;
  }
  if (arena->dirty[slot]) {
    mWarmBytes += arena->stride;
    ++arena->dirtySlots;
  }
  arena->freeSlots.push_back(static_cast<int32_t>(slot));
  arena->given[slot] = true;
  --arena->used;
  --mBlocksOut;
  return true;
}

void CImageTileArena::Trim() {
  std::lock_guard<std::mutex> guard(mLock);
  std::vector<Arena*> empty;
  for (auto& [base, arena] : mByBase) {
    if (arena->used == 0) {
      empty.push_back(arena);
      continue;
    }
    for (int32_t slot : arena->freeSlots) {
      const auto index = static_cast<size_t>(slot);
      if (!arena->dirty[index]) continue;
      if (madvise(arena->base + index * arena->stride, arena->stride, MADV_DONTNEED) == 0) {
        arena->dirty[index] = false;
        --arena->dirtySlots;
        mWarmBytes -= arena->stride;
      }
    }
  }
  for (Arena* arena : empty) Unmap(arena);
}

size_t CImageTileArena::GetWarmBytes() {
  std::lock_guard<std::mutex> guard(mLock);
  return mWarmBytes;
}

size_t CImageTileArena::GetArenaCount() {
  std::lock_guard<std::mutex> guard(mLock);
  return mByBase.size();
}

size_t CImageTileArena::GetBlocksOut() {
  std::lock_guard<std::mutex> guard(mLock);
  return mBlocksOut;
}
