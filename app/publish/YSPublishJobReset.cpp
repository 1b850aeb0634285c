/*
 * Two jobs that clear or move what has been published, both reporting to the controller's
 * complete(). The reset goes through the metadata database, the local published items and the
 * storage service's folders in that order, and can then publish the kept items again. The switch
 * records the old and new service on the metadata server, then drops the transactions and marks
 * the items for unpublishing. Both leave their result in mRunResult; the reset also keeps a code
 * for the part that failed in mResetError.
 */
#include "YSPublishJobReset.h"

#include "YSDatabase.h"
#include "ZRCloud.h"

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRRemoteDrive.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {
bool logAt(int32_t level, const QString& text) { return ZRQtLog::log(YSDefs::sLogParams(), level, text); }
}  // namespace

YSPublishJobReset::YSPublishJobReset(const YSServices& services) : YSPublishJob(services) { mJobType = kYSPublishJobTypeReset; }

int32_t YSPublishJobReset::Run() {
  const int32_t result = reset();
  mRunResult.store(result);
  return result;
}

void YSPublishJobReset::TaskComplete() { mServices.publisher().complete(this); }

int32_t YSPublishJobReset::reset() {
  YSCtrlr* controller = &mServices.publisher();
  MavrelProgressMgr* progress = &mServices.progress();
  // The listener stays off until resumeExploreServiceListener() near the end, so the method has no
  // early return; failures steer the go and republish flags instead.
  controller->suspendExploreServiceListener();
  logAt(3, QStringLiteral("------ Begin Reset ------"));
  int32_t result = 0;
  progress->beginStage(0, QCoreApplication::translate("KLDocFileOp", "Remove metadata database"), 4);
  bool go = true;
  if (mRemoveRemoteData && mCloud != nullptr) {
    ZRHttpResult exists;
    const bool userExists = mCloud->userExists(exists);
    // Error number 0 with status 404 goes on with the reset, while 0 with status 500 stops it.
    if (!userExists && (exists.errorNumber != 0 || exists.status != 404)) {
      // Only a server that answered "no such user" has nothing to delete. Any other
      // failure leaves unknown whether a database is there, so nothing is reset rather
      // than leaving the remote data behind a fresh local store.
      logAt(1, QStringLiteral("Failed to delete metadata database"));
      mResetError.store(2);
      go = false;
    } else if (userExists) {
      ZRHttpResult deleted;
      if (!mCloud->databaseDelete(deleted)) {
        logAt(1, QStringLiteral("Failed to delete metadata database"));
        mResetError.store(2);
        go = false;
      }
    }
  }
  if (go) {
    progress->updateStageAndName(1, QCoreApplication::translate("KLDocFileOp", "Remove published items"));
    if (controller->reset(mKeepAuthorization, mKeepPublishedItems) != 0) mResetError.store(3);
    progress->updateStageAndName(2, QCoreApplication::translate("KLDocFileOp", "Remove files from storage service"));
    bool republish = true;
    if (mRemoveRemoteData && mDrive != nullptr) {
      if (mDrive->auth() == nullptr || !mDrive->auth()->authorize()) {
        mResetError.store(1);
      } else {
        QString folderId;
        // Only the folders directly below the root folder are listed and deleted; the root itself
        // stays. With none there, deleteItems() is not called. If listing or deleting fails,
        // nothing is published again on top of the leftovers.
        ZRRemoteDriveResult listing, deleted;
        if (!controller->getMavrelFolder(mDrive, false, folderId)) {
          logAt(1, QStringLiteral("Failed to get the root folder"));
          mResetError.store(1);
          republish = false;
        } else if (!mDrive->listFolder(folderId, kZRRemoteListFolders, listing) ||
                   (!listing.folderIds.isEmpty() && !mDrive->deleteItems(listing.folderIds, deleted))) {
          logAt(1, QStringLiteral("Failed to delete root items"));
          mResetError.store(1);
          republish = false;
        }
      }
    }
    if (republish && mKeepPublishedItems) {
      progress->updateStageAndName(3, QCoreApplication::translate("KLDocFileOp", "Republish items"));
      // The returned result only takes the outcome of publishing again; what went wrong earlier is
      // in mResetError alone.
      result = controller->publishNeededItems(true);
    }
  }
  controller->resumeExploreServiceListener();
  progress->endStage();
  logAt(3, QStringLiteral("----- End Reset ------"));
  return result;
}

YSPublishJobSwitchService::YSPublishJobSwitchService(const YSServices& services) : YSPublishJob(services) { mJobType = kYSPublishJobTypeSwitchService; }

int32_t YSPublishJobSwitchService::Run() {
  if (!canTalkToCloud()) {
    // Nothing was recorded on the server: the controller must not go on with the switch.
    mRunResult.store(-1);
    // The failure is in mRunResult, and failureText() has the reason.
    return 0;
  }
  const int32_t result = switchService();
  mRunResult.store(result);
  return result;
}

void YSPublishJobSwitchService::TaskComplete() { mServices.publisher().complete(this); }

int32_t YSPublishJobSwitchService::switchService() {
  YSCtrlr* controller = &mServices.publisher();
  MavrelProgressMgr* progress = &mServices.progress();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  logAt(3, QStringLiteral("------ Begin Switch Service ------"));
  auto* record = new YSServiceSwitch();
  // YSPublishJobPublish::removeServiceChange() builds its id from the same catalogue id, which is
  // how it names this record to remove it later.
  record->setId(YSServiceSwitch::createUniqueID(mCatalogInfo ? mCatalogInfo->id() : QString()));
  // A missing authorization is written as type 0. Both ends of the switch carry the same time.
  record->setServiceFrom(mDrive && mDrive->auth() ? mDrive->auth()->serviceType() : 0, now);
  record->setServiceTo(mServiceSwitchAuth ? mServiceSwitchAuth->serviceType() : 0, now);
  auto* update = new ZRCloudUpdate();
  update->addItem(YSDefs::kClassServiceChange, record->createJson());
  ZRHttpResult http;
  // mCloud is not checked here: Run() gets this far only after canTalkToCloud() has found it set.
  int32_t result = mCloud->databaseMerge(update->createJson(), http) ? 0 : -1;
  update->Release();
  record->Release();
  // Each step runs only after the one before succeeded: without the server's record no transaction
  // is removed, and items are not marked while old transactions may remain.
  if (result == 0) {
    progress->beginStage(0, QCoreApplication::translate("YSPublishJobSwitchService", "Remove transactions"), 2);
    result = controller->removeTransactions();
    if (result == 0) {
      progress->updateStageAndName(
          1, QCoreApplication::translate("YSPublishJobSwitchService", "Marking items for unpublishing"));
      result = controller->publishNeededItems(false);
    }
  }
  progress->endStage();
  logAt(3, QStringLiteral("----- End Switch Service ------"));
  return result;
}
