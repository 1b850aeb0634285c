// UTF-16 ↔ UTF-8 of the plug-in's helpers, shared by the string and the file utilities.
// Neither direction ever splits a character: a surrogate pair is one four-byte sequence,
// and a conversion that must stop early stops before a character, never inside one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace MavrelUnicode {

// Appends the UTF-8 form of at most `count` units of `units` (borrowed), stopping at a 0
// unit. A high surrogate whose low half lies beyond `count` is left out; a lone surrogate
// becomes U+FFFD.
void AppendUTF8(std::string& text, const char16_t* units, size_t count);

// Decodes the zero-terminated UTF-8 `text` (borrowed) into `buffer` of `capacity` units
// (capacity ≥ 1), writes a terminating 0 and returns the units before it. Stray
// continuation bytes and bytes that start no sequence are skipped; a four-byte sequence
// becomes a surrogate pair; a sequence cut short ends the conversion, and so does a
// character that no longer fits whole before the terminator.
size_t DecodeUTF8(char16_t* buffer, size_t capacity, const char* text);

// The longest prefix of the UTF-8 `text` of at most `limit` bytes that ends on a character
// boundary.
size_t FittingPrefix(const char* text, size_t size, size_t limit);

}  // namespace MavrelUnicode
