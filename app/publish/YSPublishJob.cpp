/*
 * Synchronises published photos with the remote drive and the metadata server. initialize() gives
 * a job its own references to the store, drive and client, and canTalkToCloud() must succeed
 * before a pass uses them. The pass then prunes when asked, applies remote rating and flag changes
 * to the catalogue, publishes the waiting photos one worker at a time and refreshes the published
 * items. For a stop, SetStop() sets the base flag first and then signals the current worker and
 * prune job under mCurrentLock, while the pass registers each of them first and checks the flag
 * afterwards, so one side sees the other.
 */
#include "YSPublishJob.h"

#include "YSConfig.h"
#include "YSDatabase.h"
#include "YSDeleteMgr.h"
#include "YSPhoto.h"
#include "YSPruneJob.h"
#include "YSPublishPhoto.h"
#include "ZRCloud.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtRemote/ZRRemoteDrive.h>
#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>

#include <QJsonArray>

#include <algorithm>

namespace {
bool logAt(int32_t level, const QString& text) { return ZRQtLog::log(YSDefs::sLogParams(), level, text); }

// A remote value wins only with a strictly later time; a value never set locally loses to
// any set remote one.
bool isLater(const QDateTime& remote, const QDateTime& local) {
  if (!remote.isValid() || remote.toSecsSinceEpoch() <= 0) return false;
  if (!local.isValid()) return true;
  // Whole seconds are compared: local 10:00:05.2 against remote 10:00:05.9 is a tie, and the local
  // value stays.
  return local.toSecsSinceEpoch() < remote.toSecsSinceEpoch();
}

template <typename T>
void replaceRef(T*& field, T* value) {
  // Adding the reference first keeps the object alive when the same pointer is set again; a null
  // value just clears the field.
  if (value) value->AddRef();
  if (field) field->Release();
  field = value;
}
}  // namespace

// ---- YSPublishJob -------------------------------------------------------------------------

YSPublishJob::YSPublishJob(const YSServices& services) : mServices(services) {}

YSPublishJob::~YSPublishJob() {
  setDatabase(nullptr);
  setRemoteDrive(nullptr);
  setCloud(nullptr);
  setConfig(nullptr);
  setCatalogInfo(nullptr);
  setServiceSwitchAuth(nullptr);
  setProgress(nullptr);
}

void YSPublishJob::setDatabase(YSDatabase* database) { replaceRef(mDatabase, database); }
void YSPublishJob::setRemoteDrive(ZRRemoteDrive* drive) { replaceRef(mDrive, drive); }
void YSPublishJob::setCloud(ZRCloud* cloud) { replaceRef(mCloud, cloud); }
void YSPublishJob::setConfig(YSConfig* config) { replaceRef(mConfig, config); }
void YSPublishJob::setCatalogInfo(YSCatalogInfo* info) { replaceRef(mCatalogInfo, info); }
void YSPublishJob::setServiceSwitchAuth(ZRAuthorize* authorization) { replaceRef(mServiceSwitchAuth, authorization); }
void YSPublishJob::setProgress(__ZRProgress* progress) {
  if (progress) ZRProgressRetain(progress);
  if (mProgress) ZRProgressRelease(mProgress);
  mProgress = progress;
}

// Nothing is assigned until the catalogue information, drive and client have all been made, so an
// early return leaves the members as they were. After an unauthorised start that includes the
// database, and canTalkToCloud() then refuses the run because there is no drive.
int32_t YSPublishJob::initialize(YSDatabase* database, YSConfig* config, ZRAuthorize* authorization) {
  if (database == nullptr) return -1;
  auto* info = new YSCatalogInfo();
  if (!database->catalogInfo(*info)) {
    info->Release();
    return -1;
  }
  if (authorization == nullptr || !authorization->isAuthorized()) {
    info->Release();
    return 0;
  }
  const ZRRemoteService* service = mServices.remoteServices().remoteServiceWithType(authorization->serviceType());
  ZRRemoteDrive* drive = service ? service->createDrive() : nullptr;
  if (drive == nullptr) {
    info->Release();
    return -1;
  }
  drive->setAuth(authorization);
  drive->setLogParams(YSDefs::sLogParams());
  ZRCloud* cloud = mServices.publisher().createCloudWithAuthorization(authorization);
  setCloud(cloud);
  setRemoteDrive(drive);
  setConfig(config);
  setCatalogInfo(info);
  setDatabase(database);
  // The setters took references of their own, so the ones from creating these three objects are
  // given back. The database and config came from the caller and are not released.
  cloud->Release();
  drive->Release();
  info->Release();
  return 0;
}

QString YSPublishJob::failureText() const {
  // The lock lets another thread read the text while the job writes it; the caller gets a copy.
  std::lock_guard<std::mutex> lock(mFailureLock);
  return mFailureText;
}

void YSPublishJob::setFailureText(const QString& text) {
  std::lock_guard<std::mutex> lock(mFailureLock);
  mFailureText = text;
}

bool YSPublishJob::canTalkToCloud() {
  setFailureText(QString());
  if (mDrive == nullptr || mCloud == nullptr || mDrive->auth() == nullptr) {
    setFailureText(YSCtrlr::tr("%1 is not signed in to a storage service.").arg(YSCtrlr::kPublishServiceName));
    return false;
  }
  // Noted before the calls below, so that an id the client gains during them is recognised as new
  // and written to the store once.
  const bool hadDatabaseId = !mCloud->remoteDatabaseID().isEmpty();
  if (!mDrive->auth()->authorize()) {
    logAt(3, QStringLiteral("Unable to talk to the drive service"));
    setFailureText(YSCtrlr::tr("The storage service (%1) cannot be used.").arg(mDrive->auth()->serviceName()));
    return false;
  }
  ZRHttpResult result;
  if (mCloud->userExists(result)) {
    if (!hadDatabaseId && !mCloud->remoteDatabaseID().isEmpty() && mDatabase)
      mDatabase->setRemoteDatabaseID(nullptr, mCloud->remoteDatabaseID());
    return true;
  }
  // No error number means the server did answer, so an unknown user still counts as reachable.
  if (result.errorNumber == 0) return true;
  logAt(1, QStringLiteral("Can't talk to the metadata server: %1").arg(result.errorText));
  const QString server = mConfig != nullptr ? mConfig->server() : QString();
  // An unset server address leads to the set-up message even when the error is another one, since
  // the second text would have no address to show. The error text is cut to 200 characters for the
  // user.
  setFailureText(result.errorNumber == ZRCloud::kNotConfiguredErr || server.isEmpty()
                     ? YSCtrlr::tr("No %1 server is set up (its address and client key), so nothing can be "
                                   "published.")
                           .arg(YSCtrlr::kPublishServiceName)
                     : YSCtrlr::tr("The %1 server at %2 cannot be reached (%3).")
                           .arg(YSCtrlr::kPublishServiceName, server, result.errorText.left(200)));
  return false;
}

// ---- YSPublishJobPublish ------------------------------------------------------------------

YSPublishJobPublish::YSPublishJobPublish(const YSServices& services) : YSPublishJob(services) { mJobType = kYSPublishJobTypePublish; }

YSPublishJobPublish::~YSPublishJobPublish() {
  // setCurrent() takes mCurrentLock itself and std::mutex is not recursive, so this call has to
  // come before the lock below.
  setCurrent(nullptr);
  std::lock_guard<std::mutex> lock(mCurrentLock);
  if (mPruneJob) mPruneJob->Release();
}

// Returns 0 whatever happened; the outcome of publish() goes to mRunResult and the reason for a
// failure to failureText().
int32_t YSPublishJobPublish::Run() {
  const QString service = mDrive && mDrive->auth() ? mDrive->auth()->serviceName() : QString();
  const QString server = mConfig ? mConfig->server() : QString();
  logAt(3, QStringLiteral("****** Begin Publish Job %1 %2 *******").arg(service, server));
  mRefreshed = false;
  if (canTalkToCloud()) {
    if (mPruneRequested) runPrune();
    applyToPhotos();
    if (!mIds.isEmpty()) {
      // publish() has several early returns; keeping suspend() and resume() out here makes sure
      // that each of them is followed by the resume.
      mServices.publishDeletes().suspend();
      mRunResult.store(publish());
      mServices.publishDeletes().resume();
    }
    if (!GetStop()) {
      mServices.publisher().updatePublishedItems(mCloud);
      mRefreshed = true;
    }
  }
  logAt(3, QStringLiteral("****** End Publish Job %1 %2 ******").arg(service, server));
  return 0;
}

void YSPublishJobPublish::SetStop(bool stop) {
  CBaseTask::SetStop(stop);
  if (!stop) return;
  signalCurrent();
  std::lock_guard<std::mutex> lock(mCurrentLock);
  if (mPruneJob) mPruneJob->SetStop(true);
}

void YSPublishJobPublish::TaskComplete() { mServices.publisher().complete(this); }

int32_t YSPublishJobPublish::publish() {
  QString complete;
  // The key marks a service switch whose record is still to be removed from the server. Until that
  // is done no photo is published, and a failure ends publishing here.
  if (mDatabase->getString(kYSSwitchServiceComplete, complete)) {
    const int32_t result = removeServiceChange();
    if (result != 0) return result;
  }
  const int32_t count = static_cast<int32_t>(mIds.size());
  int32_t result = 0;
  int32_t failed = 0;
  for (int32_t i = 0; i < count; ++i) {
    mServices.publisher().setPublishRange(mJobType, i, count);
    result = publishPhoto(mIds.at(i));
    if (result != 0) ++failed;
    // Set again after each photo once one has failed, so a stopped pass also has its text: with 3
    // photos and a failure in the second, it reads 1 of 3 after the second and stays so after the
    // third.
    if (failed != 0)
      setFailureText(YSCtrlr::tr("%1 of %2 photos could not be published.").arg(failed).arg(count));
    if (GetStop()) {
      logAt(3, QStringLiteral("Stopping: Asked to be stopped."));
      return result;
    }
  }
  return result;
}

int32_t YSPublishJobPublish::publishPhoto(const QString& id) {
  auto* worker = new YSPublishPhoto(mServices);
  worker->mPhotoId = id;
  worker->setCatalogInfo(mCatalogInfo);
  worker->setDatabase(mDatabase);
  worker->setRemoteDrive(mDrive);
  worker->setCloud(mCloud);
  setCurrent(worker);
  // A stop that came before the worker was current must still reach it.
  if (GetStop()) worker->signal();
  const bool ok = worker->run();
  const int32_t result = ok ? 0 : worker->failureStage();
  setCurrent(nullptr);
  worker->Release();
  return result;
}

void YSPublishJobPublish::setCurrent(YSPublishPhoto* worker) {
  std::lock_guard<std::mutex> lock(mCurrentLock);
  if (worker) worker->AddRef();
  if (mCurrent) mCurrent->Release();
  mCurrent = worker;
}

void YSPublishJobPublish::signalCurrent() {
  std::lock_guard<std::mutex> lock(mCurrentLock);
  if (mCurrent) mCurrent->signal();
}

int32_t YSPublishJobPublish::removeServiceChange() {
  auto* update = new ZRCloudUpdate();
  // The id is built the same way as when YSPublishJobSwitchService records the switch, so this
  // removes that very entry.
  const QString id = YSServiceSwitch::createUniqueID(mCatalogInfo ? mCatalogInfo->id() : QString());
  update->addOperation(YSOperation(kYSOperationRemove, YSDefs::kClassServiceChange, id, QDateTime::currentDateTimeUtc()));
  ZRHttpResult result;
  const bool merged = mCloud->databaseMerge(update->createJson(), result);
  update->Release();
  // The key stays in the store when the merge fails, so the next publish tries again.
  if (!merged) return -1;
  return mDatabase->removeKeys(nullptr, {kYSSwitchServiceComplete});
}

int32_t YSPublishJobPublish::applyToPhotos() {
  logAt(3, QStringLiteral("****** Begin Apply To Items *******"));
  int32_t result = 0;
  QDateTime last;
  bool haveLast = mDatabase->lastDiffCheck(last);
  if (!haveLast) {
    last = QDateTime::currentDateTimeUtc();
    result = mDatabase->setLastDiffCheck(last);
    if (result != 0) logAt(3, QStringLiteral("****** Failed to set the initial lastDiffTime *******"));
  }
  if (result == 0) {
    logAt(3, QStringLiteral("Last diff time %1").arg(last.toString(Qt::TextDate)));
    QDateTime next;
    int32_t count = 0;
    QJsonArray changes;
    if (!mCloud->databaseDiff(last, next, count, changes)) {
      result = -1;
    } else {
      logAt(3, QStringLiteral("Return diff time %1 -- Change count %2").arg(next.toString(Qt::TextDate)).arg(count));
      const bool allApplied = applyDiff(count, changes);
      // The diff time moves on only when every change was applied, and only to a time the
      // server named: a failed change is asked for again next time.
      if (allApplied && next.isValid() && next.toSecsSinceEpoch() != 0) {
        mDatabase->setLastDiffCheck(next);
        logAt(3, QStringLiteral("Next diff time %1").arg(next.toString(Qt::TextDate)));
      }
      result = allApplied ? 0 : -1;
    }
  }
  logAt(3, QStringLiteral("****** End Apply to Items *******"));
  return result;
}

bool YSPublishJobPublish::applyDiff(int32_t count, const QJsonArray& changes) {
  if (count == 0) {
    logAt(3, QStringLiteral("****** No remote changes *******"));
    return true;
  }
  bool allApplied = true;
  for (const QJsonValue& value : changes) {
    const QJsonObject change = value.toObject();
    const QString operation = change.value(QStringLiteral("operation")).toString();
    const QString className = change.value(QStringLiteral("class")).toString();
    // An id such as cat1/ph9 has to split into exactly two parts, and the second, ph9, is looked
    // up in the store.
    const QStringList parts = change.value(QStringLiteral("id")).toString().split(QLatin1Char('/'));
    if (operation == YSDefs::kOperationUpdateItem && className == YSDefs::kClassPhotos && parts.size() == 2 &&
        (change.contains(YSDefs::kFieldRating) || change.contains(YSDefs::kFieldFlag))) {
      // One failure does not end the loop; the other changes are still applied. The applied ones
      // are asked for again with the next diff, where their times are no longer later and they do
      // nothing.
      if (applyToPhoto(parts.at(1), change) != 0) allApplied = false;
    }
  }
  return allApplied;
}

int32_t YSPublishJobPublish::applyToPhoto(const QString& globalId, const QJsonObject& change) {
  YSCtrlr* controller = &mServices.publisher();
  auto* photo = new YSPhoto();
  // A photo the store does not know counts as applied; an error here would keep holding the diff
  // time back.
  if (!mDatabase->photoWithID(globalId, *photo)) {
    photo->Release();
    return 0;
  }
  ZRExploreService* explore = mServices.explore();
  ZRExplorePhoto* catalogued = nullptr;
  int32_t result = explore ? explore->readPhotoCopy(photo->mExploreGlobalId, catalogued) : 0;
  if (result != 0 || catalogued == nullptr) {
    photo->Release();
    return result;
  }
  ZRExploreMetadataProperties* properties = catalogued->getMetadataProperties();
  // Both ways end with one reference from getMetadataProperties(), which is why the new object is
  // handed over, released and fetched again: the single Release() on each path further down then
  // fits either way.
  if (properties == nullptr) {
    properties = new ZRExploreMetadataProperties();
    catalogued->setMetadataProperties(properties);
    properties->Release();
    properties = catalogued->getMetadataProperties();
  }
  bool ratingChanged = false, flagChanged = false;
  int32_t rating = 0;
  QDateTime ratingTime, flagTime;
  QString flag;
  const QJsonValue ratingValue = change.value(YSDefs::kFieldRating);
  if (!ratingValue.isNull()) {
    // A phone's value outside the catalogue's range is held to it.
    rating = std::clamp(ratingValue.toInt(0), 0, 5);
    ratingTime = YSDefs::dateFromTimestamp(change.value(YSDefs::kFieldRatingTimestamp));
    if (isLater(ratingTime, photo->timestamp(YSPhoto::kRating))) ratingChanged = true;
  }
  const QJsonValue flagValue = change.value(YSDefs::kFieldFlag);
  if (!flagValue.isNull()) {
    flag = flagValue.toString();
    flagTime = YSDefs::dateFromTimestamp(change.value(YSDefs::kFieldFlagTimestamp));
    if (isLater(flagTime, photo->timestamp(YSPhoto::kFlag))) flagChanged = true;
  }
  if (!ratingChanged && !flagChanged) {
    properties->Release();
    catalogued->Release();
    photo->Release();
    return 0;
  }
  QDateTime applyTime;
  {
    ZRExploreMetadataLocker locker(properties);
    if (ratingChanged) properties->setRating(rating);
    // Any text other than pick or reject sets the flag to 0.
    if (flagChanged)
      properties->setUserFlag(flag == YSDefs::kFlagPick ? 4 : flag == YSDefs::kFlagReject ? 2 : 0);
    applyTime = properties->metadataDate();
  }
  // The photo holds the properties the catalogue is given below.
  properties->Release();
  {
    // The catalogue is written first and the record only after it took the values: a
    // record ahead of the catalogue would send the old catalogue value back with a newer
    // time. The controller's lock spans both, and the apply time is in the store before
    // the catalogue announces the change, so its echo is recognised.
    StMutexLocker lock(controller->mutex());
    photo->mApplyTime = applyTime;
    result = mDatabase->addPhoto(nullptr, *photo);
    if (result == 0) {
      QString errorText;
      result = explore->update(catalogued, kExploreUpdateMetadata, nullptr, errorText);
    }
    if (result == 0) {
      // The echo may have been handled already (and cleared the apply time): build on
      // what the store holds now.
      auto* stored = new YSPhoto();
      if (mDatabase->photoWithID(globalId, *stored)) {
        // The remote time is stored with the value, not the current one, so the same change seen
        // again is no longer later and is left alone.
        if (ratingChanged) stored->setRating(rating, ratingTime);
        if (flagChanged) stored->setFlag(flag, flagTime);
        result = mDatabase->addPhoto(nullptr, *stored);
      }
      stored->Release();
    } else {
      // The first write or the catalogue update failed, so no echo is to be expected and the apply
      // time is taken back. This record still has its old rating and flag, as only the stored copy
      // above is given the new ones.
      photo->mApplyTime = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
      mDatabase->addPhoto(nullptr, *photo);
    }
  }
  catalogued->Release();
  photo->Release();
  return result;
}

void YSPublishJobPublish::runPrune() {
  QString folderId;
  if (!mServices.publisher().getMavrelFolder(mDrive, false, folderId)) return;
  auto* prune = new YSPruneJob(mDrive, folderId);
  {
    std::lock_guard<std::mutex> lock(mCurrentLock);
    if (mPruneJob) mPruneJob->Release();
    // mPruneJob takes over the reference from creation. It is kept after the run and released by
    // the next prune or the destructor, so the local pointer stays valid during Run() below.
    mPruneJob = prune;
  }
  if (GetStop()) prune->SetStop(true);
  prune->Run();
}
