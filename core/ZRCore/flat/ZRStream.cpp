#include "ZRStream.h"

#include "CBaseStreamFile.h"
#include "CBaseStreamMemory.h"
#include "CBaseStreamSocket.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <stdarg.h>

__ZRStream* ZRStreamCreateForFile(CFURLRef url, CFStringRef mode) {
  CBaseStreamFile* stream = new CBaseStreamFile();
  stream->SetPath(url);
  stream->SetMode(mode);
  return stream;
}

__ZRStream* ZRStreamCreateForData(CFDataRef data) {
  CBaseStreamMemory* stream = new CBaseStreamMemory();
  stream->SetData(data);
  return stream;
}

__ZRStream* ZRStreamCreateForSocket(__ZRSocket* socket) {
  CBaseStreamSocket* stream = new CBaseStreamSocket();
  stream->SetSocket(socket);
  return stream;
}

namespace {
// Copies up to `size` bytes at `offset` into a new mutable data object (+1 in `copy`),
// restoring the stream's position afterwards. Every failure is logged here, except a
// cancellation.
int32_t CopyRange(__ZRStream* stream, int64_t offset, int64_t size, bool outGiven, CFMutableDataRef& copy) {
  if (!stream || !outGiven || size <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto fail = [](int32_t result) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  };
  int64_t saved = 0;
  int32_t result = stream->GetPos(saved);
  if (result != 0) return fail(result);
  result = stream->SetPos(offset);
  if (result != 0) return fail(result);
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (!data) return fail(kZRAllocationErr);
  uint64_t got = 0;
  // Memory grows with the bytes that exist, so a size past the end costs nothing extra.
  result = stream->ReadAvailable(static_cast<uint64_t>(size), data, got);
  if (result == 0) result = stream->SetPos(saved);
  if (result != 0) {
    CFRelease(data);
    return fail(result);
  }
  copy = data;
  return 0;
}
}  // namespace

int32_t ZRStreamCreateSubStream(__ZRStream* stream, int64_t offset, int64_t size, __ZRStream** out) {
  if (out) *out = nullptr;
  CFMutableDataRef copy = nullptr;
  const int32_t result = CopyRange(stream, offset, size, out != nullptr, copy);
  if (result != 0) return result;
  *out = ZRStreamCreateForData(copy);
  CFRelease(copy);
  return 0;
}

int32_t ZRStreamCreateCFData(__ZRStream* stream, int64_t offset, int64_t size, CFMutableDataRef* out) {
  if (out) *out = nullptr;
  CFMutableDataRef copy = nullptr;
  const int32_t result = CopyRange(stream, offset, size, out != nullptr, copy);
  if (result != 0) return result;
  *out = copy;
  return 0;
}

int32_t ZRStreamRetain(__ZRStream* stream) { return stream->AddRef(); }
int32_t ZRStreamRelease(__ZRStream* stream) { return stream->Release(); }
int32_t ZRStreamOpen(__ZRStream* stream) { return stream->Open(); }

int32_t ZRStreamClose(__ZRStream* stream) {
  stream->Close();
  return 0;
}

void ZRStreamSetByteOrder(__ZRStream* stream, ZRStreamByteOrder order) { stream->SetByteOrder(order); }
ZRStreamByteOrder ZRStreamGetByteOrder(__ZRStream* stream) { return stream->GetByteOrder(); }

int32_t ZRStreamRead(__ZRStream* stream, void* buffer, size_t count, size_t* countRead) {
  const int32_t result = stream->ReadChunk(buffer, true, count);
  if (result == 0 && countRead) *countRead = count;
  return result;
}

int32_t ZRStreamWrite(__ZRStream* stream, const void* bytes, size_t count) { return stream->WriteChunk(bytes, count); }

int32_t ZRStreamReadLine(__ZRStream* stream, char*& buffer, size_t& capacity) {
  return stream->ReadLine(buffer, capacity);
}

int32_t ZRStreamReadInt16(__ZRStream* stream, int16_t& value) { return stream->ReadInt16(value); }
int32_t ZRStreamReadUInt16(__ZRStream* stream, uint16_t& value) { return stream->ReadUInt16(value); }
int32_t ZRStreamReadInt32(__ZRStream* stream, int32_t& value) { return stream->ReadInt32(value); }
int32_t ZRStreamReadUInt32(__ZRStream* stream, uint32_t& value) { return stream->ReadUInt32(value); }
int32_t ZRStreamReadInt64(__ZRStream* stream, int64_t& value) { return stream->ReadInt64(value); }
int32_t ZRStreamReadUInt64(__ZRStream* stream, uint64_t& value) { return stream->ReadUInt64(value); }
int32_t ZRStreamWriteInt16(__ZRStream* stream, int16_t value) { return stream->WriteInt16(value); }
int32_t ZRStreamWriteUInt16(__ZRStream* stream, uint16_t value) { return stream->WriteUInt16(value); }
int32_t ZRStreamWriteInt32(__ZRStream* stream, int32_t value) { return stream->WriteInt32(value); }
int32_t ZRStreamWriteUInt32(__ZRStream* stream, uint32_t value) { return stream->WriteUInt32(value); }
int32_t ZRStreamWriteInt64(__ZRStream* stream, int64_t value) { return stream->WriteInt64(value); }
int32_t ZRStreamWriteUInt64(__ZRStream* stream, uint64_t value) { return stream->WriteUInt64(value); }

int32_t ZRStreamWriteString(__ZRStream* stream, CFStringRef string) { return stream->WriteString(string); }

int32_t ZRStreamWriteStringParams(__ZRStream* stream, CFStringRef format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32_t result = stream->WriteStringParamsV(format, arguments);
  va_end(arguments);
  return result;
}

int32_t ZRStreamReadUnicodeStringWithLenCopy(__ZRStream* stream, CFStringRef& string) {
  return stream->ReadUnicodeStringWithLenCopy(string);
}

int32_t ZRStreamWriteUnicodeStringWithLen(__ZRStream* stream, CFStringRef string) {
  return stream->WriteUnicodeStringWithLen(string);
}

int32_t ZRStreamReadDataCopy(__ZRStream* stream, size_t count, CFDataRef& data) {
  return stream->ReadDataCopy(count, data);
}

int32_t ZRStreamGetPos(__ZRStream* stream, unsigned long& position) {
  int64_t value = 0;
  const int32_t result = stream->GetPos(value);
  if (result == 0) position = static_cast<unsigned long>(value);
  return result;
}

int32_t ZRStreamGetPos2(__ZRStream* stream, int64_t& position) { return stream->GetPos(position); }
int32_t ZRStreamSetPos(__ZRStream* stream, unsigned long position) { return stream->SetPos(static_cast<int64_t>(position)); }
int32_t ZRStreamSetPos2(__ZRStream* stream, int64_t position) { return stream->SetPos(position); }

int32_t ZRStreamGetLength(__ZRStream* stream, unsigned long& length) {
  int64_t value = 0;
  const int32_t result = stream->GetLength(value);
  length = result == 0 ? static_cast<unsigned long>(value) : 0;
  return result;
}

int32_t ZRStreamGetLength2(__ZRStream* stream, int64_t& length) { return stream->GetLength(length); }
int32_t ZRStreamSkip(__ZRStream* stream, unsigned long count) { return stream->Skip(static_cast<int64_t>(count)); }
int32_t ZRStreamSkip2(__ZRStream* stream, int64_t count) { return stream->Skip(count); }

int32_t ZRStreamWritePad(__ZRStream* stream, uint32_t count) {
  static const unsigned char kZero = 0;
  for (uint32_t i = 0; i < count; ++i) {
    size_t one = 1;
    const int32_t result = stream->WriteChunk(&kZero, one);
    if (result != 0) return result;
  }
  return 0;
}

CFDataRef ZRStreamGetData(__ZRStream* stream) {
  const CBaseStreamMemory* memory = dynamic_cast<const CBaseStreamMemory*>(stream);
  return memory ? memory->GetData() : nullptr;
}

int32_t ZRStreamSetBuffer(__ZRStream* stream, void* buffer) { return stream->SetBuffer(buffer); }
int32_t ZRStreamSetCaching(__ZRStream* stream, bool flag) { return stream->SetCaching(flag); }
