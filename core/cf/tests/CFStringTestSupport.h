// Small helpers for the string tests: an owner that releases a Create/Copy result, and
// conversions to std::string so that failures print readable text.
#pragma once

#include "ZRTestSupport.h"

#include <CoreFoundation/CFString.h>

#include <QString>
#include <string>

// Holds one reference (+1) and releases it at scope end.
template <typename Ref>
using CFOwned = zrtest::Owned<Ref>;

// The string's characters as UTF-8 (borrowed argument); "<null>" for a null string.
// Through QString rather than zrtest::Utf8, so that the string tests do not check the
// converter under test with itself.
inline std::string cfUtf8(CFStringRef string) {
  if (!string) return "<null>";
  const CFIndex length = CFStringGetLength(string);
  std::u16string units(size_t(length), u'\0');
  CFStringGetCharacters(string, CFRangeMake(0, length), reinterpret_cast<UniChar*>(units.data()));
  // Not QString::fromUtf16, which would drop a leading byte order mark.
  return QString(reinterpret_cast<const QChar*>(units.data()), int(units.size())).toUtf8().toStdString();
}

// A new string from UTF-8 text (+1), through QString so the test does not depend on the
// decoder under test (QString drops a leading byte order mark: do not start with one).
inline CFStringRef cfMake(const char* utf8) {
  const QString text = QString::fromUtf8(utf8);
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
}

inline CFMutableStringRef cfMakeMutable(const char* utf8) {
  CFOwned<CFStringRef> immutable(cfMake(utf8));
  return CFStringCreateMutableCopy(nullptr, 0, immutable);
}
