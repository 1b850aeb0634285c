// Interim stand-in for the engine base's data buffers, used only until the engine base
// lands on main; removed at that merge. Behaviour follows the buffers' contract: short
// reads and writes report 3 and 2 and keep that in the status.
#pragma once
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// One position serves both reading and writing, and mLength marks the end of the valid bytes. A
// recorded mStatus survives later successful reads and writes, so a series of calls can be checked
// once at the end; Deallocate and Duplicate clear it. The count arguments go both ways: the amount
// wanted on entry and, after a short transfer, the amount moved.
class DataBuffer {
 public:
  virtual ~DataBuffer() = default;
  virtual unsigned int Capacity() const = 0;
  virtual unsigned int Allocate(unsigned int size) = 0;
  virtual unsigned int Deallocate() = 0;
  virtual unsigned int Read(void* destination, unsigned int& count) = 0;
  virtual unsigned int Write(const void* source, unsigned int& count) = 0;
  virtual unsigned int Duplicate(DataBuffer& source) = 0;
  virtual unsigned int Duplicate(DataBuffer& source, unsigned int& count) {
    // Only the bookkeeping is reset. The target keeps its storage, so a fixed-size buffer must
    // have been allocated beforehand.
    mLength = mPosition = mStatus = 0;
    source.mPosition = 0;
    return Copy(source, count);
  }
  virtual unsigned int Copy(DataBuffer& source, unsigned int& count) = 0;

  unsigned int mLength = 0;
  unsigned int mPosition = 0;
  unsigned int mStatus = 0;
};

// A buffer of fixed capacity: writes that do not fit are cut short and reported, and storage never
// grows.
class StaticDataBuffer : public DataBuffer {
 public:
  StaticDataBuffer() = default;
  StaticDataBuffer(const StaticDataBuffer&) = delete;
  StaticDataBuffer& operator=(const StaticDataBuffer&) = delete;
  ~StaticDataBuffer() override { Deallocate(); }
  unsigned int Capacity() const override { return mCapacity; }
  unsigned int Allocate(unsigned int size) override {
    Deallocate();
    // Size 0 still takes one byte, so that a null pointer here means only that the allocation
    // failed.
    mBytes = new (std::nothrow) unsigned char[size ? size : 1];
    if (!mBytes) { mStatus = 1; return 1; }
    mOwned = 1;
    mCapacity = size;
    return 0;
  }
  unsigned int Deallocate() override {
    mLength = mPosition = mStatus = 0;
    // With mOwned at 0 the bytes belong to someone else and are merely forgotten.
    if (mOwned) delete[] mBytes;
    mBytes = nullptr; mOwned = 0; mCapacity = 0;
    return 0;
  }
  unsigned int Read(void* destination, unsigned int& count) override {
    // The comparison keeps the unsigned subtraction from wrapping when the position lies beyond
    // the length.
    unsigned int avail = mLength > mPosition ? mLength - mPosition : 0;
    unsigned int n = count < avail ? count : avail;
    if (n) std::memcpy(destination, mBytes + mPosition, n);
    mPosition += n;
    // Asking for 4 bytes with 3 left copies 3, sets count to 3 and returns 3.
    if (n < count) { count = n; mStatus = 3; return 3; }
    return 0;
  }
  unsigned int Write(const void* source, unsigned int& count) override {
    unsigned int room = mCapacity > mPosition ? mCapacity - mPosition : 0;
    unsigned int n = count < room ? count : room;
    if (n) std::memcpy(mBytes + mPosition, source, n);
    mPosition += n;
    // The data ends where the last write ended: writing 2 bytes at position 4 of a 10-byte content
    // leaves a length of 6.
    mLength = mPosition;
    if (n < count) { count = n; mStatus = 2; return 2; }
    return 0;
  }
  unsigned int Duplicate(DataBuffer& source) override {
    // Limiting the count to the capacity means a longer source is truncated and the call still
    // returns 0.
    unsigned int n = mCapacity < source.mLength ? mCapacity : source.mLength;
    return DataBuffer::Duplicate(source, n);
  }
  using DataBuffer::Duplicate;
  unsigned int Copy(DataBuffer& source, unsigned int& count) override {
    unsigned int room = mCapacity > mPosition ? mCapacity - mPosition : 0;
    unsigned int srcAvail = source.mLength > source.mPosition ? source.mLength - source.mPosition : 0;
    // Asking for more than the source holds is no error, only lack of room is. With count 10 and 6
    // bytes left in the source, room 8 copies 6 and returns 0, while room 4 copies 4 and returns
    // 2.
    unsigned int avail = count < srcAvail ? count : srcAvail;
    unsigned int n = room < avail ? room : avail;
    unsigned int got = n;
    unsigned int r = n ? source.Read(mBytes + mPosition, got) : 0;
    mPosition += got;
    mLength = mPosition;
    count = got;
    if (room < avail) { mStatus = 2; return 2; }
    return r;
  }

  unsigned char* mBytes = nullptr;
  signed char mOwned = 0;
  unsigned int mCapacity = 0;
};

// Grows on demand. The vector's size is the highest extent reached so far, not the amount of valid
// data, which is mLength.
class DynamicDataBuffer : public DataBuffer {
 public:
  DynamicDataBuffer() = default;
  DynamicDataBuffer(const DynamicDataBuffer&) = delete;
  DynamicDataBuffer& operator=(const DynamicDataBuffer&) = delete;
  unsigned int Capacity() const override { return 0x7FFFFFFF; }
  unsigned int Allocate(unsigned int size) override {
    Deallocate();
    // Reserving leaves the vector's size at 0; Grow creates the bytes when they are written.
    try { mBytes.reserve(size); } catch (...) { mStatus = 1; return 1; }
    return 0;
  }
  unsigned int Deallocate() override {
    mLength = mPosition = mStatus = 0;
    // Swapping with an empty vector releases the memory, which clear() would not do.
    std::vector<unsigned char>().swap(mBytes);
    return 0;
  }
  unsigned int Read(void* destination, unsigned int& count) override {
    unsigned int avail = mLength > mPosition ? mLength - mPosition : 0;
    unsigned int n = count < avail ? count : avail;
    if (n) std::memcpy(destination, mBytes.data() + mPosition, n);
    mPosition += n;
    if (n < count) { count = n; mStatus = 3; return 3; }
    return 0;
  }
  unsigned int Write(const void* source, unsigned int& count) override {
    // The sum is formed in 64 bits because 16 + 0xFFFFFFF8 would wrap to 8 in 32 bits and pass the
    // limit. On failure nothing is written.
    if (!Grow(uint64_t(mPosition) + count)) return 1;
    if (count) std::memcpy(mBytes.data() + mPosition, source, count);
    mPosition += count;
    mLength = mPosition;
    return 0;
  }
  unsigned int Duplicate(DataBuffer& source) override {
    unsigned int n = source.mLength;
    return DataBuffer::Duplicate(source, n);
  }
  using DataBuffer::Duplicate;
  unsigned int Copy(DataBuffer& source, unsigned int& count) override {
    unsigned int srcAvail = source.mLength > source.mPosition ? source.mLength - source.mPosition : 0;
    unsigned int n = count < srcAvail ? count : srcAvail;
    // Growing can move the storage, so it must happen before data() is taken for the read.
    if (!Grow(uint64_t(mPosition) + n)) return 1;
    unsigned int got = n;
    unsigned int r = n ? source.Read(mBytes.data() + mPosition, got) : 0;
    // When the source fails, position, length and count stay as they were; bytes already placed
    // beyond mLength do not count as data.
    if (r) return r;
    mPosition += got;
    mLength = mPosition;
    count = got;
    return 0;
  }

 private:
  bool Grow(uint64_t size) {
    // The same limit that Capacity() reports; going over it sets the status, like a failed
    // allocation.
    if (size > 0x7FFFFFFFu) { mStatus = 1; return false; }
    if (size > mBytes.size()) {
      try { mBytes.resize(size); } catch (...) { mStatus = 1; return false; }
    }
    return true;
  }
  std::vector<unsigned char> mBytes;
};
