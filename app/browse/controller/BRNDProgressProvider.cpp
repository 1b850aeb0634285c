/*
 * Passes a command's begin, run and end of progress on to the shared progress manager.
 */
#include "BRNDProgressProvider.h"

#include "BRController.h"

#include <ZRWidgets/MavrelProgressMgr.h>

__ZRProgress* BRNDProgressProvider::makeProgress(const QString& title, bool cancelEnabled) {
  MavrelProgressMgr* progress = &mProgress;
  // Comes first: when it fails, the title and cancel setting of a progress already running stay
  // untouched.
  if (progress->beginProgress(mController ? mController->hostWindow() : nullptr) != 0) return nullptr;
  progress->setTitle(title);
  progress->setCancelEnabled(cancelEnabled);
  return progress->progress();
}

void BRNDProgressProvider::runProgress() { mProgress.runProgress(); }

void BRNDProgressProvider::endProgress() { mProgress.endProgress(); }
