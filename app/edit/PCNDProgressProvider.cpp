#include "PCNDProgressProvider.h"

#include "PCController.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/MavrelProgressMgr.h>

__ZRProgress* PCNDProgressProvider::makeProgress(const QString& title, bool cancelEnabled) {
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  HBXHost* host = mController ? mController->host() : nullptr;
  if (progress->beginProgress(host ? host->hostWindow() : nullptr) != 0) return nullptr;
  progress->setTitle(title);
  progress->setCancelEnabled(cancelEnabled);
  return progress->progress();
}

void PCNDProgressProvider::runProgress() { MavrelProgressMgr::sharedInstance()->runProgress(); }

void PCNDProgressProvider::endProgress() { MavrelProgressMgr::sharedInstance()->endProgress(); }
