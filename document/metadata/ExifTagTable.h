// The TIFF and EXIF tags the metadata record knows: their directory, their standard name
// (the key under which the record stores them), the TIFF type and count they are written
// with, and how their bytes become a record value.
//
// Tags outside the table are not taken into the record: the record describes a photo, and
// what it does not know it could not write back correctly. Maker notes are left out for
// the same reason (their inner offsets break when the block moves).
//
// The table is constant; every function may be called from any thread.
#pragma once

#include <stdint.h>

#include <string>

namespace exiftags {

// The directory a tag lives in. IFD0 tags go into the record's TIFF namespace, EXIF
// sub-directory tags into the EXIF namespace and GPS tags into the GPS namespace.
enum class Directory : uint8_t { Image, Exif, Gps };

// How the bytes of an UNDEFINED tag are read.
enum class Store : uint8_t {
  Plain,        // by the TIFF type (UNDEFINED bytes become data)
  Version,      // four ASCII characters ("0230") become text
  CharsetText,  // an 8-byte character-code prefix, then text (UserComment)
  ByteNumber,   // one byte becomes a number (FileSource, SceneType)
};

// TIFF field types.
enum : uint16_t {
  kTypeByte = 1,
  kTypeAscii = 2,
  kTypeShort = 3,
  kTypeLong = 4,
  kTypeRational = 5,
  kTypeSByte = 6,
  kTypeUndefined = 7,
  kTypeSShort = 8,
  kTypeSLong = 9,
  kTypeSRational = 10,
  kTypeFloat = 11,
  kTypeDouble = 12,
  kTypeIfd = 13,
};

// Directory pointer tags and other tags the metadata code names.
enum : uint16_t {
  kTagImageWidth = 256,
  kTagImageLength = 257,
  kTagBitsPerSample = 258,
  kTagCompression = 259,
  kTagPhotometric = 262,
  kTagStripOffsets = 273,
  kTagOrientation = 274,
  kTagSamplesPerPixel = 277,
  kTagStripByteCounts = 279,
  kTagSubIFDs = 330,
  kTagJpegOffset = 513,
  kTagJpegLength = 514,
  kTagXmp = 700,
  kTagIptc = 33723,
  kTagExifIfd = 34665,
  kTagGpsIfd = 34853,
  kTagNewSubfileType = 254,
  kTagMakerNote = 37500,
};

struct TagInfo {
  uint16_t tag;
  Directory directory;
  const char* name;
  uint16_t type;     // the type the tag is written with
  uint16_t count;    // the count it must have when written; 0 for any
  Store store;
  bool inExifBlock;  // written into EXIF blocks (IFD0 only: the descriptive tags, not the
                     // image structure that the file's own directory holds)
};

// The tag's entry, or null when the table does not know it in that directory.
const TagInfo* Find(Directory directory, uint16_t tag);
const TagInfo* FindByName(Directory directory, const std::string& name);
// Every entry, for walks over the table.
const TagInfo* Begin();
const TagInfo* End();

// The size of one value of a TIFF type; 0 for unknown types.
uint32_t TypeSize(uint16_t type);

}  // namespace exiftags
