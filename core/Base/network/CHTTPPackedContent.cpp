#include "CHTTPPackedContent.h"

#include "ZRUtils.h"

#include <cstdint>
#include <limits>

namespace {

void AppendLength(CFMutableDataRef data, uint32_t length) {
  const UInt8 bytes[4] = {static_cast<UInt8>(length >> 24), static_cast<UInt8>(length >> 16),
                          static_cast<UInt8>(length >> 8), static_cast<UInt8>(length)};
  CFDataAppendBytes(data, bytes, 4);
}

// The big-endian length at `offset`, when four bytes remain there.
bool ReadLength(const UInt8* bytes, uint64_t size, uint64_t offset, uint64_t& length) {
  if (size < 4 || offset > size - 4) return false;
  const UInt8* at = bytes + offset;
  length = (uint64_t{at[0]} << 24) | (uint64_t{at[1]} << 16) | (uint64_t{at[2]} << 8) | uint64_t{at[3]};
  return true;
}

}  // namespace

CFDataRef HTTPCreatePackedContent(CFDataRef raw, CFDictionaryRef dictionary) {
  CFDataRef list = ZRUtilsCreateXMLData(kCFAllocatorDefault, dictionary);
  if (!list) return nullptr;
  const uint64_t rawLength = raw ? static_cast<uint64_t>(CFDataGetLength(raw)) : 0;
  const uint64_t listLength = static_cast<uint64_t>(CFDataGetLength(list));
  constexpr uint64_t kMaxPart = std::numeric_limits<uint32_t>::max();
  if (rawLength > kMaxPart || listLength > kMaxPart) {
    CFRelease(list);
    return nullptr;
  }
  CFMutableDataRef packed = CFDataCreateMutable(kCFAllocatorDefault, 0);
  AppendLength(packed, static_cast<uint32_t>(rawLength));
  if (rawLength > 0) CFDataAppendBytes(packed, CFDataGetBytePtr(raw), static_cast<CFIndex>(rawLength));
  AppendLength(packed, static_cast<uint32_t>(listLength));
  CFDataAppendBytes(packed, CFDataGetBytePtr(list), static_cast<CFIndex>(listLength));
  CFRelease(list);
  return packed;
}

CFMutableDictionaryRef HTTPCreateDictionaryFromPackedContent(CFDataRef body, CFStringRef* errorText) {
  if (errorText) *errorText = nullptr;
  if (!body) return nullptr;
  const UInt8* bytes = CFDataGetBytePtr(body);
  const uint64_t size = static_cast<uint64_t>(CFDataGetLength(body));
  // Every length is checked against what is left of the body before it is used.
  uint64_t rawLength = 0;
  if (!ReadLength(bytes, size, 0, rawLength) || rawLength > size - 4) return nullptr;
  const uint64_t listLengthAt = 4 + rawLength;
  uint64_t listLength = 0;
  if (!ReadLength(bytes, size, listLengthAt, listLength) || listLength > size - listLengthAt - 4) return nullptr;
  const uint64_t listAt = listLengthAt + 4;

  CFDataRef listData = CFDataCreate(kCFAllocatorDefault, bytes + listAt, static_cast<CFIndex>(listLength));
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, listData, kCFPropertyListImmutable, errorText);
  CFRelease(listData);
  if (!list) return nullptr;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return nullptr;
  }
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, static_cast<CFDictionaryRef>(list));
  CFRelease(list);
  CFDataRef raw = CFDataCreate(kCFAllocatorDefault, bytes + 4, static_cast<CFIndex>(rawLength));
  CFDictionarySetValue(dictionary, kHTTPPackedRawKey, raw);
  CFRelease(raw);
  CFDictionarySetValue(dictionary, kHTTPPackedWholeContentKey, body);
  return dictionary;
}
