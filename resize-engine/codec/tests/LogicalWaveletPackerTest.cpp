/*
 * Tests the bit streams of LogicalWaveletPacker: tree addresses coded as differences, runs of low
 * coefficients, 2 x 2 blocks with residual addresses, and also its statistics files. Round trips
 * write, call Term, rewind the same buffer and read it back; the reader needs the same sizes,
 * levels, widths and contexts in the same order, because the test supplies them again on each
 * side. Other tests spell out the expected bits with HuffmanCodec, which catches a mistake that
 * writer and reader share. A result of 128 from an address read marks the regular end of the
 * addresses.
 */
#include "LogicalWaveletPacker.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <ZRTestSupport.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Tally = std::vector<std::array<uint32_t, kNumLevelDiffSymbols>>;

// Expected bits as text, highest bit first: Put(7, 10) appends 0001010.
struct Bits {
  std::string s;
  void Put(unsigned n, uint32_t v) {
    for (unsigned i = n; i-- > 0;) s += ((v >> i) & 1) ? '1' : '0';
  }
  void PutCode(const HuffmanCodec& c, unsigned symbol) { Put(c.CodeLength(symbol), c.Code(symbol)); }
};

// Expands whole bytes, top bit first, so padding in the last byte shows up too. That is why
// callers compare only the leading part.
std::string BitsOf(DynamicDataBuffer& b) {
  std::string s;
  b.mPosition = 0;
  for (unsigned i = 0; i < b.mLength; ++i) {
    unsigned char c = 0;
    unsigned int n = 1;
    b.Read(&c, n);
    for (int k = 7; k >= 0; --k) s += ((c >> k) & 1) ? '1' : '0';
  }
  return s;
}

class PackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(packer.Allocate(), 0u);
    tally.assign(kNumLevelDiffTables, {});
    // The packer counts directly in the vector's storage, so tally must not be resized while a
    // test runs.
    packer.SetAddressSymbolTally(reinterpret_cast<uint32_t(*)[kNumLevelDiffSymbols]>(tally.data()));
  }
  // A failed ASSERT here leaves only this helper, and the test body carries on.
  void StartWrite(uint32_t w = 64, uint32_t h = 64, int32_t levels = 4) {
    ASSERT_EQ(packer.Init(&buffer, w, h, levels, true), 0u);
  }
  // Rewinds but keeps the bytes. The sizes and levels must repeat those given to StartWrite.
  void StartRead(uint32_t w = 64, uint32_t h = 64, int32_t levels = 4) {
    buffer.mPosition = 0;
    ASSERT_EQ(packer.Init(&buffer, w, h, levels, false), 0u);
  }
  uint32_t Count(unsigned table, unsigned symbol) { return tally[table][symbol]; }

  LogicalWaveletPacker packer;
  DynamicDataBuffer buffer;
  Tally tally;
};

TEST_F(PackerTest, AddressSymbolsFollowLevelDifferences) {
  StartWrite();
  const unsigned ctx = 5;
  // First address of a pass: level 2, code 6 -> table 0, symbol 10 + 6.
  packer.PutAddressWithContext({3, 1, 2, 6}, ctx);
  EXPECT_EQ(Count(0, 16), 1u);
  // (A,1,2) after (A,2,6): 2 - (6 >> 2) - 1 = 0 -> symbol 2 of table 16*2-15+ctx.
  packer.PutAddressWithContext({3, 1, 1, 2}, ctx);
  EXPECT_EQ(Count(17 + ctx, 2), 1u);
  // Same level and root as before: 3 - 2 - 1 = 0, in table 16*1-15+0 = 1. Only the read back below
  // checks this one.
  packer.PutAddressWithContext({3, 1, 1, 3}, 0);
  // Next root at level 1, code 1 after (A,1,3): (4 + 1) - 3 - 1 = 1 -> symbol 3.
  packer.PutAddressWithContext({4, 1, 1, 1}, 2);
  EXPECT_EQ(Count(16 - 15 + 2, 3), 1u);
  // The next root at level 3, code 20: (64 + 20) - (1 << 4) = 68, past the escape
  // limit: symbol 106 and 7 raw bits.
  packer.PutAddressWithContext({5, 1, 3, 20}, 1);
  EXPECT_EQ(Count(16 - 15 + 1, 106), 1u);
  // The end marker takes its table from the level of the last address, here 3, so a reader can
  // decode it only after following all the addresses.
  packer.PutEndOfAddressesWithContext(9);
  EXPECT_EQ(Count(16 * 3 - 15 + 9, 0), 1u);
  ASSERT_EQ(packer.Term(), 0u);

  StartRead();
  WaveletTreeAddress a{3, 1, 0, 0};
  // Starts at a value that is never expected, so the first 0 must have been stored by the packer.
  uint32_t newRoot = 9;
  const unsigned contexts[] = {ctx, ctx, 0, 2, 1, 9};
  const WaveletTreeAddress want[] = {{3, 1, 2, 6}, {3, 1, 1, 2}, {3, 1, 1, 3}, {4, 1, 1, 1}, {5, 1, 3, 20}};
  const uint32_t wantNewRoot[] = {0, 0, 0, 1, 1};
  for (unsigned i = 0; i < 5; ++i) {
    ASSERT_EQ(packer.GetAddressWithContext(a, newRoot, contexts[i]), 0u) << i;
    // The packer only signals that a new root begins; moving the root coordinates is the caller's
    // job.
    if (newRoot) ++a.mRootX;
    EXPECT_EQ(a.mLevel, want[i].mLevel) << i;
    EXPECT_EQ(a.mCode, want[i].mCode) << i;
    EXPECT_EQ(newRoot, wantNewRoot[i]) << i;
  }
  EXPECT_EQ(packer.GetAddressWithContext(a, newRoot, contexts[5]), 128u);
  packer.Term();
}

TEST_F(PackerTest, EscapedAddressBitsAreExact) {
  // The escape's raw field follows the symbol's code directly.
  StartWrite();
  packer.PutAddressWithContext({0, 0, 1, 0}, 0);
  // A root has 4^3 = 64 nodes at level 3, so moving on by one root adds 64. The previous code 0
  // remains 0 when scaled from level 1 to level 3.
  packer.PutAddressWithContext({1, 0, 3, 5}, 0);  // (64 + 5) - 0 = 69
  packer.Term();
  HuffmanCodec table0;
  ASSERT_EQ(table0.Init(ulMaxCodeLength[0], ucNumCodesOfLength[0], ucLengthOrderedSymbol[0]), 0u);
  HuffmanCodec table1;
  ASSERT_EQ(table1.Init(ulMaxCodeLength[1], ucNumCodesOfLength[1], ucLengthOrderedSymbol[1]), 0u);
  Bits want;
  want.PutCode(table0, 2);
  want.PutCode(table1, 106);
  // The raw field holds the whole difference, 69 or 1000101, not the excess over the escape limit.
  want.Put(7, 69);
  std::string got = BitsOf(buffer);
  EXPECT_EQ(got.substr(0, want.s.size()), want.s);
}

TEST_F(PackerTest, RandomTreeWalksRoundTrip) {
  std::mt19937 rng(99);
  for (int round = 0; round < 20; ++round) {
    const int32_t levels = 2 + int32_t(rng() % 5);  // 2..6
    struct Node { uint32_t rx, ry; int32_t level; uint32_t code; };
    std::vector<Node> nodes;
    const unsigned roots = 1 + rng() % 6;
    for (unsigned r = 0; r < roots; ++r) {
      std::vector<std::pair<int32_t, uint32_t>> tree;
      const unsigned n = 1 + rng() % 12;
      for (unsigned i = 0; i < n; ++i) {
        int32_t l = int32_t(rng() % unsigned(levels));
        // Level l of one root has 4^l nodes, so codes stay below 1 << 2l.
        tree.emplace_back(l, rng() % (1u << (2 * l)));
      }
      const int32_t deep = levels;
      // Puts each tree in depth-first order by scaling codes to a common depth, with the parent
      // first on a tie. With levels = 3, level 1 code 1 and level 2 code 4 both give 16, so the
      // level 1 node leads.
      std::sort(tree.begin(), tree.end(), [&](auto a, auto b) {
        uint64_t ka = uint64_t(a.second) << (2 * (deep - a.first));
        uint64_t kb = uint64_t(b.second) << (2 * (deep - b.first));
        return ka != kb ? ka < kb : a.first < b.first;
      });
      // A repeated address would need the difference c - c - 1 = -1. Sorting has made duplicates
      // adjacent, so unique finds them all.
      tree.erase(std::unique(tree.begin(), tree.end()), tree.end());
      for (auto [l, c] : tree) nodes.push_back({r * 3, r % 2, l, c});
    }
    std::vector<uint32_t> ctx;
    // One context more than there are nodes; the last one belongs to the end marker.
    for (size_t i = 0; i <= nodes.size(); ++i) ctx.push_back(rng() % 16);
    buffer.Deallocate();
    StartWrite(256, 256, levels);
    for (size_t i = 0; i < nodes.size(); ++i)
      ASSERT_EQ(packer.PutAddressWithContext({nodes[i].rx, nodes[i].ry, nodes[i].level, nodes[i].code}, ctx[i]), 0u);
    packer.PutEndOfAddressesWithContext(ctx.back());
    ASSERT_EQ(packer.Term(), 0u);

    StartRead(256, 256, levels);
    WaveletTreeAddress a{nodes[0].rx, nodes[0].ry, 0, 0};
    unsigned rootIndex = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      uint32_t newRoot = 0;
      ASSERT_EQ(packer.GetAddressWithContext(a, newRoot, ctx[i]), 0u) << round << " " << i;
      // Rebuilds the root from a count of the signals, with the same formula that placed the
      // nodes. The first root is given before the loop and raises no signal.
      if (newRoot) {
        ++rootIndex;
        a.mRootX = rootIndex * 3;
        a.mRootY = rootIndex % 2;
      }
      ASSERT_EQ(a.mRootX, nodes[i].rx);
      ASSERT_EQ(a.mLevel, nodes[i].level);
      ASSERT_EQ(a.mCode, nodes[i].code);
    }
    uint32_t newRoot = 0;
    EXPECT_EQ(packer.GetAddressWithContext(a, newRoot, ctx.back()), 128u);
    packer.Term();
  }
}

TEST_F(PackerTest, LowCoefficientRunsAreExact) {
  HuffmanCodec run;
  ASSERT_EQ(run.Init(kRunTableMaxCodeLength, kRunTableNumCodesOfLength, kRunTableSymbols), 0u);
  StartWrite();
  packer.InitLowCoeff(2);
  for (int16_t v : {0, 0, 0, -2}) ASSERT_EQ(packer.PutLowCoeff(v), 0u);
  for (int i = 0; i < 10; ++i) packer.PutLowCoeff(0);
  packer.PutLowCoeff(1);
  packer.Term();
  Bits want;
  // Three zeros before magnitude 2 make symbol 3*3 + 2 - 1 = 10, and the 1 bit after it marks the
  // value as negative.
  want.PutCode(run, 3 * 3 + 2 - 1);
  want.Put(1, 1);
  // A run of ten is too long for a symbol of its own, so symbol 27 is used and the length follows
  // in seven raw bits.
  want.PutCode(run, 27);
  want.Put(1, 0);
  want.Put(7, 10);
  want.Put(1, 0);
  EXPECT_EQ(BitsOf(buffer).substr(0, want.s.size()), want.s);
}

TEST_F(PackerTest, LowCoefficientsRoundTripAtEveryWidth) {
  std::mt19937 rng(5);
  for (uint32_t width = 1; width <= 3; ++width) {
    std::vector<int16_t> values;
    for (int i = 0; i < 4000; ++i) {
      int16_t v = 0;
      unsigned pick = rng() % 10;
      if (pick == 0) {
        // Up to 299 zeros at once, so that both short and long run forms occur.
        for (unsigned z = rng() % 300; z > 0; --z) values.push_back(0);
      } else if (pick < 4) {
        // Magnitudes fill the width without reaching zero: always 1 at width 1, and 1 to 7 at
        // width 3.
        int32_t mag = 1 + int32_t(rng() % ((1u << width) - 1));
        v = int16_t(rng() % 2 ? -mag : mag);
      }
      values.push_back(v);
    }
    values.insert(values.end(), 200, 0);  // trailing zeros closed by TermLowCoeff
    buffer.Deallocate();
    StartWrite();
    packer.InitLowCoeff(width);
    for (int16_t v : values) ASSERT_EQ(packer.PutLowCoeff(v), 0u);
    // Has to come before Term: a run is otherwise coded together with the nonzero value that ends
    // it, and these last zeros have none.
    ASSERT_EQ(packer.TermLowCoeff(), 0u);
    packer.Term();
    StartRead();
    packer.InitLowCoeff(width);
    for (size_t i = 0; i < values.size(); ++i) {
      // 99 lies outside every width tested, so an output that was not stored is noticed.
      int16_t v = 99;
      ASSERT_EQ(packer.GetLowCoeff(v), 0u) << width << " " << i;
      ASSERT_EQ(v, values[i]) << width << " " << i;
    }
    packer.Term();
  }
}

TEST_F(PackerTest, TwoByTwoBlocksAndResidualAddressesRoundTrip) {
  HuffmanCodec joint;
  ASSERT_EQ(joint.Init(k2x2TableMaxCodeLength, k2x2TableNumCodesOfLength, k2x2TableSymbols), 0u);
  const uint32_t values[4] = {1, 0, 3, 2}, signs[4] = {1, 0, 0, 1}, needs[4] = {1, 1, 0, 1};
  StartWrite();
  // The block's level minus the level given here is k: 3 - 2 = 1, which gives each value k + 1 = 2
  // bits.
  packer.InitResidualAddress(2);
  ASSERT_EQ(packer.Put2x2LowCoeff(values, signs, {0, 0, 2, 0}, needs, 3), 0u);  // k = 1
  packer.Term();
  Bits want;
  // Child 0 takes the lowest two bits: 1 + 0*4 + 3*16 + 2*64 = 177.
  want.PutCode(joint, 177);
  want.Put(1, 1);  // child 0
  want.Put(1, 1);  // child 3 (child 2 needs no sign, child 1 is zero)
  EXPECT_EQ(BitsOf(buffer).substr(0, want.s.size()), want.s);

  std::mt19937 rng(11);
  struct Block { WaveletTreeAddress a; uint32_t v[4], s[4], need[4]; int32_t level; };
  std::vector<Block> blocks;
  const int32_t minLow = 1;  // parents from level 0 (the roots) to level 2
  const uint32_t roots = 16;
  std::vector<std::pair<int32_t, uint32_t>> visits;  // (k, code) in walk order
  for (int i = 0; i < 500; ++i) {
    int32_t k = int32_t(rng() % 3);
    // These codes count across all sixteen roots, not within one: at k = 2 they run from 0 to 255.
    visits.emplace_back(k, rng() % (roots << (2 * k)));
  }
  // The same depth-first order as for tree addresses, scaled here to k = 2, with a parent ahead of
  // its descendants.
  std::sort(visits.begin(), visits.end(), [](auto a, auto b) {
    uint64_t ka = uint64_t(a.second) << (2 * (2 - a.first)), kb = uint64_t(b.second) << (2 * (2 - b.first));
    return ka != kb ? ka < kb : a.first < b.first;
  });
  visits.erase(std::unique(visits.begin(), visits.end()), visits.end());
  for (auto [k, c] : visits) {
    Block b{};
    // The values belong to the children, one level deeper than the parent address stored in a.
    b.level = minLow + k;
    b.a = {0, 0, minLow - 1 + k, c};
    for (int j = 0; j < 4; ++j) {
      b.v[j] = rng() % (1u << (k + 1));
      b.s[j] = rng() % 2;
      b.need[j] = rng() % 2;
    }
    blocks.push_back(b);
  }
  buffer.Deallocate();
  StartWrite(512, 512, 6);
  packer.InitResidualAddress(minLow);
  std::vector<uint32_t> diffs;
  for (auto& b : blocks) {
    uint32_t d = 0;
    ASSERT_EQ(packer.PutResidualAddress(b.a, d), 0u);
    // Kept so that the reader can be checked for the same difference, as well as the same address.
    diffs.push_back(d);
    ASSERT_EQ(packer.Put2x2LowCoeff(b.v, b.s, b.a, b.need, b.level), 0u);
  }
  packer.PutEndOfResidualAddress();
  packer.Term();
  StartRead(512, 512, 6);
  packer.InitResidualAddress(minLow);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    WaveletTreeAddress a{};
    uint32_t d = 0;
    ASSERT_EQ(packer.GetResidualAddress(a, d), 0u) << i << " level " << b.a.mLevel << " code " << b.a.mCode << " d " << diffs[i];
    ASSERT_EQ(a.mLevel, b.a.mLevel);
    ASSERT_EQ(a.mCode, b.a.mCode);
    ASSERT_EQ(d, diffs[i]);
    uint32_t v[4], s[4];
    // The reader is given the writer's need flags, because the block does not record which signs
    // were left out.
    ASSERT_EQ(packer.Get2x2LowCoeff(v, s, a, b.need, b.level), 0u);
      for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(v[c], b.v[c]);
      // A sign is in the stream only if it was needed and the value is nonzero; otherwise there is
      // nothing to compare.
      if (b.need[c] && b.v[c]) {
        ASSERT_EQ(s[c], b.s[c]);
      }
    }
  }
  WaveletTreeAddress a{};
  uint32_t d = 0;
  EXPECT_EQ(packer.GetResidualAddress(a, d), 128u);
  packer.Term();
}

TEST_F(PackerTest, CorruptFieldsAreRejected) {
  struct Case { const char* name; std::vector<uint8_t> bytes; int32_t levels; uint32_t want; };
  // Residual address: field 0 then the long form with a difference of 15, past the last
  // block index of a 20 x 12 component (5 x 3 blocks: 14).
  const std::vector<Case> cases = {
      {"residual difference past the last block", {0x1E}, 6, 4u},
      {"residual level past the component's levels", {0x80}, 2, 4u},
  };
  for (const auto& c : cases) {
    buffer.Deallocate();
    unsigned int n = unsigned(c.bytes.size());
    buffer.Write(c.bytes.data(), n);
    // Init must accept the sizes in each case, so the error can come only from the address read.
    StartRead(20, 12, c.levels);
    packer.InitResidualAddress(2);
    WaveletTreeAddress a{};
    uint32_t d = 0;
    EXPECT_EQ(packer.GetResidualAddress(a, d), c.want) << c.name;
    packer.Term();
  }
}

TEST(LogicalWaveletPackerStatistics, FilesRoundTripAndRejectMismatches) {
  const zrtest::TempFolder folder("packer");
  ASSERT_FALSE(folder.path().empty());
  const std::string stats = folder.path("stats.txt");
  const uint32_t values[4] = {7, 0, 3, 9};
  ASSERT_EQ(LogicalWaveletPacker::WriteStatisticsToFile(stats.c_str(), 4, values), 0);
  // Five entries, to give the mismatched read of five room in the array.
  uint32_t got[5] = {};
  EXPECT_EQ(LogicalWaveletPacker::ReadStatisticsFromFile(stats.c_str(), 4, got), 0);
  EXPECT_EQ(got[3], 9u);
  // The file holds four values, so a request for five fails. got[0] still holds 7 from the read
  // before, so the 0 checked next proves the clearing.
  EXPECT_EQ(LogicalWaveletPacker::ReadStatisticsFromFile(stats.c_str(), 5, got), -3);
  EXPECT_EQ(got[0], 0u);  // cleared on failure
  EXPECT_EQ(LogicalWaveletPacker::ReadStatisticsFromFile(folder.path("missing.txt").c_str(), 4, got), -1);
  FILE* f = std::fopen(stats.c_str(), "we");
  ASSERT_NE(f, nullptr);
  // The count of 2 agrees with the request, so the failure comes from the entry numbered 5, where
  // only 0 and 1 fit.
  std::fprintf(f, "2\n0\t1\n5\t1\n");
  // Closing flushes the text to disk before the reader opens the same path.
  std::fclose(f);
  EXPECT_EQ(LogicalWaveletPacker::ReadStatisticsFromFile(stats.c_str(), 2, got), -4);
}

}  // namespace
