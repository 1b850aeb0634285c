// The controller's object, start-up and shut-down, pausing, the sync cycle and job
// completion.
#include "YSCtrlr.h"

#include "KLAppServiceProvider.h"

#include "KLConstants.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "YSConfig.h"
#include "YSDatabase.h"
#include "YSDeleteMgr.h"
#include "YSExploreItem.h"
#include "YSNetwork.h"
#include "YSPublishJob.h"
#include "YSPublishJobUnpublish.h"
#include "YSPublishSettings.h"
#include "ZRCloud.h"

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtRemote/ZRHttp.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <leveldb/write_batch.h>

#include <QApplication>
#include <QDir>
#include <QThread>

#include <chrono>
#include <thread>

const QString YSCtrlr::kPublishServiceName = KLConstants::publishServiceName();

namespace {
// A plain pointer without ownership: whoever sets a controller here must keep it alive and set
// null before it goes.
std::atomic<YSCtrlr*> gOverride{nullptr};

// 1007 is what initializeInFolder() returns for a failure it has already logged under its real
// code, so it is not logged again here.
void logFailure(int32_t code, int line) {
  if (code != 0 && code != 1007) ZRLogEvent(code, __FILE__, line);
}
}  // namespace

YSCtrlr* YSCtrlr::sharedInstance() { return &KLAppServiceProvider::process("publish controller").publisher(); }

void YSCtrlr::setSharedInstance(YSCtrlr* controller) { gOverride.store(controller); }

YSCtrlr* YSCtrlr::inPlace() { return gOverride.load(); }

// The item list starts out empty rather than null, so the list accessors work before initialize().
// The message type is registered because jobs send messages from the queue's thread: the
// connection to onPublishMsg() is then queued, and the handler runs on this object's thread.
YSCtrlr::YSCtrlr(const YSServices& services) : QObject(nullptr), mServices(services) {
  mMutex = new CBaseMutex();
  mPublishedItems = new YSPublishedItems();
  qRegisterMetaType<YSPublishMsg>("YSPublishMsg");
  connect(this, &YSCtrlr::publishMsg, this, &YSCtrlr::onPublishMsg);
  connect(&mSyncCheckTimer, &QTimer::timeout, this, &YSCtrlr::onSyncCheckTimeout);
  mSyncRetryTimer.setSingleShot(true);
  mSyncRetryTimer.setInterval(kSyncRetryMs);
  connect(&mSyncRetryTimer, &QTimer::timeout, this, &YSCtrlr::syncNow);
  connect(&mServices.network(), &YSNetwork::reachabilityChanged, this, &YSCtrlr::onReachabilityChanged);
  YSDefs::sLogParams().level = 1;
}

YSCtrlr::~YSCtrlr() {
  // The process's goes with the application's services, after the shut-down stopped it.
  suspendExploreServiceListener();
  // The queue stops before the store and the configuration that its jobs were given are released.
  // After a shutdown() the store is already null, while the queue, the configuration and the item
  // list are still here to be released.
  if (mTaskQueue) {
    mTaskQueue->Stop();
    mTaskQueue->Release();
  }
  if (mStore) mStore->Release();
  if (mConfig) mConfig->Release();
  mPublishedItems->Release();
  mMutex->Release();
}

int32_t YSCtrlr::initialize(QWidget* mainWindow) {
  const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(mServices.hostConfig().productKey()).text();
  const YSPublishSettings settings = YSPublishSettings::fromSettings(mServices.settings());
  settings.applyToRemoteServices(mServices.remoteServices());
  return initializeInFolder(mainWindow, folder, settings.serverAddress, settings.clientKey);
}

// Brings the controller up in a fixed order: store, item list, queue, configuration, catalogue
// listener, then the stored switch and pause states. A failure in the store or the item list
// returns before mInitialized is set, so the call can be repeated. Once it is set, a further call
// returns 0 and changes nothing.
int32_t YSCtrlr::initializeInFolder(QWidget* mainWindow, const QString& folder, const QString& defaultServer,
                                    const QString& clientKey) {
  if (mInitialized.load()) return 0;
  mMainWindow = mainWindow;
  mFolder = folder;
  mClientKey = clientKey;
  int32_t result = 0;
  auto failed = [&](int32_t code, int line) {
    logFailure(code, line);
    return 1007;
  };
  const QString path = folder + QStringLiteral("/Fotrel.db");
  ZRExploreService* explore = mServices.explore();
  const QString guid = explore ? explore->getDatabaseGuid() : QString();
  auto* store = new YSDatabase();
  store->setPath(path);
  int version = 0;
  result = store->open(guid, version);
  if (result != 0) {
    store->Release();
    return failed(result, __LINE__);
  }
  {
    // mMutex is taken before mStoreLock, here and in shutdown(); keep that order, or two threads
    // can block each other. The second lock lets storeCopy() reach the store without waiting for
    // mMutex.
    StMutexLocker lock(mMutex);
    std::lock_guard<std::mutex> storeGuard(mStoreLock);
    if (mStore) mStore->Release();
    mStore = store;
  }
  YSPublishedItems* items = nullptr;
  result = mStore->publishedItems(items);
  if (result != 0) return failed(result, __LINE__);
  setPublishedItems(items);
  // setPublishedItems() took its own reference, so the one received from the store is given back.
  // A null list is replaced there by an empty one.
  if (items) items->Release();

  mTaskQueue = new CBaseTaskQueue();
  mTaskQueue->Initialize(CFSTR("YSPublish"), 100, 1);

  auto* config = new YSConfig(defaultServer);
  config->initialize(folder);
  mConfig = config;
  ZRHttp::sLog.store(config->logCurl());
  YSDefs::sLogParams().level = config->logLevel();

  resumeExploreServiceListener();

  mInitialized.store(true);
  // A switch of services cut short by a restart is picked up again from its stored authorization.
  // Whether the old catalogue was already removed is not known at this point, so its removal
  // counts as pending.
  mSwitchingServices.store(detectSwitchingServices());
  mSwitchCatalogPending = mSwitchingServices.load();
  unsigned pause = 0;
  // A stored pause starts the count at 2, so it takes two resume() calls to run again: the first
  // goes from 2 to 1 and returns quietly, the second reaches 0 and announces the resumption.
  if (mStore->pause(pause) && pause != 0) mSuspendCount.store(2);
  // A stored pause holds the remote deletes too: the manager is suspended before it
  // queues the deletes it finds stored.
  if (suspendCount() > 0) holdDeletes(true);
  // A failure here is returned as 1007, but the controller stays initialised and still starts
  // listening to the network.
  int32_t deletes = mServices.publishDeletes().initialize(mStore);
  if (deletes != 0) result = failed(deletes, __LINE__);
  mServices.network().startListening();
  return result;
}

int32_t YSCtrlr::shutdown() {
  if (!mInitialized.load()) return 0;
  // Without the controller's lock: a delivery of changes in progress takes it, and the
  // removal waits for that delivery to end.
  suspendExploreServiceListener();
  if (mTaskQueue) mTaskQueue->Stop();
  mServices.publishDeletes().shutdown();
  // The manager outlives this controller: its hold is given back (nothing is queued
  // after the shut-down).
  holdDeletes(false);
  StMutexLocker lock(mMutex);
  std::lock_guard<std::mutex> storeGuard(mStoreLock);
  // The store goes last, after the queue and the delete manager have been stopped. Methods that
  // run later find it null and return early.
  if (mStore) {
    mStore->Release();
    mStore = nullptr;
  }
  return 0;
}

void YSCtrlr::shutdownMainThread() { mServices.network().stopListening(); }

int32_t YSCtrlr::suspendCount() const { return mSuspendCount.load(); }

void YSCtrlr::suspend() {
  // fetch_add gives the count before the increment, so only the step from 0 to 1 stops the tasks
  // and sends the message; nested calls just count.
  const bool first = mSuspendCount.fetch_add(1) == 0;
  if (!first) return;
  if (mTaskQueue) mTaskQueue->SignalAllTasksStop();
  holdDeletes(true);
  sendMsg(kYSPublishMsgSuspended);
}

void YSCtrlr::resume() {
  int32_t count = mSuspendCount.load();
  // The exchange succeeds only if no other thread moved the count meanwhile; otherwise `count` is
  // reloaded and tried again, so it does not drop below 0. Afterwards `count` holds the value
  // before the decrement, hence the test against 1. A call at 0 also passes that test and sends
  // the resumed message, which starts the sync timer.
  while (count > 0 && !mSuspendCount.compare_exchange_weak(count, count - 1)) {
  }
  const bool running = count <= 1;
  if (!running) return;
  holdDeletes(false);
  sendMsg(kYSPublishMsgResumed);
}

// The delete manager counts suspensions of several callers (the publish job holds it
// while it uploads): the controller gives back only the one it took.
void YSCtrlr::holdDeletes(bool hold) {
  // exchange returns the previous state, so a repeated hold or release does nothing and the
  // manager's count moves by at most one for this controller.
  if (mDeletesHeld.exchange(hold) == hold) return;
  if (hold)
    mServices.publishDeletes().suspend();
  else
    mServices.publishDeletes().resume();
}

// The choice is stored first so that it survives a restart. If storing fails, the failure is
// logged and the pause still takes effect for this run.
void YSCtrlr::setPause(bool pause) {
  if (mStore) {
    const int32_t result = mStore->addPause(pause ? 1 : 0);
    logFailure(result, __LINE__);
  }
  if (pause)
    suspend();
  else
    resume();
}

void YSCtrlr::sendMsg(YSPublishMsgType type) { emit publishMsg(YSPublishMsg(type)); }

// Runs on the controller's thread even when a job sent the message, which the timers need: a
// QTimer must be started and stopped on its own thread.
void YSCtrlr::onPublishMsg(YSPublishMsg inMsg) {
  switch (inMsg.mType) {
    case kYSPublishMsgSuspended:
      mSyncCheckTimer.stop();
      break;
    case kYSPublishMsgResumed:
      mSyncCheckTimer.setInterval(kSyncIntervalMs);
      mSyncCheckTimer.start();
      break;
    case kYSPublishMsgServerReset:
      resetService(mMainWindow, false);
      break;
    default:
      break;
  }
}

QDateTime YSCtrlr::lastChangeTime() const { return QDateTime::fromMSecsSinceEpoch(mLastChangeTime.load(), Qt::UTC); }

void YSCtrlr::setLastChangeTime(const QDateTime& time) { mLastChangeTime.store(time.toMSecsSinceEpoch()); }

void YSCtrlr::onSyncCheckTimeout() {
  // Waits for a quiet spell: while changes keep arriving less than one interval apart, each tick
  // passes without a sync.
  if (lastChangeTime().msecsTo(QDateTime::currentDateTimeUtc()) >= kSyncIntervalMs) syncNow();
}

// Only notes the state. Regaining the network starts no pass by itself; the next syncNow() reads
// the flag.
void YSCtrlr::onReachabilityChanged(bool instate) { mReachable.store(instate); }

void YSCtrlr::syncNow() {
  if (mTaskQueue == nullptr || mConfig == nullptr) return;
  // A delivery of catalogue changes holds the mutex for its whole batch: the main thread
  // does not wait for it but tries again a moment later.
  if (QThread::currentThread() == thread()) {
    if (!mMutex->TryLock()) {
      mSyncRetryTimer.start();
      return;
    }
    // This pass covers what a waiting retry would have done, so the retry is cancelled.
    mSyncRetryTimer.stop();
    syncNowLocked();
    mMutex->Unlock();
    return;
  }
  StMutexLocker lock(mMutex);
  syncNowLocked();
}

// Queues at most one job for the current state of the store. The caller holds mMutex and has
// checked that the queue and the configuration exist. Removals go first: with two photos to remove
// and five to publish, this pass queues only the unpublish job, and the five wait for a later
// pass.
void YSCtrlr::syncNowLocked() {
  if (mStore == nullptr) return;
  // A task still in the queue blocks a new pass, so the same photos are not queued twice.
  if (mTaskQueue->TaskCount() != 0 || mSuspendCount != 0 || !isAuthorized() || !mConfig->allowPublish() ||
      !mReachable.load())
    return;
  ZRAuthorize* current = authorizationCopy(kYSCurrentAuthorization);
  if (current == nullptr) return;
  QStringList toPublish, toRemove;
  int32_t result = mStore->photosNeedPublishing(toPublish, toRemove);
  if (result != 0) {
    logFailure(result, __LINE__);
    current->Release();
    return;
  }
  ZRAuthorize* switchAuth = mSwitchingServices.load() ? authorizationCopy(kYSSwitchServiceAuthorization) : nullptr;
  YSPublishJob* job = nullptr;
  bool announce = false;
  // The old catalogue goes only when no photo is waiting to be published; otherwise the publish
  // job runs first and the switch stays pending.
  const bool catalogueRemoval = switchAuth != nullptr && mSwitchCatalogPending && toPublish.isEmpty();
  if (!toRemove.isEmpty() || catalogueRemoval) {
    // With nothing left to unpublish, a pending switch still needs the old catalogue
    // removed: an unpublish job without photos does only that.
    auto* unpublish = new YSPublishJobUnpublish(mServices);
    unpublish->setIds(toRemove);
    unpublish->setServiceSwitchAuth(switchAuth);
    job = unpublish;
    announce = !toRemove.isEmpty();
  } else {
    auto* publish = new YSPublishJobPublish(mServices);
    if (toPublish.isEmpty()) {
      // An idle pass asks for a prune once; while mPruneRequested stays set, later idle passes
      // queue a publish job with neither ids nor a prune.
      if (!mPruneRequested) {
        publish->setPruneRequested(true);
        mPruneRequested = true;
      }
    } else {
      publish->setIds(toPublish);
      announce = true;
    }
    job = publish;
  }
  result = job->initialize(mStore, mConfig, current);
  if (result != 0) {
    logFailure(result, __LINE__);
  } else {
    // The mark and the queued message come before Push(), because the job may end on the other
    // thread at once and complete() pairs its ended message with this mark.
    if (announce) {
      job->setAnnounced(true);
      sendMsg(kYSPublishMsgJobQueued);
    }
    ++mJobsQueued;
    result = mTaskQueue->Push(job);
    logFailure(result, __LINE__);
  }
  job->Release();
  if (switchAuth) switchAuth->Release();
  current->Release();
}

// Called when a job has ended, on the queue's thread. mMutex is taken again by
// checkServiceSwitchComplete() and by what that calls, so it has to be a mutex its owner can lock
// repeatedly.
void YSCtrlr::complete(YSPublishJob* job) {
  StMutexLocker lock(mMutex);
  const YSPublishJobType type = job->jobType();
  if (type == kYSPublishJobTypePublish || type == kYSPublishJobTypeUnpublish) {
    if (job->announced()) sendMsg(kYSPublishMsgJobEnded);
    if (type == kYSPublishJobTypePublish && job->announced()) reportPublishOutcome(job->failureText());
    if (type == kYSPublishJobTypeUnpublish) {
      auto* unpublish = static_cast<YSPublishJobUnpublish*>(job);
      // The pending flag falls only when the job really ran the switch step and that step
      // succeeded; otherwise a later pass tries the catalogue again.
      if (unpublish->ranServiceSwitch() && unpublish->serviceSwitchResult() == 0) mSwitchCatalogPending = false;
    }
    checkServiceSwitchComplete();
    std::lock_guard<std::mutex> progress(mProgressLock);
    mCurrentIndex = 0;
    mTotal = 0;
    mRunningJobType = 0;
  } else if (type == kYSPublishJobTypeSwitchService || type == kYSPublishJobTypeReset) {
    // Switch and reset jobs have a caller waiting in runJobAndWait(), which this flag or the end
    // of the progress releases.
    mWaitedJobDone.store(true);
    if (mModalProgress) mServices.progress().endProgress();
  }
  // The reset itself is left to onPublishMsg() on the controller's thread, since it works with the
  // main window.
  if (job->cloud() && job->cloud()->isResetDetected()) sendMsg(kYSPublishMsgServerReset);
  ++mJobsFinished;
}

void YSCtrlr::reportPublishOutcome(const QString& failure) {
  // The queue retries every pass: one failure is told once, until a pass publishes or the
  // reason changes.
  if (failure == mLastPublishFailure) return;
  // An empty text, meaning success, is stored as well: the outcomes A, A, success, A give a
  // warning for the first and the last.
  mLastPublishFailure = failure;
  if (failure.isEmpty()) return;
  // Jobs end on the queue's thread; the message is shown on the main thread.
  QMetaObject::invokeMethod(
      this,
      [this, failure] { warn(tr("%1 could not publish your photos").arg(kPublishServiceName), failure, false); },
      Qt::QueuedConnection);
}

// Finishes a switch of services once the old service holds nothing more: the catalogue is removed
// and no photo waits to be published or removed. Called after each publish or unpublish job, it
// returns early until then.
void YSCtrlr::checkServiceSwitchComplete() {
  StMutexLocker lock(mMutex);
  if (!mSwitchingServices.load() || mStore == nullptr || mSwitchCatalogPending) return;
  QStringList toPublish, toRemove;
  int32_t result = mStore->photosNeedPublishing(toPublish, toRemove);
  if (result != 0 || !toPublish.isEmpty() || !toRemove.isEmpty()) return;
  QString next;
  if (!mStore->getString(kYSSwitchServiceAuthorization, next)) return;
  // The four changes go into one batch, which leveldb writes as a whole. A crash therefore leaves
  // either the old authorization with the switch still stored, or the new one with the old remote
  // database id gone.
  leveldb::WriteBatch batch;
  result = mStore->removeKeys(&batch, {kYSSwitchServiceAuthorization});
  if (result == 0) result = mStore->putString(&batch, kYSCurrentAuthorization, next);
  if (result == 0) result = mStore->removeRemoteDatabaseID(&batch);
  if (result == 0) result = mStore->putString(&batch, kYSSwitchServiceComplete, QStringLiteral("TRUE"));
  if (result == 0) result = mStore->commit(&batch);
  if (result != 0) {
    logFailure(result, __LINE__);
    return;
  }
  // With the new authorization in place, the children of the active items are marked for
  // publishing again.
  result = publishNeededItems(true);
  if (result != 0) {
    logFailure(result, __LINE__);
    return;
  }
  // Cleared before the signal and the sync, because allowPublish() answers false for as long as it
  // is set.
  mSwitchingServices.store(false);
  emit serviceSwitchComplete();
  syncNow();
}

// Applies the flag to the children of each active item. The first failure ends the loop, and items
// handled before it keep their change.
int32_t YSCtrlr::publishNeededItems(bool publish) {
  StMutexLocker lock(mMutex);
  for (int i = 0; i < mPublishedItems->count(); ++i) {
    YSPublishedItem* item = mPublishedItems->itemAtIndex(i);
    YSExploreItem exploreItem(mServices.explore);
    int32_t result = exploreItem.initialize(item->exploreId(), item->type());
    if (result != 0) return result;
    QStringList children;
    result = exploreItem.children(children);
    if (result != 0) return result;
    if (item->isActive()) {
      result = setItemsPublished(children, item->uniqueId(), publish);
      if (result != 0) return result;
    }
  }
  return 0;
}

// Takes only mProgressLock, so a job can report its position while another thread holds mMutex for
// a long batch.
void YSCtrlr::setPublishRange(YSPublishJobType type, int32_t index, int32_t total) {
  std::lock_guard<std::mutex> progress(mProgressLock);
  mRunningJobType = type;
  mCurrentIndex = index;
  mTotal = total;
}

void YSCtrlr::setPublishedItems(YSPublishedItems* items) {
  StMutexLocker lock(mMutex);
  std::lock_guard<std::mutex> list(mItemsLock);
  // The new list is retained before the old one is released, so passing the list already held does
  // not destroy it. The caller keeps its own reference.
  if (items) items->AddRef();
  if (mPublishedItems) mPublishedItems->Release();
  mPublishedItems = items ? items : new YSPublishedItems();
}

int32_t YSCtrlr::removeTransactions() {
  StMutexLocker lock(mMutex);
  return mStore ? mStore->removeTransactions() : -1;
}

// This and the next two lookups take mItemsLock instead of mMutex, so a caller on the main thread
// does not wait for a batch of catalogue changes.
YSPublishedItem* YSCtrlr::publishedItemAtIndex(int index) {
  std::lock_guard<std::mutex> list(mItemsLock);
  return mPublishedItems->itemAtIndex(index);
}

int YSCtrlr::countOfPublishedItems() {
  std::lock_guard<std::mutex> list(mItemsLock);
  return mPublishedItems->count();
}

YSPublishedItem* YSCtrlr::publishedItemWithExploreID(const QString& exploreId) {
  std::lock_guard<std::mutex> list(mItemsLock);
  return mPublishedItems->itemWithExploreID(exploreId);
}

bool YSCtrlr::hasActivePublishedFolder() const {
  for (int i = 0; i < mPublishedItems->count(); ++i) {
    const YSPublishedItem* item = mPublishedItems->itemAtIndex(i);
    if (item->type() == kYSPublishedItemTypeFolder && item->isActive()) return true;
  }
  return false;
}

// Returns the store with a reference the caller must release, or null when there is none. The lock
// keeps shutdown() from releasing it between the test and AddRef().
YSDatabase* YSCtrlr::storeCopy() const {
  std::lock_guard<std::mutex> guard(mStoreLock);
  if (mStore) mStore->AddRef();
  return mStore;
}

bool YSCtrlr::publishStateWithExploreID(const QString& exploreId) {
  YSPublishedItem* item = publishedItemWithExploreID(exploreId);
  return item != nullptr && item->isActive();
}

// False during a switch of services. syncNowLocked() asks the configuration directly instead, so
// the jobs that complete the switch can still be queued.
bool YSCtrlr::allowPublish() { return mConfig != nullptr && mConfig->allowPublish() && !mSwitchingServices.load(); }

bool YSCtrlr::isAuthorized() {
  ZRAuthorize* current = authorizationCopy(kYSCurrentAuthorization);
  if (current == nullptr) return false;
  const bool authorized = current->isAuthorized();
  current->Release();
  return authorized;
}

bool YSCtrlr::isSyncing() { return mTaskQueue != nullptr && mTaskQueue->TaskCount() != 0; }

// The stored authorization of the next service is itself the sign of an unfinished switch;
// checkServiceSwitchComplete() removes it.
bool YSCtrlr::detectSwitchingServices() {
  ZRAuthorize* next = authorizationCopy(kYSSwitchServiceAuthorization);
  if (next == nullptr) return false;
  next->Release();
  return true;
}

// Only for switch and reset jobs, since complete() sets mWaitedJobDone for those two types alone.
// The caller must not hold mMutex: complete() needs it on the queue's thread before it can set the
// flag, and the wait would not end.
void YSCtrlr::runJobAndWait(QWidget* parent, YSPublishJob* job) {
  mWaitedJobDone.store(false);
  // The thread test is reached only when a QApplication exists, so instance() is not null there.
  const bool gui = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                   QThread::currentThread() == QCoreApplication::instance()->thread();
  MavrelProgressMgr* progress = gui ? &mServices.progress() : nullptr;
  if (progress && progress->beginProgress(parent) == 0) {
    progress->setCancelEnabled(false);
    job->setProgress(progress->progress());
    // Set before Push(), so that a job ending at once still finds it and ends the progress.
    mModalProgress = true;
    mTaskQueue->SignalAllTasksStop();
    ++mJobsQueued;
    mTaskQueue->Push(job);
    progress->runProgress();
    progress->endProgress();
    mModalProgress = false;
    return;
  }
  // Without a progress window the wait polls every two milliseconds. Running tasks are told to
  // stop before the push, so the signal does not reach the new job.
  mTaskQueue->SignalAllTasksStop();
  ++mJobsQueued;
  mTaskQueue->Push(job);
  while (!mWaitedJobDone.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}
