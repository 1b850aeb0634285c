#include <ZRQtBase/ZRQtDateUtils.h>

#include <QLocale>

QString ZRQtDateUtils::toLocaleDateTimeString(const QDateTime& dateTime, bool longFormat) {
  if (!dateTime.isValid()) return QString();
  return QLocale().toString(dateTime, longFormat ? QLocale::LongFormat : QLocale::ShortFormat);
}
