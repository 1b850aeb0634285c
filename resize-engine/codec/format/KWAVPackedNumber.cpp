#include "KWAVPackedNumber.h"

#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

namespace KWAVPackedNumber {

uint32_t Length(uint32_t value) { return value < 128 ? 1 : value < 16384 ? 2 : 4; }

uint32_t Write(DataBuffer& buffer, uint32_t value) {
  if (value > kMaxValue) value = kMaxValue;
  uint8_t bytes[4];
  uint32_t n = 0;
  if (value < 128) {
    bytes[n++] = uint8_t(value);
  } else if (value < 16384) {
    bytes[n++] = uint8_t(0x80 + (value & 0x3F));
    bytes[n++] = uint8_t(value >> 6);
  } else {
    bytes[n++] = uint8_t(0xC0 + (value & 0x3F));
    bytes[n++] = uint8_t((value >> 6) & 0xFF);
    bytes[n++] = uint8_t((value >> 14) & 0xFF);
    bytes[n++] = uint8_t(value >> 22);
  }
  uint32_t count = n;
  buffer.Write(bytes, count);
  return buffer.mStatus;
}

uint32_t Read(DataBuffer& buffer, uint32_t& value) {
  uint8_t b = 0;
  uint32_t r = ReadByte(buffer, b);
  if (r != 0) return r;
  if (b < 0x80) {
    value = b;
    return 0;
  }
  uint8_t c = 0;
  r = ReadByte(buffer, c);
  if (r != 0) return r;
  uint32_t v = (b & 0x3Fu) + (uint32_t(c) << 6);
  if (b & 0x40) {
    uint8_t w[2];
    uint32_t n = 2;
    if (buffer.Read(w, n) != 0) return kKWAVNotEnoughData;
    v += (uint32_t(w[0]) | uint32_t(w[1]) << 8) << 14;
  }
  value = v;
  return 0;
}

uint32_t ReadAtMost(DataBuffer& buffer, uint32_t limit, uint32_t& value) {
  uint32_t v = 0;
  uint32_t r = Read(buffer, v);
  if (r != 0) return r;
  if (v > limit) return kKWAVDataError;
  value = v;
  return 0;
}

uint32_t WriteByte(DataBuffer& buffer, uint8_t value) {
  uint32_t n = 1;
  buffer.Write(&value, n);
  return buffer.mStatus;
}

uint32_t ReadByte(DataBuffer& buffer, uint8_t& value) {
  uint32_t n = 1;
  return buffer.Read(&value, n) == 0 ? 0 : uint32_t(kKWAVNotEnoughData);
}

uint32_t WriteUInt32LE(DataBuffer& buffer, uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  uint32_t n = 4;
  buffer.Write(bytes, n);
  return buffer.mStatus;
}

uint32_t ReadUInt32LE(DataBuffer& buffer, uint32_t& value) {
  uint8_t b[4];
  uint32_t n = 4;
  if (buffer.Read(b, n) != 0) return kKWAVNotEnoughData;
  value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return 0;
}

uint32_t Remaining(const DataBuffer& buffer) { return buffer.Remaining(); }

}  // namespace KWAVPackedNumber
