#include <ResizeEngine/EngineClamps.h>

namespace {

// Entries 0 to 255 hold their index, 256 to 383 hold 255 and 384 to 511 hold 0.
constexpr std::array<uint8_t, 512> BuildMakeByte() {
  std::array<uint8_t, 512> table{};
  for (int i = 0; i < 512; ++i) {
    table[i] = static_cast<uint8_t>(i < 256 ? i : i < 384 ? 255 : 0);
  }
  return table;
}

// Entries 0 to 255 hold their index, 256 to 511 hold 255, 512 to 769 hold -255 and 770 to
// 1023 hold their index - 1024.
constexpr std::array<int16_t, 1024> BuildMakeSignedByte() {
  std::array<int16_t, 1024> table{};
  for (int i = 0; i < 1024; ++i) {
    table[i] = static_cast<int16_t>(i < 256 ? i : i < 512 ? 255 : i < 770 ? -255 : i - 1024);
  }
  return table;
}

}  // namespace

// Constant-initialised: ready before any code of the process runs.
constinit const std::array<uint8_t, 512> gMakeByteTable = BuildMakeByte();
constinit const std::array<int16_t, 1024> gMakeSignedByteTable = BuildMakeSignedByte();
