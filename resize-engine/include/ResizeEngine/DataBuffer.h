// The codec's byte streams: every file, file piece, user-data block and packed plane goes
// through this interface. A buffer holds mLength valid bytes and reads and writes at
// mPosition. Short transfers are not errors to the buffer: they report the number of
// bytes moved and record the short transfer in mStatus (ErrorBufferFull 2 for a write,
// ErrorBufferShort 3 for a read); the caller decides what it means.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

class RESIZEENGINE_EXPORT DataBuffer {
 public:
  DataBuffer() = default;
  virtual ~DataBuffer() = default;

  DataBuffer(const DataBuffer&) = delete;
  DataBuffer& operator=(const DataBuffer&) = delete;

  // Bytes the buffer can hold at most.
  virtual uint32_t Capacity() const = 0;
  // Discards the contents and makes room for size bytes; 0 or an engine status.
  virtual uint32_t Allocate(uint32_t size) = 0;
  // Frees the memory; length, position and status become 0.
  virtual void Deallocate() = 0;
  // Moves min(count, length - position) bytes to destination and advances the position;
  // count becomes the number moved. Fewer than asked: status 3 and result 3.
  virtual uint32_t Read(void* destination, uint32_t& count);
  // Writes count bytes from source (borrowed) at the position, advances it and sets the
  // length to the new position. Bytes that do not fit: count becomes the number moved,
  // status 2 and result 2.
  virtual uint32_t Write(const void* source, uint32_t& count) = 0;
  // Empties this buffer and copies the source (from its start) into it.
  virtual uint32_t Duplicate(DataBuffer& source) = 0;
  // Empties this buffer, rewinds the source and copies count bytes of it.
  virtual uint32_t Duplicate(DataBuffer& source, uint32_t& count);
  // Reads up to count bytes of the source from its position straight into this buffer at
  // the position; count becomes the number moved.
  virtual uint32_t Copy(DataBuffer& source, uint32_t& count) = 0;

  // Length, position and status 0; the memory stays.
  void Empty() {
    mLength = 0;
    mPosition = 0;
    mStatus = 0;
  }
  void Rewind() { mPosition = 0; }
  // Bytes left to read from the position on.
  uint32_t Remaining() const {
    const uint32_t stored = StoredBytes();
    const uint32_t end = mLength < stored ? mLength : stored;
    return end > mPosition ? end - mPosition : 0;
  }

  uint32_t mLength = 0;    // valid bytes
  uint32_t mPosition = 0;  // where the next read or write happens
  uint32_t mStatus = 0;    // the last short transfer (2 or 3) or another failure's status

 protected:
  // Bytes the memory really holds: reads never go past it, whatever mLength claims.
  virtual uint32_t StoredBytes() const = 0;
  // Copies count bytes at offset of this buffer's memory into destination; offset + count
  // lies within StoredBytes().
  virtual void ReadBytes(uint32_t offset, void* destination, uint32_t count) const = 0;
};
