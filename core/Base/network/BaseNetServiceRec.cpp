#include "BaseNetServiceRec.h"

#include <cstring>

void BaseNetServiceRec::CopyText(char* buffer, size_t size, const char* text) {
  if (size == 0) return;
  size_t length = text ? std::strlen(text) : 0;
  if (length > size - 1) {
    length = size - 1;
    // Step back over continuation bytes so the cut never splits a character: a lead byte
    // whose sequence would cross the end is dropped with them.
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    length = start;
  }
  if (length) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}
