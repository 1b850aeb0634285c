// The codec's colour formats as the format plug-in sees them.
#pragma once

#include <stdint.h>

namespace KWAVColorFormats {

// Samples per pixel and bytes per sample of a colour format; -1 for a code above 22 or
// one without an entry.
int32_t GetSamplesPerPixel(int32_t code);
int32_t GetBytesPerSample(int32_t code);
// The host's image mode a format opens as, and its colour planes; false for a format
// this plug-in cannot open.
bool ImageModeForFormat(int32_t code, int16_t* imageMode, int16_t* planes);
// The format a document of the image mode and depth is written as; -1 for none.
int32_t FormatForImageMode(int32_t imageMode, int32_t depth);

}  // namespace KWAVColorFormats
