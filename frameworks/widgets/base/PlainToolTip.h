// Plain-text helpers of the browser family: tool tips are shown by Qt as rich text when
// their text looks like markup, so a file or preset name is escaped and wrapped to be
// shown as the characters it is.
#pragma once

#include <QString>

inline QString BrowserPlainToolTip(const QString& text) {
  if (text.isEmpty()) return QString();
  return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}
