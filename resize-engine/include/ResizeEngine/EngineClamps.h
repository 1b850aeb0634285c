// The engine's clamps. MakeByte and MakeSignedByte are table lookups on the low 9 and 10
// bits of a value: exact clamps to 0..255 for -128..383 and to -255..255 for -512..511;
// other values wrap first. MakeWord and MakeSignedWord do the same at 16 bits without
// tables. The tables are built at compile time and only read.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <array>
#include <stdint.h>

RESIZEENGINE_EXPORT extern const std::array<uint8_t, 512> gMakeByteTable;
RESIZEENGINE_EXPORT extern const std::array<int16_t, 1024> gMakeSignedByteTable;

inline uint8_t MakeByte(int32_t value) { return gMakeByteTable[value & 0x1FF]; }

inline int32_t MakeSignedByte(int32_t value) { return gMakeSignedByteTable[value & 0x3FF]; }

inline uint16_t MakeWord(int32_t value) {
  const int32_t i = value & 0x1FFFF;
  return i < 0x10000 ? static_cast<uint16_t>(i) : i < 0x18000 ? 65535 : 0;
}

inline int32_t MakeSignedWord(int32_t value) {
  const int32_t i = value & 0x3FFFF;
  if (i < 0x10000) return i;
  if (i < 0x20000) return 65535;
  if (i <= 0x30000) return -65535;
  return i - 0x40000;
}

// Chroma expand of an 8-bit biased sample to a signed value (-255..255).
inline int32_t ExpandChroma8(int32_t c) { return MakeSignedByte(2 * c + ((c >> 6) & 1) - 256); }
// Chroma compress of a signed difference to an 8-bit biased sample.
inline uint8_t CompressChroma8(int32_t d) { return MakeByte((d >> 1) + 128); }
// The same at 16 bits.
inline int32_t ExpandChroma16(int32_t w) { return MakeSignedWord(2 * w + ((w >> 14) & 1) - 65536); }
inline uint16_t CompressChroma16(int32_t d) { return MakeWord((d >> 1) + 32768); }
