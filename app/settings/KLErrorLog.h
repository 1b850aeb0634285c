// KLErrorLog: writes one failure line at the error level (1) of the process log under the
// running product's name, with the code as the error number. The text is data, never a
// format; names in it that came from outside are to be passed through KLUtils::logText
// (see KLErrorLog::outside). Any thread.
#pragma once

#include <QString>

#include <stdint.h>

class KLErrorLog {
 public:
  KLErrorLog() = delete;

  static void write(int32_t code, const QString& text);
  // An outside name (a path, an archive entry) as the log may hold it.
  static QString outside(const QString& name);
};
