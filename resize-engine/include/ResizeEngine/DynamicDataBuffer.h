// A data buffer without a fixed capacity. Its bytes live in blocks of kMaxBlockSize bytes
// that never move once made: growing past one block only copies the pointer array, so a
// growing output file costs no copying of its contents. A buffer of a single block may
// have a smaller block, a power of two from 1024 up, sized to its data. Byte p lies in
// block p >> 16 at offset p & 0xFFFF.
#pragma once

#include <ResizeEngine/DataBuffer.h>

class RESIZEENGINE_EXPORT DynamicDataBuffer : public DataBuffer {
 public:
  static constexpr uint32_t kMaxBlockSize = 65536;
  static constexpr uint32_t kMinBlockSize = 1024;
  // What Capacity() reports: no fixed limit. Sizes beyond it are refused as a full buffer.
  static constexpr uint32_t kUnlimited = 0x7FFFFFFF;

  DynamicDataBuffer() = default;
  ~DynamicDataBuffer() override;

  uint32_t Capacity() const override { return kUnlimited; }
  uint32_t Allocate(uint32_t size) override;
  void Deallocate() override;
  uint32_t Write(const void* source, uint32_t& count) override;
  uint32_t Duplicate(DataBuffer& source) override;
  using DataBuffer::Duplicate;
  uint32_t Copy(DataBuffer& source, uint32_t& count) override;

  // Makes room for size bytes (keeping the bytes held); 0 or ErrorAllocation, with the
  // earlier contents and counts kept on failure.
  virtual uint32_t Reallocate(uint32_t size);
  // A null-filled array of count entries rounded up to a multiple of 8.
  virtual uint32_t AllocateBlockArray(uint32_t count, uint8_t**& array, uint32_t& arraySize);
  // numBlocks blocks for size bytes into array: none, one block sized to the data, or full
  // blocks. 0 or ErrorAllocation.
  virtual uint32_t AllocateBlocks(uint32_t size, uint8_t** array, uint32_t arraySize, uint32_t numBlocks,
                                  uint32_t& totalSize);
  // Frees each non-null entry of the first count entries and nulls it.
  virtual void DeallocateBlocks(uint8_t** array, uint32_t count);

  // The size of a single block for n bytes: the smallest power of two that is at least n,
  // never below kMinBlockSize nor above kMaxBlockSize.
  static uint32_t SmallBlockSize(uint32_t n);

  uint8_t** mBlocks = nullptr;  // owned array of owned blocks
  uint32_t mArraySize = 0;      // entries in mBlocks
  uint32_t mNumBlocks = 0;      // blocks in use
  uint32_t mTotalSize = 0;      // bytes the blocks in use hold

 protected:
  uint32_t StoredBytes() const override { return mTotalSize; }
  void ReadBytes(uint32_t offset, void* destination, uint32_t count) const override;

 private:
  // Makes room for end bytes when they exceed the blocks in use; 0, ErrorBufferFull beyond
  // kUnlimited, or ErrorAllocation (stored in mStatus).
  uint32_t Grow(uint64_t end);
};
