/*
 * Steps from marker to marker to a JPEG's frame header and takes the size and component count from
 * it. One template walk serves a stream range and a memory buffer, each entry point supplying a
 * reader for offsets relative to the JPEG's start. Info is written only once a frame header has
 * been read, so after false it keeps the caller's values.
 */
#include "JpegProbe.h"

#include <cstring>
#include <vector>

namespace jpegprobe {

namespace {

constexpr int kMaxMarkers = 1024;

template <typename ReadFn>
bool Walk(uint64_t length, ReadFn read, Info* info) {
  std::vector<uint8_t> bytes;
  if (length < 4 || !read(0, 2, &bytes) || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  uint64_t at = 2;
  for (int marker = 0; marker < kMaxMarkers; ++marker) {
    // Every step below keeps at within length, so this subtraction cannot wrap.
    if (length - at < 4 || !read(at, 4, &bytes) || bytes[0] != 0xFF) return false;
    const uint8_t code = bytes[1];
    if (code == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (code == 0xD9 || code == 0xDA) return false;  // no frame header before the scan
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {
      at += 2;
      continue;
    }
    const uint64_t segment = static_cast<uint64_t>(bytes[2]) << 8 | bytes[3];
    if (segment < 2 || segment > length - at - 2) return false;
    // SOF markers: C0 to CF except C4 (DHT), C8 (reserved) and CC (DAC).
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) {
      // Eight bytes cover the length 2, precision 1, height 2, width 2 and component count 1.
      if (segment < 8 || !read(at + 4, 6, &bytes)) return false;
      info->height = bytes[1] << 8 | bytes[2];
      info->width = bytes[3] << 8 | bytes[4];
      info->components = bytes[5];
      // A lossless frame (C3) or four components still returns true, so callers must check
      // decodable too.
      info->decodable = (code == 0xC0 || code == 0xC1 || code == 0xC2) && info->width > 0 && info->height > 0 &&
                        (info->components == 1 || info->components == 3);
      return true;
    }
    at += 2 + segment;
  }
  return false;
}

}  // namespace

bool Probe(StreamBytes& file, uint64_t offset, uint64_t length, Info* info) {
  // Adding offset and length could overflow; subtracting after the first test cannot.
  if (offset > file.Length() || length > file.Length() - offset) return false;
  return Walk(length, [&](uint64_t at, uint64_t count, std::vector<uint8_t>* out) {
    return file.Read(offset + at, count, out);
  }, info);
}

bool ProbeBytes(const uint8_t* bytes, size_t length, Info* info) {
  return Walk(length, [&](uint64_t at, uint64_t count, std::vector<uint8_t>* out) {
    if (at > length || count > length - at) return false;
    out->assign(bytes + at, bytes + at + count);
    return true;
  }, info);
}

}  // namespace jpegprobe
