// Shared helpers of the ZRImage and ZRTile interface tests: a collector of logged lines,
// owned handles, deterministic pixel patterns and the test cache folder.
#pragma once

#include "ZRImage.h"
#include "ZRLog.h"
#include "ZRTile.h"
#include "ZRUtils.h"

#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace imageapitest {

// Collects the lines logged while it lives.
class LogCollector {
 public:
  LogCollector() : mLogger(ZRLoggerCreate()) {
    const ZRLoggerProcs procs = {&LogCollector::Collect, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~LogCollector() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  LogCollector(const LogCollector&) = delete;
  LogCollector& operator=(const LogCollector&) = delete;

  // Lines holding the event report of `code`.
  int Events(int32_t code) const { return Containing("Event (" + std::to_string(code) + ")"); }
  int Containing(const std::string& text) const {
    int n = 0;
    for (const std::string& line : mLines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

 private:
  static void Collect(void* refcon, CFStringRef line) {
    char* text = ZRUtilsGetUTF8StringCopy(line);
    static_cast<LogCollector*>(refcon)->mLines.emplace_back(text ? text : "");
    std::free(text);
  }

  __ZRLogger* mLogger;
  std::vector<std::string> mLines;
};

// The core's holders under the names these tests use.
using ImageRef = ZRHeld<__ZRImage, ZRImageRelease>;
using TileRef = ZRHeld<__ZRTile, ZRTileRelease>;
template <typename T>
using CFRef = ZRCFRef<T>;

// A byte of a pattern that differs between neighbouring pixels, rows and planes.
inline uint8_t PatternByte(int64_t x, int64_t y, int64_t byteInPixel, uint8_t salt = 0) {
  return static_cast<uint8_t>(x * 7 + y * 131 + byteInPixel * 29 + salt + 3);
}

// The rectangle's pixels of the pattern, packed, for pixels of `pixelBytes` bytes.
inline std::vector<uint8_t> PatternRect(const ZRRect& rect, int64_t pixelBytes, uint8_t salt = 0) {
  std::vector<uint8_t> bytes(static_cast<size_t>(rect.width * int64_t{rect.height} * pixelBytes));
  size_t at = 0;
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
      for (int64_t b = 0; b < pixelBytes; ++b) bytes[at++] = PatternByte(x, y, b, salt);
  return bytes;
}

// Writes the pattern over the whole image; false when the write failed.
inline bool FillPattern(__ZRImage* image, uint8_t salt = 0) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const std::vector<uint8_t> bytes = PatternRect(bounds, ZRImageGetColBytes(image), salt);
  return ZRImageWrite2(image, bounds, 0, -1, bytes.data(), 0, 0) == 0;
}

// The rectangle of the image, all planes, packed (empty when the read failed).
inline std::vector<uint8_t> ReadRect(__ZRImage* image, const ZRRect& rect) {
  std::vector<uint8_t> bytes(static_cast<size_t>(rect.width * int64_t{rect.height} * ZRImageGetColBytes(image)));
  if (ZRImageRead(image, rect, 0, -1, bytes.data(), 0) != 0) bytes.clear();
  return bytes;
}

inline std::string TestHome() {
  const char* home = std::getenv("ZR_TEST_HOME");
  return home ? std::string(home) : std::string("/tmp");
}

// A folder under the test home, made when missing.
inline std::string TestFolder(const char* name) {
  const std::string path = TestHome() + "/" + name;
  ::mkdir(path.c_str(), 0700);
  return path;
}

inline int64_t FileSize(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

}  // namespace imageapitest
