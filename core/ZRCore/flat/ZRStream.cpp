/*
 * Offers streams as plain functions that take a stream pointer. Three creators build a file,
 * memory or socket stream, and nearly everything else forwards to a method of that object, so
 * position, byte order and error codes live in the stream and carry over from one call to the
 * next. Two functions copy a byte range out of a stream through a shared helper: one hands back
 * the bytes, the other a new memory stream over them. Apart from retain and release, the interface
 * functions hold a ZRLibraryCall while they run and end in a ZR_CATCH macro that supplies the
 * handlers of their function-level try.
 */
#include "ZRStream.h"

#include "CBaseStreamFile.h"
#include "CBaseStreamMemory.h"
#include "CBaseStreamSocket.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

#include <stdarg.h>

// Hands the URL and mode to a new stream without calling Open; that step is left to ZRStreamOpen.
// The caller owns the result and gives it up with ZRStreamRelease.
__ZRStream* ZRStreamCreateForFile(CFURLRef url, CFStringRef mode) try {
  const ZRLibraryCall call;
  CBaseStreamFile* stream = new CBaseStreamFile();
  stream->SetPath(url);
  stream->SetMode(mode);
  return stream;
} ZR_CATCH_RETURN(nullptr)

__ZRStream* ZRStreamCreateForData(CFDataRef data) try {
  const ZRLibraryCall call;
  CBaseStreamMemory* stream = new CBaseStreamMemory();
  stream->SetData(data);
  return stream;
} ZR_CATCH_RETURN(nullptr)

__ZRStream* ZRStreamCreateForSocket(__ZRSocket* socket) try {
  const ZRLibraryCall call;
  CBaseStreamSocket* stream = new CBaseStreamSocket();
  stream->SetSocket(socket);
  return stream;
} ZR_CATCH_RETURN(nullptr)

namespace {
// Copies up to `size` bytes at `offset` into a new mutable data object (+1 in `copy`),
// restoring the stream's position afterwards. Every failure is logged here, except a
// cancellation.
int32_t CopyRange(__ZRStream* stream, int64_t offset, int64_t size, bool outGiven, CFMutableDataRef& copy) {
  // A request for zero bytes is refused as a bad argument and does not produce an empty copy.
  // outGiven lets both callers have a missing out pointer rejected here, before the stream is
  // moved.
  if (!stream || !outGiven || size <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto fail = [](int32_t result) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  };
  // Read before the seek below, because this is the position that the copy has to return to.
  int64_t saved = 0;
  int32_t result = stream->GetPos(saved);
  if (result != 0) return fail(result);
  result = stream->SetPos(offset);
  if (result != 0) return fail(result);
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (!data) return fail(kZRAllocationErr);
  // The count is not compared with size, so a short read is no error and the copy may hold fewer
  // bytes than were asked for.
  uint64_t got = 0;
  // Memory grows with the bytes that exist, so a size past the end costs nothing extra.
  result = stream->ReadAvailable(static_cast<uint64_t>(size), data, got);
  // A failed seek back fails the whole call: the copy is dropped even though its bytes were read,
  // since the caller could no longer rely on the position.
  if (result == 0) result = stream->SetPos(saved);
  if (result != 0) {
    CFRelease(data);
    return fail(result);
  }
  // Set on this path alone, so a caller that sees an error has nothing to release.
  copy = data;
  return 0;
}
}  // namespace

// The result is a memory stream over copied bytes, not a window on the parent, so later writes to
// either one do not show in the other.
int32_t ZRStreamCreateSubStream(__ZRStream* stream, int64_t offset, int64_t size, __ZRStream** out) try {
  const ZRLibraryCall call;
  // Cleared first, so that a failing call leaves a null behind and not an old pointer.
  if (out) *out = nullptr;
  CFMutableDataRef copy = nullptr;
  const int32_t result = CopyRange(stream, offset, size, out != nullptr, copy);
  if (result != 0) return result;
  *out = ZRStreamCreateForData(copy);
  // Drops this function's own reference; the new stream has to hold one itself for the bytes to
  // outlive the call.
  CFRelease(copy);
  return 0;
} ZR_CATCH_RESULT

int32_t ZRStreamCreateCFData(__ZRStream* stream, int64_t offset, int64_t size, CFMutableDataRef* out) try {
  const ZRLibraryCall call;
  if (out) *out = nullptr;
  // On success this reference passes to the caller through out, and the caller must release it
  // with CFRelease.
  CFMutableDataRef copy = nullptr;
  const int32_t result = CopyRange(stream, offset, size, out != nullptr, copy);
  if (result != 0) return result;
  *out = copy;
  return 0;
} ZR_CATCH_RESULT

int32_t ZRStreamRetain(__ZRStream* stream) { return stream->AddRef(); }
// The pointer is used without a null check here and in the forwarding functions below, so callers
// must pass a live stream.
int32_t ZRStreamRelease(__ZRStream* stream) { return stream->Release(); }
int32_t ZRStreamOpen(__ZRStream* stream) try {
  const ZRLibraryCall call;
  return stream->Open();
} ZR_CATCH_RESULT

int32_t ZRStreamClose(__ZRStream* stream) try {
  const ZRLibraryCall call;
  return stream->Close();
} ZR_CATCH_RESULT

void ZRStreamSetByteOrder(__ZRStream* stream, ZRStreamByteOrder order) try {
  const ZRLibraryCall call;
  stream->SetByteOrder(order);
} ZR_CATCH_VOID
ZRStreamByteOrder ZRStreamGetByteOrder(__ZRStream* stream) try {
  const ZRLibraryCall call;
  return stream->GetByteOrder();
} ZR_CATCH_RETURN({})

int32_t ZRStreamRead(__ZRStream* stream, void* buffer, size_t count, size_t* countRead) try {
  const ZRLibraryCall call;
  const int32_t result = stream->ReadChunk(buffer, true, count);
  // countRead may be null. It is written on success only, so after an error it still holds the
  // caller's earlier value.
  if (result == 0 && countRead) *countRead = count;
  return result;
} ZR_CATCH_RESULT

int32_t ZRStreamWrite(__ZRStream* stream, const void* bytes, size_t count) try {
  const ZRLibraryCall call;
  return stream->WriteChunk(bytes, count);
} ZR_CATCH_RESULT

int32_t ZRStreamReadLine(__ZRStream* stream, char*& buffer, size_t& capacity) try {
  const ZRLibraryCall call;
  // Both arguments are references to the caller's variables, so use their values as they stand
  // after the call, not a pointer saved before it.
  return stream->ReadLine(buffer, capacity);
} ZR_CATCH_RESULT

int32_t ZRStreamReadInt16(__ZRStream* stream, int16_t& value) try {
  const ZRLibraryCall call;
  // The integer calls take no byte order of their own; set it on the stream with
  // ZRStreamSetByteOrder before reading or writing values.
  return stream->ReadInt16(value);
} ZR_CATCH_RESULT
int32_t ZRStreamReadUInt16(__ZRStream* stream, uint16_t& value) try {
  const ZRLibraryCall call;
  return stream->ReadUInt16(value);
} ZR_CATCH_RESULT
int32_t ZRStreamReadInt32(__ZRStream* stream, int32_t& value) try {
  const ZRLibraryCall call;
  return stream->ReadInt32(value);
} ZR_CATCH_RESULT
int32_t ZRStreamReadUInt32(__ZRStream* stream, uint32_t& value) try {
  const ZRLibraryCall call;
  return stream->ReadUInt32(value);
} ZR_CATCH_RESULT
int32_t ZRStreamReadInt64(__ZRStream* stream, int64_t& value) try {
  const ZRLibraryCall call;
  return stream->ReadInt64(value);
} ZR_CATCH_RESULT
int32_t ZRStreamReadUInt64(__ZRStream* stream, uint64_t& value) try {
  const ZRLibraryCall call;
  return stream->ReadUInt64(value);
} ZR_CATCH_RESULT
int32_t ZRStreamWriteInt16(__ZRStream* stream, int16_t value) try {
  const ZRLibraryCall call;
  return stream->WriteInt16(value);
} ZR_CATCH_RESULT
int32_t ZRStreamWriteUInt16(__ZRStream* stream, uint16_t value) try {
  const ZRLibraryCall call;
  return stream->WriteUInt16(value);
} ZR_CATCH_RESULT
int32_t ZRStreamWriteInt32(__ZRStream* stream, int32_t value) try {
  const ZRLibraryCall call;
  return stream->WriteInt32(value);
} ZR_CATCH_RESULT
int32_t ZRStreamWriteUInt32(__ZRStream* stream, uint32_t value) try {
  const ZRLibraryCall call;
  return stream->WriteUInt32(value);
} ZR_CATCH_RESULT
int32_t ZRStreamWriteInt64(__ZRStream* stream, int64_t value) try {
  const ZRLibraryCall call;
  return stream->WriteInt64(value);
} ZR_CATCH_RESULT
int32_t ZRStreamWriteUInt64(__ZRStream* stream, uint64_t value) try {
  const ZRLibraryCall call;
  return stream->WriteUInt64(value);
} ZR_CATCH_RESULT

int32_t ZRStreamWriteString(__ZRStream* stream, CFStringRef string) try {
  const ZRLibraryCall call;
  return stream->WriteString(string);
} ZR_CATCH_RESULT

int32_t ZRStreamWriteStringParams(__ZRStream* stream, CFStringRef format, ...) try {
  const ZRLibraryCall call;
  va_list arguments;
  va_start(arguments, format);
  // A variadic function cannot pass its "..." on directly, so the arguments travel as a va_list.
  // The result is kept in a variable because va_end has to run before the return.
  const int32_t result = stream->WriteStringParamsV(format, arguments);
  va_end(arguments);
  return result;
} ZR_CATCH_RESULT

int32_t ZRStreamReadUnicodeStringWithLenCopy(__ZRStream* stream, CFStringRef& string) try {
  const ZRLibraryCall call;
  return stream->ReadUnicodeStringWithLenCopy(string);
} ZR_CATCH_RESULT

int32_t ZRStreamWriteUnicodeStringWithLen(__ZRStream* stream, CFStringRef string) try {
  const ZRLibraryCall call;
  return stream->WriteUnicodeStringWithLen(string);
} ZR_CATCH_RESULT

int32_t ZRStreamReadDataCopy(__ZRStream* stream, size_t count, CFDataRef& data) try {
  const ZRLibraryCall call;
  return stream->ReadDataCopy(count, data);
} ZR_CATCH_RESULT

int32_t ZRStreamGetPos(__ZRStream* stream, unsigned long& position) try {
  const ZRLibraryCall call;
  int64_t value = 0;
  const int32_t result = stream->GetPos(value);
  // On failure position keeps its old value. Where unsigned long has 32 bits, a position of
  // 4294967301 arrives here as 5; ZRStreamGetPos2 keeps all 64 bits.
  if (result == 0) position = static_cast<unsigned long>(value);
  return result;
} ZR_CATCH_RESULT

int32_t ZRStreamGetPos2(__ZRStream* stream, int64_t& position) try {
  const ZRLibraryCall call;
  return stream->GetPos(position);
} ZR_CATCH_RESULT
int32_t ZRStreamSetPos(__ZRStream* stream, unsigned long position) try {
  const ZRLibraryCall call;
  return stream->SetPos(static_cast<int64_t>(position));
} ZR_CATCH_RESULT
int32_t ZRStreamSetPos2(__ZRStream* stream, int64_t position) try {
  const ZRLibraryCall call;
  return stream->SetPos(position);
} ZR_CATCH_RESULT

int32_t ZRStreamGetLength(__ZRStream* stream, unsigned long& length) try {
  const ZRLibraryCall call;
  int64_t value = 0;
  const int32_t result = stream->GetLength(value);
  // Unlike ZRStreamGetPos, a failure here overwrites the output, with 0.
  length = result == 0 ? static_cast<unsigned long>(value) : 0;
  return result;
} ZR_CATCH_RESULT

int32_t ZRStreamGetLength2(__ZRStream* stream, int64_t& length) try {
  const ZRLibraryCall call;
  return stream->GetLength(length);
} ZR_CATCH_RESULT
int32_t ZRStreamSkip(__ZRStream* stream, unsigned long count) try {
  const ZRLibraryCall call;
  return stream->Skip(static_cast<int64_t>(count));
} ZR_CATCH_RESULT
int32_t ZRStreamSkip2(__ZRStream* stream, int64_t count) try {
  const ZRLibraryCall call;
  // The signed count is passed on unchanged, so the stream's own Skip decides what a negative one
  // does.
  return stream->Skip(count);
} ZR_CATCH_RESULT

int32_t ZRStreamWritePad(__ZRStream* stream, uint32_t count) try {
  const ZRLibraryCall call;
  static const unsigned char kZero = 0;
  // Writes byte by byte and stops at the first error, leaving the earlier zeros in the stream: if
  // the second of 3 writes fails, one zero has gone out. A count of 0 succeeds without writing.
  for (uint32_t i = 0; i < count; ++i) {
    // Set again on each pass, so every write asks for one byte whatever the previous call did with
    // its argument.
    size_t one = 1;
    const int32_t result = stream->WriteChunk(&kZero, one);
    if (result != 0) return result;
  }
  return 0;
} ZR_CATCH_RESULT

CFDataRef ZRStreamGetData(__ZRStream* stream) try {
  const ZRLibraryCall call;
  // The cast yields null for a null pointer and for a stream that is not memory based, so both
  // give a null result. No reference is added here for the caller to release.
  const CBaseStreamMemory* memory = dynamic_cast<const CBaseStreamMemory*>(stream);
  return memory ? memory->GetData() : nullptr;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRStreamSetBuffer(__ZRStream* stream, void* buffer) try {
  const ZRLibraryCall call;
  return stream->SetBuffer(buffer);
} ZR_CATCH_RESULT
int32_t ZRStreamSetCaching(__ZRStream* stream, bool flag) try {
  const ZRLibraryCall call;
  return stream->SetCaching(flag);
} ZR_CATCH_RESULT
