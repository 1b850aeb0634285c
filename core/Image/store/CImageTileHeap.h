// The heap blocks of tiles (memory kind 1). Big blocks given back are kept in a small
// bounded cache and handed out again for the same size, instead of going back to the C
// library: a purged tile's block usually serves the very next tile loaded, so a purge and
// reload cycle costs no allocation and no fresh pages (whose first touch costs a page
// fault per 4 KiB). Blocks below kMinCachedBytes (row and strip tiles) and blocks beyond
// the cache's bounds go back where they came from: big blocks are carved from huge-page
// arenas (CImageTileArena), whose first touch costs far fewer page faults than the C
// library's separate mappings, small ones from the C library. The arenas keep the pages of
// blocks given back up to kWarmBytes (a sixteenth of the memory, at most 1 GiB), so that
// the tiles of the next photo of a batch reuse those of the last instead of faulting.
//
// Thread-safe. Its lock guards the cache only and is a leaf: nothing else is called while
// it is held.
#pragma once

#include <stddef.h>

namespace CImageTileHeap {

constexpr size_t kMinCachedBytes = 64 * 1024;
// The byte bound is what limits the blocks of whole tiles (1 to 4 MiB): an image that is
// resized or decoded again and again, tens of tiles at a time, then finds its blocks
// waiting instead of faulting fresh pages in.
constexpr int kMaxCachedBlocks = 64;
constexpr size_t kMaxCachedBytes = 64 * 1024 * 1024;
constexpr size_t kMinArenaBytes = 64 * 1024;
constexpr size_t kMaxWarmBytes = size_t(1) << 30;

// The bytes of given-back arena blocks kept with their pages.
size_t WarmBudget();

// A block of `size` bytes (contents undefined), or null when the heap refuses.
void* Take(size_t size);
// As Take, with the bytes zeroed.
void* TakeZeroed(size_t size);
// Gives back a block from Take of that size; null is ignored.
void Give(void* block, size_t size);
// Frees every cached block and returns the pages the arenas keep warm.
void Trim();
// The bytes waiting in the cache (for reports and tests).
size_t GetCachedBytes();
// The arena blocks handed out and not given back (for tests).
size_t GetArenaBlocksOut();
// The bytes of given-back arena blocks that keep their pages (for tests).
size_t GetArenaWarmBytes();

}  // namespace CImageTileHeap
