// UUIDs: 16 bytes, random ones of version 4 from the kernel's cryptographic generator.
//
// UUIDs are immutable and so safe to share between threads.
#include <CoreFoundation/CFUUID.h>

#include "CFInternal.h"

#include <QHash>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

struct __CFUUID : __CFObject {
  __CFUUID() : __CFObject(kZRCFTypeIDUUID) {}

  bool equalTo(const __CFObject& other) const override {
    return std::memcmp(bytes, static_cast<const __CFUUID&>(other).bytes, sizeof bytes) == 0;
  }
  CFHashCode hashValue() const override { return qHashBits(bytes, sizeof bytes); }
  QString description() const override { return text(); }

  // Upper-case 8-4-4-4-12 form.
  QString text() const {
    static const char digits[] = "0123456789ABCDEF";
    char out[36];
    size_t at = 0;
    for (size_t i = 0; i < sizeof bytes; ++i) {
      if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
      out[at++] = digits[bytes[i] >> 4];
      out[at++] = digits[bytes[i] & 0x0f];
    }
    return QString::fromLatin1(out, sizeof out);
  }

  UInt8 bytes[16] = {};
};

namespace {

// Fills `buffer` from getrandom, which blocks only until the kernel's generator is
// seeded at boot. False if the kernel refuses.
bool fillRandom(UInt8* buffer, size_t length) {
  size_t filled = 0;
  while (filled < length) {
    const ssize_t got = getrandom(buffer + filled, length - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  return true;
}

int hexValue(ushort unit) {
  if (unit >= '0' && unit <= '9') return unit - '0';
  if (unit >= 'a' && unit <= 'f') return unit - 'a' + 10;
  if (unit >= 'A' && unit <= 'F') return unit - 'A' + 10;
  return -1;
}

const __CFUUID* asUUID(CFUUIDRef uuid) {
  return zrcfIsType(uuid, kZRCFTypeIDUUID) ? static_cast<const __CFUUID*>(static_cast<const __CFObject*>(uuid)) : nullptr;
}

}  // namespace

CFTypeID CFUUIDGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDUUID;
} CF_CATCH_RETURN(0)

// Null only if the kernel gives no random bytes.
CFUUIDRef CFUUIDCreate(CFAllocatorRef) try {
  const ZRLibraryCall call;
  auto* uuid = new __CFUUID();
  if (!fillRandom(uuid->bytes, sizeof uuid->bytes)) {
    CFRelease(uuid);
    return nullptr;
  }
  uuid->bytes[6] = static_cast<UInt8>((uuid->bytes[6] & 0x0f) | 0x40);  // version 4: random
  uuid->bytes[8] = static_cast<UInt8>((uuid->bytes[8] & 0x3f) | 0x80);  // the standard variant
  return uuid;
} CF_CATCH_RETURN(nullptr)

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid) try {
  const ZRLibraryCall call;
  const __CFUUID* object = asUUID(uuid);
  return object ? zrcfCreateString(object->text()) : nullptr;
} CF_CATCH_RETURN(nullptr)

// Accepts exactly the 8-4-4-4-12 form, hexadecimal digits in either case; null for
// anything else.
CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef, CFStringRef uuidStr) try {
  const ZRLibraryCall call;
  if (!zrcfIsType(uuidStr, kZRCFTypeIDString)) return nullptr;
  const QString text = zrcfQString(uuidStr);
  if (text.size() != 36) return nullptr;
  UInt8 bytes[16];
  size_t byte = 0;
  for (int i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != QLatin1Char('-')) return nullptr;
      ++i;
      continue;
    }
    const int high = hexValue(text[i].unicode());
    const int low = hexValue(text[i + 1].unicode());
    if (high < 0 || low < 0) return nullptr;
    bytes[byte++] = static_cast<UInt8>(high << 4 | low);
    i += 2;
  }
  auto* uuid = new __CFUUID();
  std::memcpy(uuid->bytes, bytes, sizeof bytes);
  return uuid;
} CF_CATCH_RETURN(nullptr)
