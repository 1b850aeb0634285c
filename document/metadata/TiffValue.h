// Conversion between the bytes of a TIFF directory entry and the record's values (see
// MetaValue.h for the forms), shared by the EXIF block code (libexif) and the TIFF file
// code (TiffDoc), so that a tag reads the same from either.
//
// Stateless; callable from any thread.
#pragma once

#include "ExifTagTable.h"

#include <CoreFoundation/CFBase.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace tiffvalue {

// Reads 16 and 32-bit values in a byte order.
uint16_t Get16(const uint8_t* bytes, bool bigEndian);
uint32_t Get32(const uint8_t* bytes, bool bigEndian);
void Put16(uint8_t* bytes, uint16_t value, bool bigEndian);
void Put32(uint8_t* bytes, uint32_t value, bool bigEndian);

// A new value (+1) for `count` values of `type` in `bytes` (which must hold at least
// count × the type's size; the caller checked that against the block), stored as the tag
// wants; null when the entry holds nothing the record can keep (an empty text, a type that
// does not suit, a count beyond the bounds below).
CFTypeRef Decode(const exiftags::TagInfo& info, uint16_t type, uint32_t count, const uint8_t* bytes,
                 bool bigEndian);

// The most values of one entry taken into the record (a list of numbers or rationals), and
// the longest text or byte value.
constexpr uint32_t kMaxListCount = 4096;
constexpr uint32_t kMaxByteCount = 1u << 20;

struct Encoded {
  uint16_t type = 0;
  uint32_t count = 0;
  std::vector<uint8_t> bytes;  // count × the type's size, in the requested byte order
};

// The entry for a record value, in the tag's own type and count. False when the value does
// not fit the tag (a number outside the type's range, a negative unsigned rational, a
// wrong count, a value of the wrong kind).
bool Encode(const exiftags::TagInfo& info, CFTypeRef value, bool bigEndian, Encoded* out);

}  // namespace tiffvalue
