// Photo-like pixels made from integers alone: regions of their own colour with hard edges
// between them, smooth gradients inside, sensor-like noise, lines of small dark glyphs
// (text), clipped highlights and crushed shadows. Flat bands or smooth waves let table
// look-ups and branches run in a pattern a photo never shows, so timings and exactness
// checks over them say little about photos.
//
// Only integer arithmetic: the same sample on every machine and library version, so tests
// can pin what a render of it gives.
#pragma once

#include <cstdint>

namespace zrtest {

namespace photocontent {

inline uint32_t mix(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  v ^= v >> 16;
  return v;
}

inline uint32_t hash3(int32_t x, int32_t y, int32_t z) {
  return mix(static_cast<uint32_t>(x) * 0x9E3779B1U ^ mix(static_cast<uint32_t>(y) * 0x85EBCA77U ^
                                                          mix(static_cast<uint32_t>(z) + 0x27D4EB2FU)));
}

// Glyphs of 5 x 7 dots, one row a byte (low five bits, the leftmost dot the highest).
constexpr uint8_t kGlyphs[][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
};
constexpr int32_t kGlyphCount = sizeof(kGlyphs) / sizeof(kGlyphs[0]);

// True where a dot of text falls: lines of glyphs drawn two pixels a dot, in some regions.
inline bool textAt(int32_t x, int32_t y, int32_t regionX, int32_t regionY) {
  if (hash3(regionX, regionY, 7) % 3 != 0) return false;
  const int32_t cellX = x / 12, cellY = y / 18;  // a glyph of 10 x 14 pixels in a 12 x 18 cell
  const int32_t dotX = (x % 12) / 2, dotY = (y % 18) / 2;
  if (dotX >= 5 || dotY >= 7) return false;
  const uint32_t pick = hash3(cellX, cellY, 11);
  if (pick % 5 == 0) return false;  // spaces between words
  return (kGlyphs[pick % kGlyphCount][dotY] >> (4 - dotX)) & 1;
}

}  // namespace photocontent

// The 16-bit sample of plane `plane` (0 .. 2) at (x, y), for x and y from 0.
inline uint16_t photoSample16(int32_t x, int32_t y, int32_t plane) {
  using namespace photocontent;
  // Regions of 173 x 131 pixels (sizes that fall across tiles at no fixed phase), each
  // with its own base colour and gradient.
  const int32_t regionX = x / 173, regionY = y / 131;
  const uint32_t region = hash3(regionX, regionY, plane);
  const uint32_t shared = hash3(regionX, regionY, 99);
  int32_t value = static_cast<int32_t>(region % 40000) + 8000;
  // A gradient inside the region, up to about a fifth of the range across it.
  const int32_t slopeX = static_cast<int32_t>(shared % 161) - 80, slopeY = static_cast<int32_t>((shared >> 8) % 161) - 80;
  value += slopeX * (x % 173) + slopeY * (y % 131);
  // Some regions are sky at the top of the range, some shadow at the bottom.
  const uint32_t kind = (shared >> 16) % 11;
  if (kind == 0) value = 62000 + value / 16;
  if (kind == 1) value = value / 24;
  // A disc in some regions: a round hard edge.
  if ((shared >> 20) % 4 == 0) {
    const int32_t dx = x % 173 - 86, dy = y % 131 - 65;
    if (dx * dx + dy * dy < 40 * 40) value = 65535 - value;
  }
  if (textAt(x, y, regionX, regionY)) value = value / 8 + 1500;
  // Sensor noise: about 1.5 % of the range, more in the dark.
  const int32_t noise = static_cast<int32_t>(hash3(x, y, plane + 3) % 2049) - 1024;
  value += value < 8000 ? noise / 2 + noise : noise;
  return static_cast<uint16_t>(value < 0 ? 0 : (value > 65535 ? 65535 : value));
}

}  // namespace zrtest
