// Internal: rows of pixels between an image's samples and RGBA floats, the conversions
// of readPixelsRGBA and writePixelsRGBA. The 16-bit RGB and RGBA rows the render engine
// reads and writes go in vector code (AVX2 where the processor has it, chosen at run time;
// SSE2 otherwise); every width gives the bits the one-sample conversion gives.
#pragma once

#include <stdint.h>

namespace zreffects {

// `count` pixels of `planes` samples of `depth` bits (1 grey, 2 grey and alpha, 3 RGB, 4
// RGBA) into RGBA floats: grey into red, green and blue, alpha 1 where there is none.
void expandRowRGBA(const uint8_t* in, int32_t depth, int32_t planes, int64_t count, float* out);
// And back: red for grey, red and alpha for grey with alpha, RGB, RGBA; integer depths
// held to 0 .. 1 (NaN as 0) and rounded.
void packRowRGBA(const float* in, int32_t depth, int32_t planes, int64_t count, uint8_t* out);

// How many pixels a step the vector code takes: 8 with AVX2, 4 with SSE2, 1 (one sample at
// a time) elsewhere. Tests set a narrower width (held to what the processor has) to
// compare them.
int32_t rowLaneWidth();
void setRowLaneWidth(int32_t width);

}  // namespace zreffects
