// The embedded previews of a TIFF-structured raw file (TIFF, DNG, NEF, CR2, ARW, PEF, SRW,
// RW2 ...) and the size of its raw image, found by walking its directories: JPEG
// interchange streams (513/514), single-strip JPEG images that are not raw data, the
// whole-JPEG tag of the Panasonic and Leica raws (0x2E), and uncompressed 8-bit RGB
// images such as a DNG's thumbnail. Each candidate is checked before it is offered: a JPEG
// must have its markers inside the file, an RGB image its strips.
//
// Stateless; the document and the stream are used by the calling thread only.
#pragma once

#include "JpegProbe.h"
#include "StreamBytes.h"
#include "TiffDoc.h"

#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

#include <vector>

namespace tiffpreviews {

// The largest uncompressed preview taken (its bytes are read whole).
inline constexpr int64_t kMaxBitmapPixels = 4096 * 4096;

struct Candidate {
  uint64_t offset = 0;  // a JPEG's bytes
  uint64_t length = 0;
  jpegprobe::Info info;  // its size (and, for a JPEG, its kind)
  // An uncompressed RGB image instead: its strips, in order.
  std::vector<std::pair<uint64_t, uint64_t>> strips;
  bool IsBitmap() const { return !strips.empty(); }
};

// Reads an uncompressed candidate's pixels (width × height × 3 bytes).
bool ReadBitmap(StreamBytes& file, const Candidate& candidate, std::vector<uint8_t>* rgb);

// The previews, smallest first, each offset once.
std::vector<Candidate> Find(const TiffDoc& doc, StreamBytes& file);

// Whether the pixels of every raw image (its strips or its tiles, as its directory names
// them) lie inside the file. False for a file cut short in its pixels, which the raw engine
// reads to its end without a word (a lossless stream without its end marker, tiles after
// the end of the file, left black); true where the directory's values are not at hand.
bool RawPixelsInside(const TiffDoc& doc);

// The raw image's size: a DNG's default crop size, else the largest colour-filter-array
// or linear-raw directory, else the EXIF pixel dimensions; 0 × 0 when none is known.
ZRSize RawSize(const TiffDoc& doc);

}  // namespace tiffpreviews
