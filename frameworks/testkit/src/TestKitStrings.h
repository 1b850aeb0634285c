// Text conversions of the test kit's fakes.
#pragma once

#include <ZRCore/ZRString.h>

#include <CoreFoundation/CFString.h>

#include <QString>

#include <vector>

// A null string gives a null QString.
inline QString TestKitQString(CFStringRef string) {
  if (!string) return QString();
  // The length counts UTF-16 units, as QString does, so a character outside the basic plane takes
  // two units and survives the round trip.
  const CFIndex length = CFStringGetLength(string);
  std::vector<UniChar> units(static_cast<size_t>(length));
  CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<int>(length));
}

inline QString TestKitQString(const ZRString& string) { return TestKitQString(string.toCFString()); }

inline ZRString TestKitZRString(const QString& text) { return ZRString(text.utf16(), text.size()); }
