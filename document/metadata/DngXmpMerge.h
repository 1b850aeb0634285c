// Merges an XMP packet into a DNG file in place, without rewriting its image data: the
// file's own packet (IFD0 tag 700), when it has one, takes the new packet's properties; the
// result is written at the end of the file and tag 700 pointed to it. When IFD0 has no such
// tag, a copy of IFD0 with it is appended and the header pointed to the copy. Each step
// leaves a valid file: the old values stay where they were until a single pointer changes.
//
// Stateless; the file is used by the calling thread only.
#pragma once

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace dngxmp {

// 0; 1006 for a file that is not TIFF or a packet that is not XMP; 1025 for BigTIFF; 1039
// when the file would pass 4 GiB; the file's code when it cannot be written.
int32_t Merge(CFURLRef location, CFDataRef packet);

}  // namespace dngxmp
