/*
 * Builds typed values, data blocks, strings and lines on top of the byte-level reads and writes of
 * a stream kind. Numbers and UTF-16 units pass through one byte-order test, so both directions
 * swap under the same condition. Reads whose size comes from the data grow their memory as bytes
 * arrive and report a short stream as an end-of-data error. Bytes consumed before a failure are
 * not put back, so the stream's position after an error lies somewhere inside the value.
 */
#include "CBaseStream.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Reads that take their size from the data grow their memory in blocks of this size, so a
// damaged or hostile count costs at most one block more than the stream really holds.
constexpr uint64_t kReadBlockSize = 1024 * 1024;

// Reverses the bytes of a value: 0x1234 becomes 0x3412. Applying it twice gives the value back,
// which is why reading and writing can share it. The copies through a byte array require a
// trivially copyable T.
template <typename T>
T SwapBytes(T value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}
}  // namespace

// On a little-endian machine a big-endian stream swaps and a little-endian one does not. Any other
// order setting leaves values in the machine's own order.
bool CBaseStream::NeedsSwap() const {
  if (mByteOrder == kZRStreamByteOrderBigEndian) return std::endian::native != std::endian::big;
  if (mByteOrder == kZRStreamByteOrderLittleEndian) return std::endian::native != std::endian::little;
  return false;
}

// ---- Typed values -----------------------------------------------------------------------

template <typename T>
int32_t CBaseStream::ReadTyped(T& value) {
  T raw;
  // ReadChunk takes the wanted size in `count` and leaves the size it delivered there, hence the
  // comparison after the call. `value` is assigned only once the whole value has arrived.
  size_t count = sizeof(T);
  // Read-all: a socket must deliver the whole value, not the first bytes that arrived.
  int32_t result = ReadChunk(&raw, true, count);
  if (result != 0) return result;
  if (count != sizeof(T)) {
    ZR_LOG_EVENT(kZRStreamEndOfDataErr);
    return kZRStreamEndOfDataErr;
  }
  value = NeedsSwap() ? SwapBytes(raw) : raw;
  return 0;
}

template <typename T>
int32_t CBaseStream::WriteTyped(T value) {
  // Swaps the by-value parameter, so the caller's variable keeps its order.
  if (NeedsSwap()) value = SwapBytes(value);
  size_t count = sizeof(T);
  return WriteChunk(&value, count);
}

int32_t CBaseStream::ReadInt16(int16_t& value) { return ReadTyped(value); }
int32_t CBaseStream::ReadUInt16(uint16_t& value) { return ReadTyped(value); }
int32_t CBaseStream::ReadInt32(int32_t& value) { return ReadTyped(value); }
int32_t CBaseStream::ReadUInt32(uint32_t& value) { return ReadTyped(value); }
int32_t CBaseStream::ReadInt64(int64_t& value) { return ReadTyped(value); }
int32_t CBaseStream::ReadUInt64(uint64_t& value) { return ReadTyped(value); }
int32_t CBaseStream::WriteInt16(int16_t value) { return WriteTyped(value); }
int32_t CBaseStream::WriteUInt16(uint16_t value) { return WriteTyped(value); }
int32_t CBaseStream::WriteInt32(int32_t value) { return WriteTyped(value); }
int32_t CBaseStream::WriteUInt32(uint32_t value) { return WriteTyped(value); }
int32_t CBaseStream::WriteInt64(int64_t value) { return WriteTyped(value); }
int32_t CBaseStream::WriteUInt64(uint64_t value) { return WriteTyped(value); }

// ---- Data copies ------------------------------------------------------------------------

int32_t CBaseStream::ReadAvailable(uint64_t count, CFMutableDataRef data, uint64_t& got) {
  // Appends up to `count` bytes to `data`, whatever it already holds, and adds up in `got` what
  // arrived. A stream that ends early is no failure here; callers compare `got` with `count`
  // themselves. A request of 2.5 MiB takes blocks of 1, 1 and 0.5 MiB.
  got = 0;
  while (got < count) {
    const uint64_t block = std::min(count - got, kReadBlockSize);
    const CFIndex oldLength = CFDataGetLength(data);
    CFDataSetLength(data, oldLength + static_cast<CFIndex>(block));
    // CFDataSetLength returns no result, so a failed growth shows only in the length.
    if (CFDataGetLength(data) != oldLength + static_cast<CFIndex>(block)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    size_t moved = static_cast<size_t>(block);
    const int32_t result = ReadChunk(CFDataGetMutableBytePtr(data) + oldLength, true, moved);
    // Cuts the block back to the bytes that arrived, or drops it altogether on an error; blocks
    // read earlier stay in `data`.
    CFDataSetLength(data, oldLength + static_cast<CFIndex>(result == 0 ? moved : 0));
    if (result != 0) return result;
    got += moved;
    if (moved < block) break;  // the end of the stream
  }
  return 0;
}

// `data` is set only on success, and the caller then owns the reference. A partial read is
// released and not handed out.
int32_t CBaseStream::ReadDataCopy(size_t count, CFDataRef& data) {
  CFMutableDataRef copy = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (!copy) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  uint64_t got = 0;
  int32_t result = ReadAvailable(count, copy, got);
  if (result == 0 && got != count) {
    result = kZRStreamEndOfDataErr;
    ZR_LOG_EVENT(result);
  }
  if (result != 0) {
    CFRelease(copy);
    return result;
  }
  data = copy;
  return 0;
}

// ---- Strings ----------------------------------------------------------------------------

int32_t CBaseStream::WriteString(CFStringRef string) {
  char* text = ZRUtilsGetUTF8StringCopy(string);
  if (!text) {
    // A null string and a failed conversion both end without text; the argument tells which error
    // to report.
    const int32_t result = string ? kZRAllocationErr : kZRBadArgumentErr;
    ZR_LOG_EVENT(result);
    return result;
  }
  // Neither a length nor the terminator goes out, so a reader needs another way to find the end.
  size_t count = std::strlen(text);
  const int32_t result = WriteChunk(text, count);
  std::free(text);
  return result;
}

int32_t CBaseStream::WriteStringParams(CFStringRef format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32_t result = WriteStringParamsV(format, arguments);
  va_end(arguments);
  return result;
}

int32_t CBaseStream::WriteStringParamsV(CFStringRef format, va_list arguments) {
  if (!format) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CFStringRef string = CFStringCreateWithFormatAndArguments(kCFAllocatorDefault, nullptr, format, arguments);
  if (!string) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = WriteString(string);
  CFRelease(string);
  return result;
}

// Writes a 32-bit count of UTF-16 units, then the units, both in the stream's byte order. "Hi" on
// a big-endian stream is 00 00 00 02 00 48 00 69. A character outside the basic plane counts as
// two units, and an empty string is the count alone.
int32_t CBaseStream::WriteUnicodeStringWithLen(CFStringRef string) {
  if (!string) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const CFIndex length = CFStringGetLength(string);
  if (static_cast<uint64_t>(length) > UINT32_MAX) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = WriteUInt32(static_cast<uint32_t>(length));
  if (result != 0 || length == 0) return result;
  // The units go out in one write, so a socket sends one message instead of one per unit.
  std::vector<UniChar> units(static_cast<size_t>(length));
  CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  if (NeedsSwap())
    for (UniChar& unit : units) unit = SwapBytes(unit);
  size_t count = units.size() * sizeof(UniChar);
  return WriteChunk(units.data(), count);
}

int32_t CBaseStream::ReadUnicodeStringWithLenCopy(CFStringRef& string) {
  string = nullptr;
  uint32_t length = 0;
  int32_t result = ReadUInt32(length);
  if (result != 0) return result;
  // Widened before multiplying: the largest count, 4294967295, needs 8589934590 bytes, which 32
  // bits cannot hold.
  const uint64_t byteCount = static_cast<uint64_t>(length) * sizeof(UniChar);
  // Where the kind knows its size, a count beyond what is left fails before any reading.
  int64_t position = 0;
  int64_t size = 0;
  // With size 10 and position 4, a count of 4 units asks for 8 bytes where 6 remain, and fails.
  // Kinds that cannot tell their position or length skip this test and rely on the block-wise read
  // below.
  if (GetPos(position) == 0 && GetLength(size) == 0 && position <= size &&
      byteCount > static_cast<uint64_t>(size - position)) {
    ZR_LOG_EVENT(kZRStreamEndOfDataErr);
    return kZRStreamEndOfDataErr;
  }
  CFMutableDataRef bytes = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (!bytes) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  uint64_t got = 0;
  result = ReadAvailable(byteCount, bytes, got);
  if (result == 0 && got != byteCount) {
    result = kZRStreamEndOfDataErr;
    ZR_LOG_EVENT(result);
  }
  if (result == 0) {
    // Sized from the count only after that many bytes have really arrived.
    std::vector<UniChar> units(length);
    if (length > 0) std::memcpy(units.data(), CFDataGetBytePtr(bytes), byteCount);
    if (NeedsSwap())
      for (UniChar& unit : units) unit = SwapBytes(unit);
    string = CFStringCreateWithCharacters(kCFAllocatorDefault, units.data(), static_cast<CFIndex>(units.size()));
    if (!string) {
      result = kZRAllocationErr;
      ZR_LOG_EVENT(result);
    }
  }
  CFRelease(bytes);
  return result;
}

// Reads up to CR LF; a lone CR or LF stays in the line as an ordinary character. `buffer` must
// come from malloc, since it may be reallocated, and the caller keeps ownership on failure too. A
// capacity of 0 succeeds without reading.
int32_t CBaseStream::ReadLine(char*& buffer, size_t& capacity) {
  if (capacity == 0) return 0;
  if (!buffer) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // A caller's buffer already larger than the line limit is accepted but never grown.
  const size_t limit = std::max(capacity, kZRStreamMaxLineLength);
  size_t used = 0;
  // Ends the line or the failed call with a terminator inside the buffer.
  auto terminate = [&](size_t at) { buffer[std::min(at, capacity - 1)] = '\0'; };
  for (;;) {
    char character = 0;
    const int32_t result = ReadChar(character);
    if (result != 0) {
      terminate(used);
      return result;
    }
    // Tested before the room check, because the terminator takes the CR's place: "abc" CR LF fits
    // a capacity of 4 without growing.
    if (character == '\n' && used > 0 && buffer[used - 1] == '\r') {
      buffer[used - 1] = '\0';  // the last CR becomes the terminator, the LF is dropped
      return 0;
    }
    if (used == capacity) {
      if (capacity >= limit) {
        terminate(used);
        ZR_LOG_EVENT(kZRBlockTooLongErr);
        return kZRBlockTooLongErr;
      }
      const size_t grown = std::min(capacity * 2, limit);
      // When realloc fails the old block stays valid, so `buffer` is replaced only after success.
      char* larger = static_cast<char*>(std::realloc(buffer, grown));
      if (!larger) {
        terminate(used);
        ZR_LOG_EVENT(kZRAllocationErr);
        return kZRAllocationErr;
      }
      buffer = larger;
      capacity = grown;
    }
    buffer[used++] = character;
  }
}

// ---- Defaults of the kinds that lack an operation ---------------------------------------

int32_t CBaseStream::GetPos(int64_t&) { return kZRStreamNotSupportedErr; }
// These refusals log nothing, so a caller may probe for an operation, as the string read above
// does.
int32_t CBaseStream::SetPos(int64_t) { return kZRStreamNotSupportedErr; }
int32_t CBaseStream::GetLength(int64_t&) { return kZRStreamNotSupportedErr; }
int32_t CBaseStream::SetBuffer(void*) { return kZRStreamNotSupportedErr; }
int32_t CBaseStream::SetCaching(bool) { return kZRStreamNotSupportedErr; }

// Moves forward by reading, so it needs no SetPos. A count of zero or less reads nothing; an error
// midway leaves the bytes before it consumed.
int32_t CBaseStream::Skip(int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    char dropped = 0;
    const int32_t result = ReadChar(dropped);
    if (result != 0) return result;
  }
  return 0;
}
