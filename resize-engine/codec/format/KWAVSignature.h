#pragma once
// The eight bytes every KWAV file starts with.
#include <cstdint>

constexpr uint8_t kKWAVSignature[8] = {'K', 'W', 'A', 'V', 0x0D, 0x0A, 0x89, 0x0A};
