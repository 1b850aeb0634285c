// KLProxyMgr: the run's scripting parameters as one block of both preset parts: the eight
// letters "combined", then each part as a 64-bit little-endian length and its bytes.
#include "KLProxyMgr.h"

#include <HBX/HBXPreset.h>

#include <ZRCore/ZRLog.h>

#include <cstring>
#include <limits>

namespace {

constexpr size_t kTagLength = 8;
constexpr size_t kLengthBytes = 8;

uint64_t readLength(const uint8_t* bytes) {
  uint64_t value = 0;
  for (size_t i = 0; i < kLengthBytes; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

void appendLength(CFMutableDataRef data, uint64_t value) {
  uint8_t bytes[kLengthBytes];
  for (size_t i = 0; i < kLengthBytes; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  CFDataAppendBytes(data, bytes, static_cast<CFIndex>(kLengthBytes));
}

// The part at `offset` whose length is stored there: its bytes in `part` (+1), the offset
// after it in `offset`. False when the length or the part does not fit the block.
bool readPart(const uint8_t* bytes, size_t size, size_t& offset, CFDataRef& part) {
  part = nullptr;
  if (size - offset < kLengthBytes) return false;
  const uint64_t length = readLength(bytes + offset);
  offset += kLengthBytes;
  // Compared as what is left, so a length near 2^64 cannot wrap the sum.
  if (length > size - offset || length > static_cast<uint64_t>(std::numeric_limits<CFIndex>::max())) return false;
  part = CFDataCreate(kCFAllocatorDefault, bytes + offset, static_cast<CFIndex>(length));
  offset += static_cast<size_t>(length);
  return part != nullptr;
}

}  // namespace

int32_t KLProxyMgr::createPresetFromCombinedData(CFDataRef data, HBXPreset*& preset) {
  preset = new HBXPreset();
  if (data == nullptr) return 0;
  const uint8_t* bytes = CFDataGetBytePtr(data);
  const size_t size = static_cast<size_t>(CFDataGetLength(data));
  if (size < kTagLength || std::memcmp(bytes, kCombinedTag, kTagLength) != 0) {
    if (preset->info() == nullptr) return preset->setInfo(data);
    return 0;
  }
  size_t offset = kTagLength;
  CFDataRef info = nullptr;
  CFDataRef extended = nullptr;
  int32_t result = 0;
  if (!readPart(bytes, size, offset, info) || !readPart(bytes, size, offset, extended)) {
    ZRLogUTF8("KLProxyMgr: a combined block of %zu bytes whose lengths do not fit it\n", size);
    result = -1;
  }
  if (result == 0) result = preset->setInfo(info);
  if (result == 0) result = preset->setInfoExtended(extended);
  if (info != nullptr) CFRelease(info);
  if (extended != nullptr) CFRelease(extended);
  return result;
}

CFDataRef KLProxyMgr::createCombinedDataFromPreset(HBXPreset* preset) {
  if (preset == nullptr || preset->info() == nullptr) return nullptr;
  CFDataRef info = preset->info();
  CFDataRef extended = preset->infoExtended();
  if (extended == nullptr) return static_cast<CFDataRef>(CFRetain(info));
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (data == nullptr) return nullptr;
  CFDataAppendBytes(data, reinterpret_cast<const uint8_t*>(kCombinedTag), static_cast<CFIndex>(kTagLength));
  appendLength(data, static_cast<uint64_t>(CFDataGetLength(info)));
  CFDataAppendBytes(data, CFDataGetBytePtr(info), CFDataGetLength(info));
  appendLength(data, static_cast<uint64_t>(CFDataGetLength(extended)));
  CFDataAppendBytes(data, CFDataGetBytePtr(extended), CFDataGetLength(extended));
  return data;
}
