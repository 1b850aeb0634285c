// Bookmarks from outside: the byte form, and the information dictionary inside a property
// list. Whatever loads must save to a form that loads again to the same bookmark.
#include <ZRQtBase/ZRBookmark.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

void checkRoundTrip(ZRBookmark* loaded) {
  ZRBookmark* again = new ZRBookmark();
  if (again->load(loaded->save()) != 0 || again->path() != loaded->path() || again->isFolder() != loaded->isFolder()) {
    __builtin_trap();
  }
  CFDictionaryRef info = loaded->getInfoCopy();
  if (!info || again->load(info) != 0 || again->path() != loaded->path()) __builtin_trap();
  CFRelease(info);
  again->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  ZRBookmark* bookmark = new ZRBookmark();
  if (bookmark->load(bytes) == 0) checkRoundTrip(bookmark);

  CFDataRef cfBytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  CFPropertyListRef list = cfBytes ? CFPropertyListCreateWithData(nullptr, cfBytes, 0, nullptr, nullptr) : nullptr;
  if (list && CFGetTypeID(list) == CFDictionaryGetTypeID() &&
      bookmark->load(static_cast<CFDictionaryRef>(list)) == 0) {
    checkRoundTrip(bookmark);
  }
  if (list) CFRelease(list);
  if (cfBytes) CFRelease(cfBytes);
  bookmark->Release();
  return 0;
}
