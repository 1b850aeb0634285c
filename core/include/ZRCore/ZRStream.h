// The ZRStream flat interface over byte streams (handle __ZRStream, the CBaseStream object
// itself). Create functions return a new, unopened stream with one reference.
//
// Byte orders: 0 host, 1 big-endian, 2 little-endian, for typed values and UTF-16 units.
// Results: 0 for success, -1 where a kind lacks an operation or has no more bytes, else the
// failure's code (platform error numbers for files and sockets).
// Only ZRStreamGetData, ZRStreamCreateSubStream and ZRStreamCreateCFData accept a null
// handle; every other function needs a stream.
// Streams take no locks: one thread uses a stream at a time.
#pragma once

#include "CBaseSocket.h"
#include "CBaseStream.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stddef.h>
#include <stdint.h>

// +1: a stream on the file at the URL with an fopen mode such as "r", "wb" or "r+b"
// (both borrowed and retained by the stream). The file is opened by ZRStreamOpen.
ZRCORE_EXPORT __ZRStream* ZRStreamCreateForFile(CFURLRef url, CFStringRef mode);
// +1: a memory stream over the data (borrowed, retained); with null, an empty writeable
// data object is made at ZRStreamOpen. Writing needs mutable data.
ZRCORE_EXPORT __ZRStream* ZRStreamCreateForData(CFDataRef data);
// +1: a stream over the socket (borrowed and retained by the stream). ZRStreamOpen connects
// the socket to its address unless it already holds a connection (an accepted socket);
// reads go through the socket's own receive buffer.
ZRCORE_EXPORT __ZRStream* ZRStreamCreateForSocket(__ZRSocket* socket);
// A new memory stream (+1 in *out) holding a copy of up to `size` bytes read at `offset`
// of the stream; a range past the end gives only the bytes that exist. The stream's
// position is restored on success. 1005 for a null stream or out pointer or a size under 1.
ZRCORE_EXPORT int32_t ZRStreamCreateSubStream(__ZRStream* stream, int64_t offset, int64_t size, __ZRStream** out);
// The same copy as a new mutable data object (+1 in *out).
ZRCORE_EXPORT int32_t ZRStreamCreateCFData(__ZRStream* stream, int64_t offset, int64_t size, CFMutableDataRef* out);

ZRCORE_EXPORT int32_t ZRStreamRetain(__ZRStream* stream);   // the new count
ZRCORE_EXPORT int32_t ZRStreamRelease(__ZRStream* stream);  // the last release closes and destroys the stream
ZRCORE_EXPORT int32_t ZRStreamOpen(__ZRStream* stream);
// 0, or the error of the last write the close makes (a file stream's buffered bytes).
ZRCORE_EXPORT int32_t ZRStreamClose(__ZRStream* stream);
ZRCORE_EXPORT void ZRStreamSetByteOrder(__ZRStream* stream, ZRStreamByteOrder order);  // not checked
ZRCORE_EXPORT ZRStreamByteOrder ZRStreamGetByteOrder(__ZRStream* stream);

// Reads up to `count` bytes, waiting on a socket until all have come. `countRead`, when
// given, receives the number read on success (smaller at the end of a file or memory).
ZRCORE_EXPORT int32_t ZRStreamRead(__ZRStream* stream, void* buffer, size_t count, size_t* countRead);
ZRCORE_EXPORT int32_t ZRStreamWrite(__ZRStream* stream, const void* bytes, size_t count);
// One CR LF line into a malloc'ed buffer the caller lends with its capacity; see
// CBaseStream::ReadLine (lines are limited to kZRStreamMaxLineLength).
ZRCORE_EXPORT int32_t ZRStreamReadLine(__ZRStream* stream, char*& buffer, size_t& capacity);

// Typed values in the stream's byte order. A value cut short by the end of the stream is
// -1; the out value is only written on success.
ZRCORE_EXPORT int32_t ZRStreamReadInt16(__ZRStream* stream, int16_t& value);
ZRCORE_EXPORT int32_t ZRStreamReadUInt16(__ZRStream* stream, uint16_t& value);
ZRCORE_EXPORT int32_t ZRStreamReadInt32(__ZRStream* stream, int32_t& value);
ZRCORE_EXPORT int32_t ZRStreamReadUInt32(__ZRStream* stream, uint32_t& value);
ZRCORE_EXPORT int32_t ZRStreamReadInt64(__ZRStream* stream, int64_t& value);
ZRCORE_EXPORT int32_t ZRStreamReadUInt64(__ZRStream* stream, uint64_t& value);
ZRCORE_EXPORT int32_t ZRStreamWriteInt16(__ZRStream* stream, int16_t value);
ZRCORE_EXPORT int32_t ZRStreamWriteUInt16(__ZRStream* stream, uint16_t value);
ZRCORE_EXPORT int32_t ZRStreamWriteInt32(__ZRStream* stream, int32_t value);
ZRCORE_EXPORT int32_t ZRStreamWriteUInt32(__ZRStream* stream, uint32_t value);
ZRCORE_EXPORT int32_t ZRStreamWriteInt64(__ZRStream* stream, int64_t value);
ZRCORE_EXPORT int32_t ZRStreamWriteUInt64(__ZRStream* stream, uint64_t value);

// The string's UTF-8 bytes, no terminator, no length (string borrowed).
ZRCORE_EXPORT int32_t ZRStreamWriteString(__ZRStream* stream, CFStringRef string);
// The string built from the format ("%@" takes an object), then its UTF-8 bytes.
ZRCORE_EXPORT int32_t ZRStreamWriteStringParams(__ZRStream* stream, CFStringRef format, ...);
// A 32-bit count of UTF-16 code units and the units (+1 in `string`, null on failure). A
// count beyond what the stream holds fails without allocating for it.
ZRCORE_EXPORT int32_t ZRStreamReadUnicodeStringWithLenCopy(__ZRStream* stream, CFStringRef& string);
ZRCORE_EXPORT int32_t ZRStreamWriteUnicodeStringWithLen(__ZRStream* stream, CFStringRef string);
// Exactly `count` bytes into a new mutable data object (+1 in `data`); fewer is -1 and
// `data` is left untouched.
ZRCORE_EXPORT int32_t ZRStreamReadDataCopy(__ZRStream* stream, size_t count, CFDataRef& data);

// Position, length and skip; the forms ending in 2 carry 64-bit values. On this 64-bit
// build both forms are the same operation. Kinds without positions (sockets) return -1.
ZRCORE_EXPORT int32_t ZRStreamGetPos(__ZRStream* stream, unsigned long& position);
ZRCORE_EXPORT int32_t ZRStreamGetPos2(__ZRStream* stream, int64_t& position);
ZRCORE_EXPORT int32_t ZRStreamSetPos(__ZRStream* stream, unsigned long position);
ZRCORE_EXPORT int32_t ZRStreamSetPos2(__ZRStream* stream, int64_t position);
// Stores 0 when the kind reports no length.
ZRCORE_EXPORT int32_t ZRStreamGetLength(__ZRStream* stream, unsigned long& length);
ZRCORE_EXPORT int32_t ZRStreamGetLength2(__ZRStream* stream, int64_t& length);
ZRCORE_EXPORT int32_t ZRStreamSkip(__ZRStream* stream, unsigned long count);
ZRCORE_EXPORT int32_t ZRStreamSkip2(__ZRStream* stream, int64_t count);
// Writes `count` zero bytes, one byte per write, stopping at the first failure.
ZRCORE_EXPORT int32_t ZRStreamWritePad(__ZRStream* stream, uint32_t count);

// The data object of a memory stream (lent, not retained); null for a null handle, another
// kind, or a closed memory stream.
ZRCORE_EXPORT CFDataRef ZRStreamGetData(__ZRStream* stream);
// File streams: unbuffered from now on (the argument is not used). Others: -1.
ZRCORE_EXPORT int32_t ZRStreamSetBuffer(__ZRStream* stream, void* buffer);
// File streams: read-ahead on (true) or off (false). Others: -1.
ZRCORE_EXPORT int32_t ZRStreamSetCaching(__ZRStream* stream, bool flag);
