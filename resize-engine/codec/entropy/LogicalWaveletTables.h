#pragma once
// The static code tables of the coded wavelet stream. They are part of the stream format:
// writer and reader build the same codes from them.
#include <cstdint>

constexpr unsigned kNumLevelDiffTables = 81;
constexpr unsigned kNumLevelDiffSymbols = 238;

// Level-difference (address) codes: for table t, its maximum code length, the number of
// codes of each length 0 to 16 (entry 0 is 0) and its 238 symbols in code order.
extern const uint32_t ulMaxCodeLength[kNumLevelDiffTables];
extern const uint8_t ucNumCodesOfLength[kNumLevelDiffTables][17];
extern const uint8_t ucLengthOrderedSymbol[kNumLevelDiffTables][kNumLevelDiffSymbols];

// Run-length code of low coefficients (70 symbols, longest code 16 bits).
extern const uint32_t kRunTableMaxCodeLength;
extern const uint8_t kRunTableNumCodesOfLength[17];
extern const uint8_t kRunTableSymbols[70];

// Joint code of a 2x2 block of low values (256 symbols, longest code 11 bits).
extern const uint32_t k2x2TableMaxCodeLength;
extern const uint8_t k2x2TableNumCodesOfLength[12];
extern const uint8_t k2x2TableSymbols[256];
