/*
 * Counts the files in one stage, then copies them in a second sized by that count.
 */
#include "KLFileOpCopy.h"

int32_t KLFileOpCopy::doFileOp() {
  mProcessed = 0;
  int32_t result = beginStage(tr("Preparing..."), 0);
  if (result == 0) result = loadGroups(mProcessedGroups);
  const int32_t counted = endStage();
  if (result == 0) result = counted;
  if (result == 0) result = beginStage(QString(), mTotalFiles);
  if (result == 0) result = processGroups(mProcessedGroups);
  // Runs even after a failure, whose earlier code is the one returned.
  const int32_t ended = endStage();
  return result != 0 ? result : ended;
}
