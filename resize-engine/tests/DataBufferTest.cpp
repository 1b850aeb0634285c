// Static and dynamic data buffers and the zlib packer.
#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <ResizeEngine/ZLibDataPacker.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

// Checks fixed and growing data buffers and the zlib packer that reads from one buffer and writes
// to another. Read, Write and Copy take their count by reference: the request goes in and the
// number of bytes moved comes out, so the tests set it anew before each call. Writes continue at
// mPosition and set mLength to their end, which makes the order of calls part of each case. Test
// data is generated from a seed, sent through the buffers and compared with what Contents reads
// back.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed = 7) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 random(seed);
  for (size_t i = 0; i < size; ++i) {
    // Partly compressible: runs mixed with noise.
    bytes[i] = static_cast<uint8_t>((i / 13) % 5 == 0 ? random() : (i / 7));
  }
  return bytes;
}

std::vector<uint8_t> Contents(DataBuffer& buffer) {
  std::vector<uint8_t> bytes(buffer.mLength);
  // Contents is also called between writes. Without restoring the position, the next write would
  // not continue where the last one ended.
  const uint32_t position = buffer.mPosition;
  buffer.Rewind();
  // A separate variable is needed because Read overwrites the count it is given.
  uint32_t count = buffer.mLength;
  EXPECT_EQ(buffer.Read(bytes.data(), count), ErrorNone);
  buffer.mPosition = position;
  return bytes;
}

TEST(StaticDataBuffer, ShortWriteMovesWhatFits) {
  StaticDataBuffer buffer;
  ASSERT_EQ(buffer.Allocate(10), ErrorNone);
  // Two of the ten bytes remain after position 8, so two of the five are written and kept although
  // the call reports ErrorBufferFull.
  buffer.mPosition = 8;
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  uint32_t count = 5;
  EXPECT_EQ(buffer.Write(bytes, count), ErrorBufferFull);
  EXPECT_EQ(count, 2u);
  // The length follows the end of the write, so it also covers bytes 0 to 7, which this test never
  // wrote.
  EXPECT_EQ(buffer.mLength, 10u);
  EXPECT_EQ(buffer.mPosition, 10u);
  EXPECT_EQ(buffer.mStatus, ErrorBufferFull);
  EXPECT_EQ(buffer.mBytes[8], 1);
  EXPECT_EQ(buffer.mBytes[9], 2);
}

TEST(StaticDataBuffer, ShortReadMovesWhatIsThere) {
  uint8_t memory[4] = {9, 8, 7, 6};
  // The arguments are memory, capacity and length.
  StaticDataBuffer buffer(memory, sizeof memory, sizeof memory);
  uint8_t out[10] = {};
  uint32_t count = 10;
  EXPECT_EQ(buffer.Read(out, count), ErrorBufferShort);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(buffer.mStatus, ErrorBufferShort);
  EXPECT_EQ(out[3], 6);
}

TEST(StaticDataBuffer, ReadNeverPassesTheMemoryWhateverTheLengthClaims) {
  uint8_t memory[4] = {1, 2, 3, 4};
  // The claimed length exceeds the capacity. The smaller of the two limits a read; going by the
  // length would run past the four-byte array.
  StaticDataBuffer buffer(memory, sizeof memory, 1000);
  uint8_t out[16] = {};
  uint32_t count = 16;
  EXPECT_EQ(buffer.Read(out, count), ErrorBufferShort);
  EXPECT_EQ(count, 4u);
}

TEST(StaticDataBuffer, WritingInTheMiddleSetsLengthToTheWriteEnd) {
  StaticDataBuffer buffer;
  ASSERT_EQ(buffer.Allocate(16), ErrorNone);
  const auto bytes = Pattern(12);
  uint32_t count = 12;
  ASSERT_EQ(buffer.Write(bytes.data(), count), ErrorNone);
  buffer.mPosition = 4;
  count = 3;
  ASSERT_EQ(buffer.Write(bytes.data(), count), ErrorNone);
  // The write ends at 4 + 3 = 7, and the length drops from 12 to that. Overwriting in the middle
  // thus cuts off what followed.
  EXPECT_EQ(buffer.mLength, 7u);
}

TEST(StaticDataBuffer, CopyAndDuplicateStopAtCapacity) {
  const auto bytes = Pattern(100);
  // The constructor wants a writable pointer; the cast is harmless because this buffer is only
  // read from.
  StaticDataBuffer source(const_cast<uint8_t*>(bytes.data()), 100, 100);
  source.mPosition = 30;
  StaticDataBuffer target;
  ASSERT_EQ(target.Allocate(50), ErrorNone);
  // From position 30 the source could give 70 bytes and the target has room for 50, so the target
  // decides. The source advances by those 50 to 80, not by the 60 requested, and a later copy can
  // go on from there.
  uint32_t count = 60;
  EXPECT_EQ(target.Copy(source, count), ErrorBufferFull);
  EXPECT_EQ(count, 50u);
  EXPECT_EQ(source.mPosition, 80u);
  EXPECT_EQ(Contents(target), std::vector<uint8_t>(bytes.begin() + 30, bytes.begin() + 80));

  // Duplicate starts both sides over and copies min(capacity, source length).
  EXPECT_EQ(target.Duplicate(source), ErrorNone);
  // Half of the source is missing and the call still returned ErrorNone; the cut shows in the
  // length.
  EXPECT_EQ(target.mLength, 50u);
  EXPECT_EQ(Contents(target), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 50));
}

TEST(StaticDataBuffer, DeallocateForgetsBorrowedMemory) {
  uint8_t memory[8] = {};
  StaticDataBuffer buffer(memory, sizeof memory, 8);
  // The memory is an array on the stack, so the buffer may only drop its pointer and must not free
  // it.
  buffer.Deallocate();
  EXPECT_EQ(buffer.mBytes, nullptr);
  EXPECT_EQ(buffer.mCapacity, 0u);
  EXPECT_EQ(buffer.mLength, 0u);
}

TEST(DynamicDataBuffer, GrowsFromASmallBlockToFullBlocksKeepingEveryByte) {
  DynamicDataBuffer buffer;
  const auto bytes = Pattern(200000);
  uint32_t count = 1;
  ASSERT_EQ(buffer.Write(bytes.data(), count), ErrorNone);
  EXPECT_EQ(buffer.mNumBlocks, 1u);
  // One byte already takes the smallest block, 1024 bytes.
  EXPECT_EQ(buffer.mTotalSize, 1024u);

  count = 1999;
  ASSERT_EQ(buffer.Write(bytes.data() + 1, count), ErrorNone);
  // The single block grows to 2048 for 2000 bytes, and the byte written before must survive the
  // move.
  EXPECT_EQ(buffer.mTotalSize, 2048u);
  EXPECT_EQ(Contents(buffer), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2000));

  // Past 65536 bytes: full blocks, and a write straddling the border lands on both sides.
  count = 65000 - 2000;
  ASSERT_EQ(buffer.Write(bytes.data() + 2000, count), ErrorNone);
  // The write runs from 65000 to 66000: 536 bytes finish the first block and 464 go into the
  // second.
  count = 1000;
  ASSERT_EQ(buffer.Write(bytes.data() + 65000, count), ErrorNone);
  EXPECT_EQ(buffer.mNumBlocks, 2u);
  EXPECT_EQ(buffer.mTotalSize, 131072u);
  EXPECT_EQ(Contents(buffer), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 66000));
}

TEST(DynamicDataBuffer, GrowsStraightFromASmallBlockToManyBlocks) {
  DynamicDataBuffer buffer;
  const auto bytes = Pattern(200000);
  uint32_t count = 10;
  ASSERT_EQ(buffer.Write(bytes.data(), count), ErrorNone);
  EXPECT_EQ(buffer.mTotalSize, 1024u);
  count = 200000 - 10;
  ASSERT_EQ(buffer.Write(bytes.data() + 10, count), ErrorNone);
  // 200000 bytes need four blocks of 65536, as three hold only 196608. The ten bytes from the
  // small block must still be in front.
  EXPECT_EQ(buffer.mNumBlocks, 4u);
  EXPECT_EQ(buffer.mTotalSize, 262144u);
  EXPECT_EQ(Contents(buffer), bytes);
  // For a growing buffer this is the upper limit of its size, not the memory it holds now.
  EXPECT_EQ(buffer.Capacity(), 0x7FFFFFFFu);
}

TEST(DynamicDataBuffer, SmallBlockSizes) {
  const struct {
    // The result is the next power of two, no less than 1024 and no more than 65536: 1025 gives
    // 2048, while 70000 stays at 65536 because larger sizes are made of several blocks.
    uint32_t n, expected;
  } cases[] = {{0, 1024}, {1, 1024}, {1024, 1024}, {1025, 2048}, {2000, 2048}, {40000, 65536}, {65536, 65536},
               {70000, 65536}};
  for (const auto& c : cases) {
    EXPECT_EQ(DynamicDataBuffer::SmallBlockSize(c.n), c.expected) << c.n;
  }
}

TEST(DynamicDataBuffer, AllocateDiscardsAndCopyReadsStraightIntoBlocks) {
  DynamicDataBuffer buffer;
  ASSERT_EQ(buffer.Allocate(3000), ErrorNone);
  // Room for 3000 bytes is rounded up to 4096, but the length stays 0: allocated space is not
  // content.
  EXPECT_EQ(buffer.mTotalSize, 4096u);
  EXPECT_EQ(buffer.mLength, 0u);

  const auto bytes = Pattern(150000);
  StaticDataBuffer source(const_cast<uint8_t*>(bytes.data()), 150000, 150000);
  // A request larger than the source copies what is there and counts as success, whereas a short
  // Read returns ErrorBufferShort.
  uint32_t count = 0xFFFFFFFF;
  EXPECT_EQ(buffer.Copy(source, count), ErrorNone);
  EXPECT_EQ(count, 150000u);
  EXPECT_EQ(Contents(buffer), bytes);

  DynamicDataBuffer copy;
  EXPECT_EQ(copy.Duplicate(buffer), ErrorNone);
  EXPECT_EQ(Contents(copy), bytes);
}

TEST(DynamicDataBuffer, SizesBeyondItsLimitAreRefusedAsFull) {
  DynamicDataBuffer buffer;
  const uint8_t byte = 1;
  // Setting the position directly reaches the limit without filling two gigabytes. One more byte
  // would end beyond 0x7FFFFFFF, so none is written.
  buffer.mPosition = 0x7FFFFFFF;
  uint32_t count = 1;
  EXPECT_EQ(buffer.Write(&byte, count), ErrorBufferFull);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(buffer.mStatus, ErrorBufferFull);
}

// Packs a whole vector for the tests below. The checks are EXPECT_EQ because ASSERT_EQ cannot be
// used in a function that returns a value.
std::vector<uint8_t> PackBytes(const std::vector<uint8_t>& bytes) {
  StaticDataBuffer source(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                          static_cast<uint32_t>(bytes.size()));
  DynamicDataBuffer packed;
  ZLibDataPacker packer;
  EXPECT_EQ(packer.Pack(source, packed), ErrorNone);
  EXPECT_EQ(source.mPosition, bytes.size());
  return Contents(packed);
}

TEST(ZLibDataPacker, RoundTripsAcrossChunkBorders) {
  // The sizes lie just below, at and well above 32768, so that input ends inside, on and beyond a
  // border.
  for (size_t size : {size_t{1}, size_t{32767}, size_t{32768}, size_t{100000}}) {
    const auto bytes = Pattern(size, static_cast<uint32_t>(size));
    const auto packed = PackBytes(bytes);
    // The stream is plain zlib: zlib itself reads it back.
    std::vector<uint8_t> check(size + 1);
    // Holds the room on entry and the bytes produced on return. The one spare byte lets an output
    // that is too long by one show up as a wrong size.
    uLongf checkSize = check.size();
    ASSERT_EQ(uncompress(check.data(), &checkSize, packed.data(), packed.size()), Z_OK);
    ASSERT_EQ(checkSize, size);

    StaticDataBuffer source(const_cast<uint8_t*>(packed.data()), static_cast<uint32_t>(packed.size()),
                            static_cast<uint32_t>(packed.size()));
    DynamicDataBuffer unpacked;
    ZLibDataPacker packer;
    EXPECT_EQ(packer.Unpack(source, unpacked), ErrorNone) << size;
    EXPECT_EQ(Contents(unpacked), bytes) << size;
  }
}

TEST(ZLibDataPacker, EmptySourceWritesNothing) {
  StaticDataBuffer source;
  DynamicDataBuffer destination;
  ZLibDataPacker packer;
  EXPECT_EQ(packer.Pack(source, destination), ErrorNone);
  // Not even a zlib header is written for an empty source.
  EXPECT_EQ(destination.mLength, 0u);
}

TEST(ZLibDataPacker, StreamCutShortGivesWhatItHad) {
  const auto bytes = Pattern(100000, 3);
  const auto packed = PackBytes(bytes);
  const uint32_t cut = static_cast<uint32_t>(packed.size() / 2);
  StaticDataBuffer source(const_cast<uint8_t*>(packed.data()), cut, cut);
  DynamicDataBuffer unpacked;
  ZLibDataPacker packer;
  // Running out of input is no error: the call returns ErrorNone with the bytes decoded so far,
  // and only their number shows that the data is incomplete.
  EXPECT_EQ(packer.Unpack(source, unpacked), ErrorNone);
  const auto partial = Contents(unpacked);
  ASSERT_GT(partial.size(), 0u);
  ASSERT_LT(partial.size(), bytes.size());
  EXPECT_TRUE(std::equal(partial.begin(), partial.end(), bytes.begin()));
}

TEST(ZLibDataPacker, FailuresReportTheirStatus) {
  const auto bytes = Pattern(5000, 11);
  const auto packed = PackBytes(bytes);
  // One packer serves the failing calls in turn, so a failure must leave nothing behind that
  // affects the next call.
  ZLibDataPacker packer;

  // Output beyond the destination's capacity.
  {
    StaticDataBuffer source(const_cast<uint8_t*>(packed.data()), static_cast<uint32_t>(packed.size()),
                            static_cast<uint32_t>(packed.size()));
    StaticDataBuffer small;
    ASSERT_EQ(small.Allocate(100), ErrorNone);
    EXPECT_EQ(packer.Unpack(source, small), ErrorBufferFull);
    // What fitted before the destination was full stays there.
    EXPECT_EQ(small.mLength, 100u);
  }
  // A damaged header.
  {
    std::vector<uint8_t> damaged = packed;
    // The low four bits of the first zlib byte name the method, 8 for deflate. Flipping them gives
    // 7, which inflate rejects.
    damaged[0] ^= 0xFF;
    StaticDataBuffer source(damaged.data(), static_cast<uint32_t>(damaged.size()),
                            static_cast<uint32_t>(damaged.size()));
    DynamicDataBuffer out;
    EXPECT_EQ(packer.Unpack(source, out), ErrorData);
  }
  // A packed stream that does not fit its destination.
  {
    const auto noise = Pattern(4000, 5);
    StaticDataBuffer source(const_cast<uint8_t*>(noise.data()), 4000, 4000);
    StaticDataBuffer small;
    ASSERT_EQ(small.Allocate(16), ErrorNone);
    EXPECT_EQ(packer.Pack(source, small), ErrorBufferFull);
  }
  EXPECT_EQ(ZLibDataPacker::ZLibToCoreError(Z_OK), 0u);
  EXPECT_EQ(ZLibDataPacker::ZLibToCoreError(Z_MEM_ERROR), 1u);
  EXPECT_EQ(ZLibDataPacker::ZLibToCoreError(Z_BUF_ERROR), 2u);
  // Version and dictionary errors share the code 4.
  EXPECT_EQ(ZLibDataPacker::ZLibToCoreError(Z_VERSION_ERROR), 4u);
  EXPECT_EQ(ZLibDataPacker::ZLibToCoreError(Z_NEED_DICT), 4u);
}

}  // namespace
