#include "CMemPool.h"

#include <cstdlib>
#include <new>

namespace {
// Sits in front of the data. Aligned to 16 bytes so that the data behind it keeps the
// heap's alignment for any pixel type.
struct alignas(16) BlockHeader {
  uint32_t size;
  CMemPoolItem* item;
};

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block); }
}  // namespace

CMemPoolItem::~CMemPoolItem() { std::free(block); }

void* CMemPoolItem::Alloc(uint32_t size) {
  std::free(block);
  block = std::malloc(sizeof(BlockHeader) + size);
  if (!block) return nullptr;
  HeaderOf(block)->size = size;
  HeaderOf(block)->item = this;
  return GetData();
}

uint32_t CMemPoolItem::GetSize() const { return block ? HeaderOf(block)->size : 0; }

void* CMemPoolItem::GetData() const { return block ? HeaderOf(block) + 1 : nullptr; }

CMemPoolItem* CMemPoolItem::FromData(void* data) { return (static_cast<BlockHeader*>(data) - 1)->item; }

CMemPool* CMemPool::GetSharedInstance() {
  // A function-local static is initialised once even when two threads arrive first
  // together; it is never destroyed, so blocks stay valid to the end of the process.
  static CMemPool* const sShared = new CMemPool();
  return sShared;
}

CMemPool::CMemPool() : mutex(new CBaseMutex()) {}

CMemPool::~CMemPool() {
  while (CBaseNode* node = usedBlocks.PopFront()) delete static_cast<CMemPoolItem*>(node);
  while (CBaseNode* node = freeBlocks.PopFront()) delete static_cast<CMemPoolItem*>(node);
  mutex->Release();
}

void* CMemPool::GetBlock(uint32_t size) {
  StMutexLocker lock(mutex);
  for (CBaseNode* node = freeBlocks.GetFront(); node; node = node->GetNext()) {
    auto* item = static_cast<CMemPoolItem*>(node);
    if (item->GetSize() != size) continue;
    freeBlocks.Remove(item);
    usedBlocks.PushBack(item);
    usedBytes += size;
    freeBytes -= size;
    return item->GetData();
  }
  // The heap refusing a block leaves the pool as it was; the caller turns the null
  // pointer into its out-of-memory code.
  auto* item = new (std::nothrow) CMemPoolItem();
  if (!item) return nullptr;
  void* data = item->Alloc(size);
  if (!data) {
    delete item;
    return nullptr;
  }
  usedBlocks.PushBack(item);
  usedBytes += size;
  return data;
}

void CMemPool::ReleaseBlock(void* data) {
  if (!data) return;
  StMutexLocker lock(mutex);
  CMemPoolItem* item = CMemPoolItem::FromData(data);
  usedBlocks.Remove(item);
  freeBlocks.PushFront(item);
  usedBytes -= item->GetSize();
  freeBytes += item->GetSize();
}

int64_t CMemPool::GetUsedBytes() {
  StMutexLocker lock(mutex);
  return usedBytes;
}

int64_t CMemPool::GetFreeBytes() {
  StMutexLocker lock(mutex);
  return freeBytes;
}
