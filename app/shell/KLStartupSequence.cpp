/*
 * Runs the steps in order and stops at the first non-zero result, which it returns.
 */
#include "KLStartupSequence.h"

#include <ZRCore/ZRLog.h>

int32_t KLStartupSequence::run() {
  for (const Entry& entry : mSteps) {
    // Noted before the step runs, so a failing step is listed too.
    mRan.append(entry.name);
    ZRLogUTF8("Start-up: %s\n", entry.name.toUtf8().constData());
    const int32_t result = entry.step ? entry.step() : 0;
    if (result != 0) {
      mFailed = entry.name;
      ZRLogUTF8("Start-up step \"%s\" failed with %d (line %d)\n", entry.name.toUtf8().constData(), result, entry.line);
      return result;
    }
  }
  return 0;
}

// Lists every step, whether it ran or not.
QStringList KLStartupSequence::names() const {
  QStringList out;
  for (const Entry& entry : mSteps) out.append(entry.name);
  return out;
}
