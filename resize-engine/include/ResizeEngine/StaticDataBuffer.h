// A data buffer of fixed capacity that either owns its bytes or wraps memory that a caller
// owns. Over caller memory: mBytes = the memory, mOwned clear, mCapacity = its size, and
// mLength = the size for memory to be read (any value for memory to be written).
#pragma once

#include <ResizeEngine/DataBuffer.h>

class RESIZEENGINE_EXPORT StaticDataBuffer : public DataBuffer {
 public:
  StaticDataBuffer() = default;
  // Wraps caller memory (borrowed; it must outlive the buffer) of capacity bytes of which
  // the first length are valid.
  StaticDataBuffer(void* bytes, uint32_t capacity, uint32_t length);
  ~StaticDataBuffer() override;

  uint32_t Capacity() const override { return mCapacity; }
  // Owned memory of size bytes; ErrorAllocation when it cannot be had (the buffer is then
  // empty and without memory).
  uint32_t Allocate(uint32_t size) override;
  void Deallocate() override;
  uint32_t Write(const void* source, uint32_t& count) override;
  uint32_t Duplicate(DataBuffer& source) override;
  using DataBuffer::Duplicate;
  uint32_t Copy(DataBuffer& source, uint32_t& count) override;

  uint8_t* mBytes = nullptr;
  bool mOwned = false;
  uint32_t mCapacity = 0;

 protected:
  uint32_t StoredBytes() const override { return mCapacity; }
  void ReadBytes(uint32_t offset, void* destination, uint32_t count) const override;
};
