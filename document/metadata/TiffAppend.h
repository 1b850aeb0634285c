// Gives a TIFF file that the TIFF writer has just closed its EXIF and GPS directories.
//
// The writer leaves the EXIF (34665) and GPS (34853) pointer tags of IFD0 holding a
// placeholder; for each pointer IFD0 has, the directory built from the record is written
// at the end of the file and the pointer patched to it. A pointer for which the record has
// nothing is taken out of IFD0, so no placeholder points into the image data. The IPTC
// tag (33723) becomes LONG, as readers expect it, only when its bytes fill whole 4-byte
// values, its count then counted in LONGs. When writing fails, the placeholders still in
// IFD0 are taken out before the failure is returned.
//
// Stateless; the file is used by the calling thread only.
#pragma once

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class MetaData;

namespace tiffappend {

// 0; 1006 when the file is not TIFF; the file's code when it cannot be opened or written.
int32_t AppendToFile(const MetaData& meta, CFURLRef location);

}  // namespace tiffappend
