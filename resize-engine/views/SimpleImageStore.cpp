/*
 * Stores a single component in one buffer, which is either allocated here or borrowed from the
 * caller. mOwnsBuffer tells the two apart and decides whether Deallocate deletes the memory or
 * just drops the pointer. A store built without a buffer has a size but no pixels until Allocate
 * succeeds.
 */
#include <ResizeEngine/SimpleImageStore.h>

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstdint>
#include <new>

SimpleImageStore::SimpleImageStore(short componentSize) : ImageStore(1, componentSize) {}

SimpleImageStore::SimpleImageStore(short componentSize, uint32_t elements)
    : ImageStore(1, componentSize), mBufferSize(elements) {}

SimpleImageStore::SimpleImageStore(short componentSize, uint32_t elements, void* buffer)
    : ImageStore(1, componentSize), mBufferSize(elements), mBuffer(static_cast<uint8_t*>(buffer)) {}

// Only the component size and the length of component 0 are taken over, not the pixels.
SimpleImageStore::SimpleImageStore(const ImageStore& other)
    : ImageStore(1, other.ComponentSize()), mBufferSize(other.BufferSize(0)) {}

SimpleImageStore::~SimpleImageStore() { SimpleImageStore::Deallocate(); }

uint32_t SimpleImageStore::BufferSize(unsigned short component) const { return component == 0 ? mBufferSize : 0; }

void SimpleImageStore::SetNumComponents(unsigned short components) { ENGINE_ASSERT(components == 1); }

void SimpleImageStore::SetComponentSize(short componentSize) {
  if (WidthInBytes(componentSize) != mComponentSizeInBytes) {
    Deallocate();
  }
  ApplyComponentSize(componentSize);
}

// A changed size drops the current buffer, so Allocate must follow; an equal size keeps buffer and
// contents.
void SimpleImageStore::SetBufferSize(unsigned short component, uint32_t elements) {
  ENGINE_ASSERT(component == 0);
  if (elements != mBufferSize) {
    Deallocate();
    mBufferSize = elements;
  }
}

void SimpleImageStore::SetAllBufferSizes(uint32_t elements) { SetBufferSize(0, elements); }

uint32_t SimpleImageStore::Allocate() {
  if (mBuffer != nullptr) {
    Deallocate();
  }
  // Components wider than 8 bytes (whole interleaved pixels) are stored at their exact width.
  const uint64_t width = mComponentSizeInBytes != kUnsupportedWidth
                             ? mComponentSizeInBytes
                             : (static_cast<uint64_t>(mComponentSize < 0 ? -mComponentSize : mComponentSize) + 7) / 8;
  // A 72-bit component takes (72 + 7) / 8 = 9 bytes, so 100 elements need 900. The 64-bit product
  // avoids the wrap that large element counts would cause in 32 bits.
  const uint64_t bytes = width * mBufferSize;
  if (bytes > static_cast<uint64_t>(PTRDIFF_MAX)) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  // The minimum of 1 byte gives an empty store a non-null buffer.
  mBuffer = new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1];
  if (mBuffer == nullptr) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  // Ownership is claimed only once the memory exists, so the failure paths leave the store without
  // a buffer.
  mOwnsBuffer = true;
  return ErrorNone;
}

void SimpleImageStore::Deallocate() {
  if (mOwnsBuffer) {
    delete[] mBuffer;
  }
  mBuffer = nullptr;
  mOwnsBuffer = false;
}

void* SimpleImageStore::GetComponentBuffer(unsigned short component) const {
  ENGINE_ASSERT(component == 0);
  return mBuffer;
}
