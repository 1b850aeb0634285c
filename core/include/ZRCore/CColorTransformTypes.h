// The rendering intent of colour conversions as callers pass it.
#pragma once

#include <stdint.h>

// 1 asks for the perceptual intent; every other value (0 is the usual one) for the
// relative colorimetric intent. Conversions into the monitor profile are always relative
// colorimetric.
typedef int32_t ZRColorProfileRenderIntent;
enum : ZRColorProfileRenderIntent {
  kZRColorProfileIntentRelativeColorimetric = 0,
  kZRColorProfileIntentPerceptual = 1,
};
