// Files written by an earlier encoder must go on decoding to the same pixels, whatever the
// encoder now chooses for new files. The folder "stored" beside this file holds such files
// (grey and RGB, 8 and 16 bits, lossless and visual coding, one panel and several, sizes
// that need padding) and "stored.txt" the hash of what each decodes to at full and at half
// size. Never rewrite them from a newer encoder: they stand for files users already have.
// DISABLED_WriteStoredFiles made them once (ZR_KWAV_STORED_OUT names the folder).
#include "CodecTestSupport.h"

#include <ZRTestPaths.h>

#include <ZRCore/CBaseSafeFileReplace.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
  bool smooth = false;  // Smooth() instead of the test pattern
};

// 0x100 RGB 8, 0x10E grey 8, 0x113 RGB 16, 0x115 grey 16.
constexpr StoredCase kCases[] = {
    {"rgb8-37x29-lossless", 0x100, 37, 29, 0},     {"rgb8-37x29-visual", 0x100, 37, 29, 1},
    {"rgb8-300x40-lossless", 0x100, 300, 40, 0},   {"rgb8-300x40-visual", 0x100, 300, 40, 1},
    {"grey8-37x29-lossless", 0x10E, 37, 29, 0},    {"grey8-264x270-lossless", 0x10E, 264, 270, 0},
    {"grey8-264x270-visual", 0x10E, 264, 270, 1},  {"rgb16-37x29-lossless", 0x113, 37, 29, 0},
    {"rgb16-300x40-visual", 0x113, 300, 40, 1},    {"grey16-300x40-lossless", 0x115, 300, 40, 0},
    {"grey16-37x29-visual", 0x115, 37, 29, 1},
    {"rgb8-520x230-smooth-lossless", 0x100, 520, 230, 0, true},
    {"rgb8-520x230-smooth-visual", 0x100, 520, 230, 1, true},
    {"grey16-300x230-smooth-lossless", 0x115, 300, 230, 0, true},
};

// Soft gradients and a blurred disc with noise of one level, as in the smooth parts of a
// photograph: what most panels of photographs look like to the coder.
void Smooth(CallerBuffers& image) {
  uint32_t state = 12345;
  for (uint32_t y = 0; y < image.Height(); ++y)
    for (uint32_t x = 0; x < image.Width(); ++x)
      for (uint32_t c = 0; c < image.Components(); ++c) {
        state = state * 1664525u + 1013904223u;
        const double fx = double(x) / image.Width(), fy = double(y) / image.Height();
        const double r2 = (fx - 0.6) * (fx - 0.6) + (fy - 0.45) * (fy - 0.45);
        const double v = 0.45 + 0.25 * std::sin(3.0 * fx + c) * std::cos(2.0 * fy) + 0.2 * std::exp(-r2 * 40.0);
        const uint32_t max = image.MaxValue(c);
        const uint32_t noise = max > 255 ? (state >> 20) & 0xFF : (state >> 31) & 1;
        image.Set(c, x, y, std::min<uint32_t>(max, uint32_t(v * (max - 256)) + noise));
      }
}

void Fill(CallerBuffers& image, const StoredCase& c) {
  if (c.smooth)
    Smooth(image);
  else
    image.FillPattern(7);
}

// The case's picture in image, and its file as the encoder of the day writes it.
std::vector<uint8_t> Encode(const StoredCase& c, CallerBuffers& image) {
  Fill(image, c);
  CompressOptions options;
  options.codingMode = c.mode;
  return Compress(image, c.code, 0, options);
}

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
    Fill(pattern, c);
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
    const std::vector<uint8_t> file = Encode(c, image);
    ASSERT_FALSE(file.empty());
    const std::string path = std::string(out) + "/" + c.name + ".kwav";
    ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(path.c_str(), file.data(), file.size())) << path;
    char line[160];
    std::snprintf(line, sizeof line, "%s %016llx %016llx\n", c.name,
                  static_cast<unsigned long long>(DecodedHash(file, c, c.width, c.height)),
                  static_cast<unsigned long long>(DecodedHash(file, c, (c.width + 1) / 2, (c.height + 1) / 2)));
    manifest += line;
  }
  const std::string path = std::string(out) + "/stored.txt";
  ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(path.c_str(), manifest.data(), manifest.size())) << path;
}

// The encoder of today on the same patterns: every file decodes exactly, at any size the
// old ones do, and none is larger than the stored one.
TEST(CodecStoredFiles, NewFilesOfTheSamePatternsAreNoLargerAndDecodeExactly) {
  size_t stored = 0, now = 0;
  for (const StoredCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> old = ReadAll(StoredDir() + "/" + c.name + ".kwav");
    ASSERT_FALSE(old.empty());
    CallerBuffers image(c.code, 0, c.width, c.height);
    const std::vector<uint8_t> file = Encode(c, image);
    ASSERT_FALSE(file.empty());
    EXPECT_LE(file.size(), old.size());
    stored += old.size();
    now += file.size();
    CallerBuffers out(c.code, 0, c.width, c.height);
    ASSERT_EQ(Decompress(file, out, c.code, 0), 0);
    if (c.mode == 0) {
      EXPECT_TRUE(SameSamples(image, out));
    }
    // Reduced sizes come from fewer levels of each panel, whatever number of levels the
    // panel was coded with: they show the same picture as the stored file's.
    for (uint32_t scale = 2; scale <= 8; scale *= 2) {
      SCOPED_TRACE(scale);
      const uint32_t w = (c.width + scale - 1) / scale, h = (c.height + scale - 1) / scale;
      CallerBuffers small(c.code, 0, w, h), oldSmall(c.code, 0, w, h);
      DecompressOptions reduced;
      reduced.outputWidth = w;
      reduced.outputHeight = h;
      ASSERT_EQ(Decompress(file, small, c.code, 0, reduced), 0);
      ASSERT_EQ(Decompress(old, oldSmall, c.code, 0, reduced), 0);
      EXPECT_GT(Psnr(small, oldSmall), c.mode == 0 ? 38.0 : 30.0);
    }
  }
  EXPECT_LT(now, stored);
}
