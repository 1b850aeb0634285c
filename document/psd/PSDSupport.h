// Shared operations of the PSD reader and writer: values whose width depends on the format
// version, the string forms, tagged blocks, prediction, and the bytes a stream has left
// (every count read from a file is checked against them before it is used).
//
// Streams are borrowed and big-endian. Results are 0, the stream's code, -1 for a tagged
// block without its signature, 1003 for a Unicode string longer than 1024 units, 1006 for a
// length that does not fit what holds it.
#pragma once

#include "PSDTypes.h"

#include <ZRCore/CBaseStream.h>

#include <CoreFoundation/CFString.h>

#include <stddef.h>
#include <stdint.h>

namespace PSDSupport {

// 1006, logged where the outside data is found not to fit.
int32_t Invalid();

// The bytes between the stream's position and its end.
int32_t BytesLeft(__ZRStream* stream, int64_t& left);
// 1006 (logged) unless `count` bytes remain in the stream.
int32_t RequireBytes(__ZRStream* stream, uint64_t count);

// Section, layer-information and channel lengths: 32-bit in PSD, 64-bit in PSB.
int32_t ReadPSDValue(__ZRStream* stream, psd::PSDVersionType version, uint64_t& value);
int32_t WritePSDValue(__ZRStream* stream, psd::PSDVersionType version, uint64_t value);
uint32_t GetPSDValueLength(psd::PSDVersionType version);
// RLE row byte counts: 16-bit in PSD, 32-bit in PSB.
uint32_t GetPSDRowByteCountLength(psd::PSDVersionType version);
int32_t WritePSDRowByteCount(__ZRStream* stream, psd::PSDVersionType version, uint32_t count);
// Decodes a table of `count` big-endian row counts of the version's width.
void DecodeRowByteCounts(const uint8_t* bytes, size_t count, psd::PSDVersionType version, uint32_t* out);
// Writes the value at the position and returns to where the stream was.
int32_t UpdatePSDValue(__ZRStream* stream, psd::PSDVersionType version, int64_t position, uint64_t value);
int32_t UpdateUInt32(__ZRStream* stream, int64_t position, uint32_t value);

int32_t ReadCompression(__ZRStream* stream, psd::PSDCompressionType& compression);

// A length byte, that many bytes (ASCII; Latin-1 when not ASCII), then pad bytes up to a
// multiple of `padSize` counting the length byte (0: no pad). +1 in `string`.
int32_t ReadPascalStringCopy(__ZRStream* stream, CFStringRef& string, uint32_t padSize);
// The string as ASCII (empty when it is not ASCII or has 1024 characters or more), its
// byte count modulo 256 as the length byte, then zero bytes up to the pad.
int32_t WritePascalString(__ZRStream* stream, CFStringRef string, uint32_t padSize);
// A 32-bit count of UTF-16 units and the units; a last unit 0 is dropped; with `pad` and
// an odd count two more bytes are passed over. +1 in `string`.
int32_t ReadUnicodeStringCopy(__ZRStream* stream, bool pad, CFStringRef& string);
// The count, the units and one zero unit more when the count is odd.
int32_t WriteUnicodeString(__ZRStream* stream, CFStringRef string);

// Reads the tagged block at the stream's position: signature, key, length (8 bytes in PSB
// for the keys that take them), calls the handler, then moves to the end of the data and
// past the pad to 4. `consumed` grows by the header, the data and the pad. A block longer
// than `limit` bytes in all is refused (1006).
typedef int32_t (*TagHandler)(__ZRStream* stream, uint32_t key, uint64_t length, void* context);
int32_t ReadTagBlock(__ZRStream* stream, psd::PSDVersionType version, TagHandler handler, void* context, uint64_t limit,
                     uint64_t& consumed);
// Tagged blocks until `length` bytes are used.
int32_t ReadTagBlocks(__ZRStream* stream, psd::PSDVersionType version, TagHandler handler, void* context,
                      uint64_t length);

// A tagged block whose length has the version's width ("Lr16"): Begin writes the header
// with a placeholder length and its position; End patches it and pads to 4.
int32_t BeginTagBlockLayer(__ZRStream* stream, psd::PSDVersionType version, uint32_t key, int64_t& lengthPosition);
int32_t EndTagBlockLayer(__ZRStream* stream, psd::PSDVersionType version, int64_t lengthPosition);
// The "luni" block holding the name.
int32_t WriteUnicodeStringTag(__ZRStream* stream, CFStringRef string);

// Prediction over rows of `width` samples: 16-bit big-endian samples for depth 16, bytes
// otherwise; 32-bit float rows use the byte-plane form of the format.
void RemovePrediction(uint8_t* buffer, size_t byteCount, int32_t width, int32_t depth);
void AddPrediction(uint8_t* buffer, size_t byteCount, int32_t width, int32_t depth);

}  // namespace PSDSupport
