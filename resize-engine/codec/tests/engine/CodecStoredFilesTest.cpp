// Files written by an earlier encoder must go on decoding to the same pixels, whatever the
// encoder now chooses for new files. The folder "stored" beside this file holds such files
// (grey and RGB, 8 and 16 bits, lossless and visual coding, one panel and several, sizes
// that need padding) and "stored.txt" the hash of what each decodes to at full and at half
// size. Never rewrite them from a newer encoder: they stand for files users already have.
// DISABLED_WriteStoredFiles made them once (ZR_KWAV_STORED_OUT names the folder).
#include "CodecTestSupport.h"

#include <ZRTestPaths.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace codectest;

namespace {

struct StoredCase {
  const char* name;
  uint32_t code;
  uint32_t width, height;
  uint32_t mode;  // 0 lossless, 1 visual
};

// 0x100 RGB 8, 0x10E grey 8, 0x113 RGB 16, 0x115 grey 16.
constexpr StoredCase kCases[] = {
    {"rgb8-37x29-lossless", 0x100, 37, 29, 0},     {"rgb8-37x29-visual", 0x100, 37, 29, 1},
    {"rgb8-300x40-lossless", 0x100, 300, 40, 0},   {"rgb8-300x40-visual", 0x100, 300, 40, 1},
    {"grey8-37x29-lossless", 0x10E, 37, 29, 0},    {"grey8-264x270-lossless", 0x10E, 264, 270, 0},
    {"grey8-264x270-visual", 0x10E, 264, 270, 1},  {"rgb16-37x29-lossless", 0x113, 37, 29, 0},
    {"rgb16-300x40-visual", 0x113, 300, 40, 1},    {"grey16-300x40-lossless", 0x115, 300, 40, 0},
    {"grey16-37x29-visual", 0x115, 37, 29, 1},
};

// FNV-1a over every sample of every component, row by row.
uint64_t Hash(const CallerBuffers& image) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t y = 0; y < image.Height(); ++y)
    for (uint32_t x = 0; x < image.Width(); ++x)
      for (uint32_t c = 0; c < image.Components(); ++c) {
        const uint32_t v = image.Get(c, x, y);
        for (int b = 0; b < 4; ++b) {
          h ^= (v >> (8 * b)) & 0xFF;
          h *= 1099511628211ull;
        }
      }
  return h;
}

// The hash of the file decoded at width x height, or 0 when decoding fails.
uint64_t DecodedHash(const std::vector<uint8_t>& file, const StoredCase& c, uint32_t width, uint32_t height) {
  CallerBuffers out(c.code, 0, width, height);
  DecompressOptions options;
  options.outputWidth = width;
  options.outputHeight = height;
  if (Decompress(file, out, c.code, 0, options) != 0) return 0;
  return Hash(out);
}

std::string StoredDir() {
  const char* dir = zrTestPath("KWAV_STORED_DIR");
  return dir ? dir : "";
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Expected {
  uint64_t full = 0, half = 0;
};

// name -> the two hashes, from stored.txt ("name full half", hexadecimal).
bool ReadExpected(const std::string& name, Expected& expected) {
  std::ifstream in(StoredDir() + "/stored.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string n, full, half;
    if (!(fields >> n >> full >> half) || n != name) continue;
    expected.full = std::stoull(full, nullptr, 16);
    expected.half = std::stoull(half, nullptr, 16);
    return true;
  }
  return false;
}

}  // namespace

TEST(CodecStoredFiles, FilesOfAnEarlierEncoderDecodeToTheSamePixels) {
  ASSERT_FALSE(StoredDir().empty());
  for (const StoredCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = ReadAll(StoredDir() + "/" + c.name + ".kwav");
    ASSERT_FALSE(file.empty());
    Expected expected;
    ASSERT_TRUE(ReadExpected(c.name, expected));
    EXPECT_EQ(DecodedHash(file, c, c.width, c.height), expected.full);
    EXPECT_EQ(DecodedHash(file, c, (c.width + 1) / 2, (c.height + 1) / 2), expected.half);
  }
}

// The stored lossless files hold the test pattern exactly: the hashes above are of the
// right pixels, not only of stable ones.
TEST(CodecStoredFiles, StoredLosslessFilesHoldTheirPatternExactly) {
  for (const StoredCase& c : kCases) {
    if (c.mode != 0) continue;
    SCOPED_TRACE(c.name);
    CallerBuffers pattern(c.code, 0, c.width, c.height);
    pattern.FillPattern(7);
    Expected expected;
    ASSERT_TRUE(ReadExpected(c.name, expected));
    EXPECT_EQ(Hash(pattern), expected.full);
  }
}

// Writes the stored files with the encoder of the day (run once, by hand).
TEST(CodecStoredFiles, DISABLED_WriteStoredFiles) {
  const char* out = std::getenv("ZR_KWAV_STORED_OUT");
  ASSERT_NE(out, nullptr);
  std::string manifest;
  for (const StoredCase& c : kCases) {
    CallerBuffers image(c.code, 0, c.width, c.height);
    image.FillPattern(7);
    CompressOptions options;
    options.codingMode = c.mode;
    const std::vector<uint8_t> file = Compress(image, c.code, 0, options);
    ASSERT_FALSE(file.empty());
    std::ofstream(std::string(out) + "/" + c.name + ".kwav", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    char line[160];
    std::snprintf(line, sizeof line, "%s %016llx %016llx\n", c.name,
                  static_cast<unsigned long long>(DecodedHash(file, c, c.width, c.height)),
                  static_cast<unsigned long long>(DecodedHash(file, c, (c.width + 1) / 2, (c.height + 1) / 2)));
    manifest += line;
  }
  std::ofstream(std::string(out) + "/stored.txt") << manifest;
}
