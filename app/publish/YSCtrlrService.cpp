// The controller's half that signs in to the storage service, keeps the authorization
// records, switches and resets the service, finds the publish folder on the remote drive
// and remembers remote folder ids.
#include "YSCtrlr.h"

#include "YSConfig.h"
#include "BRFolderChooser.h"
#include "KLSettings.h"
#include "YSDatabase.h"
#include "YSExploreItem.h"
#include "YSPublishJobReset.h"
#include "YSResetServiceDlg.h"
#include "YSSwitchServiceDlg.h"
#include "ZRCloud.h"

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRRemoteDrive.h>
#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>

#include <leveldb/write_batch.h>

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

namespace {

void logFailure(int32_t code, int line) {
  if (code != 0 && code != 1007) ZRLogEvent(code, __FILE__, line);
}

const QString kRootPath = QStringLiteral("root");

}  // namespace

ZRAuthorize* YSCtrlr::createNewAuthorizationForService(ZRRemoteServiceType type) {
  ZRRemoteServiceMgr* manager = &mServices.remoteServices();
  const ZRRemoteService* service = manager->remoteServiceWithType(type);
  if (service == nullptr) return nullptr;
  ZRAuthorize* record = service->createAuthorization();
  if (record == nullptr) return nullptr;
  // The credentials are the user's settings (empty until configured); none is built in.
  const ZRRemoteSettings settings = manager->settings();
  QString clientId, secret;
  if (type == kZRRemoteServiceGoogleDrive) {
    clientId = settings.googleClientId;
    secret = settings.googleClientSecret;
  } else if (type == kZRRemoteServiceDropbox) {
    clientId = settings.dropboxClientId;
    secret = settings.dropboxClientSecret;
  }
  record->initialize(clientId, secret, YSDefs::MakeUniqueID());
  return record;
}

ZRAuthorize* YSCtrlr::authorizationCopy(const QString& key) {
  // The store's own reference rather than the controller's mutex: the menus ask this on
  // the main thread while a delivery of changes may hold the mutex.
  YSDatabase* store = storeCopy();
  if (store == nullptr) {
    ZRLogEvent(1026, __FILE__, __LINE__);
    return nullptr;
  }
  QString id;
  ZRAuthorize* record = store->getString(key, id) && !id.isEmpty() ? store->authorizationCopy(id) : nullptr;
  store->Release();
  if (record == nullptr) return nullptr;
  record->setLogParams(YSDefs::sLogParams());
  // Tokens are never stored, so a loaded record re-establishes its session here (a local
  // folder needs only its root); one that says it is authorised completes itself.
  if (!record->isAuthorized()) record->authorize();
  if (record->isAuthorized()) record->complete();
  return record;
}

bool YSCtrlr::chooseLocalDriveRootIfNeeded(QWidget* parent, ZRRemoteServiceType type) {
  if (type != kZRRemoteServiceLocalFolder) return true;
  ZRRemoteServiceMgr* manager = &mServices.remoteServices();
  ZRRemoteSettings remote = manager->settings();
  if (!remote.localDriveRoot.isEmpty() && QFileInfo(remote.localDriveRoot).isDir()) return true;
  const QString chosen = BRFolderChooser::chooseFolder(
      parent, tr("Choose the folder %1 publishes to").arg(kPublishServiceName), QDir::homePath());
  if (chosen.isEmpty()) return false;
  // The drive refuses a root that is a link: the folder the link leads to is kept.
  remote.localDriveRoot = QFileInfo(chosen).canonicalFilePath();
  if (remote.localDriveRoot.isEmpty()) return false;
  mServices.settings().setPublishLocalDriveRoot(remote.localDriveRoot);
  manager->setSettings(remote);
  return true;
}

bool YSCtrlr::acquireUserAuthorization(QWidget* parent, ZRRemoteServiceType type) {
  if (!mReachable.load()) {
    warnOperationCanNotBeDoneNotReachable();
    return false;
  }
  if (!chooseLocalDriveRootIfNeeded(parent, type)) return false;
  ZRAuthorize* record = createNewAuthorizationForService(type);
  if (record == nullptr) return false;
  // The services offered here sign in without a dialog of their own (a local folder).
  if (!record->authorize()) {
    const ZRRemoteService* service = mServices.remoteServices().remoteServiceWithType(type);
    if (service != nullptr && !service->isAvailable())
      warn(tr("%1 cannot be signed in to").arg(service->name()),
           tr("This build publishes only to a local folder. Choose Local Folder to sign in."), false);
    record->Release();
    return false;
  }
  // The metadata server names the user; a drive without accounts is named by its sign-in.
  if (record->userId().isEmpty()) record->setUserId(record->id());
  leveldb::WriteBatch batch;
  int32_t result = mStore ? mStore->addAuthorization(&batch, record) : -1;
  if (result == 0) result = mStore->putString(&batch, kYSCurrentAuthorization, record->id());
  if (result == 0) result = mStore->commit(&batch);
  logFailure(result, __LINE__);
  record->Release();
  return result == 0;
}

ZRRemoteServiceType YSCtrlr::switchService(QWidget* parent) {
  if (mSwitchingServices.load()) {
    warnOperationCanNotBeDone();
    return 0;
  }
  if (!mReachable.load()) {
    warnOperationCanNotBeDoneNotReachable();
    return 0;
  }
  ZRAuthorize* current = authorizationCopy(kYSCurrentAuthorization);
  if (current == nullptr) {
    ZRLogEvent(-1, __FILE__, __LINE__);
    return 0;
  }
  YSSwitchServiceDlg dialog(mServices.remoteServices(), parent);
  const ZRRemoteServiceType chosen = dialog.run(current->serviceType());
  ZRRemoteServiceType switched = 0;
  if (chosen != 0 && chooseLocalDriveRootIfNeeded(parent, chosen)) {
    ZRAuthorize* next = createNewAuthorizationForService(chosen);
    if (next != nullptr && next->authorize()) {
      if (next->userId().isEmpty()) next->setUserId(next->id());
      switched = beginServiceSwitch(parent, current, next);
    }
    if (next) next->Release();
  }
  current->Release();
  return switched;
}

ZRRemoteServiceType YSCtrlr::beginServiceSwitch(QWidget* parent, ZRAuthorize* current, ZRAuthorize* next) {
  if (mStore == nullptr || mTaskQueue == nullptr) return 0;
  leveldb::WriteBatch batch;
  int32_t result = mStore->addAuthorization(&batch, next);
  if (result == 0) result = mStore->putString(&batch, kYSSwitchServiceAuthorization, next->id());
  if (result == 0) result = mStore->commit(&batch);
  if (result != 0) {
    logFailure(result, __LINE__);
    return 0;
  }
  auto* job = new YSPublishJobSwitchService(mServices);
  result = job->initialize(mStore, mConfig, current);
  job->setServiceSwitchAuth(next);
  if (result == 0) runJobAndWait(parent, job);
  const int32_t outcome = result != 0 ? result : job->runResult();
  job->Release();
  if (outcome != 0) {
    // The switch record was refused or the old service's photos were not marked: the
    // switch is abandoned and the current service stays, so the old drive's files are
    // not stranded.
    logFailure(outcome, __LINE__);
    leveldb::WriteBatch undo;
    int32_t undone = mStore->removeKeys(&undo, {kYSSwitchServiceAuthorization});
    if (undone == 0) undone = mStore->commit(&undo);
    logFailure(undone, __LINE__);
    mStore->removeAuthorization(next->id());
    warnOperationCanNotBeDoneNotReachableWillCompleteLater();
    return 0;
  }
  {
    StMutexLocker lock(mMutex);
    mSwitchCatalogPending = true;
    mSwitchingServices.store(true);
  }
  syncNow();
  return next->serviceType();
}

ZRRemoteServiceType YSCtrlr::getCurrentlyAuthorizedService() {
  ZRAuthorize* current = authorizationCopy(kYSCurrentAuthorization);
  if (current == nullptr) return 0;
  const ZRRemoteServiceType type = current->serviceType();
  current->Release();
  return type;
}

void YSCtrlr::loadServiceCombo(QComboBox* box) {
  const QList<ZRRemoteService*> services = mServices.remoteServices().remoteDriveServices();
  const ZRRemoteServiceType current = getCurrentlyAuthorizedService();
  // Signed out, the first service that can be signed in to is offered, not one that never
  // authorises.
  int selected = -1, firstAvailable = -1;
  for (const ZRRemoteService* service : services) {
    if (service->type() == current) selected = box->count();
    if (firstAvailable < 0 && service->isAvailable()) firstAvailable = box->count();
    box->addItem(QIcon(), service->name(), static_cast<int>(service->type()));
  }
  box->setCurrentIndex(selected >= 0 ? selected : std::max(firstAvailable, 0));
}

QString YSCtrlr::signedInMessage() {
  ZRAuthorize* record =
      authorizationCopy(mSwitchingServices.load() ? kYSSwitchServiceAuthorization : kYSCurrentAuthorization);
  if (record == nullptr) return QString();
  // A local folder has no account: the folder it publishes to names the sign-in instead.
  QString account = record->accountName();
  if (account.isEmpty() && record->serviceType() == kZRRemoteServiceLocalFolder)
    account = QDir::toNativeSeparators(mServices.remoteServices().settings().localDriveRoot);
  QString text = account.isEmpty() ? tr("Signed in to %1").arg(record->serviceName())
                 : record->serviceType() == kZRRemoteServiceLocalFolder
                     ? tr("Signed in to %1 at %2").arg(record->serviceName(), account)
                     : tr("Signed in to %1 as %2").arg(record->serviceName(), account);
  if (mConfig && mConfig->debug()) text += QStringLiteral(" (%1)").arg(mConfig->server());
  record->Release();
  return text;
}

ZRCloud* YSCtrlr::createCloudWithAuthorization(ZRAuthorize* authorization) {
  QString databaseId;
  if (mStore) mStore->getRemoteDatabaseID(databaseId);
  auto* cloud = new ZRCloud();
  if (mConfig) cloud->setBaseAddress(mConfig->server());
  cloud->setClientKey(mClientKey);
  cloud->setAuth(authorization);
  cloud->setServiceName(kPublishServiceName);
  cloud->setRemoteDatabaseID(databaseId);
  return cloud;
}

bool YSCtrlr::resetService(QWidget* parent, bool ask) {
  if (mSwitchingServices.load()) {
    warnOperationCanNotBeDone();
    return false;
  }
  if (!mReachable.load()) {
    warnOperationCanNotBeDoneNotReachable();
    return false;
  }
  YSResetServiceDlg dialog(parent);
  if (ask && dialog.exec() != QDialog::Accepted) return false;
  YSPUblishJobResetError outcome = 0;
  const bool ran = runReset(parent, ask, dialog.leaveAuthorization(), dialog.leavePublishedItems(), &outcome);
  if (ran) warnResetError(outcome);
  return ran;
}

bool YSCtrlr::runReset(QWidget* parent, bool removeRemoteData, bool leaveAuthorization, bool leavePublishedItems,
                       YSPUblishJobResetError* outcome) {
  if (mStore == nullptr || mTaskQueue == nullptr) return false;
  auto* job = new YSPublishJobReset(mServices);
  job->mRemoveRemoteData = removeRemoteData;
  job->mKeepAuthorization = leaveAuthorization;
  job->mKeepPublishedItems = leavePublishedItems;
  ZRAuthorize* current = authorizationCopy(kYSCurrentAuthorization);
  const int32_t result = job->initialize(mStore, mConfig, current);
  if (current) current->Release();
  if (result != 0) {
    logFailure(result, __LINE__);
    job->Release();
    return false;
  }
  runJobAndWait(parent, job);
  clearPathIDDriveMap();
  const YSPUblishJobResetError error = job->mResetError;
  if (outcome) *outcome = error;
  // Nothing was reset when the remote database could not be removed.
  if (!leavePublishedItems && error != 2) {
    sendMsg(kYSPublishMsgReset);
    StMutexLocker lock(mMutex);
    std::lock_guard<std::mutex> list(mItemsLock);
    mPublishedItems->clear();
  }
  job->Release();
  return true;
}

int32_t YSCtrlr::reset(bool leaveAuthorization, bool leavePublishedItems) {
  StMutexLocker lock(mMutex);
  if (mStore == nullptr) return -1;
  const int count = mPublishedItems->count();
  int32_t result = mStore->reset(leaveAuthorization, leavePublishedItems);
  if (result == 0 && count > 0 && !leavePublishedItems) {
    for (int i = 0; i < count && mPublishedItems->count() > 0; ++i) {
      YSPublishedItem* item = mPublishedItems->itemAtIndex(0);
      item->AddRef();
      YSExploreItem exploreItem(mServices.explore);
      if (exploreItem.initialize(item->exploreId(), item->type()) == 0) result = exploreItem.updatePublishState(false);
      item->setActive(false);
      {
        std::lock_guard<std::mutex> list(mItemsLock);
        mPublishedItems->removeItemAtIndex(0);
      }
      item->Release();
      if (result != 0) break;
    }
  }
  return result;
}

bool YSCtrlr::getMavrelFolder(ZRRemoteDrive* drive, bool create, QString& folderId) {
  if (drive == nullptr || drive->auth() == nullptr) return false;
  const QString driveKey = drive->auth()->id();
  if (driveIDForPath(driveKey, kRootPath, folderId)) return true;
  if (drive->pathAddressing()) {
    folderId = QStringLiteral("/");
    addPathForDriveID(driveKey, kRootPath, folderId);
    return true;
  }
  ZRQtLog::log(YSDefs::sLogParams(), 3, QStringLiteral("Creating Mavrel Folder"));
  ZRRemoteDriveResult result;
  if (drive->findFolder(YSDefs::kGDriveRoot, YSDefs::kMavrelRoot, result) && !result.fileInfo.id.isEmpty()) {
    folderId = result.fileInfo.id;
    addPathForDriveID(driveKey, kRootPath, folderId);
    return true;
  }
  if (!create) return false;
  ZRRemoteDriveResult made;
  if (drive->createFolder(YSDefs::kGDriveRoot, YSDefs::kMavrelRoot, made) && !made.fileInfo.id.isEmpty()) {
    folderId = made.fileInfo.id;
    addPathForDriveID(driveKey, kRootPath, folderId);
    return true;
  }
  ZRQtLog::log(YSDefs::sLogParams(), 1, QStringLiteral("Failed to create the MavrelFolder"));
  return false;
}

bool YSCtrlr::driveIDForPath(const QString& driveKey, const QString& path, QString& folderId) {
  StMutexLocker lock(mMutex);
  const auto it = mPathMap.constFind(qMakePair(driveKey, path));
  if (it == mPathMap.constEnd()) return false;
  folderId = it.value();
  return true;
}

void YSCtrlr::addPathForDriveID(const QString& driveKey, const QString& path, const QString& folderId) {
  StMutexLocker lock(mMutex);
  mPathMap.insert(qMakePair(driveKey, path), folderId);
}

void YSCtrlr::clearPathIDDriveMap() {
  StMutexLocker lock(mMutex);
  mPathMap.clear();
}

QString YSCtrlr::catalogDisplayName() {
  if (mStore == nullptr) return QString();
  auto* info = new YSCatalogInfo();
  const QString name = mStore->catalogInfo(*info) ? info->name() : QString();
  info->Release();
  return name;
}

void YSCtrlr::setCatalogDisplayName(const QString& name) {
  if (mStore == nullptr) return;
  auto* info = new YSCatalogInfo();
  mStore->catalogInfo(*info);
  if (info->id().isEmpty()) info->setId(YSDefs::MakeUniqueID());
  info->setName(name, QDateTime::currentDateTimeUtc());
  logFailure(mStore->addCatalogInfo(*info), __LINE__);
  info->Release();
}
