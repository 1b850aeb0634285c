// A process-wide pool of memory blocks reused by exact size instead of being given back
// to the heap. Tiles whose memory kind is 3 take their pixels from it.
#pragma once

#include "CBaseList.h"
#include "CBaseMutex.h"

#include <stdint.h>

// One block: a single heap allocation of a header (the data size and a pointer back to
// the item) followed by the data. The data pointer handed out is the first byte behind
// the header, so the item is found again from the data pointer alone.
class CMemPoolItem : public CBaseNode {
 public:
  CMemPoolItem() = default;
  ~CMemPoolItem() override;  // frees the block

  // Replaces the block by a new one of `size` data bytes; the data pointer, or null when
  // the heap refuses (the item then has no block).
  void* Alloc(uint32_t size);
  uint32_t GetSize() const;  // 0 without a block
  void* GetData() const;     // null without a block

  // The item that owns a data pointer handed out by GetData().
  static CMemPoolItem* FromData(void* data);

 private:
  void* mBlock = nullptr;
};

class CMemPool {
 public:
  // The process's pool, created on the first call (safe against concurrent first
  // callers) and never destroyed.
  static CMemPool* GetSharedInstance();

  // The process uses the shared instance; a pool of its own is for tests.
  CMemPool();
  ~CMemPool();  // frees every block, handed out or not
  CMemPool(const CMemPool&) = delete;
  CMemPool& operator=(const CMemPool&) = delete;

  // A data block of exactly `size` bytes, reused from the free list when one of that
  // size waits there; null when the heap refuses a new one. Thread-safe.
  void* GetBlock(uint32_t size);
  // Takes back a pointer from GetBlock() of this pool (borrowed; null is ignored). The
  // block waits in the free list for a request of its size. Thread-safe.
  void ReleaseBlock(void* data);

  // Data bytes handed out and waiting; their sum is the size of every block ever made.
  int64_t GetUsedBytes();
  int64_t GetFreeBytes();

 private:
  CBaseList mUsedBlocks;  // items handed out, oldest first
  CBaseList mFreeBlocks;  // items given back, most recently returned first
  // Guards both lists and both counters; taken by GetBlock, ReleaseBlock and the
  // counter getters, never while another lock of the library is taken inside it.
  __ZRMutex* mMutex;
  int64_t mUsedBytes = 0;
  int64_t mFreeBytes = 0;
};
