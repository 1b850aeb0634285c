// One DNG file of the layer: its bytes, what parsing found in its TIFF structure, and
// LibRaw's handle that renders its pixels.
#pragma once

#include <ZRXmpKit/ZRDNG.h>

#include <libraw/libraw.h>

#include <atomic>
#include <cstdint>
#include <vector>

struct ZRDNG {
  std::atomic<int32_t> count{1};
  __ZRStream* stream = nullptr;  // retained: the writes of a save go here
  std::vector<uint8_t> bytes;    // the file as it was opened
  bool parsed = false;
  libraw_data_t* raw = nullptr;  // unpacked after a successful parse
  ZRRect rect{0, 0, 0, 0};
  int32_t planes = 0;
  uint32_t colorSpace = 0;  // EXIF colour space of the file
};

namespace dngfile {

// Parses the handle's bytes: a TIFF file with a DNG version, decoded by LibRaw.
int32_t Parse(ZRDNG& dng, __ZRProgress* progress);
// The metadata record from the TIFF structure and LibRaw's reading.
int32_t ReadMetadata(ZRDNG& dng, ZRDNGMetadata& metadata);
// Develops into a new image (+1) of the depth, at half size when asked.
int32_t Render(ZRDNG& dng, int32_t depth, bool half, bool addAlpha, __ZRImage** image);
// The system's code for a LibRaw result.
int32_t Result(int libraw);

}  // namespace dngfile
