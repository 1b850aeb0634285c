/*
 * Provides scratch memory that is reused while it is large enough and replaced when a bigger area
 * is requested. mAllocatedSize records the capacity in elements and falls back to 0 when the
 * buffer is released.
 */
#include <ResizeEngine/TemporaryImageStore.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

namespace {

// Width x height in 64 bits; false when the area does not fit a 32-bit element count.
bool AreaOf(const GRectangle& rect, uint32_t& area) {
  const uint64_t product = static_cast<uint64_t>(rect.Width()) * rect.Height();
  if (product > UINT32_MAX) {
    return false;
  }
  area = static_cast<uint32_t>(product);
  return true;
}

}  // namespace

TemporaryImageStore::TemporaryImageStore(short componentSize, uint32_t elements, void* buffer)
    : SimpleImageStore(componentSize, elements, buffer), mAllocatedSize(buffer != nullptr ? elements : 0) {}

TemporaryImageStore::TemporaryImageStore(short componentSize, const GRectangle& rect) : SimpleImageStore(componentSize) {
  uint32_t area = 0;
  // A constructor cannot return an error, so the flag makes a later Allocate fail instead of
  // succeeding with an area of 0.
  mTooLarge = !AreaOf(rect, area);
  mBufferSize = area;
}

TemporaryImageStore::~TemporaryImageStore() { TemporaryImageStore::Deallocate(); }

uint32_t TemporaryImageStore::Allocate() {
  const uint32_t result = mTooLarge ? static_cast<uint32_t>(ErrorAllocation) : SimpleImageStore::Allocate();
  if (result != ErrorNone) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  mAllocatedSize = mBufferSize;
  return ErrorNone;
}

uint32_t TemporaryImageStore::Allocate(const GRectangle& rect) {
  uint32_t need = 0;
  if (!AreaOf(rect, need)) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  // After 100 x 100, a request for 50 x 50 needs 2500 of 10000 elements and keeps the buffer;
  // BufferSize still reports 10000.
  if (mBuffer != nullptr && need <= mAllocatedSize) {
    return ErrorNone;
  }
  mTooLarge = false;
  SetAllBufferSizes(need);
  return Allocate();
}

void TemporaryImageStore::Deallocate() {
  SimpleImageStore::Deallocate();
  mAllocatedSize = 0;
}
