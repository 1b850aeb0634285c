// The directory entries a record writes: IFD0's descriptive tags, the EXIF sub-directory
// and the GPS sub-directory, each as encoded TIFF entries sorted by tag. Global fields win
// over the namespace a value came from (the record's Global namespace holds the latest
// edits). Shared by the EXIF block writer and the appending of EXIF directories to TIFF
// files, so both write the same tags.
#pragma once

#include "TiffValue.h"

#include <stdint.h>

#include <vector>

class MetaData;

namespace exifentries {

struct Entry {
  uint16_t tag = 0;
  tiffvalue::Encoded value;
};

struct Directories {
  std::vector<Entry> image;
  std::vector<Entry> exif;
  std::vector<Entry> gps;
};

// The record's (borrowed) entries in the byte order. Values that do not fit their tag are
// left out (they could only be written wrong).
Directories Collect(const MetaData& meta, bool bigEndian);

// The EXIF colour-space tag for a record colour space: 1 for sRGB, 65535 (uncalibrated)
// for any other profile.
uint16_t ExifColorSpace(uint32_t code);

}  // namespace exifentries
