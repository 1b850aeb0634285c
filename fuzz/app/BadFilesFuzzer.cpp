// The list of files that crashed the last run, read at start-up.
#include "FuzzHome.h"
#include "KLBadFileTracker.h"

#include <QFile>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzzHome() + QStringLiteral("/crashed.txt");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.close();
  KLBadFileTracker tracker(path);
  tracker.startSession();
  if (!tracker.badFiles().isEmpty()) tracker.removeBadFile(tracker.badFiles().first());
  return 0;
}
