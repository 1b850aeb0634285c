// How the pixels of an image look to the colour engine (Little CMS 2): the engine's
// pixel format for its colour space, sample size and plane count, and where its alpha
// value sits, so that a conversion can carry alpha over unchanged.
//
// Formats:
//   gray, 1 or 2 bytes per value: one gray channel, the other planes extra channels
//     (TYPE_GRAY_8 / TYPE_GRAY_16 for one plane, TYPE_GRAYA_8 / TYPE_GRAYA_16 for two);
//   RGB, 1 or 2 bytes, 3 or 4 planes: TYPE_RGB_8, TYPE_RGBA_8, TYPE_RGB_16, TYPE_RGBA_16;
//   CMYK, 1 byte, 4 or 5 planes: TYPE_CMYK_8, TYPE_CMYKA_8; 2 bytes, 4 planes: TYPE_CMYK_16.
// Anything else (32-bit float images, 16-bit CMYK with 5 planes, other plane counts or
// colour spaces) has no format: 1020.
//
// Pure functions; safe from any thread.
#pragma once

#include "ZRImageTypes.h"

#include <lcms2.h>

#include <stddef.h>
#include <stdint.h>

namespace colortransform {

// The interleaved pixel layout of an image as the engine reads and writes it.
struct PixelLayout {
  cmsUInt32Number format = 0;  // the engine's pixel format
  int32_t planes = 0;          // values per pixel
  int32_t bytesPerValue = 0;   // 1 or 2
  bool hasAlpha = false;       // the image has transparency: alpha is the last plane
};

// The engine format for a colour space, bytes per value and plane count: 0 with *format,
// or 1020 when the combination has none (*format untouched).
int32_t EngineFormatFor(ZRColorSpaceType space, int32_t bytesPerValue, int32_t planes, cmsUInt32Number* format);

// The layout of `image` (borrowed): 0, or 1020 when its pixels have no engine format.
int32_t LayoutOf(__ZRImage* image, PixelLayout* layout);

// Copies the alpha value (the last plane) of each of `count` pixels from `source` pixels
// in the source layout to `destination` pixels in the destination layout, converting
// between one and two bytes per value as the engine does. Both layouts must have alpha.
void CarryAlpha(const PixelLayout& source, const uint8_t* from, const PixelLayout& destination, uint8_t* to,
                size_t count);

}  // namespace colortransform
