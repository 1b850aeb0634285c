// KWAVBandBuffer: the host buffer the codec reads bands from (compression) or writes bands
// into (decompression): one allocation for the largest band, with the one plane pointer and
// the row pitch that the codec's band records point at.
#pragma once

#include <PSEngine/VTHostTiles.h>

#include <stdint.h>

class KWAVBandBuffer {
 public:
  // Room for `bytes`, the first band's rows `rowBytes` apart: 0, or kVTMemErr (logged) when
  // either does not fit a host buffer, or the allocation's result (logged).
  int32_t Allocate(int64_t bytes, int64_t rowBytes);
  // The next band's rows: 0, or kVTMemErr (logged) when the band does not fit the buffer.
  int32_t NextBand(int64_t rowBytes, int64_t height);
  void Release();

  void** Planes() { return &mPointer; }
  const uint32_t* RowBytes() const { return &mRowBytes; }
  uint8_t* Bits() const { return static_cast<uint8_t*>(mBuffer.bits()); }
  int32_t Size() const { return mBuffer.size(); }

 private:
  VTBuffer mBuffer;
  void* mPointer = nullptr;
  uint32_t mRowBytes = 0;
};
