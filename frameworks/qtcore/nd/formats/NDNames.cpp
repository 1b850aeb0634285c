/*
 * Checks key texts and makes outside text fit for a log line, working on the arguments alone.
 */
#include "NDNames.h"

#include <ZRCore/ZRLog.h>

namespace nd {

bool isKeyText(const QString& text) {
  // size counts UTF-16 units, so a character written as a surrogate pair counts as two.
  if (text.isEmpty() || text.size() > kMaxKeyLength) return false;
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

QByteArray logText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  QByteArray shown(static_cast<int>(kZRLogOutsideTextBufferSize), '\0');
  shown.truncate(static_cast<int>(ZRLogEscapeOutsideText(utf8.constData(), static_cast<size_t>(utf8.size()),
                                                         shown.data(), static_cast<size_t>(shown.size()))));
  return shown;
}

}  // namespace nd
