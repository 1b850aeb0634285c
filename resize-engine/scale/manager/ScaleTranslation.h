// Runs a scale's colour translators. Every partition of an RGB scale goes through 8-bit RGB
// to reversible YUV and back; for that pair the pixels are walked here with the colour
// layer's own per-pixel formulas inlined into the loop (the shared translator calls its
// formula through a pointer for every pixel). The result is the translator's, sample for
// sample; every other pair goes through the translator itself.
#pragma once

#include <ResizeEngine/ColorTranslator.h>

// 0 or the translator's status. streaming: the destination is written past the caches
// where the form allows it (for output not read again soon, such as a large scale's).
uint32_t Translate(ColorTranslator& translator, const ImageView& source, const ImageView& destination,
                   bool streaming = false);
