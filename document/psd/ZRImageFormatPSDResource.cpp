// The ZRImageFormat flat interface: blocks of PSD image resources inside other files.
#include <ZRDocument/ZRImageFormat.h>

#include "PSDDoc.h"

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>

int32_t ZRImageFormatCreateDocFromPSDResource(const void* bytes, uint32_t length, __ZRDoc** doc) {
  if (!doc) return kZRBadArgumentErr;
  *doc = nullptr;
  // Empty input is a success that leaves the document null, so callers must test the pointer as
  // well as the result.
  if (length == 0) return 0;
  if (!bytes) return kZRBadArgumentErr;
  // The data object borrows the caller's bytes: nothing is copied, and the null deallocator keeps
  // CFRelease from freeing them.
  CFDataRef data = CFDataCreateWithBytesNoCopy(nullptr, static_cast<const UInt8*>(bytes), length, kCFAllocatorNull);
  __ZRStream* stream = data ? ZRStreamCreateForData(data) : nullptr;
  int32_t result = stream ? ZRStreamOpen(stream) : kZRAllocationErr;
  if (result == 0) {
    PSDDoc reader;
    result = reader.ReadResourceBlocks(stream, length);
    if (result == 0 && reader.GetDoc()) *doc = static_cast<__ZRDoc*>(reader.GetDoc());
    // The caller's own reference is taken while the reader is still in scope, so the document
    // outlives it.
    if (*doc) ZRDocRetain(*doc);
  }
  if (stream) ZRStreamRelease(stream);
  if (data) CFRelease(data);
  return result;
}

int32_t ZRImageFormatCreatePSDResource(__ZRDoc* doc, uint32_t mask, CFDataRef* data) {
  if (!data) return kZRBadArgumentErr;
  *data = nullptr;
  if (!doc) return kZRBadArgumentErr;
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  int32_t result = stream ? ZRStreamOpen(stream) : kZRAllocationErr;
  if (result == 0) {
    // The byte order is set before the first write because the PSD writers expect a big-endian
    // stream.
    ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
    PSDDoc writer;
    writer.SetDoc(doc);
    if (mask & (psd::kMetaMaskAll | psd::kMetaMaskThumbnail)) result = writer.WriteResourceThumbnail(stream);
    if (result == 0) result = writer.WriteResourceMetaData(stream, mask);
  }
  if (result == 0) {
    // The stream's data is retained before the stream is released; a stream without data yields an
    // empty CFData, so success never returns null.
    CFDataRef written = ZRStreamGetData(stream);
    *data = written ? static_cast<CFDataRef>(CFRetain(written)) : CFDataCreate(nullptr, nullptr, 0);
    if (!*data) result = kZRAllocationErr;
  }
  if (stream) ZRStreamRelease(stream);
  return result;
}
