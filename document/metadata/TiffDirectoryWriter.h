// Writes TIFF directories into files that are already written: a directory is serialised
// with its out-of-line values after it, placed at the end of the file, and the entry that
// points to it is patched in place. Used to give a TIFF written by libtiff its EXIF and GPS
// directories, and to give a DNG a new XMP packet, without rewriting the image data.
//
// Stateless; the stream is used by the calling thread only.
#pragma once

#include <ZRCore/ZRStream.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace tiffwriter {

struct Entry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  std::vector<uint8_t> bytes;  // the value (count × the type's size) in the file's byte order
  // When set, the entry keeps this 4-byte value field as it is (an existing entry whose
  // value lies elsewhere in the file) and `bytes` is not written.
  bool keepValueField = false;
  uint8_t valueField[4] = {};
};

// The directory (entries sorted by tag) placed at `offset`: the entry count, the entries,
// the next-directory offset, then each value over 4 bytes at an even offset.
std::vector<uint8_t> Serialize(const std::vector<Entry>& entries, uint64_t offset, uint64_t nextOffset,
                               bool bigEndian);

// Writes the bytes at the offset of the (open, writable) stream.
int32_t WriteAt(__ZRStream* stream, uint64_t offset, const uint8_t* bytes, size_t length);
// Appends the bytes at the end of the stream, after a pad byte when the end is odd (TIFF
// values start at even offsets). 0 and their offset in *offset; 1039 when the file would
// grow past 4 GiB; the stream's code.
int32_t AppendBytes(__ZRStream* stream, const std::vector<uint8_t>& bytes, uint64_t* offset);

// Appends the directory at the end of the (open, writable) stream, after a pad byte when
// the end is odd. 0 and its offset in *offset; 1039 when the file would grow past 4 GiB
// (classic TIFF offsets are 32 bits); the stream's code when a write fails.
int32_t Append(__ZRStream* stream, const std::vector<Entry>& entries, bool bigEndian, uint64_t* offset);

// The same with the offset of the directory that follows in its chain.
int32_t AppendDirectory(__ZRStream* stream, const std::vector<Entry>& entries, uint64_t nextOffset, bool bigEndian,
                        uint64_t* offset);

// Rewrites the 12 bytes of an entry at `entryOffset`.
int32_t PatchEntry(__ZRStream* stream, uint64_t entryOffset, uint16_t tag, uint16_t type, uint32_t count,
                   const uint8_t valueField[4], bool bigEndian);

}  // namespace tiffwriter
