/*
 * Exercises the Huffman codec with tables given by hand, tables built from symbol frequencies and
 * tables built from a statistics file. The decoding tests call Init first, then SetDataPipe with a
 * started bit formatter, and only then GetSymbol. The round trip writes through one formatter,
 * ends it, sets the buffer back to its start and reads with the same codec. Expected results are
 * plain numbers: 0 is success, 3 is too little data, 60 is a code or a mode that cannot be served,
 * and 63 is a refused table.
 */
#include "HuffmanCodec.h"
#include "MSBitFormatter.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <ZRTestSupport.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

// Keeps the input bytes, the buffer over them and the bit formatter alive together. The buffer
// holds a bare pointer into bytes and the formatter is started on the buffer, so the Reader must
// outlive the decoding that uses it.
struct Reader {
  std::vector<uint8_t> bytes;
  StaticDataBuffer buffer;
  MSBitFormatter formatter;
  explicit Reader(std::vector<uint8_t> b) : bytes(std::move(b)) {
    buffer.mBytes = bytes.data();
    buffer.mCapacity = buffer.mLength = unsigned(bytes.size());
    formatter.Start(&buffer, MSBitFormatter::ReadMode);
  }
};

// Counts 0, 3, 1 over A, B, C, D: codes 00, 01, 10, 110.
const uint8_t kSmallCounts[4] = {0, 0, 3, 1};
// Symbols stand in code order. The counts are indexed by code length with entry 0 unused, so A, B
// and C take the two-bit codes and D the three-bit one.
const uint8_t kSmallSymbols[4] = {'A', 'B', 'C', 'D'};

TEST(HuffmanCodec, CanonicalCodesFromCounts) {
  HuffmanCodec c;
  ASSERT_EQ(c.Init(3, kSmallCounts, kSmallSymbols), 0u);
  EXPECT_EQ(c.Code('A'), 0u);
  EXPECT_EQ(c.Code('B'), 1u);
  EXPECT_EQ(c.Code('C'), 2u);
  // After 00, 01 and 10 the next two-bit value is 11; moving to three bits appends a zero, giving
  // 110, which is 6.
  EXPECT_EQ(c.Code('D'), 6u);
  EXPECT_EQ(c.CodeLength('D'), 3u);
  EXPECT_EQ(c.CodeLength('E'), 0u);
}

// The five symbols use 3 + 2 + 2 + 3 + 2 = 12 of the 16 bits. When the final A is read only six
// bits are left, less than a full byte.
TEST(HuffmanCodec, DecodesThroughLookaheadAndBitByBitAtTheEnd) {
  HuffmanCodec c;
  ASSERT_EQ(c.Init(3, kSmallCounts, kSmallSymbols), 0u);
  // 110 01 10 1|10 00 0000: D B C D A, then only padding remains.
  Reader r({0xCD, 0x80});
  c.SetDataPipe(&r.formatter);
  std::string got;
  unsigned s = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(c.GetSymbol(s), 0u) << i;
    got += char(s);
  }
  EXPECT_EQ(got, "DBCDA");
}

TEST(HuffmanCodec, UnassignedPrefixIsABadCode) {
  HuffmanCodec c;
  ASSERT_EQ(c.Init(3, kSmallCounts, kSmallSymbols), 0u);
  Reader r({0xE0, 0x00});  // 111 is no code
  c.SetDataPipe(&r.formatter);
  // Starts at a value that is not zero, so the check below proves that a failed read clears the
  // symbol.
  unsigned s = 99;
  EXPECT_EQ(c.GetSymbol(s), 60u);
  EXPECT_EQ(s, 0u);

  // The same with a maximum length of 8, where the look-ahead alone decides.
  const uint8_t counts[9] = {0, 1, 0, 0, 0, 0, 0, 0, 1};
  // The codes are 0 for symbol 5 and 10000000 for symbol 6, so a byte of ones matches neither.
  const uint8_t symbols[2] = {5, 6};
  HuffmanCodec c8;
  ASSERT_EQ(c8.Init(8, counts, symbols), 0u);
  Reader r8({0xFF, 0x00});
  c8.SetDataPipe(&r8.formatter);
  EXPECT_EQ(c8.GetSymbol(s), 60u);
}

TEST(HuffmanCodec, EndOfDataReportsNotEnoughData) {
  HuffmanCodec c;
  ASSERT_EQ(c.Init(3, kSmallCounts, kSmallSymbols), 0u);
  Reader r({});
  c.SetDataPipe(&r.formatter);
  unsigned s = 0;
  EXPECT_EQ(c.GetSymbol(s), 3u);
}

TEST(HuffmanCodec, RefusesTablesThatCannotBeBuilt) {
  HuffmanCodec c;
  const uint8_t tooMany[3] = {0, 3, 0};  // three codes of one bit
  const uint8_t symbols[3] = {1, 2, 3};
  EXPECT_EQ(c.Init(2, tooMany, symbols), 63u);
  EXPECT_FALSE(c.TablesValid());
  // Eighteen entries, so that index 17 exists; the refusal is for the length 17, as 16 is the
  // longest limit accepted in these tests.
  uint8_t counts[18] = {};
  EXPECT_EQ(c.Init(17, counts, symbols), 63u);
}

TEST(HuffmanCodec, OptimalCodeKeepsLimitAndLeavesAllOnesFree) {
  std::vector<uint32_t> freq(238);
  // Frequencies halve with each step of eight symbols, down to 1. So steep a fall would push an
  // unlimited code beyond 16 bits, which makes the length limit take effect.
  for (unsigned i = 0; i < freq.size(); ++i) freq[i] = 1u + (i < 160 ? 1000000u >> (i / 8) : 0u);
  // Eight bits is the tight case: 256 codes, less the one of all ones, for 238 symbols.
  for (unsigned limit : {8u, 11u, 16u}) {
    std::vector<uint8_t> counts, symbols;
    ASSERT_EQ(HuffmanCodec::BuildOptimalCode(freq.data(), unsigned(freq.size()), limit, counts, symbols), 0u);
    ASSERT_EQ(symbols.size(), freq.size());
    uint64_t space = 0;
    unsigned total = 0;
    for (unsigned l = 1; l <= limit; ++l) {
      // Measures code space in units of a 16-bit code: an 8-bit code takes 1 << 8 = 256 of the
      // 65536 units. Canonical codes fill the space from zero upwards, so a sum below 65536 leaves
      // the code of all ones unused.
      space += uint64_t(counts[l]) << (16 - l);
      total += counts[l];
    }
    EXPECT_EQ(total, 238u);
    EXPECT_LT(space, uint64_t(1) << 16) << limit;
    HuffmanCodec c;
    EXPECT_EQ(c.Init(limit, counts.data(), symbols.data()), 0u);
  }
}

TEST(HuffmanCodec, RandomSymbolsRoundTripWithLongCodes) {
  std::vector<uint32_t> freq(200);
  // Eight very frequent symbols take nearly the whole code space and squeeze the other 192 into
  // long codes.
  for (unsigned i = 0; i < freq.size(); ++i) freq[i] = i < 8 ? 1000000u : 1u + i % 3;
  std::vector<uint8_t> counts, symbols;
  ASSERT_EQ(HuffmanCodec::BuildOptimalCode(freq.data(), 200, 16, counts, symbols), 0u);
  HuffmanCodec c;
  ASSERT_EQ(c.Init(16, counts.data(), symbols.data()), 0u);
  ASSERT_GT(c.CodeLength(199), 8u);

  std::mt19937 rng(7);
  std::vector<unsigned> sent;
  DynamicDataBuffer buffer;
  MSBitFormatter w;
  w.Start(&buffer, MSBitFormatter::WriteMode);
  c.SetDataPipe(&w);
  for (int i = 0; i < 20000; ++i) {
    // About one draw in three comes from the rare symbols 150 to 199, so long codes are mixed with
    // short ones. The fixed seed makes a failure repeatable.
    unsigned s = (rng() % 3 == 0) ? 150 + rng() % 50 : rng() % 20;
    sent.push_back(s);
    ASSERT_EQ(c.PutSymbol(s), 0u);
  }
  // The writer is ended before the buffer goes back to position 0 and is read.
  w.End();
  buffer.mPosition = 0;
  MSBitFormatter r;
  r.Start(&buffer, MSBitFormatter::ReadMode);
  c.SetDataPipe(&r);
  for (unsigned want : sent) {
    unsigned s = 0;
    ASSERT_EQ(c.GetSymbol(s), 0u);
    ASSERT_EQ(s, want);
  }
}

TEST(HuffmanCodec, StatisticsModeBuildsFromCountsFile) {
  // Statistics files go to the test's own temporary folder, never the working folder.
  const zrtest::TempFolder folder("huffman");
  ASSERT_FALSE(folder.path().empty());
  const std::string statsPath = folder.path("huffman-stats.txt");
  const char* path = statsPath.c_str();
  FILE* f = std::fopen(path, "we");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "5\n100\n0\n50\n25\n7\n");
  std::fclose(f);
  {
    HuffmanCodec c;
    ASSERT_EQ(c.Init(path, 3, true), 0u);  // symbol 4 folds into 3; zero becomes 1
    EXPECT_TRUE(c.TablesValid());
    EXPECT_EQ(c.MaxSymbol(), 3u);
    EXPECT_LT(c.CodeLength(0), c.CodeLength(1));
    EXPECT_EQ(c.PutSymbol(0), 60u);  // statistics mode never writes
  }
  // The destructor saved the statistics it held.
  f = std::fopen(path, "re");
  ASSERT_NE(f, nullptr);
  unsigned n = 0, first = 0, second = 0;
  EXPECT_EQ(std::fscanf(f, "%u %u %u", &n, &first, &second), 3);
  std::fclose(f);
  // The saved file holds the adjusted table: four entries instead of five, with the zero stored as
  // 1.
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(first, 100u);
  EXPECT_EQ(second, 1u);
  std::remove(path);

  const std::string missingPath = folder.path("missing-stats.txt");
  const char* missing = missingPath.c_str();
  std::remove(missing);
  {
    HuffmanCodec none;
    // A missing file is no error in either result or later use: Init returns 0, but there are no
    // tables until statistics exist.
    EXPECT_EQ(none.Init(missing, 9, false), 0u);
    EXPECT_FALSE(none.TablesValid());
    // Symbols are stored as bytes, so a largest symbol of 256 is refused.
    EXPECT_EQ(none.Init(folder.path("x").c_str(), 256, false), 63u);
  }
  std::remove(missing);  // written by the destructor of a codec in statistics mode
}

}  // namespace
