/*
 * Keeps one process-wide runner pointer without owning it: nothing here retains or deletes the
 * runner.
 */
#include "KLBatchRunner.h"

namespace {

KLBatchRunner* sInstalled = nullptr;

}  // namespace

KLBatchRunner* KLBatchRunner::installed() { return sInstalled; }

void KLBatchRunner::install(KLBatchRunner* runner) { sInstalled = runner; }

void KLBatchRunner::uninstall(KLBatchRunner* runner) {
  if (sInstalled == runner) sInstalled = nullptr;
}
