/*
 * Lends the shared progress manager's window to the editing module's commands. A command calls
 * makeProgress, then runProgress, and the progress ends through endProgress; the record returned
 * belongs to the manager.
 */
#include "PCNDProgressProvider.h"

#include "PCController.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/MavrelProgressMgr.h>

PCNDProgressProvider::PCNDProgressProvider(PCController* controller, MavrelProgressMgr& progress)
    : mController(controller), mProgress(progress) {}

__ZRProgress* PCNDProgressProvider::makeProgress(const QString& title, bool cancelEnabled) {
  MavrelProgressMgr* progress = &mProgress;
  HBXHost* host = mController ? mController->host() : nullptr;
  // A nonzero result ends here with null, before the title or cancel button is touched.
  if (progress->beginProgress(host ? host->hostWindow() : nullptr) != 0) return nullptr;
  progress->setTitle(title);
  progress->setCancelEnabled(cancelEnabled);
  return progress->progress();
}

void PCNDProgressProvider::runProgress() { mProgress.runProgress(); }

void PCNDProgressProvider::endProgress() { mProgress.endProgress(); }
