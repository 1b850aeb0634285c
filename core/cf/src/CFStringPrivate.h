// Helpers shared by the source files of the string family (CFString*.cpp): argument
// checks, the byte encodings, and the comparison and search engine. Not part of the
// layer's interface.
#pragma once

#include "CFInternal.h"
#include "CFRangeClamp.h"

#include <QString>

// The string behind ref (borrowed), or null when ref is null or not a string.
inline const __CFString* zrcfStringOf(CFStringRef ref) {
  return zrcfIsType(ref, kZRCFTypeIDString) ? ref : nullptr;
}

// The string behind ref when it is a mutable string, else null: changing an immutable
// string is a caller error, and the mutators then do nothing.
inline __CFString* zrcfMutableStringOf(CFMutableStringRef ref) {
  return zrcfIsType(ref, kZRCFTypeIDString) && ref->isMutable ? ref : nullptr;
}

// A range that reaches outside a string is a caller error; as in the other families of
// the layer, the functions then work on the part of the range inside the string (see
// CFRangeClamp.h), so memory outside the text is never touched.
inline CFRange zrcfClampedRange(CFRange range, CFIndex length) {
  const ZRCFSpan span = zrcfClampRange(range, length);
  return CFRangeMake(span.begin, span.length());
}

// --- Encodings (CFStringEncoding.cpp) ---

// True for the encodings this layer converts.
bool zrcfEncodingIsKnown(CFStringEncoding encoding);

// Decodes numBytes bytes into *out. False (and *out untouched) when the bytes are not
// valid in the encoding or the encoding is unknown. With external set, a byte order
// mark at the start of UTF-8, UTF-16 or UTF-32 data is consumed; UTF-16 and UTF-32 data
// without one is big-endian. Without external, UTF-16 and UTF-32 are in host order.
bool zrcfDecodeBytes(const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding, bool external, QString* out);

// UTF-8 text decoded strictly when it is valid, else with U+FFFD for the bad bytes; a
// byte order mark at the start is kept as a character (QString::fromUtf8 alone drops it).
QString zrcfLenientUtf8(const char* bytes, CFIndex numBytes);

// Encodes the UTF-16 units of text in range (clamped to the text) and returns how
// many units were converted. A character the encoding cannot hold becomes lossByte, or
// ends the conversion when lossByte is 0; the conversion also ends before a character
// that would not fit in maxBufLen bytes. With buffer null nothing is written and
// maxBufLen is not a limit. *usedBufLen (when given) receives the bytes produced. With
// external set, UTF-16 and UTF-32 output starts with a byte order mark (host order).
CFIndex zrcfEncodeUnits(const QString& text, CFRange range, CFStringEncoding encoding, UInt8 lossByte, bool external,
                        UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen);

// --- Comparison and search (CFStringCompare.cpp) ---

// Compares text[range] with other under the kCFCompare* options.
CFComparisonResult zrcfCompareText(const QString& text, CFRange range, const QString& other, CFStringCompareFlags options);

// Finds needle inside text[range] under the search options (case, diacritic, width,
// nonliteral, backwards, anchored). The result range is in units of text; false when
// there is no match or the needle is empty.
bool zrcfFindText(const QString& text, CFRange range, const QString& needle, CFStringCompareFlags options, CFRange* found);
