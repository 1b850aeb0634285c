// The modes of blits between images and of in-place resizes. They cross the library
// interface as plain 32-bit numbers.
#pragma once

#include <stdint.h>

// How a blit resamples when the source and destination rectangles differ in size (equal
// sizes are always copied).
typedef int32_t ZRBlitMode;
enum : ZRBlitMode {
  kZRBlitModeBilinear = 0,   // the library's own bilinear filter
  kZRBlitModeNearest = 1,    // nearest neighbour
  kZRBlitModeBilinear2 = 2,  // the same as 0
};

// Where an image's pixels go when its bounds change in place.
typedef int32_t ZRResizeMode;
enum : ZRResizeMode {
  kZRResizeKeepCoordinates = 0,  // every pixel keeps its coordinates
  kZRResizeCenter = 1,           // the old pixels are centred in the new bounds
  kZRResizeBoundsOnly = 2,       // only the bounds change (the tiled kind drops its pixels)
};
