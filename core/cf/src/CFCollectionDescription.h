// Text helpers shared by the array and dictionary descriptions.
#pragma once

#include "CFInternal.h"

// The description of one element: what the collection's copyDescription callback gives,
// or the element's address when the collection has no such callback (plain pointers).
// `value` is borrowed.
inline QString zrcfElementDescription(CFStringRef (*copyDescription)(const void*), const void* value) {
  if (!copyDescription) return QStringLiteral("<0x%1>").arg(reinterpret_cast<quintptr>(value), 0, 16);
  CFStringRef text = copyDescription(value);  // +1
  if (!text) return QStringLiteral("(null)");
  QString result = zrcfQString(text);
  CFRelease(text);
  return result;
}

// The indentation of one nesting level. Continuation lines of a nested container's
// description are shifted by it so that nested contents line up under their parent.
inline const QString& zrcfDescriptionIndent() {
  static const QString indent = QStringLiteral("    ");
  return indent;
}

inline QString zrcfIndentNested(QString text) {
  text.replace(QLatin1Char('\n'), QLatin1Char('\n') + zrcfDescriptionIndent());
  return text;
}
