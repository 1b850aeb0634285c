// A block of scratch memory from the host's buffer procedures, locked while held.
#pragma once

#include <PSHostAPI/PITypes.h>

#include <stdint.h>

class VTBuffer {
 public:
  VTBuffer() = default;
  virtual ~VTBuffer();
  VTBuffer(const VTBuffer&) = delete;
  VTBuffer& operator=(const VTBuffer&) = delete;

  // Allocates and locks size bytes: 0, 'PARM' (size below 1, no procedures) or 'MEM!'. A
  // buffer held before is not freed: callers free first.
  int32_t alloc(int32_t size);
  void dealloc();

  uint8_t* data() const { return mData; }
  int32_t size() const { return mSize; }

 private:
  uint8_t* mData = nullptr;
  BufferID mID = nullptr;
  int32_t mSize = 0;
};
