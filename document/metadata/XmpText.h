// The text of an XMP packet as UTF-8, whatever encoding it was serialised in.
//
// A packet may be written in UTF-8, UTF-16 or UTF-32, big- or little-endian, with or
// without a byte-order mark; the encoding shows in the first bytes, which are always the
// mark or the '<' of the packet's opening. Writers pad packets with NULs (and with
// whitespace, which stays): the text ends at the first NUL character.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace xmptext {

// The packet's text in UTF-8, without a byte-order mark. Characters that the bytes do not
// encode correctly (a lone surrogate, a value past U+10FFFF, a cut-off last character)
// become U+FFFD, so that the rest still parses. Empty for empty input.
std::string Utf8(const uint8_t* bytes, size_t length);

}  // namespace xmptext
