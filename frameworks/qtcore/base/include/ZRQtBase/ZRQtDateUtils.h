// ZRQtDateUtils: dates as the user reads them. Stateless; any thread.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <QDateTime>
#include <QString>

class ZRQTBASE_EXPORT ZRQtDateUtils {
 public:
  ZRQtDateUtils() = delete;

  // The date and time in the format of the application's locale (QLocale()): the short
  // format, or the long one when `longFormat` is set. Empty for an invalid date-time.
  static QString toLocaleDateTimeString(const QDateTime& dateTime, bool longFormat);
};
