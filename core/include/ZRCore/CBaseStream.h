// CBaseStream: the abstract byte stream under every format of the libraries. It carries
// the byte order and the typed reads and writes; the kinds (file, memory, socket) supply
// the bytes. The stream layer keeps no buffer of its own.
//
// Results are 32-bit codes: 0 for success, -1 where a kind does not support an operation
// or has no more bytes to give, otherwise the failure's code (a platform error number for
// files and sockets).
//
// Streams take no locks: one thread uses a stream at a time.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// The order of typed values and of UTF-16 code units: 0 the host's order (the value at
// construction), 1 big-endian (a TIFF "MM" header), 2 little-endian ("II").
typedef int32_t ZRStreamByteOrder;
enum : ZRStreamByteOrder {
  kZRStreamByteOrderHost = 0,
  kZRStreamByteOrderBigEndian = 1,
  kZRStreamByteOrderLittleEndian = 2,
};

// The result of a read that found fewer bytes than it needed: a typed value, a counted
// string or a data copy cut short by the end of the stream, and a character read at the end.
constexpr int32_t kZRStreamEndOfDataErr = -1;
// The result of an operation a kind does not have.
constexpr int32_t kZRStreamNotSupportedErr = -1;

// The longest line ReadLine accepts: 64 KiB including the terminating zero (or the caller's
// buffer, when that is larger). A longer line fails with kZRBlockTooLongErr (1039), so a
// peer that never ends its line cannot make the reader grow its buffer without bound.
constexpr size_t kZRStreamMaxLineLength = 64 * 1024;

class ZRCORE_EXPORT CBaseStream : public CBaseCore {
 public:
  CBaseStream() = default;

  ZRStreamByteOrder GetByteOrder() const { return mByteOrder; }
  // Any value is stored; only 1 (big-endian) and 2 (little-endian) differ from the host's.
  void SetByteOrder(ZRStreamByteOrder order) { mByteOrder = order; }

  virtual int32_t Open() = 0;
  // Closes the stream. 0, or the error of the last write that only the close makes (a
  // file's buffered bytes): a save that ignores it may have lost its end.
  virtual int32_t Close() = 0;
  // `count` goes in as the number of bytes asked for and comes back as the number moved.
  // `readAll` asks a kind that can deliver fewer bytes than asked (the socket) to keep
  // reading until all have come; files and memory ignore it. A file or memory stream that
  // reaches its end returns 0 with a smaller count.
  virtual int32_t ReadChunk(void* buffer, bool readAll, size_t& count) = 0;
  virtual int32_t WriteChunk(const void* buffer, size_t& count) = 0;
  // One byte; kZRStreamEndOfDataErr at the end of the stream.
  virtual int32_t ReadChar(char& character) = 0;
  // The string's UTF-8 bytes without terminator or length, in one WriteChunk. `string` is
  // borrowed; null is 1005.
  virtual int32_t WriteString(CFStringRef string);
  // The string built from the format (platform formatting rules: "%@" takes an object),
  // then WriteString.
  int32_t WriteStringParams(CFStringRef format, ...);
  virtual int32_t WriteStringParamsV(CFStringRef format, va_list arguments);
  // Reads one line ending in CR LF into a malloc'ed buffer the caller lends with its
  // capacity. The CR LF is replaced by a terminating zero; a lone LF or a CR followed by
  // anything else stays in the line. The buffer is reallocated to twice its capacity when
  // full, and the new capacity written back; it stays the caller's to free either way.
  // A capacity of 0 reads nothing and returns 0. On a failure (the stream's own code, -1 at
  // the end of the stream before CR LF, 1039 for a line over kZRStreamMaxLineLength) the
  // buffer holds a zero-terminated prefix of what was read.
  virtual int32_t ReadLine(char*& buffer, size_t& capacity);
  virtual int32_t GetPos(int64_t& position);  // -1: not supported
  virtual int32_t SetPos(int64_t position);   // -1: not supported
  virtual int32_t GetLength(int64_t& length);  // -1: not supported
  // Reads and drops `count` bytes one at a time, stopping at the first failure. Kinds that
  // can seek move the position instead. A count of 0 does nothing.
  virtual int32_t Skip(int64_t count);
  virtual int32_t SetBuffer(void* buffer);  // -1: not supported
  virtual int32_t SetCaching(bool flag);    // -1: not supported
  virtual bool IsEOF() = 0;

  // Typed values in the stream's byte order. A read needs all of its bytes: a value cut
  // short by the end of the stream is kZRStreamEndOfDataErr (logged), and on any failure the
  // out value is left untouched.
  int32_t ReadInt16(int16_t& value);
  int32_t ReadUInt16(uint16_t& value);
  int32_t ReadInt32(int32_t& value);
  int32_t ReadUInt32(uint32_t& value);
  int32_t ReadInt64(int64_t& value);
  int32_t ReadUInt64(uint64_t& value);
  int32_t WriteInt16(int16_t value);
  int32_t WriteUInt16(uint16_t value);
  int32_t WriteInt32(int32_t value);
  int32_t WriteUInt32(uint32_t value);
  int32_t WriteInt64(int64_t value);
  int32_t WriteUInt64(uint64_t value);

  // Reads exactly `count` bytes into a new mutable data object (+1 in `data`). Memory grows
  // with what actually arrives, so a count taken from a damaged or hostile source cannot
  // reserve more than the stream holds. Fewer bytes than `count` is kZRStreamEndOfDataErr
  // (logged); on failure `data` is left untouched.
  int32_t ReadDataCopy(size_t count, CFDataRef& data);

  // A 32-bit count of UTF-16 code units, then the units, all in the stream's byte order.
  // `string` is borrowed; null is 1005.
  int32_t WriteUnicodeStringWithLen(CFStringRef string);
  // Reads that form into a new string (+1), or null with the failure's code. A count larger
  // than what the stream still holds fails (kZRStreamEndOfDataErr, logged) without
  // allocating for it.
  int32_t ReadUnicodeStringWithLenCopy(CFStringRef& string);

  // Reads up to `count` bytes with read-all set into `data` (appended), in blocks, so that
  // memory follows what arrives. `got` receives the number read. Returns the first failing
  // read's code; a short count at the end of the stream is not a failure here.
  int32_t ReadAvailable(uint64_t count, CFMutableDataRef data, uint64_t& got);

 protected:
  ~CBaseStream() override = default;

  // Whether typed values and code units are swapped between the stream and memory.
  bool NeedsSwap() const;

 private:
  template <typename T>
  int32_t ReadTyped(T& value);
  template <typename T>
  int32_t WriteTyped(T value);

  ZRStreamByteOrder mByteOrder = kZRStreamByteOrderHost;
};

typedef class CBaseStream __ZRStream;
