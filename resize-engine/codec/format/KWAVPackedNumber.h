#pragma once
// The variable-length unsigned numbers of KWAV headers: 1 byte below 128, 2 bytes below
// 16384, 4 bytes below 2^30. Fixed-width numbers are little-endian.
#include <cstdint>

class DataBuffer;

namespace KWAVPackedNumber {

constexpr uint32_t kMaxValue = (uint32_t(1) << 30) - 1;

// Bytes the packed form of value takes: 1, 2 or 4.
uint32_t Length(uint32_t value);
// Writes value (clamped to kMaxValue) at the buffer's position; the buffer's status.
uint32_t Write(DataBuffer& buffer, uint32_t value);
// Reads a packed number at the buffer's position: 0, or 3 when the input ends inside it.
uint32_t Read(DataBuffer& buffer, uint32_t& value);
// A packed number that must not exceed limit: 4 when it does.
uint32_t ReadAtMost(DataBuffer& buffer, uint32_t limit, uint32_t& value);

uint32_t WriteByte(DataBuffer& buffer, uint8_t value);
uint32_t ReadByte(DataBuffer& buffer, uint8_t& value);
uint32_t WriteUInt32LE(DataBuffer& buffer, uint32_t value);
uint32_t ReadUInt32LE(DataBuffer& buffer, uint32_t& value);

// Bytes left to read from the buffer's position.
uint32_t Remaining(const DataBuffer& buffer);

}  // namespace KWAVPackedNumber
