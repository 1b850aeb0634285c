// Conversions between our CoreFoundation strings and the Qt strings of the platform layer,
// for the process, locale and version services.
#pragma once

#include <CoreFoundation/CFString.h>

#include <QString>

#include <vector>

// The string's UTF-16 code units as a QString; empty for null (borrowed).
inline QString CBaseProcessQString(CFStringRef string) {
  if (!string) return QString();
  const CFIndex length = CFStringGetLength(string);
  std::vector<UniChar> units(static_cast<size_t>(length));
  if (length > 0) CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<int>(length));
}

// A new string (+1) with the text's code units.
inline CFStringRef CBaseProcessCreateCFString(const QString& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
}
