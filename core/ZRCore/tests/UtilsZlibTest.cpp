// zlib streams of ZRUtils: level-1 streams written to a byte stream and read back with the
// exact uncompressed size as the capacity, and every way a read can fail.
#include "ZRStream.h"
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// An open memory stream; released at the end of the scope.
class MemoryStream {
 public:
  explicit MemoryStream(const Bytes& bytes = {}) {
    CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
    CFDataAppendBytes(data, bytes.data(), static_cast<CFIndex>(bytes.size()));
    mStream = ZRStreamCreateForData(data);
    CFRelease(data);
    EXPECT_EQ(ZRStreamOpen(mStream), 0);
  }
  ~MemoryStream() { ZRStreamRelease(mStream); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  __ZRStream* get() const { return mStream; }
  Bytes bytes() const {
    CFDataRef data = ZRStreamGetData(mStream);
    const UInt8* start = CFDataGetBytePtr(data);
    return Bytes(start, start + CFDataGetLength(data));
  }

 private:
  __ZRStream* mStream = nullptr;
};

// Compressible but not trivial: runs, a slow ramp and noise.
Bytes Sample(size_t length, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) {
    bytes[i] = (i / 512) % 3 == 0 ? static_cast<uint8_t>(random()) : static_cast<uint8_t>(i / 97);
  }
  return bytes;
}

Bytes Compress(const Bytes& input) {
  MemoryStream stream;
  EXPECT_EQ(ZRUtilsLZWCompress(input.data(), input.size(), stream.get()), 0);
  return stream.bytes();
}

// Decompresses `compressedLength` bytes of `compressed` into `capacity` bytes.
int32_t Decompress(const Bytes& compressed, size_t compressedLength, size_t capacity, Bytes& output) {
  MemoryStream stream(compressed);
  output.assign(capacity, 0);
  return ZRUtilsLZWDecompress(stream.get(), compressedLength, output.data(), capacity);
}

}  // namespace

TEST(UtilsZlib, WritesOneLevelOneStreamThatReadsBackWithTheExactCapacity) {
  // Sizes around the 16 KiB read pieces and the 64 KiB write buffer, and one of several
  // megabytes whose compressed form fills the write buffer many times over.
  for (size_t length : {size_t{0}, size_t{1}, size_t{16384}, size_t{65536}, size_t{65537}, size_t{3} << 20}) {
    SCOPED_TRACE(length);
    const Bytes input = Sample(length, static_cast<uint32_t>(length));
    const Bytes compressed = Compress(input);
    ASSERT_GE(compressed.size(), 6u);
    EXPECT_EQ(compressed[0], 0x78);  // deflate, 32 KiB window
    EXPECT_EQ(compressed[1], 0x01);  // the header's level field says "fastest"
    Bytes output;
    EXPECT_EQ(Decompress(compressed, compressed.size(), input.size(), output), 0);
    EXPECT_EQ(output, input);
  }
}

TEST(UtilsZlib, ReadsAStreamWrittenElsewhere) {
  // 55 bytes written by the reference zlib at level 1.
  const Bytes compressed = {0x78, 0x01, 0x73, 0xce, 0x2f, 0x2a, 0x4b, 0xcc, 0x4b, 0x55, 0x28, 0xc9, 0xcc, 0x49,
                            0x2d, 0xb6, 0x52, 0x48, 0x4c, 0x22, 0x0e, 0x02, 0x00, 0x3e, 0x95, 0x14, 0xa6};
  Bytes expected = {'C', 'o', 'r', 'v', 'a', 'n', 'e', ' ', 't', 'i', 'l', 'e', 's', ':', ' '};
  for (int i = 0; i < 20; ++i) expected.insert(expected.end(), {'a', 'b'});
  Bytes output;
  ASSERT_EQ(Decompress(compressed, compressed.size(), expected.size(), output), 0);
  EXPECT_EQ(output, expected);
}

TEST(UtilsZlib, ReadsOnlyItsOwnBytesOfTheStream) {
  // Two streams back to back, read with their recorded lengths.
  const Bytes first = Sample(40000, 1);
  const Bytes second = Sample(1000, 2);
  MemoryStream stream;
  ASSERT_EQ(ZRUtilsLZWCompress(first.data(), first.size(), stream.get()), 0);
  int64_t firstLength = 0;
  ASSERT_EQ(ZRStreamGetPos2(stream.get(), firstLength), 0);
  ASSERT_EQ(ZRUtilsLZWCompress(second.data(), second.size(), stream.get()), 0);
  int64_t end = 0;
  ASSERT_EQ(ZRStreamGetPos2(stream.get(), end), 0);

  ASSERT_EQ(ZRStreamSetPos2(stream.get(), 0), 0);
  Bytes output(first.size());
  ASSERT_EQ(ZRUtilsLZWDecompress(stream.get(), static_cast<size_t>(firstLength), output.data(), output.size()), 0);
  EXPECT_EQ(output, first);
  ASSERT_EQ(ZRStreamSetPos2(stream.get(), firstLength), 0);
  output.assign(second.size(), 0);
  ASSERT_EQ(ZRUtilsLZWDecompress(stream.get(), static_cast<size_t>(end - firstLength), output.data(), output.size()),
            0);
  EXPECT_EQ(output, second);
}

TEST(UtilsZlib, FailuresGiveMinusOne) {
  const Bytes input = Sample(100000, 7);
  const Bytes compressed = Compress(input);
  Bytes corrupt = compressed;
  corrupt[corrupt.size() / 2] ^= 0x5A;
  Bytes badChecksum = compressed;
  badChecksum.back() ^= 0x01;
  const Bytes notZlib = {'P', 'K', 3, 4, 0, 0, 0, 0};

  struct Case {
    const char* name;
    const Bytes& bytes;
    size_t compressedLength;
    size_t capacity;
  };
  const Case cases[] = {
      {"capacity one byte short", compressed, compressed.size(), input.size() - 1},
      {"truncated by the recorded length", compressed, compressed.size() - 10, input.size()},
      {"truncated to its header", compressed, 2, input.size()},
      {"no compressed bytes at all", compressed, 0, input.size()},
      {"a flipped byte in the middle", corrupt, corrupt.size(), input.size()},
      {"a wrong checksum", badChecksum, badChecksum.size(), input.size()},
      {"not a zlib stream", notZlib, notZlib.size(), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zrtest::LogCapture events;
    Bytes output;
    EXPECT_EQ(Decompress(c.bytes, c.compressedLength, c.capacity, output), -1);
    EXPECT_EQ(events.events(-1), 1);
  }
}

TEST(UtilsZlib, StreamShorterThanTheRecordedLength) {
  // The stream holds the whole zlib data but less than the caller claimed: the data is
  // complete, so the read succeeds; cut inside the data, it fails.
  const Bytes input = Sample(30000, 9);
  const Bytes compressed = Compress(input);
  Bytes output;
  EXPECT_EQ(Decompress(compressed, compressed.size() + 5000, input.size(), output), 0);
  EXPECT_EQ(output, input);
  const Bytes cut(compressed.begin(), compressed.end() - 4);
  EXPECT_EQ(Decompress(cut, compressed.size(), input.size(), output), -1);
}

TEST(UtilsZlib, StreamErrorsPassThroughUnchanged) {
  const Bytes input = Sample(1000, 3);
  const Bytes compressed = Compress(input);
  // A file stream opened for writing only fails its reads with a code of its own (a
  // memory stream's failing read is -1, which could not be told from the decompressor's).
  CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, CFSTR("/dev/null"), kCFURLPOSIXPathStyle, false);
  __ZRStream* writeOnly = ZRStreamCreateForFile(url, CFSTR("w"));
  CFRelease(url);
  ASSERT_EQ(ZRStreamOpen(writeOnly), 0);
  Bytes output(input.size());
  const int32_t result = ZRUtilsLZWDecompress(writeOnly, compressed.size(), output.data(), output.size());
  EXPECT_NE(result, 0);
  EXPECT_NE(result, -1);  // the stream's own code (EBADF), not the decompressor's
  ZRStreamRelease(writeOnly);
}

TEST(UtilsZlib, NullArgumentsAreRefused) {
  zrtest::LogCapture events;
  uint8_t byte = 0;
  EXPECT_EQ(ZRUtilsLZWCompress(&byte, 1, nullptr), 1005);
  MemoryStream stream;
  EXPECT_EQ(ZRUtilsLZWCompress(nullptr, 5, stream.get()), 1005);
  EXPECT_EQ(ZRUtilsLZWDecompress(nullptr, 5, &byte, 1), 1005);
  EXPECT_EQ(ZRUtilsLZWDecompress(stream.get(), 5, nullptr, 1), 1005);
  EXPECT_EQ(events.events(1005), 4);
}
