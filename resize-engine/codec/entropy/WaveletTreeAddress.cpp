/*
 * Splits a path code into its x and y offsets through two tables built at compile time.
 */
#include "WaveletTreeAddress.h"

#include <array>

namespace {

constexpr unsigned kNumCodes = 16384;  // 4^7: every path of up to 7 levels

// Gathers every second bit from firstBit on. Code 6 (binary 0110) gives 2 from bit 0 and 1 from
// bit 1, so the offset is (2, 1).
constexpr std::array<uint8_t, kNumCodes> MakeOffsets(unsigned firstBit) {
  std::array<uint8_t, kNumCodes> table{};
  for (unsigned code = 0; code < kNumCodes; ++code) {
    unsigned v = 0;
    for (unsigned i = 0; i < 7; ++i) v |= ((code >> (2 * i + firstBit)) & 1u) << i;
    table[code] = uint8_t(v);
  }
  return table;
}

constexpr std::array<uint8_t, kNumCodes> s_ucXOffsetFromCode = MakeOffsets(0);
constexpr std::array<uint8_t, kNumCodes> s_ucYOffsetFromCode = MakeOffsets(1);

}  // namespace

uint8_t WaveletTreeAddress::XOffsetFromCode(uint32_t code) {
  return s_ucXOffsetFromCode[code & (kNumCodes - 1)];
}

uint8_t WaveletTreeAddress::YOffsetFromCode(uint32_t code) {
  return s_ucYOffsetFromCode[code & (kNumCodes - 1)];
}
