/*
 * Copies text between the two string types as UTF-16 units, with no transcoding.
 */
#include "HBXCFString.h"

#include <vector>

QString HBXQString(CFStringRef string) {
  if (!string) return QString();
  const CFIndex length = CFStringGetLength(string);
  if (length <= 0) return QString();
  // The direct pointer may be null even for a valid string; the units are then copied out through
  // a buffer.
  if (const UniChar* units = CFStringGetCharactersPtr(string))
    return QString(reinterpret_cast<const QChar*>(units), static_cast<int>(length));
  std::vector<UniChar> units(static_cast<size_t>(length));
  CFStringGetCharacters(string, CFRangeMake(0, length), units.data());
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<int>(length));
}

CFStringRef HBXCreateCFString(const QString& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
}
