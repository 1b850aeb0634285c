/*
 * catalogFolder stores its arguments, starts the job and blocks until it has ended; run() does the
 * cataloguing and then ends the progress window that catalogFolder is showing.
 */
#include "BRCatalogCmd.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

BRCatalogCmd::BRCatalogCmd(MavrelProgressMgr& progress, KLServiceAsk<ZRExploreService*> catalogueAddRef)
    : mProgressMgr(&progress), mCatalogue(std::move(catalogueAddRef)) {
  setObjectName(QStringLiteral("BRCatalogCmd"));
}

// run() uses the members, so the job has to be over before they are destroyed.
BRCatalogCmd::~BRCatalogCmd() { wait(); }

int32_t BRCatalogCmd::catalogFolder(const QList<ZRExploreKey>& keys, int32_t depth, QWidget* parent) {
  mResult = 0;
  mProgressShown = false;
  if (mProgressMgr != nullptr && !mProgressMgr->progressRunning() && mProgressMgr->beginProgress(parent) == 0) {
    mProgressShown = true;
    mProgressMgr->setCancelEnabled(false);
    mProgressMgr->setTitle(mProgressTitle);
  }
  mKeys = keys;
  mDepth = depth;
  // mProgressShown, mKeys and mDepth are all set before this, because run() reads them on the
  // worker without a lock.
  start();
  if (mProgressShown) {
    mProgressMgr->runProgress();
    mProgressMgr->endProgress();
  }
  wait();
  return mResult;
}

void BRCatalogCmd::run() {
  ZRExploreService* service = mCatalogue();
  if (service == nullptr) {
    mResult = kZRObjectNotObtainedErr;
  } else {
    mResult = service->catalogFolderSync(mKeys, mDepth, mProgressMgr != nullptr ? mProgressMgr->progress() : nullptr);
    service->Release();
  }
  if (mProgressShown) mProgressMgr->endProgress();
}
