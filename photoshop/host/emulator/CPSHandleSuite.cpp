/*
 * Implements the handle and buffer procedures lent to plug-ins, as plain functions over the shared
 * host's tables of live objects. Every handle is looked up before use, so one the host does not
 * hold gives null, 0 or nilHandleErr, or is ignored. Allocation failures are caught here and
 * become null or memFullErr, because an exception must not pass through a plug-in's frames. The
 * functions at the end give the host's own code the same tables and handles.
 */
#include "CPSHost.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>

#include <cstring>
#include <limits>
#include <new>

namespace {

// Handles larger than this are refused: sizes are 32-bit on the interface.
constexpr int32_t kMaxHandleSize = std::numeric_limits<int32_t>::max();

CPSHandleBlock* Live(Handle h) { return CPSHost::Shared().mHandles.Find(h); }

// Size 0 is valid and gives a live handle, distinct from the null of a failure. New bytes are
// zero.
Handle New(int32_t size) {
  if (size < 0 || size > kMaxHandleSize) return nullptr;
  try {
    auto block = std::make_unique<CPSHandleBlock>(static_cast<size_t>(size));
    block->SetSize(static_cast<size_t>(size));
    return reinterpret_cast<Handle>(&CPSHost::Shared().mHandles.Add(std::move(block))->data);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Dispose(Handle h) { CPSHost::Shared().mHandles.Remove(h); }

int32_t GetSize(Handle h) {
  const CPSHandleBlock* block = Live(h);
  return block ? static_cast<int32_t>(block->Size()) : 0;
}

// Resizing may move the bytes: the handle stays the same, but a pointer taken from it earlier must
// be fetched again. If memory runs out, the block keeps its old bytes and size.
OSErr SetSize(Handle h, int32_t newSize) {
  CPSHandleBlock* block = Live(h);
  if (!block) return nilHandleErr;
  if (newSize < 0) return paramErr;
  try {
    block->Resize(static_cast<size_t>(newSize));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// The lock is a flag, not a count: after two calls, one Unlock clears it.
Ptr Lock(Handle h, Boolean) {
  CPSHandleBlock* block = Live(h);
  if (!block) return nullptr;
  block->locked = true;
  return block->data;
}

void Unlock(Handle h) {
  if (CPSHandleBlock* block = Live(h)) block->locked = false;
}

// The address is cleared first, so it stays null for an unknown handle and when unlocking.
void SetLock(Handle h, Boolean lock, Ptr* address, Boolean* oldLock) {
  CPSHandleBlock* block = Live(h);
  if (address) *address = nullptr;
  if (!block) return;
  if (oldLock) *oldLock = block->locked ? 1 : 0;
  block->locked = lock != 0;
  if (address && lock) *address = block->data;
}

void RecoverSpace(int32_t) {}

// The entries are positional and must follow the struct's order; the second number counts the
// procedures after it.
HandleProcs gHandleProcs = {1, 8, New, Dispose, GetSize, SetSize, Lock, Unlock, RecoverSpace, Dispose};
const PSHandleSuite2 kHandleSuite = {New, Dispose, Dispose, SetLock, GetSize, SetSize, RecoverSpace};

OSErr AllocateBuffer(int32_t size, BufferID* bufferID) {
  if (!bufferID) return paramErr;
  *bufferID = nullptr;
  if (size < 0) return paramErr;
  try {
    auto buffer = std::make_unique<CPSBuffer>();
    // One byte at least, so that locking an empty buffer does not give null.
    buffer->storage.resize(size ? static_cast<size_t>(size) : 1);
    *bufferID = reinterpret_cast<BufferID>(CPSHost::Shared().mBuffers.Add(std::move(buffer)));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

Ptr LockBuffer(BufferID bufferID, Boolean) {
  CPSBuffer* buffer = CPSHost::Shared().mBuffers.Find(bufferID);
  return buffer ? buffer->storage.data() : nullptr;
}

// Nothing to undo: a buffer's storage is never resized after allocation, so its address holds
// until it is freed.
void UnlockBuffer(BufferID) {}

void FreeBuffer(BufferID bufferID) { CPSHost::Shared().mBuffers.Remove(bufferID); }

// What plug-ins may plan to allocate: a fixed budget, like a host's scratch space.
int32_t BufferSpace() { return 512 * 1024 * 1024; }

BufferProcs gBufferProcs = {1, 5, AllocateBuffer, LockBuffer, UnlockBuffer, FreeBuffer, BufferSpace};

}  // namespace

const PSHandleSuite2* CPSHandleSuite() { return &kHandleSuite; }
HandleProcs* CPSHandleProcs() { return &gHandleProcs; }
BufferProcs* CPSBufferProcs() { return &gBufferProcs; }

Handle CPSNewHandle(const void* bytes, size_t size) {
  // Checked before the cast, which could turn a larger size negative.
  if (size > static_cast<size_t>(kMaxHandleSize)) return nullptr;
  Handle handle = New(static_cast<int32_t>(size));
  if (handle && size > 0) std::memcpy(*handle, bytes, size);
  return handle;
}

// Copies the bytes and leaves the handle with its owner; on nilHandleErr the vector is unchanged.
int32_t CPSHandleBytes(Handle handle, std::vector<uint8_t>& bytes) {
  const CPSHandleBlock* block = Live(handle);
  if (!block) return nilHandleErr;
  bytes.assign(block->data, block->data + block->Size());
  return noErr;
}

void CPSDisposeHandle(Handle handle) { Dispose(handle); }
