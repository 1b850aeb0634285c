// What some cameras keep only in their maker notes, read through exiv2's decoders of them:
// the ISO speed (Nikon D70, Casio and others write none into the EXIF directory).
//
// Thread-safe: each call decodes into a structure of its own.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace exifmakernotes {

// The ISO speed in the maker notes of an EXIF block's TIFF structure (from its byte-order
// mark on), as exiv2 decodes it; 0 when the block holds none or cannot be decoded.
uint32_t IsoSpeed(const uint8_t* tiff, size_t length);

}  // namespace exifmakernotes
