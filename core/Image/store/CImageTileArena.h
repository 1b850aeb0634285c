// CImageTileArena: fresh memory for big tile blocks, carved from arenas of anonymous memory
// aligned to 2 MiB and advised as huge pages. A tiled image is a hundred or so blocks of
// under 2 MiB each; from the C library every one of them is its own mapping whose first
// touch faults once per 4 KiB, which costs more than decoding the pixels that fill it. Side
// by side in an arena, the same blocks fault once per 2 MiB where the system grants huge
// pages (and once per 4 KiB, as before, where it does not).
//
// An arena holds blocks of one size only, each at a 4 KiB-aligned slot. A block given back
// keeps its pages while the blocks kept so make no more than the arena set's warm budget:
// the next image of that tile size takes them without a fault, without the kernel zeroing
// them and without the TLB flushes of giving them back (a batch that opens photo after
// photo would otherwise fault in every tile of every photo afresh). Beyond the budget a
// block's pages are returned to the system at once (so purging tiles still lowers the
// process's memory). A kept block is zeroed by Take when asked; a returned one reads as
// zeros anyway. An arena whose blocks are all back is unmapped, unless it keeps a block
// warm; Trim returns every kept page and unmaps the arenas no block is out of.
//
// Thread-safe; the lock is a leaf: only the system's memory calls are made while it is
// held (a kept block is zeroed after it).
#pragma once

#include <map>
#include <mutex>
#include <stddef.h>
#include <stdint.h>
#include <vector>

class CImageTileArena {
 public:
  static constexpr size_t kHugePageBytes = 2 * 1024 * 1024;
  static constexpr size_t kSlotAlignment = 4096;
  // An arena is sized to hold about this many bytes of blocks (at least one block).
  static constexpr size_t kTargetArenaBytes = 32 * 1024 * 1024;

  // No block is kept warm.
  CImageTileArena() = default;
  // Blocks given back keep their pages up to `warmBudget` bytes in all.
  explicit CImageTileArena(size_t warmBudget) : mWarmBudget(warmBudget) {}
  CImageTileArena(const CImageTileArena&) = delete;
  CImageTileArena& operator=(const CImageTileArena&) = delete;
  // Unmaps every arena; blocks still out become invalid.
  ~CImageTileArena();

  // A block of `size` bytes, zeroed when asked, or null when the system refuses (or for 0).
  void* Take(size_t size, bool zeroed);
  // Gives back a block of that size from Take; true when the block lies in an arena (a
  // pointer there that is not a block out is ignored), false when it lies in none.
  bool Give(void* block, size_t size);

  // Returns the pages of every block kept warm and unmaps the arenas with no block out.
  void Trim();

  // For reports and tests.
  size_t GetArenaCount();
  size_t GetBlocksOut();
  size_t GetWarmBytes();

 private:
  struct Arena {
    uint8_t* base = nullptr;
    size_t bytes = 0;      // mapped length
    size_t blockSize = 0;  // bytes asked for per block
    size_t stride = 0;     // blockSize rounded up to kSlotAlignment
    int32_t slots = 0;
    int32_t used = 0;
    int32_t fresh = 0;               // slots [fresh, slots) were never handed out: zero
    std::vector<int32_t> freeSlots;  // given back; reserved to `slots`, so pushing never allocates
    // Whether each slot is in freeSlots: a give is checked against it at once (an arena of
    // small blocks holds hundreds of slots, and searching the list made every give slower
    // the more blocks had been given back).
    std::vector<bool> given;
    // A given-back slot whose pages are still the process's: kept warm, or their return
    // failed. Such a slot is zeroed when a zeroed block is asked for.
    std::vector<bool> dirty;
    int32_t dirtySlots = 0;  // given-back slots that are dirty
  };

  // Under mLock: a slot of `size` bytes out of an arena (a new one when none has room), or
  // null; `clean` tells whether its bytes are zeros.
  uint8_t* TakeLocked(size_t size, bool& clean);
  Arena* NewArena(size_t size);
  void Unmap(Arena* arena);
  Arena* FindArena(const void* block);

  std::mutex mLock;                        // guards everything below
  std::map<uintptr_t, Arena*> mByBase;     // every arena, by its base address
  std::multimap<size_t, Arena*> mBySize;   // every arena, by its block size
  size_t mBlocksOut = 0;
  const size_t mWarmBudget = 0;
  size_t mWarmBytes = 0;  // the strides of the dirty given-back slots of every arena
};
