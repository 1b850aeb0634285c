#include "NDNames.h"

namespace nd {

bool isOneComponentName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))) return false;
  return name.toUtf8().size() <= kMaxNameBytes;
}

bool isKeyText(const QString& text) {
  if (text.isEmpty() || text.size() > kMaxKeyLength) return false;
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace nd
