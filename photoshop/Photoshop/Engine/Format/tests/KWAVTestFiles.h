// KWAV files written straight through the codec, with the user-data blocks a test needs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace formattest {

struct Block {
  uint32_t id;
  std::vector<uint8_t> bytes;
};

// An image of the size in the colour format (0 RGB, 14 grey, 17 no colour, extras only: 8-bit; 21 grey:
// 16-bit) and the blocks; the file's bytes. Sample i of the interleaved pixels holds
// SampleValue(format, i).
// extras: extra channels interleaved after the colour samples of each pixel, of the colour
// samples' depth.
std::vector<uint8_t> MakeKWAV(uint32_t width, uint32_t height, uint32_t format, const std::vector<Block>& blocks,
                              uint16_t extras = 0);
uint32_t SampleValue(uint32_t format, size_t index);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
// The 20-byte resolution block: pixels per inch as 16.16 little-endian at bytes 12 and 16.
std::vector<uint8_t> ResolutionBlock(double horizontal, double vertical);
// Image resources holding one resolution resource (id 1005) with 72 pixels per inch,
// after a resource of another id with an odd-length name.
std::vector<uint8_t> ResourcesWithResolution();
// The 16.16 big-endian values at offsets 0 and 8 of resource 1005's data.
std::pair<int32_t, int32_t> ResolutionInResources(const std::vector<uint8_t>& resources);

}  // namespace formattest
