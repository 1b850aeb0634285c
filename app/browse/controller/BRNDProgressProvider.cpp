#include "BRNDProgressProvider.h"

#include "BRController.h"

#include <ZRWidgets/MavrelProgressMgr.h>

__ZRProgress* BRNDProgressProvider::makeProgress(const QString& title, bool cancelEnabled) {
  MavrelProgressMgr* progress = &mContext.progress();
  if (progress->beginProgress(mController ? mController->hostWindow() : nullptr) != 0) return nullptr;
  progress->setTitle(title);
  progress->setCancelEnabled(cancelEnabled);
  return progress->progress();
}

void BRNDProgressProvider::runProgress() { mContext.progress().runProgress(); }

void BRNDProgressProvider::endProgress() { mContext.progress().endProgress(); }
