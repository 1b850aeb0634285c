// EXIF blocks through libexif: the TIFF structure of IFD0 with its EXIF and GPS
// sub-directories and the IFD1 thumbnail, as JPEG's APP1 and the PSD EXIF resource carry
// it. Reading takes the table's tags into the record (TIFF, EXIF and GPS namespaces);
// writing builds the block from the record (ExifEntries.h).
//
// libexif keeps no global state we rely on; every call works on its own ExifData, so the
// functions may run on several threads at once (each with its own record).
#pragma once

#include <CoreFoundation/CFData.h>

#include <stddef.h>
#include <stdint.h>

#include <memory>

struct _ExifData;
class MetaData;

namespace exifblock {

// "Exif" and two zero bytes: the header before the TIFF structure in APP1 and in the form
// ZRMetaDataCreateExifData hands out.
inline constexpr uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
// The largest EXIF block taken in (a JPEG segment holds under 64 KiB; PSD resources and
// TIFF files can hold more, but no real block comes near this).
inline constexpr size_t kMaxBlockSize = 16u << 20;

struct ExifDataDeleter {
  void operator()(_ExifData* data) const;
};
using ExifDataPtr = std::unique_ptr<_ExifData, ExifDataDeleter>;

// Parses a TIFF-structured block (an "Exif\0\0" header is skipped when present). 0 and the
// structure in `out`; -1 when the block is not a TIFF structure libexif can read; 1002
// without memory.
int32_t Parse(const uint8_t* bytes, size_t length, ExifDataPtr* out);

// Reads the block into the record (borrowed). With `loadThumbnail` the IFD1 thumbnail
// becomes the record's thumbnail when the JPEG codec is installed and can decode it (a
// thumbnail that cannot be decoded is logged and left out: the rest of the block stands).
int32_t Load(MetaData& meta, const uint8_t* bytes, size_t length, bool loadThumbnail);

// A new block (+1 in *out) beginning with kHeader, with the record's thumbnail as IFD1
// when the record has one and the codec can encode it.
int32_t Create(const MetaData& meta, CFDataRef* out);

}  // namespace exifblock
