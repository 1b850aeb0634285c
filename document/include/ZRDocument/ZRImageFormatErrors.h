// The image format readers' own failure codes, beside the system's (ZRCore/ZRErrors.h), for
// what a reader can tell its callers of a file beyond "damaged" (kZRInvalidDataErr) and
// "not supported" (kZRNotSupportedErr, kZRUnsupportedKindErr).
#pragma once

#include <stdint.h>

enum : int32_t {
  // The raw engine does not read the file: no camera file it knows (its own code for that).
  kZRImageFormatRawUnsupportedErr = -2,
  // A camera file that holds no image data: it names a camera the raw engine develops,
  // yet no raw image of it is in the file (stripped by a tool, or written without one).
  kZRImageFormatNoImageDataErr = 1091,
};
