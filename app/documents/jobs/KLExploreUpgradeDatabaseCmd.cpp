/*
 * Hands control between two threads: upgrade opens the window, starts the job and stays in the
 * progress loop until run ends the progress, then collects the result.
 */
#include "KLExploreUpgradeDatabaseCmd.h"


#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

KLExploreUpgradeDatabaseCmd::KLExploreUpgradeDatabaseCmd(MavrelProgressMgr* progress, ZRExploreService* catalogue)
    : ZRQtJob(nullptr), mProgress(progress), mCatalogue(catalogue) {
  if (mCatalogue) mCatalogue->AddRef();
  setObjectName(QStringLiteral("Database Upgrade"));
}

KLExploreUpgradeDatabaseCmd::~KLExploreUpgradeDatabaseCmd() {
  // The run may still be using the catalogue, so the reference is released only after it.
  wait();
  if (mCatalogue) mCatalogue->Release();
}

int32_t KLExploreUpgradeDatabaseCmd::upgrade(QWidget* parent) {
  mResult = 0;
  const QString title = QCoreApplication::translate("KLExploreUpgradeDatabaseCmd", "Database Upgrade");
  const int32_t begun = mProgress->beginProgress(parent, nullptr, kMavrelProgressTypeStages);
  // Without a progress window the job is not started, and the window's error is returned.
  if (begun != 0) return begun;
  mProgress->setTitle(title);
  mProgress->setCancelEnabled(false);
  start();
  mProgress->runProgressIndeterminate(title);
  mProgress->endProgress();
  // Ended progress does not mean the job has returned.
  wait();
  return mResult;
}

void KLExploreUpgradeDatabaseCmd::run() {
  if (mCatalogue) {
    mResult = mCatalogue->upgrade();
  } else {
    mResult = kZRObjectNotObtainedErr;
    ZR_LOG_EVENT(mResult);
  }
  mProgress->endProgress();
}
