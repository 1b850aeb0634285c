#pragma once
// A data buffer that keeps no bytes and only counts what is written into it: writing a
// header into it gives the header's length without copying anything.
#include <ResizeEngine/DataBuffer.h>

class CountingDataBuffer : public DataBuffer {
 public:
  uint32_t Capacity() const override { return 0x7FFFFFFF; }
  uint32_t Allocate(uint32_t) override { return 0; }
  void Deallocate() override {}
  uint32_t Read(void*, uint32_t& count) override {
    count = 0;
    mStatus = 3;
    return 3;
  }
  uint32_t Write(const void*, uint32_t& count) override {
    mPosition += count;
    mLength = mPosition;
    return 0;
  }
  uint32_t Duplicate(DataBuffer& source) override {
    mLength = source.mLength;
    return 0;
  }
  uint32_t Duplicate(DataBuffer& source, uint32_t& count) override {
    mLength = source.mLength < count ? source.mLength : count;
    return 0;
  }
  uint32_t Copy(DataBuffer& source, uint32_t& count) override {
    const uint32_t left = source.mLength > source.mPosition ? source.mLength - source.mPosition : 0;
    if (count > left) count = left;
    mPosition += count;
    mLength = mPosition;
    source.mPosition += count;
    return 0;
  }

 protected:
  uint32_t StoredBytes() const override { return 0; }
  void ReadBytes(uint32_t, void*, uint32_t) const override {}
};
