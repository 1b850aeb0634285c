/*
 * Answers message numbers with UTF-8 texts. GetUTF8 looks in the process-wide cache, asks the
 * tables in order on a miss and stores a cut copy, and GetStringRef wraps that text in a new
 * string object. A number without a text is cached as null, so later calls skip the tables.
 */
#include "VTStrings.h"

#include "VTStringTables.h"

#include <cstring>
#include <map>
#include <memory>

namespace {

// Texts are cut to this many bytes, their terminator included.
constexpr size_t kTextBufferSize = 1000;

std::map<int32_t, std::unique_ptr<char[]>>& cache() {
  static std::map<int32_t, std::unique_ptr<char[]>> sCache;
  return sCache;
}

const char* lookUp(int32_t number) {
  for (const char* table : {"CommonLocalizable", "VTTessaryLocalizable"}) {
    const char* text = VTStringTables::Lookup(table, number);
    // A text of exactly "ERROR" counts as missing, so the next table still gets its turn.
    if (text && std::strcmp(text, "ERROR") != 0) return text;
  }
  return nullptr;
}

}  // namespace

const char* VTStrings::GetUTF8(int32_t number) {
  auto found = cache().find(number);
  if (found != cache().end()) return found->second.get();
  std::unique_ptr<char[]> copy;
  if (const char* text = lookUp(number)) {
    copy = std::make_unique<char[]>(kTextBufferSize);
    std::strncpy(copy.get(), text, kTextBufferSize - 1);
    copy[kTextBufferSize - 1] = 0;
    // A cut in the middle of a UTF-8 sequence drops the sequence's start.
    size_t length = std::strlen(copy.get());
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(copy[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0 && static_cast<unsigned char>(copy[start - 1]) >= 0xC0) {
      const unsigned char lead = static_cast<unsigned char>(copy[start - 1]);
      const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      // With 999 bytes kept and a three-byte lead at index 997, 2 bytes are left and 2 < 3, so the
      // text ends at 997.
      if (length - (start - 1) < need) copy[start - 1] = 0;
    }
  }
  // Taken before the move empties copy; the array itself stays where it is.
  const char* result = copy.get();
  cache()[number] = std::move(copy);
  return result;
}

CFStringRef VTStrings::GetStringRef(int32_t number) {
  const char* text = GetUTF8(number);
  return text ? CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8) : nullptr;
}
