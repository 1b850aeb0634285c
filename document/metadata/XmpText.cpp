/*
 * Turns the bytes of a packet into UTF-8 for the XML parser. Utf8 lets Detect name the encoding
 * and the length of its mark, steps over the mark, and hands the rest to the decoder for that
 * encoding. The UTF-16 and UTF-32 decoders work out one code point at a time and encode it through
 * Append, while UTF-8 bytes are copied unjudged. Nothing is kept between calls.
 */
#include "XmpText.h"

namespace xmptext {

namespace {

enum class Encoding { kUtf8, kUtf16BE, kUtf16LE, kUtf32BE, kUtf32LE };

constexpr char32_t kReplacement = 0xFFFD;

// The encoding and the length of its byte-order mark, from the first bytes.
Encoding Detect(const uint8_t* b, size_t n, size_t* mark) {
  *mark = 0;
  if (n >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) return *mark = 4, Encoding::kUtf32BE;
  // Must come before the UTF-16LE mark below, which is the first half of this one: taken as FF FE,
  // the next two zero bytes would read as a NUL and end the text at once.
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00) return *mark = 4, Encoding::kUtf32LE;
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return *mark = 3, Encoding::kUtf8;
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return *mark = 2, Encoding::kUtf16BE;
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return *mark = 2, Encoding::kUtf16LE;
  // No mark: the zero bytes around the first character ('<', or whitespace before it).
  if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] != 0) return Encoding::kUtf32BE;
  // Also ahead of its UTF-16 counterpart, whose test looks at two bytes only and would match here
  // too.
  if (n >= 4 && b[0] != 0 && b[1] == 0 && b[2] == 0 && b[3] == 0) return Encoding::kUtf32LE;
  if (n >= 2 && b[0] == 0 && b[1] != 0) return Encoding::kUtf16BE;
  if (n >= 2 && b[0] != 0 && b[1] == 0) return Encoding::kUtf16LE;
  return Encoding::kUtf8;
}

// Callers pass only code points up to 0x10FFFF that are not surrogates. U+00E9 takes the second
// branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

std::string FromUtf16(const uint8_t* b, size_t n, bool big) {
  std::string out;
  out.reserve(n / 2 + 16);
  auto unit = [&](size_t at) -> char32_t {
    return big ? static_cast<char32_t>(b[at] << 8 | b[at + 1]) : static_cast<char32_t>(b[at + 1] << 8 | b[at]);
  };
  size_t at = 0;
  for (; at + 2 <= n; at += 2) {
    char32_t c = unit(at);
    if (c == 0) return out;
    if (c >= 0xD800 && c <= 0xDBFF && at + 4 <= n) {
      const char32_t low = unit(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of two skips
        // the low half, which the loop would otherwise meet as a lone surrogate.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      } else {
        // Only the high half is replaced; the unit after it is decoded on its own in the next
        // round.
        c = kReplacement;
      }
    } else if (IsSurrogate(c)) {
      c = kReplacement;
    }
    Append(out, c);
  }
  if (at < n) Append(out, kReplacement);
  return out;
}

std::string FromUtf32(const uint8_t* b, size_t n, bool big) {
  std::string out;
  out.reserve(n / 4 + 16);
  size_t at = 0;
  for (; at + 4 <= n; at += 4) {
    // The bytes are widened to uint32_t first, as a top byte of 0x80 or more shifted by 24 would
    // overflow an int.
    const char32_t c = big ? static_cast<char32_t>(uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 |
                                                   uint32_t{b[at + 2]} << 8 | b[at + 3])
                           : static_cast<char32_t>(uint32_t{b[at + 3]} << 24 | uint32_t{b[at + 2]} << 16 |
                                                   uint32_t{b[at + 1]} << 8 | b[at]);
    if (c == 0) return out;
    Append(out, c > 0x10FFFF || IsSurrogate(c) ? kReplacement : c);
  }
  if (at < n) Append(out, kReplacement);
  return out;
}

// UTF-8 up to the first NUL, as it is: the XML parser judges its bytes.
std::string FromUtf8(const uint8_t* b, size_t n) {
  size_t end = 0;
  while (end < n && b[end] != 0) ++end;
  return std::string(reinterpret_cast<const char*>(b), end);
}

}  // namespace

std::string Utf8(const uint8_t* bytes, size_t length) {
  if (!bytes || length == 0) return std::string();
  size_t mark = 0;
  const Encoding encoding = Detect(bytes, length, &mark);
  bytes += mark;
  length -= mark;
  switch (encoding) {
    case Encoding::kUtf16BE: return FromUtf16(bytes, length, true);
    case Encoding::kUtf16LE: return FromUtf16(bytes, length, false);
    case Encoding::kUtf32BE: return FromUtf32(bytes, length, true);
    case Encoding::kUtf32LE: return FromUtf32(bytes, length, false);
    case Encoding::kUtf8: break;
  }
  return FromUtf8(bytes, length);
}

}  // namespace xmptext
