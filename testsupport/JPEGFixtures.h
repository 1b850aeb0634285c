// JPEG files taken apart and changed for tests of hostile ones: the marker segments before
// the scan, where the scan's data begins, the frame's declared size changed, the scan's
// data cut after some bytes and followed by chosen ones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrtest::jpeg {

struct Segment {
  int marker;
  size_t at;      // where its payload starts
  size_t length;  // of its payload
};

// The marker segments before the scan data.
inline std::vector<Segment> Segments(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> segments;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
    segments.push_back(Segment{jpeg[at + 1], at + 4, length - 2});
    at += 2 + length;
  }
  return segments;
}

// Where the scan data of a file begins: after its start-of-scan segment.
inline size_t ScanDataStart(const std::vector<uint8_t>& jpeg) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
    if (jpeg[at + 1] == 0xDA) return at + 2 + length;
    at += 2 + length;
  }
  return jpeg.size();
}

// The file with the size its frame header declares changed, whatever its coding (the
// frame markers 0xC0 to 0xCF but the tables' 0xC4, 0xC8 and 0xCC).
inline std::vector<uint8_t> Declaring(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  for (const Segment& s : Segments(jpeg)) {
    if (s.marker < 0xC0 || s.marker > 0xCF || s.marker == 0xC4 || s.marker == 0xC8 || s.marker == 0xCC) continue;
    jpeg[s.at + 1] = static_cast<uint8_t>(height >> 8);
    jpeg[s.at + 2] = static_cast<uint8_t>(height);
    jpeg[s.at + 3] = static_cast<uint8_t>(width >> 8);
    jpeg[s.at + 4] = static_cast<uint8_t>(width);
  }
  return jpeg;
}

// The first `scanBytes` bytes of the file's first scan (at most its data, up to the marker
// after it), then `tail`.
inline std::vector<uint8_t> ScanCutBefore(std::vector<uint8_t> jpeg, size_t scanBytes, const std::vector<uint8_t>& tail) {
  const size_t start = ScanDataStart(jpeg);
  size_t end = start;
  while (end + 1 < jpeg.size() && !(jpeg[end] == 0xFF && jpeg[end + 1] != 0 && (jpeg[end + 1] < 0xD0 || jpeg[end + 1] > 0xD7)))
    ++end;
  jpeg.resize(start + std::min(scanBytes, end - start));
  jpeg.insert(jpeg.end(), tail.begin(), tail.end());
  return jpeg;
}

// The whole segment (marker and length included) of the first marker of the kind.
inline std::vector<uint8_t> SegmentBytes(const std::vector<uint8_t>& jpeg, int marker) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
    if (jpeg[at + 1] == marker) return std::vector<uint8_t>(jpeg.begin() + static_cast<long>(at), jpeg.begin() + static_cast<long>(at + 2 + length));
    at += 2 + length;
  }
  return {};
}

}  // namespace zrtest::jpeg
