// Byte streams: typed values in each byte order, counted UTF-16 strings, line reading, the
// memory, file and socket kinds, and the copies of byte ranges.
#include "CBaseStreamFile.h"
#include "CBaseStreamMemory.h"
#include "CBaseStreamSocket.h"
#include "ZRErrors.h"
#include "ZRSocket.h"
#include "ZRStream.h"
#include "ZRTestSupport.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes DataBytes(CFDataRef data) {
  if (!data) return {};
  const UInt8* bytes = CFDataGetBytePtr(data);
  return Bytes(bytes, bytes + CFDataGetLength(data));
}

// An opened memory stream over a mutable copy of the bytes; the caller releases it.
__ZRStream* MemoryStreamWith(const Bytes& bytes) {
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  CFDataAppendBytes(data, bytes.data(), static_cast<CFIndex>(bytes.size()));
  __ZRStream* stream = ZRStreamCreateForData(data);
  CFRelease(data);
  EXPECT_EQ(0, ZRStreamOpen(stream));
  return stream;
}

__ZRStream* EmptyMemoryStream() {
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  EXPECT_EQ(0, ZRStreamOpen(stream));
  return stream;
}

Bytes StreamBytes(__ZRStream* stream) { return DataBytes(ZRStreamGetData(stream)); }

std::string Utf16String(CFStringRef string) {
  std::string text;
  for (CFIndex i = 0; i < CFStringGetLength(string); ++i) {
    char unit[8];
    std::snprintf(unit, sizeof(unit), "%04x ", CFStringGetCharacterAtIndex(string, i));
    text += unit;
  }
  return text;
}

__ZRStream* FileStream(const std::string& path, const char* mode) {
  CFURLRef url = zrtest::FileURL(path);
  CFStringRef modeString = CFStringCreateWithCString(kCFAllocatorDefault, mode, kCFStringEncodingUTF8);
  __ZRStream* stream = ZRStreamCreateForFile(url, modeString);
  CFRelease(url);
  CFRelease(modeString);
  return stream;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  __ZRStream* stream = FileStream(path, "w");
  ASSERT_EQ(0, ZRStreamOpen(stream));
  ASSERT_EQ(0, ZRStreamWrite(stream, bytes.data(), bytes.size()));
  ZRStreamRelease(stream);
}

// ---- Typed values ----------------------------------------------------------------------

TEST(StreamTypedValues, NewStreamUsesHostOrder) {
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  EXPECT_EQ(kZRStreamByteOrderHost, ZRStreamGetByteOrder(stream));
  ZRStreamRelease(stream);
}

TEST(StreamTypedValues, BigEndianReadsMostSignificantByteFirst) {
  const struct {
    ZRStreamByteOrder order;
    uint32_t expected;
  } cases[] = {{0, 33619968u}, {1, 258u}, {2, 33619968u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    __ZRStream* stream = MemoryStreamWith({0x00, 0x00, 0x01, 0x02});
    ZRStreamSetByteOrder(stream, c.order);
    uint32_t value = 0;
    EXPECT_EQ(0, ZRStreamReadUInt32(stream, value));
    EXPECT_EQ(c.expected, value);
    ZRStreamRelease(stream);
  }
}

// Each width written and read back in each order; the bytes must lie in that order.
TEST(StreamTypedValues, WritesAndReadsEveryWidthInEveryOrder) {
  for (ZRStreamByteOrder order : {0, 1, 2}) {
    SCOPED_TRACE(order);
    const bool big = order == 1;
    __ZRStream* stream = EmptyMemoryStream();
    ZRStreamSetByteOrder(stream, order);
    ASSERT_EQ(0, ZRStreamWriteInt16(stream, -2));
    ASSERT_EQ(0, ZRStreamWriteUInt16(stream, 0x0102));
    ASSERT_EQ(0, ZRStreamWriteInt32(stream, -3));
    ASSERT_EQ(0, ZRStreamWriteUInt32(stream, 0x01020304u));
    ASSERT_EQ(0, ZRStreamWriteInt64(stream, -4));
    ASSERT_EQ(0, ZRStreamWriteUInt64(stream, 0x0102030405060708ull));

    Bytes expected;
    auto append = [&](uint64_t value, int width) {
      for (int i = 0; i < width; ++i) {
        const int shift = big ? 8 * (width - 1 - i) : 8 * i;
        expected.push_back(static_cast<uint8_t>(value >> shift));
      }
    };
    append(static_cast<uint16_t>(-2), 2);
    append(0x0102, 2);
    append(static_cast<uint32_t>(-3), 4);
    append(0x01020304u, 4);
    append(static_cast<uint64_t>(-4), 8);
    append(0x0102030405060708ull, 8);
    EXPECT_EQ(expected, StreamBytes(stream));

    ASSERT_EQ(0, ZRStreamSetPos2(stream, 0));
    int16_t i16 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    EXPECT_EQ(0, ZRStreamReadInt16(stream, i16));
    EXPECT_EQ(0, ZRStreamReadUInt16(stream, u16));
    EXPECT_EQ(0, ZRStreamReadInt32(stream, i32));
    EXPECT_EQ(0, ZRStreamReadUInt32(stream, u32));
    EXPECT_EQ(0, ZRStreamReadInt64(stream, i64));
    EXPECT_EQ(0, ZRStreamReadUInt64(stream, u64));
    EXPECT_EQ(-2, i16);
    EXPECT_EQ(0x0102, u16);
    EXPECT_EQ(-3, i32);
    EXPECT_EQ(0x01020304u, u32);
    EXPECT_EQ(-4, i64);
    EXPECT_EQ(0x0102030405060708ull, u64);
    ZRStreamRelease(stream);
  }
}

// A value cut short by the end of the data is a failure and leaves the out value alone.
TEST(StreamTypedValues, ShortReadFailsAndLeavesValueUntouched) {
  const struct {
    Bytes bytes;
    int width;
  } cases[] = {{{0x01}, 2}, {{0x01, 0x02, 0x03}, 4}, {{1, 2, 3, 4, 5, 6, 7}, 8}, {{}, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    __ZRStream* stream = MemoryStreamWith(c.bytes);
    int32_t result = 0;
    if (c.width == 2) {
      uint16_t value = 0xBEEF;
      result = ZRStreamReadUInt16(stream, value);
      EXPECT_EQ(0xBEEF, value);
    } else if (c.width == 4) {
      uint32_t value = 0xDEADBEEF;
      result = ZRStreamReadUInt32(stream, value);
      EXPECT_EQ(0xDEADBEEFu, value);
    } else {
      uint64_t value = 7;
      result = ZRStreamReadUInt64(stream, value);
      EXPECT_EQ(7u, value);
    }
    EXPECT_EQ(kZRStreamEndOfDataErr, result);
    ZRStreamRelease(stream);
  }
}

// ---- Strings ----------------------------------------------------------------------------

TEST(StreamStrings, WriteStringWritesUtf8WithoutTerminator) {
  __ZRStream* stream = EmptyMemoryStream();
  EXPECT_EQ(0, ZRStreamWriteString(stream, CFSTR("abc")));
  EXPECT_EQ((Bytes{0x61, 0x62, 0x63}), StreamBytes(stream));
  EXPECT_EQ(0, ZRStreamWriteString(stream, CFSTR("\u00e9")));
  EXPECT_EQ((Bytes{0x61, 0x62, 0x63, 0xC3, 0xA9}), StreamBytes(stream));
  EXPECT_EQ(kZRBadArgumentErr, ZRStreamWriteString(stream, nullptr));
  ZRStreamRelease(stream);
}

TEST(StreamStrings, WriteStringParamsFormatsObjectsAndNumbers) {
  __ZRStream* stream = EmptyMemoryStream();
  EXPECT_EQ(0, ZRStreamWriteStringParams(stream, CFSTR("%@=%d\r\n"), CFSTR("n"), 42));
  const Bytes expected = {'n', '=', '4', '2', '\r', '\n'};
  EXPECT_EQ(expected, StreamBytes(stream));
  ZRStreamRelease(stream);
}

TEST(StreamStrings, CountedUtf16HasExactBytes) {
  const struct {
    CFStringRef string;
    ZRStreamByteOrder order;
    Bytes bytes;
  } cases[] = {
      {CFSTR("Hi"), 1, {0, 0, 0, 2, 0x00, 0x48, 0x00, 0x69}},
      {CFSTR("Hi"), 2, {2, 0, 0, 0, 0x48, 0x00, 0x69, 0x00}},
      {CFSTR("Hi"), 0, {2, 0, 0, 0, 0x48, 0x00, 0x69, 0x00}},
      {CFSTR(""), 1, {0, 0, 0, 0}},
      // U+1F600 is the pair D83D DE00: two units.
      {CFSTR("\U0001F600"), 1, {0, 0, 0, 2, 0xD8, 0x3D, 0xDE, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    __ZRStream* stream = EmptyMemoryStream();
    ZRStreamSetByteOrder(stream, c.order);
    ASSERT_EQ(0, ZRStreamWriteUnicodeStringWithLen(stream, c.string));
    EXPECT_EQ(c.bytes, StreamBytes(stream));

    ASSERT_EQ(0, ZRStreamSetPos2(stream, 0));
    CFStringRef read = nullptr;
    ASSERT_EQ(0, ZRStreamReadUnicodeStringWithLenCopy(stream, read));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(Utf16String(c.string), Utf16String(read));
    CFRelease(read);
    ZRStreamRelease(stream);
  }
}

// A count beyond what the stream holds must neither allocate for it nor succeed.
TEST(StreamStrings, CountedUtf16ReadFailsForCountsBeyondTheData) {
  const Bytes cases[] = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x48},  // four billion units announced, one present
      {0, 0, 0, 2, 0x00, 0x48, 0x00},        // the second unit is cut short
      {0, 0, 0},                             // the count itself is cut short
  };
  for (const Bytes& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    __ZRStream* stream = MemoryStreamWith(bytes);
    ZRStreamSetByteOrder(stream, 1);
    CFStringRef read = CFSTR("not touched");
    EXPECT_EQ(kZRStreamEndOfDataErr, ZRStreamReadUnicodeStringWithLenCopy(stream, read));
    EXPECT_EQ(nullptr, read);
    ZRStreamRelease(stream);
  }
}

// ---- Lines ------------------------------------------------------------------------------

struct LineCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;  // lines read with result 0, in order
  int32_t finalResult;             // the result of the read after them
  std::string finalText;           // what that failed read left in the buffer
};

TEST(StreamLines, ReadLineSplitsOnCrLfOnly) {
  const LineCase cases[] = {
      {"two CR LF lines", "ab\r\ncd\r\n", {"ab", "cd"}, kZRStreamEndOfDataErr, ""},
      {"a lone LF is data", "a\nb\r\n", {"a\nb"}, kZRStreamEndOfDataErr, ""},
      {"a lone CR is data", "a\rb\r\n", {"a\rb"}, kZRStreamEndOfDataErr, ""},
      {"CR CR LF keeps one CR", "a\r\r\n", {"a\r"}, kZRStreamEndOfDataErr, ""},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}, kZRStreamEndOfDataErr, ""},
      {"last line without CR LF", "ab\r\ncd", {"ab"}, kZRStreamEndOfDataErr, "cd"},
      {"trailing CR without LF", "ab\r", {}, kZRStreamEndOfDataErr, "ab\r"},
      {"empty stream", "", {}, kZRStreamEndOfDataErr, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    __ZRStream* stream = MemoryStreamWith(Bytes(c.input.begin(), c.input.end()));
    size_t capacity = 4;
    char* buffer = static_cast<char*>(std::malloc(capacity));
    for (const std::string& line : c.lines) {
      ASSERT_EQ(0, ZRStreamReadLine(stream, buffer, capacity));
      EXPECT_EQ(line, std::string(buffer));
    }
    EXPECT_EQ(c.finalResult, ZRStreamReadLine(stream, buffer, capacity));
    EXPECT_EQ(c.finalText, std::string(buffer));
    std::free(buffer);
    ZRStreamRelease(stream);
  }
}

TEST(StreamLines, BufferDoublesAndCapacityIsWrittenBack) {
  __ZRStream* stream = MemoryStreamWith({0x61, 0x62, 0x63, 0x0D, 0x0A});
  size_t capacity = 2;
  char* buffer = static_cast<char*>(std::malloc(capacity));
  ASSERT_EQ(0, ZRStreamReadLine(stream, buffer, capacity));
  EXPECT_EQ(4u, capacity);
  EXPECT_STREQ("abc", buffer);
  std::free(buffer);
  ZRStreamRelease(stream);
}

TEST(StreamLines, ZeroCapacityReadsNothing) {
  __ZRStream* stream = MemoryStreamWith({'a', '\r', '\n'});
  size_t capacity = 0;
  char* buffer = nullptr;
  EXPECT_EQ(0, ZRStreamReadLine(stream, buffer, capacity));
  int64_t position = -1;
  EXPECT_EQ(0, ZRStreamGetPos2(stream, position));
  EXPECT_EQ(0, position);
  ZRStreamRelease(stream);
}

// The longest accepted line fills the 64 KiB buffer with its terminator; one byte more is
// refused instead of growing the buffer further.
TEST(StreamLines, LineLengthIsBounded) {
  const size_t longest = kZRStreamMaxLineLength - 1;
  for (size_t length : {longest, longest + 1, longest * 4}) {
    SCOPED_TRACE(length);
    std::string input(length, 'x');
    input += "\r\n";
    __ZRStream* stream = MemoryStreamWith(Bytes(input.begin(), input.end()));
    size_t capacity = 16;
    char* buffer = static_cast<char*>(std::malloc(capacity));
    const int32_t result = ZRStreamReadLine(stream, buffer, capacity);
    EXPECT_LE(capacity, kZRStreamMaxLineLength);
    if (length == longest) {
      EXPECT_EQ(0, result);
      EXPECT_EQ(length, std::strlen(buffer));
    } else {
      EXPECT_EQ(kZRBlockTooLongErr, result);
      EXPECT_LT(std::strlen(buffer), capacity);  // still terminated
    }
    std::free(buffer);
    ZRStreamRelease(stream);
  }
}

// ---- Memory streams ---------------------------------------------------------------------

TEST(StreamMemory, WriteAcrossTheEndOverwritesThenAppends) {
  __ZRStream* stream = MemoryStreamWith(Bytes(10, 0xAA));
  ASSERT_EQ(0, ZRStreamSetPos2(stream, 8));
  const uint8_t five[] = {1, 2, 3, 4, 5};
  ASSERT_EQ(0, ZRStreamWrite(stream, five, sizeof(five)));
  const Bytes expected{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 1, 2, 3, 4, 5};
  EXPECT_EQ(expected, StreamBytes(stream));
  int64_t position = 0;
  EXPECT_EQ(0, ZRStreamGetPos2(stream, position));
  EXPECT_EQ(13, position);
  ZRStreamRelease(stream);
}

TEST(StreamMemory, ReadsAreCutAtTheEndAndFailPastIt) {
  __ZRStream* stream = MemoryStreamWith(Bytes(10, 7));
  uint8_t buffer[5] = {};
  size_t count = 99;
  ASSERT_EQ(0, ZRStreamSetPos2(stream, 8));
  EXPECT_EQ(0, ZRStreamRead(stream, buffer, 5, &count));
  EXPECT_EQ(2u, count);
  EXPECT_TRUE(stream->IsEOF());

  ASSERT_EQ(0, ZRStreamSetPos2(stream, 20));
  size_t asked = 5;
  EXPECT_EQ(-1, stream->ReadChunk(buffer, true, asked));
  EXPECT_EQ(0u, asked);
  count = 99;
  EXPECT_EQ(-1, ZRStreamRead(stream, buffer, 5, &count));
  EXPECT_EQ(99u, count);  // only stored on success
  EXPECT_TRUE(stream->IsEOF());
  ZRStreamRelease(stream);
}

TEST(StreamMemory, WriteBeyondTheEndFillsTheGapWithZeros) {
  __ZRStream* stream = MemoryStreamWith({1, 2});
  ASSERT_EQ(0, ZRStreamSetPos2(stream, 4));
  const uint8_t nine = 9;
  ASSERT_EQ(0, ZRStreamWrite(stream, &nine, 1));
  EXPECT_EQ((Bytes{1, 2, 0, 0, 9}), StreamBytes(stream));
  ZRStreamRelease(stream);
}

TEST(StreamMemory, NegativePositionIsRefused) {
  __ZRStream* stream = MemoryStreamWith({1, 2, 3});
  EXPECT_EQ(kZRBadArgumentErr, ZRStreamSetPos2(stream, -1));
  ASSERT_EQ(0, ZRStreamSetPos2(stream, 1));
  EXPECT_EQ(kZRBadArgumentErr, ZRStreamSkip2(stream, -2));
  int64_t position = 0;
  EXPECT_EQ(0, ZRStreamGetPos2(stream, position));
  EXPECT_EQ(1, position);
  ZRStreamRelease(stream);
}

TEST(StreamMemory, GrowsAcrossManyWritesAndReadsBack) {
  __ZRStream* stream = EmptyMemoryStream();
  Bytes expected;
  for (uint32_t i = 0; i < 20000; ++i) {
    ASSERT_EQ(0, ZRStreamWriteUInt32(stream, i));
    for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(i >> (8 * b)));
  }
  EXPECT_EQ(expected, StreamBytes(stream));
  int64_t length = 0;
  EXPECT_EQ(0, ZRStreamGetLength2(stream, length));
  EXPECT_EQ(80000, length);
  ZRStreamRelease(stream);
}

TEST(StreamMemory, ImmutableDataCanBeReadButNotWritten) {
  const UInt8 bytes[] = {5, 6};
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, bytes, 2);
  __ZRStream* stream = ZRStreamCreateForData(data);
  ASSERT_EQ(0, ZRStreamOpen(stream));
  uint16_t value = 0;
  EXPECT_EQ(0, ZRStreamReadUInt16(stream, value));
  EXPECT_EQ(0x0605, value);
  EXPECT_EQ(-1, ZRStreamWriteUInt16(stream, 1));
  EXPECT_EQ((Bytes{5, 6}), DataBytes(data));
  ZRStreamRelease(stream);
  CFRelease(data);
}

TEST(StreamMemory, CloseDropsTheDataAndReopenStartsEmpty) {
  __ZRStream* stream = MemoryStreamWith({1, 2, 3});
  ASSERT_NE(nullptr, ZRStreamGetData(stream));
  EXPECT_EQ(0, ZRStreamClose(stream));
  EXPECT_EQ(nullptr, ZRStreamGetData(stream));
  ASSERT_EQ(0, ZRStreamOpen(stream));
  EXPECT_EQ(0, CFDataGetLength(ZRStreamGetData(stream)));
  ZRStreamRelease(stream);
  EXPECT_EQ(nullptr, ZRStreamGetData(nullptr));
}

TEST(StreamMemory, WritePadWritesZeroBytes) {
  __ZRStream* stream = MemoryStreamWith({9});
  ASSERT_EQ(0, ZRStreamSetPos2(stream, 1));
  EXPECT_EQ(0, ZRStreamWritePad(stream, 3));
  EXPECT_EQ((Bytes{9, 0, 0, 0}), StreamBytes(stream));
  EXPECT_EQ(0, ZRStreamWritePad(stream, 0));
  EXPECT_EQ(4u, StreamBytes(stream).size());
  ZRStreamRelease(stream);
}

TEST(StreamMemory, SkipMovesThePosition) {
  __ZRStream* stream = MemoryStreamWith({1, 2, 3, 4});
  EXPECT_EQ(0, ZRStreamSkip(stream, 3));
  uint8_t last = 0;
  size_t count = 0;
  EXPECT_EQ(0, ZRStreamRead(stream, &last, 1, &count));
  EXPECT_EQ(4, last);
  ZRStreamRelease(stream);
}

TEST(StreamMemory, BufferingAndCachingAreNotSupported) {
  __ZRStream* stream = EmptyMemoryStream();
  EXPECT_EQ(-1, ZRStreamSetBuffer(stream, nullptr));
  EXPECT_EQ(-1, ZRStreamSetCaching(stream, false));
  ZRStreamRelease(stream);
}

// ---- Data copies ------------------------------------------------------------------------

TEST(StreamDataCopies, ReadDataCopyNeedsAllItsBytes) {
  __ZRStream* stream = MemoryStreamWith({1, 2, 3, 4, 5});
  CFDataRef data = nullptr;
  ASSERT_EQ(0, ZRStreamReadDataCopy(stream, 3, data));
  EXPECT_EQ((Bytes{1, 2, 3}), DataBytes(data));
  CFRelease(data);

  CFDataRef untouched = reinterpret_cast<CFDataRef>(&data);  // a marker, never dereferenced
  data = untouched;
  EXPECT_EQ(kZRStreamEndOfDataErr, ZRStreamReadDataCopy(stream, 3, data));
  EXPECT_EQ(untouched, data);

  ASSERT_EQ(0, ZRStreamSetPos2(stream, 0));
  EXPECT_EQ(kZRStreamEndOfDataErr, ZRStreamReadDataCopy(stream, size_t(1) << 40, data));
  EXPECT_EQ(untouched, data);
  ZRStreamRelease(stream);
}

TEST(StreamDataCopies, SubStreamCopiesARangeAndKeepsThePosition) {
  __ZRStream* source = MemoryStreamWith({0, 1, 2, 3, 4, 5, 6, 7});
  ASSERT_EQ(0, ZRStreamSetPos2(source, 5));
  __ZRStream* sub = nullptr;
  ASSERT_EQ(0, ZRStreamCreateSubStream(source, 2, 3, &sub));
  ASSERT_NE(nullptr, sub);
  ASSERT_EQ(0, ZRStreamOpen(sub));
  EXPECT_EQ((Bytes{2, 3, 4}), StreamBytes(sub));
  int64_t position = -1;
  EXPECT_EQ(0, ZRStreamGetPos2(sub, position));
  EXPECT_EQ(0, position);
  EXPECT_EQ(0, ZRStreamGetPos2(source, position));
  EXPECT_EQ(5, position);
  ZRStreamRelease(sub);

  CFMutableDataRef copy = nullptr;
  ASSERT_EQ(0, ZRStreamCreateCFData(source, 6, 100, &copy));
  EXPECT_EQ((Bytes{6, 7}), DataBytes(copy));
  CFRelease(copy);
  ZRStreamRelease(source);
}

TEST(StreamDataCopies, BadArgumentsAreRefused) {
  __ZRStream* source = MemoryStreamWith({1, 2});
  __ZRStream* sub = source;  // must be set to null
  EXPECT_EQ(kZRBadArgumentErr, ZRStreamCreateSubStream(source, 0, 0, &sub));
  EXPECT_EQ(nullptr, sub);
  EXPECT_EQ(kZRBadArgumentErr, ZRStreamCreateSubStream(source, 0, 1, nullptr));
  EXPECT_EQ(kZRBadArgumentErr, ZRStreamCreateSubStream(nullptr, 0, 1, &sub));
  CFMutableDataRef copy = nullptr;
  EXPECT_EQ(kZRBadArgumentErr, ZRStreamCreateCFData(source, 0, -4, &copy));
  EXPECT_EQ(nullptr, copy);
  // Past the end of memory the read itself fails.
  EXPECT_EQ(-1, ZRStreamCreateCFData(source, 10, 1, &copy));
  EXPECT_EQ(nullptr, copy);
  ZRStreamRelease(source);
}

// ---- File streams -----------------------------------------------------------------------

TEST(StreamFile, OpenModeGainsBinaryAndCloseOnExecFlagsOnlyWhenMissing) {
  const struct {
    CFStringRef mode;
    const char* expected;
  } cases[] = {{CFSTR("r"), "rbe"},   {CFSTR("r+b"), "r+be"}, {CFSTR("w"), "wbe"},
               {CFSTR("a"), "abe"},   {CFSTR("w+b"), "w+be"}, {CFSTR("rbe"), "rbe"}};
  for (const auto& c : cases) {
    char mode[32];
    ASSERT_TRUE(CBaseStreamFile::MakeOpenMode(c.mode, mode, sizeof(mode)));
    EXPECT_STREQ(c.expected, mode);
  }
  char mode[32];
  EXPECT_FALSE(CBaseStreamFile::MakeOpenMode(CFSTR("rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr"), mode, sizeof(mode)));
}

TEST(StreamFile, WritesReadsAndMeasuresAFile) {
  zrtest::TempFolder folder("streams");
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path("data.bin");
  __ZRStream* writer = FileStream(path, "w");
  ASSERT_EQ(0, ZRStreamOpen(writer));
  ZRStreamSetByteOrder(writer, 1);
  ASSERT_EQ(0, ZRStreamWriteUInt32(writer, 0x0A0B0C0D));
  ASSERT_EQ(0, ZRStreamWriteUnicodeStringWithLen(writer, CFSTR("Hi")));
  ASSERT_EQ(0, ZRStreamWriteString(writer, CFSTR("line\r\n")));
  EXPECT_EQ(nullptr, ZRStreamGetData(writer));
  ZRStreamRelease(writer);  // the last release closes the file

  __ZRStream* reader = FileStream(path, "r");
  ASSERT_EQ(0, ZRStreamOpen(reader));
  ZRStreamSetByteOrder(reader, 1);
  unsigned long length = 0;
  EXPECT_EQ(0, ZRStreamGetLength(reader, length));
  EXPECT_EQ(18u, length);
  uint32_t value = 0;
  EXPECT_EQ(0, ZRStreamReadUInt32(reader, value));
  EXPECT_EQ(0x0A0B0C0Du, value);
  CFStringRef hi = nullptr;
  ASSERT_EQ(0, ZRStreamReadUnicodeStringWithLenCopy(reader, hi));
  EXPECT_EQ(Utf16String(CFSTR("Hi")), Utf16String(hi));
  CFRelease(hi);
  size_t capacity = 8;
  char* line = static_cast<char*>(std::malloc(capacity));
  EXPECT_EQ(0, ZRStreamReadLine(reader, line, capacity));
  EXPECT_STREQ("line", line);
  // At the end: the line reader stops instead of looping on empty reads.
  EXPECT_EQ(kZRStreamEndOfDataErr, ZRStreamReadLine(reader, line, capacity));
  std::free(line);
  EXPECT_TRUE(reader->IsEOF());
  ZRStreamRelease(reader);
}

TEST(StreamFile, ShortReadAtTheEndIsNotAFailureButShortValuesAre) {
  zrtest::TempFolder folder("streams");
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path("short.bin");
  WriteFile(path, {1, 2, 3, 4, 5, 6});
  __ZRStream* reader = FileStream(path, "r");
  ASSERT_EQ(0, ZRStreamOpen(reader));
  ASSERT_EQ(0, ZRStreamSkip2(reader, 3));
  uint8_t buffer[8] = {};
  size_t count = 0;
  EXPECT_EQ(0, ZRStreamRead(reader, buffer, sizeof(buffer), &count));
  EXPECT_EQ(3u, count);
  EXPECT_EQ(4, buffer[0]);

  ASSERT_EQ(0, ZRStreamSetPos2(reader, 4));
  uint32_t value = 77;
  EXPECT_EQ(kZRStreamEndOfDataErr, ZRStreamReadUInt32(reader, value));
  EXPECT_EQ(77u, value);

  ASSERT_EQ(0, ZRStreamSetPos2(reader, 0));
  CFDataRef data = nullptr;
  EXPECT_EQ(kZRStreamEndOfDataErr, ZRStreamReadDataCopy(reader, 7, data));
  EXPECT_EQ(nullptr, data);
  ZRStreamRelease(reader);
}

TEST(StreamFile, SubStreamPastTheEndHoldsOnlyExistingBytes) {
  zrtest::TempFolder folder("streams");
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path("range.bin");
  WriteFile(path, {10, 11, 12, 13, 14});
  __ZRStream* reader = FileStream(path, "r");
  ASSERT_EQ(0, ZRStreamOpen(reader));
  ASSERT_EQ(0, ZRStreamSetPos2(reader, 1));
  __ZRStream* sub = nullptr;
  ASSERT_EQ(0, ZRStreamCreateSubStream(reader, 3, 1000, &sub));
  ASSERT_EQ(0, ZRStreamOpen(sub));
  EXPECT_EQ((Bytes{13, 14}), StreamBytes(sub));
  int64_t position = 0;
  EXPECT_EQ(0, ZRStreamGetPos2(reader, position));
  EXPECT_EQ(1, position);
  ZRStreamRelease(sub);
  ZRStreamRelease(reader);
}

TEST(StreamFile, PlatformErrorsPassThrough) {
  zrtest::TempFolder folder("streams");
  ASSERT_FALSE(folder.path().empty());
  __ZRStream* missing = FileStream(folder.path("missing.bin"), "r");
  EXPECT_EQ(ENOENT, ZRStreamOpen(missing));
  uint8_t byte = 0;
  EXPECT_EQ(EBADF, ZRStreamRead(missing, &byte, 1, nullptr));
  ZRStreamRelease(missing);

  // Writing to a file opened for reading fails with the platform's number.
  const std::string path = folder.path("readonly.bin");
  WriteFile(path, {1});
  __ZRStream* reader = FileStream(path, "r");
  ASSERT_EQ(0, ZRStreamOpen(reader));
  const uint8_t bytes[4] = {};
  EXPECT_EQ(EBADF, ZRStreamWrite(reader, bytes, sizeof(bytes)));
  ZRStreamRelease(reader);
}

TEST(StreamFile, AppendModeAddsToTheEnd) {
  zrtest::TempFolder folder("streams");
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.path("log.txt");
  WriteFile(path, {'a'});
  __ZRStream* appender = FileStream(path, "a");
  ASSERT_EQ(0, ZRStreamOpen(appender));
  ASSERT_EQ(0, ZRStreamWriteString(appender, CFSTR("b")));
  ZRStreamRelease(appender);
  __ZRStream* reader = FileStream(path, "r");
  ASSERT_EQ(0, ZRStreamOpen(reader));
  CFDataRef data = nullptr;
  ASSERT_EQ(0, ZRStreamReadDataCopy(reader, 2, data));
  EXPECT_EQ((Bytes{'a', 'b'}), DataBytes(data));
  CFRelease(data);
  EXPECT_EQ(0, ZRStreamSetBuffer(reader, nullptr));
  EXPECT_EQ(0, ZRStreamSetCaching(reader, false));
  ZRStreamRelease(reader);
}

// ---- Socket streams ---------------------------------------------------------------------

class SocketStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    mSocket = ZRSocketCreate();
    mSocket->SetSocket(pair[0]);
    mStream = ZRStreamCreateForSocket(mSocket);
    mPeer = pair[1];
  }
  void TearDown() override {
    if (mPeer >= 0) close(mPeer);
    ZRStreamRelease(mStream);
    ZRSocketRelease(mSocket);
  }
  void PeerSends(const std::string& text) { ASSERT_EQ(ssize_t(text.size()), write(mPeer, text.data(), text.size())); }
  void PeerCloses() {
    close(mPeer);
    mPeer = -1;
  }

  __ZRSocket* mSocket = nullptr;
  __ZRStream* mStream = nullptr;
  int mPeer = -1;
};

TEST_F(SocketStreamTest, LinesChunksAndValuesArriveInOrder) {
  ASSERT_EQ(0, ZRStreamOpen(mStream));
  PeerSends(std::string("GET / HTTP/1.1\r\n\r\nbody") + std::string("\x00\x00\x01\x02", 4));
  size_t capacity = 4;
  char* line = static_cast<char*>(std::malloc(capacity));
  ASSERT_EQ(0, ZRStreamReadLine(mStream, line, capacity));
  EXPECT_STREQ("GET / HTTP/1.1", line);
  ASSERT_EQ(0, ZRStreamReadLine(mStream, line, capacity));
  EXPECT_STREQ("", line);
  std::free(line);
  // The buffered rest is delivered in pieces as asked, nothing is dropped.
  char body[2] = {};
  size_t count = 0;
  ASSERT_EQ(0, ZRStreamRead(mStream, body, 2, &count));
  EXPECT_EQ(std::string("bo"), std::string(body, count));
  ASSERT_EQ(0, ZRStreamRead(mStream, body, 2, &count));
  EXPECT_EQ(std::string("dy"), std::string(body, count));
  ZRStreamSetByteOrder(mStream, 1);
  uint32_t value = 0;
  ASSERT_EQ(0, ZRStreamReadUInt32(mStream, value));
  EXPECT_EQ(258u, value);
}

TEST_F(SocketStreamTest, WritesReachThePeer) {
  ASSERT_EQ(0, ZRStreamWriteString(mStream, CFSTR("ping")));
  char received[8] = {};
  ASSERT_EQ(4, read(mPeer, received, sizeof(received)));
  EXPECT_STREQ("ping", received);
}

TEST_F(SocketStreamTest, ClosedPeerEndsReadsWithNotConnected) {
  PeerSends("ab");
  PeerCloses();
  size_t capacity = 8;
  char* line = static_cast<char*>(std::malloc(capacity));
  EXPECT_EQ(ENOTCONN, ZRStreamReadLine(mStream, line, capacity));
  EXPECT_STREQ("ab", line);
  std::free(line);
  uint8_t byte = 0;
  EXPECT_EQ(ENOTCONN, ZRStreamRead(mStream, &byte, 1, nullptr));
  // Sending to a closed peer is a result, not a signal that ends the process.
  EXPECT_EQ(EPIPE, ZRStreamWrite(mStream, "x", 1));
}

TEST_F(SocketStreamTest, ReceiveTimeoutEndsAWaitingRead) {
  ASSERT_EQ(0, mSocket->SetTimeoutsMilliseconds(0, 50));
  uint8_t byte = 0;
  EXPECT_EQ(EAGAIN, ZRStreamRead(mStream, &byte, 1, nullptr));
}

TEST_F(SocketStreamTest, PositionsAndLengthsAreNotSupported) {
  int64_t value = 0;
  EXPECT_EQ(-1, ZRStreamGetPos2(mStream, value));
  EXPECT_EQ(-1, ZRStreamSetPos2(mStream, 0));
  unsigned long length = 5;
  EXPECT_EQ(-1, ZRStreamGetLength(mStream, length));
  EXPECT_EQ(0u, length);
  EXPECT_EQ(-1, ZRStreamSetBuffer(mStream, nullptr));
  EXPECT_EQ(-1, ZRStreamSetCaching(mStream, true));
  EXPECT_FALSE(mStream->IsEOF());
  EXPECT_EQ(nullptr, ZRStreamGetData(mStream));
  // Skip reads and drops bytes.
  PeerSends("xyz");
  EXPECT_EQ(0, ZRStreamSkip2(mStream, 2));
  char last = 0;
  EXPECT_EQ(0, mStream->ReadChar(last));
  EXPECT_EQ('z', last);
}

TEST_F(SocketStreamTest, OpenConnectsOnlyASocketThatHasSomewhereToGo) {
  CBaseStreamSocket* withoutSocket = new CBaseStreamSocket();
  EXPECT_EQ(ENOTCONN, ZRStreamOpen(withoutSocket));
  ZRStreamRelease(withoutSocket);
  // A socket that already holds a connection is used as it is.
  EXPECT_EQ(0, ZRStreamOpen(mStream));
  EXPECT_EQ(0, ZRStreamClose(mStream));
  // Once closed, opening means connecting, which needs an address.
  EXPECT_EQ(EDESTADDRREQ, ZRStreamOpen(mStream));
  uint8_t byte = 0;
  EXPECT_EQ(ENOTCONN, ZRStreamRead(mStream, &byte, 1, nullptr));
}

}  // namespace
