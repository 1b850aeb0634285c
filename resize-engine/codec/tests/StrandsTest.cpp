/*
 * Checks that strands woven together in turns can be taken apart again, whole, in pieces, cut
 * short or bounded. Strands makes recognisable bytes and loads them into an Interleaver, whose
 * ComputeChunks must run before the pass that writes the stream. CopyLayout then carries the
 * resulting sizes and chunks to a Deinterleaver, and its output is compared with the source bytes
 * or with a simple model of the turns. Both sides need a successful Allocate before tables are
 * loaded, and tests set the stream position to 0 before extracting.
 */
#include "Deinterleaver.h"
#include "Interleaver.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> Contents(DataBuffer& b) {
  std::vector<uint8_t> out(b.mLength);
  b.mPosition = 0;
  uint32_t n = b.mLength;
  b.Read(out.data(), n);
  return out;
}

// The final Rewind matters: after Write the position would stand behind the data and a reader
// would find nothing.
void Fill(DynamicDataBuffer& b, const std::vector<uint8_t>& bytes) {
  b.Empty();
  uint32_t n = uint32_t(bytes.size());
  b.Write(bytes.data(), n);
  b.Rewind();
}

// Strands whose byte i of strand s is (s * 64 + i) & 0xFF, so every byte tells where it came from.
struct Strands {
  std::vector<std::vector<uint32_t>> sizes;  // per strand, per segment
  // Held by pointer so that the buffer addresses handed out by Load stay valid when this vector
  // grows.
  std::vector<std::unique_ptr<DynamicDataBuffer>> buffers;
  std::vector<std::vector<uint8_t>> bytes;

  explicit Strands(std::vector<std::vector<uint32_t>> s) : sizes(std::move(s)) {
    for (size_t n = 0; n < sizes.size(); ++n) {
      uint32_t total = 0;
      for (uint32_t v : sizes[n]) total += v;
      std::vector<uint8_t> b(total);
      // i * 7 alone would repeat after 256 bytes; i / 256 shifts each further block by one. Byte
      // 300 of strand 1 is 64 + 2100 + 1 = 2165, stored as 117.
      for (uint32_t i = 0; i < total; ++i) b[i] = uint8_t(n * 64 + i * 7 + i / 256);
      bytes.push_back(b);
      buffers.push_back(std::make_unique<DynamicDataBuffer>());
      Fill(*buffers.back(), b);
    }
  }
  // The interleaver gets raw pointers and reads through them in later passes, so this object must
  // outlive those passes.
  void Load(Interleaver& in) const {
    for (size_t n = 0; n < sizes.size(); ++n)
      in.SetBuffer(uint32_t(n), buffers[n].get(), uint16_t(sizes[n].size()), sizes[n].data());
  }
};

// Chunk and size tables of an interleaver, loaded into a deinterleaver as a reader would.
void CopyLayout(const Interleaver& in, Deinterleaver& out) {
  for (uint32_t n = 0; n < in.NumStrands(); ++n) {
    uint32_t sizes[kMaxStrandSegments] = {}, chunks[kMaxStrandSegments] = {};
    in.GetSegmentSizes(n, sizes);
    in.GetChunks(n, chunks);
    out.SetSegmentSizes(n, sizes);
    out.SetChunks(n, chunks);
  }
}

TEST(Strands, ChunksFollowEachStrandsShareOfTheSegment) {
  Strands s({{100}, {300}});
  Interleaver in(2, 1);
  ASSERT_EQ(in.Allocate(), 0u);
  s.Load(in);
  // The average strand has 200 bytes and a chunk of 16, so 100 bytes give 8 and 300 bytes give 24.
  in.ComputeChunks(0);
  EXPECT_EQ(in.GetChunk(0, 0), 8u);
  EXPECT_EQ(in.GetChunk(1, 0), 24u);
  DynamicDataBuffer out;
  ASSERT_EQ(in(out), 0u);
  std::vector<uint8_t> got = Contents(out), want;
  uint32_t p0 = 0, p1 = 0;
  // Both strands need 12.5 turns. After 12 turns 96 and 288 bytes are gone, which leaves the short
  // last turn of 4 and 12.
  for (int turn = 0; turn < 13; ++turn) {
    uint32_t a = std::min(8u, 100 - p0), b = std::min(24u, 300 - p1);
    if (turn == 12) {
      EXPECT_EQ(a, 4u);
      EXPECT_EQ(b, 12u);
    }
    want.insert(want.end(), s.bytes[0].begin() + p0, s.bytes[0].begin() + p0 + a);
    want.insert(want.end(), s.bytes[1].begin() + p1, s.bytes[1].begin() + p1 + b);
    p0 += a;
    p1 += b;
  }
  EXPECT_EQ(got, want);
}

TEST(Strands, ChunkSizesStayBetween4And256) {
  // One large strand among 19 tiny ones has 20 times the average share: 320 -> 256.
  std::vector<std::vector<uint32_t>> sizes(20, std::vector<uint32_t>{1});
  sizes[5][0] = 100000;
  Strands s(sizes);
  Interleaver in(20, 1);
  ASSERT_EQ(in.Allocate(), 0u);
  s.Load(in);
  in.ComputeChunks(0);
  EXPECT_EQ(in.GetChunk(0, 0), 4u);
  EXPECT_EQ(in.GetChunk(5, 0), 256u);
  DynamicDataBuffer out;
  ASSERT_EQ(in(out), 0u);
  EXPECT_EQ(out.mLength, 100019u);
}

TEST(Strands, LevellingMergesAndOpensSegmentsBehindPreserved) {
  StrandInfo many;
  many.mNumSegments = 12;
  for (uint32_t i = 0; i < 12; ++i) many.mSegments[i] = {10 + i, 4};
  // One segment is preserved, so the other 11 must fit into 8 places. The first four of them merge
  // into one, 11 + 12 + 13 + 14 = 50, and the rest move down by three.
  many.LevelSegments(9, 1);
  ASSERT_EQ(many.mNumSegments, 9);
  EXPECT_EQ(many.mSegments[0].mSize, 10u);
  EXPECT_EQ(many.mSegments[1].mSize, 11u + 12 + 13 + 14);
  for (uint32_t i = 2; i < 9; ++i) EXPECT_EQ(many.mSegments[i].mSize, 10 + i + 3) << i;

  StrandInfo few;
  few.mNumSegments = 3;
  for (uint32_t i = 0; i < 3; ++i) few.mSegments[i] = {20 + i, 4};
  // With too few segments, six empty ones open behind the preserved first, and the last two keep
  // their place at the end.
  few.LevelSegments(9, 1);
  EXPECT_EQ(few.mSegments[0].mSize, 20u);
  for (uint32_t i = 1; i < 7; ++i) EXPECT_EQ(few.mSegments[i].mSize, 0u) << i;
  EXPECT_EQ(few.mSegments[7].mSize, 21u);
  EXPECT_EQ(few.mSegments[8].mSize, 22u);

  // The common count of an interleaver is the largest present, at most 9.
  Strands s({{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {7, 7, 7}});
  Interleaver in(2, 1);
  ASSERT_EQ(in.Allocate(), 0u);
  s.Load(in);
  in.ComputeChunks(1);
  EXPECT_EQ(in.NumSegments(), 9);
}

struct Layout {
  // Must stay declared before the interleaver, whose initializer reads strands.sizes.
  Strands strands;
  Interleaver in;
  DynamicDataBuffer interleaved;
  explicit Layout(std::vector<std::vector<uint32_t>> sizes, uint16_t preserve)
      : strands(std::move(sizes)), in(uint32_t(strands.sizes.size()), 1) {
    // EXPECT, not ASSERT: a fatal assertion returns from the function, which a constructor does
    // not allow.
    EXPECT_EQ(in.Allocate(), 0u);
    strands.Load(in);
    in.ComputeChunks(preserve);
    EXPECT_EQ(in(interleaved), 0u);
  }
  // For each interleaved byte, which strand it belongs to: a plain turn-by-turn model.
  std::vector<uint32_t> Owners() const {
    std::vector<uint32_t> owners;
    for (uint16_t k = 0; k < in.NumSegments(); ++k) {
      std::vector<uint32_t> left;
      for (uint32_t n = 0; n < in.NumStrands(); ++n) left.push_back(in.GetSegmentSize(n, k));
      // Ends once no strand has bytes left in segment k, so a strand with bytes needs a chunk
      // above 0. With sizes 100 and 300 and chunks 8 and 24, it lists eight 0s, then 24 1s, and so
      // on.
      for (bool any = true; any;) {
        any = false;
        for (uint32_t n = 0; n < in.NumStrands(); ++n) {
          uint32_t m = std::min(left[n], in.GetChunk(n, k));
          owners.insert(owners.end(), m, n);
          left[n] -= m;
          any = any || left[n] > 0;
        }
      }
    }
    return owners;
  }
};

// Gives 2 to 5 strands of 1 to 12 segments. Unequal counts and counts above 9 force levelling, and
// about one segment in five is made empty on purpose.
std::vector<std::vector<uint32_t>> RandomSizes(std::mt19937& rng) {
  std::vector<std::vector<uint32_t>> sizes(2 + rng() % 4);
  for (auto& strand : sizes) {
    strand.resize(1 + rng() % 12);
    for (auto& v : strand) v = rng() % 5 == 0 ? 0 : rng() % 700;
  }
  return sizes;
}

TEST(Strands, RandomLayoutsRoundTripWholeAndInPieces) {
  std::mt19937 rng(2024);
  for (int round = 0; round < 40; ++round) {
    Layout l(RandomSizes(rng), uint16_t(rng() % 2));
    const uint32_t strands = l.in.NumStrands();
    // Handing out in pieces gives the same bytes.
    Strands again(l.strands.sizes);
    Interleaver pieces(strands, 1);
    ASSERT_EQ(pieces.Allocate(), 0u);
    again.Load(pieces);
    pieces.ComputeChunks(0);
    Interleaver whole(strands, 1);
    ASSERT_EQ(whole.Allocate(), 0u);
    // Both interleavers share these buffers, and the whole pass finishes before the first piece,
    // so a pass must not depend on the position an earlier one left.
    again.Load(whole);
    whole.ComputeChunks(0);
    DynamicDataBuffer all, inPieces;
    ASSERT_EQ(whole(all), 0u);
    // The first call has to come before the test, as it is what starts the pass. The allowance is
    // set anew for each call.
    do {
      uint32_t max = 300;
      ASSERT_EQ(pieces(inPieces, max), 0u);
      ASSERT_LE(max, 300u);
    } while (pieces.PassUnderWay());
    ASSERT_EQ(Contents(inPieces), Contents(all));

    // Uses the levelled segment count, which can differ from the counts the strands were made
    // with.
    Deinterleaver de(strands, l.in.NumSegments());
    ASSERT_EQ(de.Allocate(), 0u);
    CopyLayout(l.in, de);
    de.SetInput(&l.interleaved);
    std::vector<std::unique_ptr<DynamicDataBuffer>> outs;
    std::vector<DataBuffer*> ptrs;
    for (uint32_t n = 0; n < strands; ++n) {
      outs.push_back(std::make_unique<DynamicDataBuffer>());
      ptrs.push_back(outs.back().get());
    }
    l.interleaved.mPosition = 0;
    ASSERT_EQ(de(ptrs.data()), 0u);
    for (uint32_t n = 0; n < strands; ++n) ASSERT_EQ(Contents(*outs[n]), l.strands.bytes[n]) << round;
    for (uint32_t n = 0; n < strands; ++n) {
      DynamicDataBuffer one;
      l.interleaved.mPosition = 0;
      // A limit of 0 means no limit: the whole strand is expected.
      ASSERT_EQ(de(n, one, 0), 0u);
      ASSERT_EQ(Contents(one), l.strands.bytes[n]) << round << " strand " << n;
    }
  }
}

TEST(Strands, PartialInputYieldsTheBytesBeforeTheCut) {
  std::mt19937 rng(77);
  for (int round = 0; round < 25; ++round) {
    Layout l(RandomSizes(rng), 1);
    const std::vector<uint32_t> owners = l.Owners();
    const std::vector<uint8_t> full = Contents(l.interleaved);
    ASSERT_EQ(owners.size(), full.size());
    const uint32_t strands = l.in.NumStrands();
    Deinterleaver de(strands, l.in.NumSegments());
    ASSERT_EQ(de.Allocate(), 0u);
    CopyLayout(l.in, de);
    for (uint32_t cut = 0; cut <= full.size(); cut += 1 + rng() % 97) {
      std::vector<uint32_t> want(strands, 0);
      // A strand's bytes appear in the stream in their own order, so a count is enough to know the
      // prefix expected. With chunks 8 and 24, a cut at 10 gives 8 and 2 bytes.
      for (uint32_t i = 0; i < cut; ++i) ++want[owners[i]];
      DynamicDataBuffer partial;
      Fill(partial, std::vector<uint8_t>(full.begin(), full.begin() + cut));
      de.SetInput(&partial);
      std::vector<uint32_t> lengths(strands);
      de.GetCurrentStrandLengths(cut, lengths.data());
      ASSERT_EQ(lengths, want) << round << " cut " << cut;
      for (uint32_t n = 0; n < strands; ++n) {
        DynamicDataBuffer one;
        partial.mPosition = 0;
        // Input that ends early is not an error here; the call returns 0 with the bytes that were
        // there.
        ASSERT_EQ(de(n, one, 0), 0u);
        std::vector<uint8_t> expect(l.strands.bytes[n].begin(), l.strands.bytes[n].begin() + want[n]);
        ASSERT_EQ(Contents(one), expect) << round << " cut " << cut << " strand " << n;
        // Bounded extraction keeps to its allowance.
        DynamicDataBuffer bounded;
        partial.mPosition = 0;
        ASSERT_EQ(de(n, bounded, 10), 0u);
        ASSERT_EQ(bounded.mLength, std::min<uint32_t>(10, want[n]));
      }
      partial.mPosition = 0;
      uint32_t maximum = 0;
      de.CurrentMaximumStrandLength(maximum);
      EXPECT_EQ(maximum, *std::max_element(want.begin(), want.end()));
    }
  }
}

TEST(Strands, BoundedAllStrandsStopsEachStrandAtItsLimit) {
  Layout l({{300, 40}, {20, 500}, {0, 0}}, 0);
  Deinterleaver de(3, l.in.NumSegments());
  ASSERT_EQ(de.Allocate(), 0u);
  CopyLayout(l.in, de);
  de.SetInput(&l.interleaved);
  DynamicDataBuffer a, b, c;
  DataBuffer* outs[3] = {&a, &b, &c};
  l.interleaved.mPosition = 0;
  // The 50 bytes of the second strand cross a segment border, 20 from the first segment and 30
  // from the second. The empty strand stays empty.
  ASSERT_EQ(de(outs, 50), 0u);
  EXPECT_EQ(a.mLength, 50u);
  EXPECT_EQ(b.mLength, 50u);
  EXPECT_EQ(c.mLength, 0u);
  std::vector<uint8_t> wantB(l.strands.bytes[1].begin(), l.strands.bytes[1].begin() + 50);
  EXPECT_EQ(Contents(b), wantB);
}

TEST(Strands, ManyStrandsOfDifferentLengthsAreCountedAndExtractedQuickly) {
  // Every strand ends in a turn of its own: a walk that revisited all strands at every
  // such turn would take minutes here.
  const uint32_t strands = 100000;
  Deinterleaver de(strands, 1);
  ASSERT_EQ(de.Allocate(), 0u);
  for (uint32_t s = 0; s < strands; ++s) {
    // Lengths run from 4 to 80000 bytes, five strands of each, 4000200000 in total. That still
    // fits 32 bits and exceeds the available count, so the lengths must add up to exactly that
    // count.
    const uint32_t size[1] = {4 * (s % 20000 + 1)}, chunk[1] = {4};
    de.SetSegmentSizes(s, size);
    de.SetChunks(s, chunk);
  }
  std::vector<uint32_t> lengths(strands);
  const uint32_t available = 3000000000u;
  // Needs only the tables and a byte count; no input has been set yet.
  de.GetCurrentStrandLengths(available, lengths.data());
  uint64_t sum = 0;
  for (uint32_t v : lengths) sum += v;
  EXPECT_EQ(sum, available);
  DynamicDataBuffer input;
  Fill(input, std::vector<uint8_t>(1 << 20, 7));
  de.SetInput(&input);
  DynamicDataBuffer one;
  ASSERT_EQ(de(strands - 1, one, 0), 0u);
  // The first two turns take 400000 + 399980 bytes. The third would end at 1199940, beyond the
  // 1048576 present, and the last strand comes at its end.
  EXPECT_EQ(one.mLength, 4u * 2);  // two turns of the last strand lie in the first MiB
}

TEST(Strands, CorruptChunkOfZeroEndsWithDataError) {
  Deinterleaver de(2, 1);
  ASSERT_EQ(de.Allocate(), 0u);
  const uint32_t sizes0[1] = {10}, sizes1[1] = {10}, chunks0[1] = {0}, chunks1[1] = {4};
  de.SetSegmentSizes(0, sizes0);
  de.SetSegmentSizes(1, sizes1);
  de.SetChunks(0, chunks0);
  de.SetChunks(1, chunks1);
  DynamicDataBuffer input;
  Fill(input, std::vector<uint8_t>(20, 1));
  de.SetInput(&input);
  DynamicDataBuffer one;
  // Strand 1 has a valid chunk, yet its extraction fails too, because strand 0 could not use up
  // its 10 bytes in turns of 0.
  EXPECT_EQ(de(1, one, 0), 4u);
  // Starting from 9 shows that the 0 checked below was really written.
  uint32_t lengths[2] = {9, 9};
  de.GetCurrentStrandLengths(20, lengths);  // stops, never loops
  EXPECT_EQ(lengths[0], 0u);
}

}  // namespace
