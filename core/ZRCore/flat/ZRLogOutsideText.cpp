// Outside text made safe for the log: short, one line, no control characters.
#include "ZRLog.h"

#include <cstdio>
#include <string>

namespace {

// The length of the UTF-8 sequence starting at text[i] and its code point; 0 when the
// bytes there are no well-formed sequence.
size_t Decode(const unsigned char* text, size_t length, size_t i, uint32_t& point) {
  const unsigned char lead = text[i];
  size_t count = 0;
  // The smallest code point that needs this many bytes. Without it, the bytes C0 AF would decode
  // to 2F, a second spelling of "/", instead of being refused below.
  uint32_t minimum = 0;
  if (lead < 0x80) {
    point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    count = 2, point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, point = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + count > length) return 0;
  for (size_t k = 1; k < count; ++k) {
    if ((text[i + k] & 0xC0) != 0x80) return 0;
    point = (point << 6) | (text[i + k] & 0x3F);
  }
  if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return count;
}

void Escape(std::string& out, uint32_t point) {
  char buffer[16];
  switch (point) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (point < 0x100) std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(point));
  else std::snprintf(buffer, sizeof buffer, "\\u{%04X}", static_cast<unsigned>(point));
  out += buffer;
}

// The backslash is included so that a real one cannot be mistaken for the start of an escape; 2028
// and 2029 are Unicode's line and paragraph separators, which could split the line.
bool NeedsEscape(uint32_t point) {
  return point < 0x20 || point == '\\' || (point >= 0x7F && point <= 0x9F) || point == 0x2028 || point == 0x2029;
}

}  // namespace

// Returns the full length of the escaped text, as snprintf does: an answer of outSize or more
// means that `out` holds a cut copy. A null `utf8` counts as empty text.
size_t ZRLogEscapeOutsideText(const char* utf8, size_t length, char* out, size_t outSize) {
  std::string result;
  const auto* text = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
  if (!utf8) length = 0;
  size_t i = 0, characters = 0;
  while (i < length && characters < kZRLogOutsideTextChars) {
    uint32_t point = 0;
    const size_t count = Decode(text, length, i, point);
    if (count == 0) {
      Escape(result, text[i]);  // a byte that is no UTF-8 shows as itself, escaped
      i += 1;
    } else {
      if (NeedsEscape(point)) Escape(result, point);
      else result.append(utf8 + i, count);
      i += count;
    }
    // Counts input characters, so a newline uses up one of the limit although it prints as two.
    ++characters;
  }
  if (i < length) result += "...";
  if (out && outSize > 0) {
    const size_t copied = result.size() < outSize ? result.size() : outSize - 1;
    result.copy(out, copied);
    out[copied] = '\0';
  }
  return result.size();
}
