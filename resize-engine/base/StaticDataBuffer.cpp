/*
 * Keeps bytes in one block of fixed capacity, either owned through Allocate or wrapped around the
 * caller's memory. Write and Copy move what fits and return ErrorBufferFull for the rest, with
 * count set to the bytes moved.
 */
#include <ResizeEngine/StaticDataBuffer.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstring>
#include <new>

StaticDataBuffer::StaticDataBuffer(void* bytes, uint32_t capacity, uint32_t length)
    : mBytes(static_cast<uint8_t*>(bytes)), mOwned(false), mCapacity(bytes != nullptr ? capacity : 0) {
  mLength = length;
}

StaticDataBuffer::~StaticDataBuffer() { Deallocate(); }

uint32_t StaticDataBuffer::Allocate(uint32_t size) {
  Deallocate();
  // Size 0 still gets one byte, so a null mBytes means failure, while mCapacity stays 0.
  mBytes = new (std::nothrow) uint8_t[size > 0 ? size : 1];
  if (mBytes == nullptr) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  mOwned = true;
  mCapacity = size;
  mStatus = 0;
  return ErrorNone;
}

void StaticDataBuffer::Deallocate() {
  Empty();
  // Wrapped memory belongs to the caller and is only let go.
  if (mOwned) {
    delete[] mBytes;
  }
  mBytes = nullptr;
  mOwned = false;
  mCapacity = 0;
}

uint32_t StaticDataBuffer::Write(const void* source, uint32_t& count) {
  // A position past the capacity gives no room instead of wrapping. With capacity 100 and position
  // 90, writing 25 bytes moves 10.
  const uint32_t room = mCapacity > mPosition ? mCapacity - mPosition : 0;
  const uint32_t moved = count < room ? count : room;
  if (moved > 0) {
    std::memcpy(mBytes + mPosition, source, moved);
  }
  mPosition += moved;
  mLength = mPosition;
  if (moved < count) {
    count = moved;
    mStatus = ErrorBufferFull;
    return ErrorBufferFull;
  }
  return ErrorNone;
}

uint32_t StaticDataBuffer::Duplicate(DataBuffer& source) {
  // Asks for no more than the capacity, so a larger source is cut to fit.
  uint32_t count = mCapacity < source.mLength ? mCapacity : source.mLength;
  return Duplicate(source, count);
}

uint32_t StaticDataBuffer::Copy(DataBuffer& source, uint32_t& count) {
  const uint32_t room = mCapacity > mPosition ? mCapacity - mPosition : 0;
  const uint32_t sourceLeft = source.Remaining();
  const uint32_t available = sourceLeft < count ? sourceLeft : count;
  uint32_t moved = room < available ? room : available;
  uint32_t result = ErrorNone;
  if (moved > 0) {
    result = source.Read(mBytes + mPosition, moved);
  }
  mPosition += moved;
  mLength = mPosition;
  count = moved;
  // Lack of room outranks the result of the read; a short source alone is no error.
  if (room < available) {
    mStatus = ErrorBufferFull;
    return ErrorBufferFull;
  }
  return result;
}

void StaticDataBuffer::ReadBytes(uint32_t offset, void* destination, uint32_t count) const {
  std::memcpy(destination, mBytes + offset, count);
}
