/*
 * Both directions pass through UTF-8: the Qt versions convert to or from a std::string and leave
 * the CoreFoundation calls to the std::string versions. Lengths travel with the bytes, so an
 * embedded NUL does not cut the text short.
 */
#include "CFText.h"

#include <vector>

bool Utf8Of(CFTypeRef value, std::string& out) {
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return false;
  // Every character counts, a NUL among them, so that a name holding one can be refused.
  CFStringRef s = static_cast<CFStringRef>(value);
  const CFRange all = CFRangeMake(0, CFStringGetLength(s));
  CFIndex length = 0;
  // Without a buffer this call just measures. It returns the characters converted, so a string
  // with a lone surrogate comes up short and is refused before out is touched.
  if (CFStringGetBytes(s, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &length) != all.length) return false;
  // The extra byte keeps data() non-null for an empty string; it is not counted in length.
  std::vector<UInt8> bytes(static_cast<size_t>(length) + 1);
  CFStringGetBytes(s, all, kCFStringEncodingUTF8, 0, false, bytes.data(), length, &length);
  out.assign(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(length));
  return true;
}

bool QStringOf(CFTypeRef value, QString& out) {
  std::string text;
  if (!Utf8Of(value, text)) return false;
  out = QString::fromUtf8(text.data(), int(text.size()));
  return true;
}

CFStringRef CreateCFString(const std::string& utf8) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.data()), CFIndex(utf8.size()),
                                 kCFStringEncodingUTF8, false);
}

CFStringRef CreateCFString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return CreateCFString(std::string(utf8.constData(), size_t(utf8.size())));
}
