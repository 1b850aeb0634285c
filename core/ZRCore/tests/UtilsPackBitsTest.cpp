// PackBits run-length coding of ZRUtils: exact encodings, round trips, and a decoder that
// stays inside its source and its capacity whatever the packets say.
#include "ZRUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Repeat(uint8_t value, size_t count) { return Bytes(count, value); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// n distinct-from-neighbour bytes 0, 1, 2, ... (mod 256, never two equal in a row).
Bytes Distinct(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

size_t Bound(size_t length) { return length + (length + 127) / 128; }

Bytes Encode(const Bytes& input) {
  Bytes out(Bound(input.size()) + 16, 0xEE);  // a margin that must stay untouched
  const size_t written = ZRUtilsRLECompress(input.data(), out.data(), input.size());
  for (size_t i = Bound(input.size()); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "wrote past the bound";
  out.resize(written);
  return out;
}

struct EncodingCase {
  const char* name;
  Bytes input;
  Bytes encoded;
};

}  // namespace

TEST(UtilsPackBits, EncodesAndDecodesTheDocumentedPackets) {
  const Bytes distinct130 = Distinct(130);
  const std::vector<EncodingCase> cases = {
      {"one byte", {0x61}, {0x00, 0x61}},
      {"two equal", {0x61, 0x61}, {0xFF, 0x61}},
      {"two different", {0x61, 0x62}, {0x01, 0x61, 0x62}},
      {"pair then single", {0x61, 0x61, 0x62}, {0xFF, 0x61, 0x00, 0x62}},
      {"pair after a literal stays literal", {0x61, 0x62, 0x62}, {0x02, 0x61, 0x62, 0x62}},
      {"three after a literal become a run", {0x61, 0x62, 0x62, 0x62}, {0x00, 0x61, 0xFE, 0x62}},
      {"literal, run, literal",
       {0x61, 0x62, 0x63, 0x63, 0x63, 0x63, 0x63, 0x64},
       {0x01, 0x61, 0x62, 0xFC, 0x63, 0x00, 0x64}},
      {"128 equal", Repeat(0x61, 128), {0x81, 0x61}},
      {"129 equal", Repeat(0x61, 129), {0x81, 0x61, 0x00, 0x61}},
      {"130 equal", Repeat(0x61, 130), {0x81, 0x61, 0xFF, 0x61}},
      {"130 distinct", distinct130,
       Concat({{0x7F}, Bytes(distinct130.begin(), distinct130.begin() + 128), {0x01, 0x80, 0x81}})},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.input), c.encoded);
    Bytes decoded(c.input.size(), 0);
    EXPECT_EQ(ZRUtilsRLEDecompress(c.encoded.data(), c.encoded.size(), decoded.data(), decoded.size()),
              c.encoded.size());
    EXPECT_EQ(decoded, c.input);
  }
}

TEST(UtilsPackBits, FullLiteralIsWrittenEvenWhenARunIsStarting) {
  // 126 distinct bytes then three equal ones: the second equal byte fills the 128-byte
  // literal, so the third, which would have made a run of three, starts a new packet.
  Bytes input = Distinct(126);
  input.insert(input.end(), {0xF0, 0xF0, 0xF0});
  const Bytes encoded = Encode(input);
  ASSERT_EQ(encoded.size(), 1 + 128 + 2u);
  EXPECT_EQ(encoded[0], 0x7F);
  EXPECT_EQ(encoded[129], 0x00);
  EXPECT_EQ(encoded[130], 0xF0);
}

TEST(UtilsPackBits, DecoderSkipsNoOpHeaderAndStopsBeforeAPacketThatDoesNotFit) {
  const Bytes withNoOp = {0x80, 0x01, 0x61, 0x62, 0x80};
  Bytes out(2, 0);
  EXPECT_EQ(ZRUtilsRLEDecompress(withNoOp.data(), withNoOp.size(), out.data(), out.size()), withNoOp.size());
  EXPECT_EQ(out, (Bytes{0x61, 0x62}));

  // The run of 3 does not fit the remaining 2 bytes: nothing of it is written.
  const Bytes runTooLong = {0x00, 0x41, 0xFE, 0x42};
  Bytes small(3, 0xEE);
  EXPECT_EQ(ZRUtilsRLEDecompress(runTooLong.data(), runTooLong.size(), small.data(), 2), 2u);
  EXPECT_EQ(small, (Bytes{0x41, 0xEE, 0xEE}));

  // A literal longer than the capacity is not written either.
  const Bytes literalTooLong = {0x03, 1, 2, 3, 4};
  EXPECT_EQ(ZRUtilsRLEDecompress(literalTooLong.data(), literalTooLong.size(), small.data(), 3), 0u);
}

TEST(UtilsPackBits, DecoderNeverReadsPastTheSource) {
  // Packets cut short by the end of the source: the partial packet is dropped.
  struct Case {
    const char* name;
    Bytes source;
    size_t consumed;
    Bytes decoded;
  };
  const std::vector<Case> cases = {
      {"literal header promising 4 bytes, 2 given", {0x00, 0x41, 0x03, 0x42, 0x43}, 2, {0x41}},
      {"repeat header without its byte", {0x00, 0x41, 0xFD}, 2, {0x41}},
      {"literal header as the last byte", {0x7F}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The source lives at the very end of a vector of its size, so AddressSanitizer and
    // the checked iterators of a debug build see any read past it.
    std::vector<uint8_t> source(c.source);
    Bytes out(256, 0xEE);
    EXPECT_EQ(ZRUtilsRLEDecompress(source.data(), source.size(), out.data(), out.size()), c.consumed);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.decoded.size()), c.decoded);
    EXPECT_EQ(out[c.decoded.size()], 0xEE);
  }
}

TEST(UtilsPackBits, HostilePacketsNeverOverrunTheCapacity) {
  // Tables of headers built to overflow: long runs and long literals against small and
  // huge claimed capacities around the real buffer's edge.
  const std::vector<Bytes> sources = {
      Concat({{0x81, 0xAA}, {0x81, 0xBB}, {0x81, 0xCC}}),          // 3 x 128 repeated bytes
      Concat({{0x7F}, Repeat(0x11, 128), {0x81, 0x22}}),           // 128 literal + 128 run
      Concat({{0xFF, 0x33}, {0x80}, {0x7F}, Repeat(0x44, 128)}),   // run, no-op, literal
      Repeat(0x81, 64),                                            // runs of runs of 0x81
  };
  constexpr size_t kGuard = 64;
  for (size_t s = 0; s < sources.size(); ++s) {
    for (size_t capacity : {0u, 1u, 2u, 127u, 128u, 129u, 255u, 256u, 257u, 300u}) {
      SCOPED_TRACE("source " + std::to_string(s) + ", capacity " + std::to_string(capacity));
      Bytes out(capacity + kGuard, 0xEE);
      const size_t consumed = ZRUtilsRLEDecompress(sources[s].data(), sources[s].size(), out.data(), capacity);
      EXPECT_LE(consumed, sources[s].size());
      for (size_t i = capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "wrote past the capacity at " << i;
    }
  }
}

TEST(UtilsPackBits, RandomBuffersRoundTripWithinTheBoundAndRandomPacketsStayInside) {
  std::mt19937 random(20240611u);  // fixed seed: the same buffers on every run
  for (int round = 0; round < 300; ++round) {
    const size_t length = 1 + random() % 700;
    Bytes input(length);
    // Small alphabets make runs of every length; wide ones make long literals.
    const uint32_t alphabet = round % 3 == 0 ? 2 : (round % 3 == 1 ? 4 : 256);
    for (uint8_t& byte : input) byte = static_cast<uint8_t>(random() % alphabet);
    if (round % 5 == 0) {
      const size_t runAt = random() % length;
      for (size_t i = runAt; i < length && i < runAt + 300; ++i) input[i] = 0x5A;
    }
    const Bytes encoded = Encode(input);
    ASSERT_LE(encoded.size(), Bound(length));
    Bytes decoded(length, 0);
    ASSERT_EQ(ZRUtilsRLEDecompress(encoded.data(), encoded.size(), decoded.data(), decoded.size()), encoded.size());
    ASSERT_EQ(decoded, input) << "round " << round;

    // Random bytes taken as packets, against a random capacity.
    Bytes noise(1 + random() % 400);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    const size_t capacity = random() % 600;
    Bytes out(capacity + 32, 0xEE);
    const size_t consumed = ZRUtilsRLEDecompress(noise.data(), noise.size(), out.data(), capacity);
    ASSERT_LE(consumed, noise.size());
    for (size_t i = capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "round " << round;
  }
}
