/*
 * Checks bit-level writing and reading against exact bytes, buffer positions and register fill. A
 * test binds the formatter to a buffer with Start, moves fields through its register with PutBits
 * or ReadBits, and closes with End, which writes out pending bits in write mode and corrects the
 * buffer position in read mode. Bits still in the register are not yet in the buffer, so written
 * bytes are compared only after End.
 */
#include "MSBitFormatter.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(DynamicDataBuffer& b) {
  std::vector<uint8_t> out(b.mLength);
  b.mPosition = 0;
  unsigned int n = b.mLength;
  b.Read(out.data(), n);
  return out;
}

// The vector keeps the memory: it must outlive b and must not be resized while b points into it.
void Wrap(StaticDataBuffer& b, std::vector<uint8_t>& bytes) {
  b.mBytes = bytes.data();
  b.mOwned = false;
  b.mCapacity = unsigned(bytes.size());
  b.mLength = unsigned(bytes.size());
  b.mPosition = 0;
}

TEST(MSBitFormatter, LayoutIsMostSignificantBitFirst) {
  DynamicDataBuffer out;
  MSBitFormatter f;
  f.Start(&out, MSBitFormatter::WriteMode);
  f.PutBits(3, 5);
  f.PutBits(6, 1);
  // 101 followed by 000001 is 10100000 1; zeros fill the seven low bits of the second byte, giving
  // 0xA0, 0x80.
  f.End();
  EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0xA0, 0x80}));
}

TEST(MSBitFormatter, EndPadsOnlyStartedBytes) {
  DynamicDataBuffer none;
  MSBitFormatter f;
  f.Start(&none, MSBitFormatter::WriteMode);
  f.End();
  EXPECT_EQ(none.mLength, 0u);

  DynamicDataBuffer one;
  f.Start(&one, MSBitFormatter::WriteMode);
  f.PutBit(1);
  f.End();
  EXPECT_EQ(Bytes(one), (std::vector<uint8_t>{0x80}));
}

TEST(MSBitFormatter, WideFieldFlushesPendingByteFirst) {
  DynamicDataBuffer out;
  MSBitFormatter f;
  f.Start(&out, MSBitFormatter::WriteMode);
  f.PutBits(8, 0xAB);
  f.PutBits(16, 0x1234);
  EXPECT_EQ(f.RegisterBits(), 24);
  f.PutBits(25, 0x1FFFFFF);  // 8 bits would be free: one byte must leave first.
  EXPECT_EQ(out.mLength, 3u);
  EXPECT_EQ(f.RegisterBits(), 25);
  // Three bytes are in the buffer and the 25 register bits round up to four more.
  EXPECT_EQ(f.StreamBytes(), 3u + 4u);
  f.End();
  EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0xAB, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0x80}));
}

TEST(MSBitFormatter, ShortReadFailsWithNotEnoughDataAfterFilling) {
  std::vector<uint8_t> data{0x12, 0x34};
  StaticDataBuffer in;
  Wrap(in, data);
  MSBitFormatter f;
  f.Start(&in, MSBitFormatter::ReadMode);
  uint32_t v = 77;
  // A failed read leaves v and the 16 buffered bits alone, so the narrower request below still
  // gets them.
  EXPECT_EQ(f.ReadBits(20, v), 3u);
  EXPECT_EQ(v, 77u);
  EXPECT_EQ(f.RegisterBits(), 16);
  EXPECT_EQ(f.ReadBits(16, v), 0u);
  EXPECT_EQ(v, 0x1234u);
  f.End();
}

TEST(MSBitFormatter, EndInReadModeGivesBackUnreadBytes) {
  std::vector<uint8_t> data{0xE0, 0x01, 0x02, 0x03};
  StaticDataBuffer in;
  Wrap(in, data);
  MSBitFormatter f;
  f.Start(&in, MSBitFormatter::ReadMode);
  uint32_t v = 0;
  ASSERT_EQ(f.ReadBits(3, v), 0u);
  EXPECT_EQ(v, 7u);
  // Three used bits touch one byte, which counts as consumed; the position becomes 1.
  f.End();
  EXPECT_EQ(in.mPosition, 1u);
}

TEST(MSBitFormatter, FullBufferReportsFullAndNeverOverflows) {
  std::vector<uint8_t> mem(3, 0);
  StaticDataBuffer out;
  Wrap(out, mem);
  out.mLength = 0;
  MSBitFormatter f;
  f.Start(&out, MSBitFormatter::WriteMode);
  // 40 fields of 25 bits make 125 bytes for a capacity of 3.
  for (int i = 0; i < 40; ++i) f.PutBits(25, 0x155555);
  EXPECT_EQ(f.State(), 2u);
  EXPECT_LE(f.RegisterBits(), 32);
  f.End();
  EXPECT_EQ(out.mLength, 3u);
}

TEST(MSBitFormatter, RandomFieldsRoundTrip) {
  std::mt19937 rng(12345);
  std::vector<std::pair<unsigned, uint32_t>> fields;
  DynamicDataBuffer buf;
  MSBitFormatter w;
  w.Start(&buf, MSBitFormatter::WriteMode);
  for (int i = 0; i < 5000; ++i) {
    // Width 0 is included: its mask, and so its value, is 0.
    unsigned n = rng() % 26;
    uint32_t v = rng() & ((uint32_t(1) << n) - 1);
    fields.emplace_back(n, v);
    if (n == 1 && (i & 1)) w.PutBit(v); else w.PutBits(n, v);
  }
  w.End();
  buf.mPosition = 0;
  MSBitFormatter r;
  r.Start(&buf, MSBitFormatter::ReadMode);
  for (auto [n, v] : fields) {
    uint32_t got = 0;
    ASSERT_EQ(r.ReadBits(n, got), 0u);
    ASSERT_EQ(got, v);
  }
  r.End();
}

}  // namespace
