#include "KWAVColorFormats.h"

namespace {

struct Entry {
  int32_t code;
  int32_t samples;
  int32_t bytes;
  int16_t mode;    // -1: not opened by this plug-in
  int16_t planes;
};

// Indexed (12) and one-channel (17) files carry no colour samples this plug-in can hand
// the host (a palette or a channel without a plane), so they are not opened.
constexpr Entry kEntries[] = {
    {0, 3, 1, 3, 3},   {19, 3, 2, 3, 3},  {12, -1, 1, -1, 0}, {14, 1, 1, 1, 1},  {21, 1, 2, 1, 1},
    {16, 4, 1, 4, 4},  {20, 4, 2, 4, 4},  {17, 1, 1, -1, 0},  {18, 3, 1, 9, 3},  {22, 3, 2, 9, 3},
};

const Entry* find(int32_t code) {
  for (const Entry& e : kEntries)
    if (e.code == code) return &e;
  return nullptr;
}

}  // namespace

namespace KWAVColorFormats {

int32_t GetSamplesPerPixel(int32_t code) {
  const Entry* e = find(code);
  return e ? e->samples : -1;
}

int32_t GetBytesPerSample(int32_t code) {
  const Entry* e = find(code);
  return e ? e->bytes : -1;
}

bool ImageModeForFormat(int32_t code, int16_t* imageMode, int16_t* planes) {
  const Entry* e = find(code);
  if (!e || e->mode < 0) return false;
  *imageMode = e->mode;
  *planes = e->planes;
  return true;
}

int32_t FormatForImageMode(int32_t imageMode, int32_t depth) {
  // Samples of other depths (32-bit floating point) have no KWAV colour format.
  if (depth != 8 && depth != 16) return -1;
  const bool wide = depth == 16;
  switch (imageMode) {
    case 1: return wide ? 21 : 14;
    case 3: return wide ? 19 : 0;
    case 4: return wide ? 20 : 16;
    case 9: return wide ? 22 : 18;
    default: return -1;
  }
}

}  // namespace KWAVColorFormats
