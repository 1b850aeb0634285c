#pragma once
// The eight bytes every KWAV file starts with.
#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <cstdint>
#include <cstring>

constexpr uint8_t kKWAVSignature[8] = {'K', 'W', 'A', 'V', 0x0D, 0x0A, 0x89, 0x0A};

// Reads the signature at the buffer's position: 0, 4 when either half differs, 3 when
// the input ends before that is decided.
inline uint32_t ReadKWAVSignature(DataBuffer& buffer) {
  uint8_t bytes[4];
  for (unsigned part = 0; part < 2; ++part) {
    uint32_t n = 4;
    if (buffer.Read(bytes, n) != 0) return kKWAVNotEnoughData;
    if (std::memcmp(bytes, kKWAVSignature + 4 * part, 4) != 0) return kKWAVDataError;
  }
  return 0;
}
