// The size and kind of an embedded JPEG, read from its markers without decoding it: the
// raw preview extractor chooses among a file's previews with it, and skips the lossless
// JPEG that holds raw data in some files.
//
// Stateless; callable from any thread.
#pragma once

#include "StreamBytes.h"

#include <stddef.h>
#include <stdint.h>

namespace jpegprobe {

struct Info {
  int32_t width = 0;
  int32_t height = 0;
  int32_t components = 0;
  bool decodable = false;  // baseline, extended or progressive DCT (what JPEG readers decode)
};

// Walks the markers of the JPEG at [offset, offset + length) of the stream up to its frame
// header. False when the bytes there are not a JPEG, a marker reaches past the range, or
// there is no frame header.
bool Probe(StreamBytes& file, uint64_t offset, uint64_t length, Info* info);
bool ProbeBytes(const uint8_t* bytes, size_t length, Info* info);

}  // namespace jpegprobe
