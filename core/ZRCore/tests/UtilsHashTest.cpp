// Checksums and hashes of ZRUtils: CRC-32, MD5 and lookup3 against published values.
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char pair[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

constexpr char kFourScore[] = "Four score and seven years ago";

}  // namespace

TEST(UtilsCRC32, StandardCheckValueAndContinuation) {
  EXPECT_EQ(ZRUtilsCRC32Std(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(ZRUtilsCRC32Std(ZRUtilsCRC32Std(0, "12345", 5), "6789", 4), 0xCBF43926u);
  EXPECT_EQ(ZRUtilsCRC32Std(0, "abc", 3), 0x352441C2u);
  // An empty run leaves the running value alone, even without a buffer.
  EXPECT_EQ(ZRUtilsCRC32Std(0x12345678u, "x", 0), 0x12345678u);
  EXPECT_EQ(ZRUtilsCRC32Std(0x12345678u, nullptr, 0), 0x12345678u);
}

TEST(UtilsCRC32, StringsAreHashedAsUTF8) {
  EXPECT_EQ(ZRUtilsCRC32(0, CFSTR("123456789")), 0xCBF43926u);
  EXPECT_EQ(ZRUtilsCRC32(ZRUtilsCRC32(0, CFSTR("12345")), CFSTR("6789")), 0xCBF43926u);
  EXPECT_EQ(ZRUtilsCRC32(0, nullptr), 0u);
  EXPECT_EQ(ZRUtilsCRC32(0x1234u, CFSTR("")), 0u);
  // Seven characters of three UTF-8 bytes each: 21 bytes where two bytes per unit would
  // have left room for 15. The whole text is hashed, not answered with 0.
  const UniChar japanese[] = {0x65E5, 0x672C, 0x8A9E, 0x30C6, 0x30AD, 0x30B9, 0x30C8};
  CFStringRef text = CFStringCreateWithCharacters(kCFAllocatorDefault, japanese, 7);
  EXPECT_EQ(ZRUtilsCRC32(0, text), 0x41825E3Bu);
  CFRelease(text);
}

TEST(UtilsMD5, DigestsOfRFC1321Examples) {
  struct Case {
    const char* text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t digest[16] = {};
    EXPECT_EQ(ZRUtilsCalculateMD5Std(c.text, std::strlen(c.text), digest), 0);
    EXPECT_EQ(Hex(digest, 16), c.digest);
    if (*c.text) {
      CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(c.text),
                                    static_cast<CFIndex>(std::strlen(c.text)));
      uint8_t fromData[16] = {};
      EXPECT_EQ(ZRUtilsCalculateMD5(data, fromData), 0);
      EXPECT_EQ(Hex(fromData, 16), c.digest);
      CFRelease(data);
    }
  }
}

TEST(UtilsMD5, DataWithoutBytesIsRefused) {
  zrtest::LogCapture events;
  uint8_t digest[16] = {};
  CFDataRef empty = CFDataCreate(kCFAllocatorDefault, nullptr, 0);
  EXPECT_EQ(ZRUtilsCalculateMD5(empty, digest), 1005);
  EXPECT_EQ(ZRUtilsCalculateMD5(nullptr, digest), 1005);
  CFRelease(empty);
  EXPECT_EQ(events.events(1005), 2);
}

TEST(UtilsLookup3, PublishedValuesOfHashlittle) {
  using namespace ZRLookup3;
  EXPECT_EQ(hashlittle("", 0, 0), 0xdeadbeefu);
  EXPECT_EQ(hashlittle("", 0, 0xdeadbeef), 0xbd5b7ddeu);
  EXPECT_EQ(hashlittle(kFourScore, 30, 0), 0x17770551u);
  EXPECT_EQ(hashlittle(kFourScore, 30, 1), 0xcd628161u);

  struct Case {
    const char* key;
    size_t length;
    uint32_t c, b;            // seeds in
    uint32_t hashC, hashB;    // results out
  };
  const Case cases[] = {
      {"", 0, 0, 0, 0xdeadbeef, 0xdeadbeef},
      {"", 0, 0, 0xdeadbeef, 0xbd5b7dde, 0xdeadbeef},
      {"", 0, 0xdeadbeef, 0xdeadbeef, 0x9c093ccd, 0xbd5b7dde},
      {kFourScore, 30, 0, 0, 0x17770551, 0xce7226e6},
      {kFourScore, 30, 0, 1, 0xe3607cae, 0xbd371de4},
      {kFourScore, 30, 1, 0, 0xcd628161, 0x6cbea4b3},
  };
  for (const Case& c : cases) {
    uint32_t pc = c.c, pb = c.b;
    hashlittle2(c.key, c.length, &pc, &pb);
    EXPECT_EQ(pc, c.hashC) << c.key << " seeds " << c.c << ", " << c.b;
    EXPECT_EQ(pb, c.hashB) << c.key << " seeds " << c.c << ", " << c.b;
  }
}

TEST(UtilsLookup3, HashbigReadsBigEndianWordsOnEveryHost) {
  using namespace ZRLookup3;
  // Values of an independent implementation of the published hashbig.
  EXPECT_EQ(hashbig("", 0, 0), 0xdeadbeefu);
  EXPECT_EQ(hashbig(kFourScore, 30, 0), 0x65e759cbu);
  EXPECT_EQ(hashbig(kFourScore, 30, 1), 0x68acf242u);
  EXPECT_EQ(hashbig("a", 1, 0), 0xe4ecaa40u);
  EXPECT_EQ(hashbig("abcdefghijkl", 12, 0), 0xfa89d110u);
  EXPECT_EQ(hashbig("abcdefghijklm", 13, 0), 0x5699f99fu);
  EXPECT_EQ(GenHash(kFourScore, 30), 0x65e759cbu);
  EXPECT_EQ(ZRUtilsFastHash(kFourScore, 30), 0x65e759cbu);

  // Whole words: hashbig of bytes is hashword of the words read big-endian, hashlittle of
  // the same bytes hashword of the words read little-endian.
  const uint8_t bytes[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  uint32_t bigWords[6], littleWords[6];
  for (int i = 0; i < 6; ++i) {
    const uint8_t* w = bytes + 4 * i;
    bigWords[i] = uint32_t{w[0]} << 24 | uint32_t{w[1]} << 16 | uint32_t{w[2]} << 8 | w[3];
    littleWords[i] = uint32_t{w[3]} << 24 | uint32_t{w[2]} << 16 | uint32_t{w[1]} << 8 | w[0];
  }
  for (size_t words = 0; words <= 6; ++words) {
    EXPECT_EQ(hashbig(bytes, 4 * words, 7), hashword(bigWords, words, 7)) << words;
    EXPECT_EQ(hashlittle(bytes, 4 * words, 7), hashword(littleWords, words, 7)) << words;
    uint32_t c1 = 3, b1 = 5, c2 = 3, b2 = 5;
    hashlittle2(bytes, 4 * words, &c1, &b1);
    hashword2(littleWords, words, &c2, &b2);
    EXPECT_EQ(c1, c2) << words;
    EXPECT_EQ(b1, b2) << words;
  }
}

TEST(UtilsLookup3, TileKeyOfThreeIntegers) {
  // The tile trackers hash {row, column, 0} as three host-order integers.
  const int32_t key[3] = {3, 5, 0};
  EXPECT_EQ(ZRUtilsFastHash(key, sizeof(key)), 0xd017bdf6u);
}
