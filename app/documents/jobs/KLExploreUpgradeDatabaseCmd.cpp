#include "KLExploreUpgradeDatabaseCmd.h"


#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

KLExploreUpgradeDatabaseCmd::KLExploreUpgradeDatabaseCmd(MavrelProgressMgr* progress)
    : ZRQtJob(nullptr), mProgress(progress) {
  setObjectName(QStringLiteral("Database Upgrade"));
}

KLExploreUpgradeDatabaseCmd::~KLExploreUpgradeDatabaseCmd() { wait(); }

int32_t KLExploreUpgradeDatabaseCmd::upgrade(QWidget* parent) {
  mResult = 0;
  const QString title = QCoreApplication::translate("KLExploreUpgradeDatabaseCmd", "Database Upgrade");
  const int32_t begun = mProgress->beginProgress(parent, nullptr, kMavrelProgressTypeStages);
  if (begun != 0) return begun;
  mProgress->setTitle(title);
  mProgress->setCancelEnabled(false);
  start();
  mProgress->runProgressIndeterminate(title);
  mProgress->endProgress();
  wait();
  return mResult;
}

void KLExploreUpgradeDatabaseCmd::run() {
  ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef();
  if (catalogue) {
    mResult = catalogue->upgrade();
    catalogue->Release();
  } else {
    mResult = kZRObjectNotObtainedErr;
    ZR_LOG_EVENT(mResult);
  }
  mProgress->endProgress();
}
