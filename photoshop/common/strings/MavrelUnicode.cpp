#include "MavrelUnicode.h"

namespace MavrelUnicode {
namespace {

void Put(std::string& text, uint32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

void AppendUTF8(std::string& text, const char16_t* units, size_t count) {
  if (!units) return;
  size_t length = 0;
  while (length < count && units[length] != 0) ++length;
  text.reserve(text.size() + length * 3);
  for (size_t i = 0; i < length; ++i) {
    const char16_t u = units[i];
    if (IsHigh(u)) {
      if (i + 1 < length && IsLow(units[i + 1])) {
        Put(text, 0x10000 + ((static_cast<uint32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
        ++i;
      } else if (i + 1 == length && length == count) {
        break;  // its low half lies beyond the count: leave the character out whole
      } else {
        Put(text, 0xFFFD);
      }
    } else if (IsLow(u)) {
      Put(text, 0xFFFD);
    } else {
      Put(text, u);
    }
  }
}

size_t DecodeUTF8(char16_t* buffer, size_t capacity, const char* text) {
  if (!buffer || capacity == 0) return 0;
  size_t out = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(text ? text : "");
  while (*p != 0) {
    const uint8_t lead = *p;
    size_t length;
    if (lead < 0x80) length = 1;
    else if (lead >= 0xC0 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else {
      ++p;  // a stray continuation byte or a byte that starts nothing
      continue;
    }
    size_t k = 1;
    while (k < length && IsContinuation(p[k])) ++k;
    if (k < length && p[k] == 0) break;  // the text ends inside the sequence
    if (k < length) {
      ++p;  // a broken sequence: skip its lead and read on from the next byte
      continue;
    }
    uint32_t c;
    if (length == 1) c = lead;
    else if (length == 2) c = ((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    else if (length == 3) c = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    else c = ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    p += length;
    if (c >= 0x10000 && c <= 0x10FFFF) {
      if (capacity - out < 3) break;  // the pair and the terminator must fit
      c -= 0x10000;
      buffer[out++] = static_cast<char16_t>(0xD800 + (c >> 10));
      buffer[out++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else if (c < 0x10000) {
      if (capacity - out < 2) break;
      buffer[out++] = static_cast<char16_t>(c);
    }
  }
  buffer[out] = 0;
  return out;
}

size_t FittingPrefix(const char* text, size_t size, size_t limit) {
  if (size <= limit) return size;
  size_t end = limit;
  // Back off over continuation bytes to the start of the character that crosses the limit.
  while (end > 0 && IsContinuation(static_cast<uint8_t>(text[end]))) --end;
  return end;
}

}  // namespace MavrelUnicode
