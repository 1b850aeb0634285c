/*
 * Moves each delete through a cycle: initialize or addJobs registers it in mPending, pushLocked
 * hands it to the queue, the job's Run asks authorizedServiceWithID for a drive, and jobComplete
 * either drops the job with its record or leaves it for resume. mPending holds queued and idle
 * jobs alike, told apart by mQueued. Methods ending in Locked need mMutex held by the caller and
 * must not take it, as it is not recursive. Until initialize has supplied a store, addJobs returns
 * -1.
 */
#include "YSDeleteMgr.h"

#include "KLAppServiceProvider.h"

#include "YSDatabase.h"
#include "YSDeleteJob.h"

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRRemoteDrive.h>
#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>

#include <CoreFoundation/CFArray.h>

#include <leveldb/write_batch.h>

YSDeleteMgr* YSDeleteMgr::sharedInstance() { return &KLAppServiceProvider::process("publish deletes").publishDeletes(); }

YSDeleteMgr::YSDeleteMgr(KLServiceAsk<ZRRemoteServiceMgr&> remoteServices)
    : mRemoteServices(std::move(remoteServices)) {}

YSDeleteMgr::~YSDeleteMgr() { shutdown(); }

int32_t YSDeleteMgr::initialize(YSDatabase* store) {
  if (store == nullptr) return 1005;
  std::vector<YSDeleteJob*> stored;
  store->iterateAllDeleteJobs([&stored](YSDeleteJob* job) {
    // This reference keeps the job for use after the iteration; each path below releases it.
    job->AddRef();
    stored.push_back(job);
    return true;
  });
  std::lock_guard<std::mutex> lock(mMutex);
  // Already initialized: the running queue and its store stay, and the jobs just read are dropped.
  if (mQueue != nullptr) {
    for (YSDeleteJob* job : stored) job->Release();
    return 0;
  }
  auto* queue = new CBaseTaskQueue();
  int32_t result = queue->Initialize(CFSTR("YSDeleteJob"), 100000, 1);
  if (result == 0) result = queue->Start();
  if (result != 0) {
    ZR_LOG_EVENT(result);
    queue->Release();
    for (YSDeleteJob* job : stored) job->Release();
    return result;
  }
  mQueue = queue;
  store->AddRef();
  mStore = store;
  // Must be cleared, and mQueue set, before the jobs are added, or they would be registered
  // without being pushed.
  mShutdown = false;
  addJobsLocked(stored);
  for (YSDeleteJob* job : stored) job->Release();
  return 0;
}

void YSDeleteMgr::addJobsLocked(const std::vector<YSDeleteJob*>& jobs) {
  std::vector<YSDeleteJob*> fresh;
  for (YSDeleteJob* job : jobs) {
    // With the same file id twice in one call, the first job is registered and the second is
    // skipped.
    if (job->mFileId.isEmpty() || mPending.count(job->mFileId) != 0) continue;
    job->AddRef();
    job->mManager = this;
    mPending.emplace(job->mFileId, job);
    fresh.push_back(job);
  }
  if (mSuspendCount == 0 && !mShutdown) pushLocked(fresh);
}

void YSDeleteMgr::pushLocked(const std::vector<YSDeleteJob*>& jobs) {
  if (mQueue == nullptr || jobs.empty()) return;
  // Null callbacks make the array hold bare pointers, so it neither retains nor releases the jobs.
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, nullptr);
  for (YSDeleteJob* job : jobs) {
    job->mQueued = true;
    CFArrayAppendValue(array, job);
  }
  mQueue->PushTasks(array);
  CFRelease(array);
}

int32_t YSDeleteMgr::addJobs(const QStringList& fileIds, const QString& authorizationId) {
  YSDatabase* store = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mStore == nullptr) return -1;
    store = mStore;
    store->AddRef();
  }
  std::vector<YSDeleteJob*> jobs;
  leveldb::WriteBatch batch;
  for (const QString& fileId : fileIds) {
    if (fileId.isEmpty()) continue;
    auto* job = new YSDeleteJob();
    job->mFileId = fileId;
    job->mAuthorizationId = authorizationId;
    store->addDeleteJob(&batch, *job);
    jobs.push_back(job);
  }
  // The records are committed before anything is queued, so a delete never runs without a stored
  // record. If the commit fails, no job is registered.
  const int32_t result = jobs.empty() ? 0 : store->commit(&batch);
  store->Release();
  if (result == 0) {
    std::lock_guard<std::mutex> lock(mMutex);
    addJobsLocked(jobs);
  }
  for (YSDeleteJob* job : jobs) job->Release();
  return result;
}

int32_t YSDeleteMgr::authorizedServiceWithID(const QString& authorizationId, ZRRemoteDrive*& drive) {
  drive = nullptr;
  YSDatabase* store = nullptr;
  ZRRemoteDrive* cached = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mDrives.find(authorizationId);
    if (found != mDrives.end()) {
      cached = found->second;
      cached->AddRef();
    } else if (mStore != nullptr) {
      store = mStore;
      store->AddRef();
    }
  }
  // Signing in may go to the network: never under the lock.
  if (cached != nullptr) {
    // A cached drive signs in again on each request. On success the reference taken under the lock
    // passes to the caller.
    if (cached->auth() != nullptr && cached->auth()->authorize()) {
      drive = cached;
      return 0;
    }
    // An account that no longer signs in is dropped, so the next try starts afresh.
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mDrives.find(authorizationId);
    // The lock was free during sign-in, so another thread may have replaced the entry; only the
    // drive that failed is removed.
    if (found != mDrives.end() && found->second == cached) {
      found->second->Release();
      mDrives.erase(found);
    }
    cached->Release();
    return -1;
  }
  if (store == nullptr) return -1;
  ZRAuthorize* authorization = store->authorizationCopy(authorizationId);
  store->Release();
  if (authorization == nullptr) return -1;
  const ZRRemoteService* service = mRemoteServices().remoteServiceWithType(authorization->serviceType());
  if (service == nullptr || !authorization->authorize()) {
    authorization->Release();
    return -1;
  }
  ZRRemoteDrive* made = service->createDrive();
  made->setAuth(authorization);
  authorization->Release();
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mDrives.find(authorizationId);
  // Two threads may both have made a drive for this account; the first one stored wins and the
  // other is released.
  if (found != mDrives.end()) {
    made->Release();
    made = found->second;
  } else {
    mDrives.emplace(authorizationId, made);
  }
  // The reference from createDrive stays with the map; this one is the caller's.
  made->AddRef();
  drive = made;
  return 0;
}

void YSDeleteMgr::jobComplete(YSDeleteJob* job) {
  std::lock_guard<std::mutex> lock(mMutex);
  job->mQueued = false;
  const auto found = mPending.find(job->mFileId);
  // The job may have been forgotten by remove, or a newer job may hold the same file id, so the
  // pointer is compared before the entry is touched.
  if (found == mPending.end() || found->second != job) return;
  if (job->mSucceeded) {
    if (mStore != nullptr) mStore->removeDeleteJobWithID(nullptr, job->mFileId);
    mPending.erase(found);
    job->Release();
    return;
  }
  const bool skipped = !job->mAttempted;
  job->Reset();
  // A run that was only skipped because of a suspension that has ended meanwhile goes
  // again now; a delete the drive refused waits for the next resume or start.
  if (skipped && mSuspendCount == 0 && !mShutdown) pushLocked({job});
}

void YSDeleteMgr::suspend() {
  CBaseTaskQueue* queue = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Suspensions nest: only the first signals the queue, and with two suspends only the second
    // resume restarts work.
    if (++mSuspendCount != 1 || mQueue == nullptr) return;
    queue = mQueue;
    queue->AddRef();
  }
  // Signalled outside the lock, with a reference held so that a concurrent shutdown cannot free
  // the queue.
  queue->SignalAllTasksStop();
  queue->Release();
}

void YSDeleteMgr::resume() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mSuspendCount == 0) return;
  if (--mSuspendCount != 0 || mShutdown) return;
  std::vector<YSDeleteJob*> idle;
  for (auto& entry : mPending) {
    // A job still in the queue is not pushed twice; if its run was skipped, jobComplete pushes it
    // again.
    if (entry.second->mQueued) continue;
    entry.second->Reset();
    idle.push_back(entry.second);
  }
  pushLocked(idle);
}

// The jobs stay registered and are not marked as queued, so a later resume would push them too.
std::vector<YSDeleteJob*> YSDeleteMgr::GetJobsForResumeCopy() {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<YSDeleteJob*> jobs;
  for (auto& entry : mPending) {
    if (entry.second->mQueued) continue;
    entry.second->Reset();
    entry.second->AddRef();
    jobs.push_back(entry.second);
  }
  return jobs;
}

void YSDeleteMgr::shutdown() {
  CBaseTaskQueue* queue = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mShutdown = true;
    queue = mQueue;
    // With the queue taken out, pushLocked does nothing, and a second shutdown, such as the
    // destructor's, has nothing to stop.
    mQueue = nullptr;
  }
  if (queue != nullptr) {
    // TaskComplete takes the manager's lock: the wait happens outside it.
    queue->SignalAllTasksStop();
    queue->Stop();
    queue->Release();
  }
  // The store and the pending jobs are let go only after the queue has stopped, so a delete
  // finishing during the wait can still remove its record.
  std::lock_guard<std::mutex> lock(mMutex);
  for (auto& entry : mPending) entry.second->Release();
  mPending.clear();
  for (auto& entry : mDrives) entry.second->Release();
  mDrives.clear();
  if (mStore != nullptr) mStore->Release();
  mStore = nullptr;
}

// Since the record stays, a later initialize can register the delete again.
void YSDeleteMgr::remove(const QString& fileId) {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mPending.find(fileId);
  if (found == mPending.end()) return;
  found->second->Release();
  mPending.erase(found);
}

QStringList YSDeleteMgr::pendingFileIds() const {
  std::lock_guard<std::mutex> lock(mMutex);
  QStringList ids;
  for (const auto& entry : mPending) ids.append(entry.first);
  return ids;
}

QStringList YSDeleteMgr::idleFileIds() const {
  std::lock_guard<std::mutex> lock(mMutex);
  QStringList ids;
  for (const auto& entry : mPending) {
    if (!entry.second->mQueued) ids.append(entry.first);
  }
  return ids;
}

bool YSDeleteMgr::isSuspended() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSuspendCount != 0;
}
