#pragma once
// Ids of the KWAV header tags. A stored id with bit 7 set marks a packed tag, whose
// content is a zlib stream preceded by its unpacked length.
#include <cstdint>

constexpr uint8_t kTagColormap = 0x31;
constexpr uint8_t kTagBuildNumber = 0x40;
constexpr uint8_t kTagCurve = 0x50;
constexpr uint8_t kTagUserData = 0x70;
constexpr uint8_t kTagPackedBit = 0x80;

// Largest content a tag may unpack to, and the most one compressed byte can inflate to
// (zlib's limit is about 1032): a packed tag claiming more is damaged.
constexpr uint32_t kMaxTagContentLength = 64u << 20;
constexpr uint32_t kMaxInflateRatio = 1040;
