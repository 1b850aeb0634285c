// Tool tips of names and metadata. Qt shows a tool tip as rich text when its text looks
// like markup, so a file or preset name such as "<b>x</b>.jpg" would be read as markup
// (and an <img> tag would load a file). Such a text is escaped and wrapped so it shows as
// the characters it is; any other text is already shown as typed and stays as it is.
#pragma once

#include <QString>
#include <QTextDocument>

inline QString PlainToolTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}
