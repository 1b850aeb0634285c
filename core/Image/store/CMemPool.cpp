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

CMemPoolItem::~CMemPoolItem() { std::free(mBlock); }

void* CMemPoolItem::Alloc(uint32_t size) {
  std::free(mBlock);
  mBlock = std::malloc(sizeof(BlockHeader) + size);
  if (!mBlock) return nullptr;
  HeaderOf(mBlock)->size = size;
  HeaderOf(mBlock)->item = this;
  return GetData();
}

uint32_t CMemPoolItem::GetSize() const { return mBlock ? HeaderOf(mBlock)->size : 0; }

void* CMemPoolItem::GetData() const { return mBlock ? HeaderOf(mBlock) + 1 : nullptr; }

CMemPoolItem* CMemPoolItem::FromData(void* data) { return (static_cast<BlockHeader*>(data) - 1)->item; }

CMemPool* CMemPool::GetSharedInstance() {
  // A function-local static is initialised once even when two threads arrive first
  // together; it is never destroyed, so blocks stay valid to the end of the process.
  static CMemPool* const sShared = new CMemPool();
  return sShared;
}

CMemPool::CMemPool() : mMutex(new CBaseMutex()) {}

CMemPool::~CMemPool() {
  while (CBaseNode* node = mUsedBlocks.PopFront()) delete static_cast<CMemPoolItem*>(node);
  while (CBaseNode* node = mFreeBlocks.PopFront()) delete static_cast<CMemPoolItem*>(node);
  mMutex->Release();
}

void* CMemPool::GetBlock(uint32_t size) {
  StMutexLocker lock(mMutex);
  for (CBaseNode* node = mFreeBlocks.GetFront(); node; node = node->GetNext()) {
    auto* item = static_cast<CMemPoolItem*>(node);
    if (item->GetSize() != size) continue;
    mFreeBlocks.Remove(item);
    mUsedBlocks.PushBack(item);
    mUsedBytes += size;
    mFreeBytes -= size;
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
  mUsedBlocks.PushBack(item);
  mUsedBytes += size;
  return data;
}

void CMemPool::ReleaseBlock(void* data) {
  if (!data) return;
  StMutexLocker lock(mMutex);
  CMemPoolItem* item = CMemPoolItem::FromData(data);
  mUsedBlocks.Remove(item);
  mFreeBlocks.PushFront(item);
  mUsedBytes -= item->GetSize();
  mFreeBytes += item->GetSize();
}

int64_t CMemPool::GetUsedBytes() {
  StMutexLocker lock(mMutex);
  return mUsedBytes;
}

int64_t CMemPool::GetFreeBytes() {
  StMutexLocker lock(mMutex);
  return mFreeBytes;
}
