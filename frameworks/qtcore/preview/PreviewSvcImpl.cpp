/*
 * Serves preview requests from memory or by running queued works on the shared thread pool. A
 * request becomes a WorkSpec and is queued under mMutex; wakeRunners then starts a runner, which
 * takes works until none may start. For each work the runner decodes without the lock, takes the
 * work out of the queue, applies the memory budget, advances the state machine, tells the
 * requesters and queues the machine's next step. mMutex guards the queue, the pauses and the
 * runner count, while mHelpersMutex guards the provider and the metadata tools. Completions and
 * listeners are called with neither held, so they may call the service again.
 */
#include "PreviewSvcImpl.h"

#include "PreviewDocDecoder.h"
#include "PreviewJob.h"
#include "PreviewPictures.h"

#include <ZRQtPreview/ZRQtPhotoBuilder.h>

#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>

#include <QSet>

#include <algorithm>
#include <malloc.h>
#include <thread>

namespace preview {

namespace {

// A byte count in the configuration wins over the percentage, which is 10 when not set. With 16
// GiB of memory and no settings the budget is 1.6 GiB; if the memory size reads as zero, it is 256
// MiB.
int64_t memoryBudget(const ZRPreviewSvcConfig& config) {
  if (config.memoryCacheBytes > 0) return config.memoryCacheBytes;
  const int64_t physical = ZRProcessGetPhysicalMem();
  const double percent = config.memoryPercent > 0 ? config.memoryPercent : 10.0;
  const int64_t budget = static_cast<int64_t>(static_cast<double>(physical) * percent / 100.0);
  return budget > 0 ? budget : 256LL * 1024 * 1024;
}

// Keys of the records whose later steps go on for other clients after a client left.
bool keptBy(const QList<ZRExploreKey>& keep, const Work& work, const Ticket& ticket) {
  // The request's own key goes first and the record's key stands in when that is not valid.
  // Without a valid key nothing is kept.
  const ZRExploreKey key = ticket.params->key().isValid() ? ticket.params->key() : work.entry->key();
  return key.isValid() && keep.contains(key);
}

}  // namespace

PreviewSvcImpl::PreviewSvcImpl(const ZRPreviewSvcConfig& config)
    : mMaxRunners(config.threads > 0 ? config.threads : std::max<int32_t>(1, ZRProcessGetNumProcessors())),
      mMemory(memoryBudget(config)),
      mDecoder(config.decoder) {
  if (mDecoder) mDecoder->AddRef();
  else mDecoder = new PreviewDocDecoder();
  // The service has a client of its own, under which queueNextStep queues the later steps of state
  // machines.
  mFsmClient = mQueue.makeClient(QString::fromLatin1(kPreviewSvcFSMUserId));
}

PreviewSvcImpl::~PreviewSvcImpl() {
  // The runners use the decoder without a reference of their own, so they must all have left
  // before it is released.
  shutdown();
  mDecoder->Release();
  if (mTools) mTools->Release();
}

// A second call returns early. The requests are dropped without the lock held here, because drop
// takes the same mutex and runs the completions of queued requests.
void PreviewSvcImpl::shutdown() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mStop) return;
  }
  drop([](const Ticket&, const Work&) { return true; }, true);
  std::unique_lock<std::mutex> lock(mMutex);
  // The count includes runners that were handed to the pool but have not begun, so the wait covers
  // those too.
  mStop = true;
  // Runners finish the work they hold, find the service stopped and leave.
  mRunnerLeft.wait(lock, [this]() { return mRunners == 0; });
}

// ---- Clients and requests --------------------------------------------------------------------

int32_t PreviewSvcImpl::makeClientID(const QString& name) {
  std::lock_guard<std::mutex> lock(mMutex);
  return mQueue.makeClient(name);
}

// A valid step of the machine decides the kind and the level. Without a machine, or with a step
// out of range, the request's own flags count, and no flags at all means an ordinary preview at
// level 0.
WorkSpec PreviewSvcImpl::specFor(ZRPreviewSvcParams* params, const ZRPreviewSvcFSM* machine, int32_t step) const {
  WorkSpec spec;
  if (machine && step >= 0 && step < machine->stepCount()) {
    spec.kindFlags = machine->step(step).kindFlags;
    spec.level = machine->step(step).level;
    spec.machine = machine;
    spec.step = step;
  } else {
    spec.kindFlags = params->kindFlags() != 0 ? params->kindFlags() : kPreviewSvcKindPreview;
  }
  spec.size = boxOf(spec.kindFlags, params->size());
  // Pictures with the photo's settings only when a bridge can render them; otherwise the
  // plain picture serves (and the runnable says the settings are not in it).
  IZRPhotoSettingsBridge* bridge = ZRQtPhotoBuilder::settingsBridgeCopy();
  if (bridge && params->applySettings() && params->presetObject()) spec.variant = params->presetUUID();
  if (bridge) bridge->Release();
  spec.serial = params->serial();
  spec.useEmbedded = params->useEmbedded();
  spec.useDiskCache = params->useDiskCache();
  return spec;
}

// The caller holds mMutex. The request joins a work that can serve it or gets a new one; since
// runners need the same mutex to take or finish a work, the job id and flags are set before the
// result can be delivered.
int32_t PreviewSvcImpl::enqueueLocked(ZRPreviewSvcEntry* entry, ZRPreviewSvcParams* params, const WorkSpec& spec) {
  const ZRQtPath path = entry->path();
  Work* work = mQueue.joinable(path, spec);
  if (!work) work = mQueue.addWork(entry, path, spec);
  const int32_t jobID = mQueue.addTicket(work, params);
  params->setJobID(jobID);
  params->setQueued(true);
  params->setCancelled(false);
  // A failed record stays failed while it is queued again, so queueing alone does not take it off
  // the exclusion list.
  if (entry->state() != kPreviewSvcStateFailed) entry->setState(kPreviewSvcStateProcessing);
  return 0;
}

int32_t PreviewSvcImpl::queueJob(ZRPreviewSvcParams* params) {
  if (!params || params->path().isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRPreviewSvcEntry* entry = mMemory.findOrMake(params->path(), params->key());
  bool queued = false;
  const int32_t result = queueJob(entry, params, queued);
  // The work holds its own reference to the record, so the one from findOrMake can go.
  entry->Release();
  return result;
}

// Queues without looking in memory first, unlike getPreviewCopy. `queued` is true only when the
// request really entered the queue.
int32_t PreviewSvcImpl::queueJob(ZRPreviewSvcEntry* entry, ZRPreviewSvcParams* params, bool& queued) {
  queued = false;
  if (!entry || !params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!params->guid().isEmpty() && entry->guid().isEmpty()) entry->setGuid(params->guid());
  const ZRPreviewSvcFSM* machine = params->stateMachine();
  int32_t step = -1;
  if (machine) {
    if (params->clientID() != kPreviewSvcNoClientID) entry->addClient(params->clientID());
    const int32_t next = entry->mementoForFSM(machine)->nextStep();
    // A machine that has run through is queued at its last step again: with three steps and a next
    // step of 3, step 2 is made.
    step = next < machine->stepCount() ? next : machine->stepCount() - 1;
  }
  const WorkSpec spec = specFor(params, machine, step);
  int32_t result = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mStop) return kZRObjectNotObtainedErr;
    result = enqueueLocked(entry, params, spec);
  }
  // Called after the lock is let go, because wakeRunners takes the same mutex.
  wakeRunners();
  queued = result == 0;
  return result;
}

// Returns the record at once, with a reference for the caller, whether or not a picture is ready.
// The request's queued flag is cleared first and set again by enqueueLocked, so afterwards it
// tells whether this call queued it. Null comes back only for a missing request or an empty path.
ZRPreviewSvcEntry* PreviewSvcImpl::getPreviewCopy(ZRPreviewSvcParams* params) {
  if (!params || params->path().isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  params->setQueued(false);
  ZRPreviewSvcEntry* entry = mMemory.findOrMake(params->path(), params->key());
  if (!params->guid().isEmpty() && entry->guid().isEmpty()) entry->setGuid(params->guid());
  if (params->documentSize().width > 0 && entry->documentSize().width <= 0) entry->setDocumentSize(params->documentSize());
  const ZRPreviewSvcFSM* machine = params->stateMachine();
  if (machine) {
    if (params->clientID() != kPreviewSvcNoClientID) entry->addClient(params->clientID());
    // A file on the exclusion list waits for removeExclusion.
    if (entry->state() == kPreviewSvcStateFailed) return entry;
    ZRPreviewSvcFSMMemento* memento = entry->mementoForFSM(machine);
    if (memento->isFinal(*machine) && !params->hold()) {
      // The variant of the last step is the one a finished record should have, so that is the
      // picture whose serial is compared. A request with hold set skips this check and leaves a
      // finished machine finished.
      const WorkSpec last = specFor(params, machine, machine->stepCount() - 1);
      __ZRImage* image = nullptr;
      int32_t serial = 0;
      entry->getPreviewCopy(image, last.variant, serial);
      // The pictures are older than the caller's serial, or gone: the machine runs again.
      if (!image || serial < params->serial()) memento->reset();
      if (image) ZRImageRelease(image);
    }
    // Tested again instead of using an else, because the reset above may have made a finished
    // machine unfinished.
    if (!memento->isFinal(*machine)) {
      const WorkSpec spec = specFor(params, machine, memento->nextStep());
      {
        std::lock_guard<std::mutex> lock(mMutex);
        // One work at a time carries a record through a machine. If one is queued or running
        // already, this request is not added and its queued flag stays false.
        if (!mStop && !mQueue.hasWorkFor(entry, machine)) enqueueLocked(entry, params, spec);
      }
      wakeRunners();
    }
    return entry;
  }
  const WorkSpec spec = specFor(params, nullptr, -1);
  __ZRImage* image = nullptr;
  int32_t level = 0;
  // The picture is fetched only to learn that memory can serve the request; the caller reads it
  // from the record.
  if (memoryHit(entry, spec, image, level)) {
    ZRImageRelease(image);
    return entry;
  }
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mStop) enqueueLocked(entry, params, spec);
  }
  wakeRunners();
  return entry;
}

ZRPreviewSvcEntry* PreviewSvcImpl::checkCacheCopy(const ZRQtPath& path) {
  return path.isEmpty() ? nullptr : mMemory.find(path);
}

ZRPreviewSvcEntry* PreviewSvcImpl::makeCacheCopy(const ZRQtPath& path, const ZRExploreKey& key) {
  return path.isEmpty() ? nullptr : mMemory.findOrMake(path, key);
}

const ZRPreviewSvcFSM* PreviewSvcImpl::getStateMachine(const QString& suffix, const QString& mode) {
  return ZRPreviewSvcFSM::find(suffix, mode);
}

// ---- Job control ------------------------------------------------------------------------------

template <class Drop, class Among>
int32_t PreviewSvcImpl::drop(Drop select, bool stopRunning, Among among) {
  // The dropped requests are gathered under the lock and ended after it, since a completion that
  // calls the service would otherwise wait for a mutex its own thread holds.
  QList<ZRPreviewSvcParams*> removed;
  int32_t matched = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The candidates are looked up under the same lock that covers the drop, because a runner
    // could finish and free one of these works in between.
    const std::vector<Work*> candidates = among();
    matched = mQueue.dropTickets(
        select,
        [&](const Ticket& ticket, const Work&) {
          // The work's reference goes with the request to endUnrun.
          removed.append(ticket.params);
        },
        stopRunning, &candidates);
  }
  endUnrun(removed);
  wakeRunners();
  return matched;
}

template <class Drop>
int32_t PreviewSvcImpl::drop(Drop select, bool stopRunning) {
  return drop(select, stopRunning, [this]() { return mQueue.works(); });
}

// Ends requests whose work never ran: each is marked cancelled before its completion hears of it,
// gets a runnable without a document, and loses the reference taken over from the work. Runs
// without mMutex.
void PreviewSvcImpl::endUnrun(const QList<ZRPreviewSvcParams*>& requests) {
  for (ZRPreviewSvcParams* params : requests) {
    params->setCancelled(true);
    if (params->completion()) {
      auto* runnable = new ZRPreviewSvcRunnable(params, nullptr);
      runnable->setStatus(kUserCancelledErr);
      params->completion()(runnable);
      runnable->Release();
    }
    params->Release();
  }
}

// A queued job leaves its work. A running one is marked cancelled, and its decode is stopped only
// when every request of that work is cancelled.
int32_t PreviewSvcImpl::cancelJob(int32_t jobID) {
  const int32_t matched = drop([jobID](const Ticket& ticket, const Work&) { return ticket.jobID == jobID; }, true,
                               [&]() { return mQueue.workOfJob(jobID); });
  return matched > 0 ? 0 : kZRNotFoundErr;
}

// An empty path selects all of the client's requests. With a path, only the works indexed under it
// are examined. The answer is 0 even when nothing matched.
int32_t PreviewSvcImpl::cancelJobByClientID(int32_t clientID, const ZRQtPath& path) {
  const auto select = [clientID, path](const Ticket& ticket, const Work& work) {
    return ticket.clientID == clientID && (path.isEmpty() || work.path == path);
  };
  if (path.isEmpty()) drop(select, true);
  else drop(select, true, [&]() { return mQueue.worksFor(path); });
  return 0;
}

int32_t PreviewSvcImpl::cancelJobByPath(const ZRQtPath& path, bool keepRunning, bool wait) {
  if (path.isEmpty()) return kZRBadArgumentErr;
  drop([path](const Ticket&, const Work& work) { return work.path == path; }, !keepRunning,
       [&]() { return mQueue.worksFor(path); });
  if (wait && !keepRunning) {
    std::unique_lock<std::mutex> lock(mMutex);
    // The wait ends once the running works of the path have left the queue, which happens before
    // their results are delivered, so completions may still be running when this returns.
    mWorkEnded.wait(lock, [&]() { return !mQueue.hasRunningFor(path); });
  }
  return 0;
}

int32_t PreviewSvcImpl::clearProcessingByClient(int32_t clientID, const QList<ZRExploreKey>& keep) {
  // The client leaves the records' processing first, so their later steps are dropped
  // where no other client takes part any more.
  for (ZRPreviewSvcEntry* entry : mMemory.entriesCopy()) {
    const ZRExploreKey key = entry->key();
    // The client stays on records whose valid key is in `keep`; a record without a valid key is
    // always left.
    if (!(key.isValid() && keep.contains(key))) entry->removeClient(clientID);
    entry->Release();
  }
  const int32_t fsm = mFsmClient;
  // Two kinds of queued requests go: the client's own, and the service's later steps for records
  // that no client takes part in now. If clients 4 and 5 share a record and 4 leaves, its next
  // step stays queued for 5. Running works finish undisturbed.
  drop([&](const Ticket& ticket, const Work& work) {
    if (keptBy(keep, work, ticket)) return false;
    if (ticket.clientID == clientID) return true;
    return ticket.clientID == fsm && work.entry->clients().isEmpty();
  }, false);
  return 0;
}

int32_t PreviewSvcImpl::setJobPriority(int32_t jobID, int32_t priority) {
  // A new priority changes the order but makes no work startable that was not before, so no runner
  // is woken.
  std::lock_guard<std::mutex> lock(mMutex);
  return mQueue.setPriority(jobID, priority) ? 0 : kZRNotFoundErr;
}

int32_t PreviewSvcImpl::setPriorityByClientID(int32_t clientID, int32_t priority) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // An unknown id gets a client record here, so a priority may be set before the first request
    // arrives.
    mQueue.client(clientID).priority = priority;
  }
  wakeRunners();
  return 0;
}

int32_t PreviewSvcImpl::rebalancePriorities() {
  {
    // Cataloguing queues every photo of a library, and the grid asks for a rebalance each
    // time the cells shown change: the pass over every queued work goes in slices, the lock
    // let go between them, so that no request waits for the whole of it.
    std::unique_lock<std::mutex> lock(mMutex);
    mQueue.beginRebalance();
    // Works can be added or finished while the lock is free; the queue keeps the position of the
    // pass valid, so no iterator is held here.
    while (!mQueue.rebalanceSome(PreviewQueue::kRebalanceSlice)) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
    }
  }
  wakeRunners();
  return 0;
}

int32_t PreviewSvcImpl::setMaxThreadsForClient(int32_t clientID, int32_t threads) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Zero or less removes the limit. Lowering it stops nothing that runs; the client just gets no
    // new work until its running count is below the limit.
    mQueue.client(clientID).maxThreads = threads > 0 ? threads : 0;
  }
  wakeRunners();
  return 0;
}

// Pauses nest: two calls of pause need two of resume. A resume without a pause is refused, which
// keeps the count from going below zero. The count is passed by reference and is read only under
// the lock.
int32_t PreviewSvcImpl::pauseCount(int32_t& count, int32_t delta) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (delta < 0 && count == 0) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
    count += delta;
  }
  wakeRunners();
  return 0;
}

// Works already running go on; the client's requests are just not chosen while its count is above
// zero. Nothing can become startable, so no runner is woken.
int32_t PreviewSvcImpl::pauseByClient(int32_t clientID) {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mQueue.client(clientID).pauses;
  return 0;
}

int32_t PreviewSvcImpl::resumeByClient(int32_t clientID) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    Client& client = mQueue.client(clientID);
    if (client.pauses == 0) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
    --client.pauses;
  }
  wakeRunners();
  return 0;
}

int32_t PreviewSvcImpl::pause() { return pauseCount(mPauses, 1); }

int32_t PreviewSvcImpl::resume() { return pauseCount(mPauses, -1); }

int32_t PreviewSvcImpl::getNumQueuedJobsByClient(int32_t clientID) {
  std::lock_guard<std::mutex> lock(mMutex);
  return mQueue.countForClient(clientID);
}

int32_t PreviewSvcImpl::countQueuedTasks() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mQueue.countTasks();
}

bool PreviewSvcImpl::isServiceBusy() {
  std::lock_guard<std::mutex> lock(mMutex);
  return !mQueue.empty();
}

int32_t PreviewSvcImpl::removePreviewSvcCacheHints(const QList<ZRExploreKey>& keys) {
  const QSet<ZRExploreKey> wanted(keys.begin(), keys.end());
  for (ZRPreviewSvcEntry* entry : mMemory.entriesCopy()) {
    if (wanted.contains(entry->key())) entry->clearCachePriority();
    entry->Release();
  }
  // The queue ranks with its own copies of the cache priorities, so the cleared ones are taken
  // over by a rebalance.
  return rebalancePriorities();
}

// ---- Stored pictures ----------------------------------------------------------------------------

int32_t PreviewSvcImpl::invalidatePreview(const ZRQtPath& path, bool all) {
  if (ZRPreviewSvcEntry* entry = mMemory.find(path)) {
    entry->invalidate(all);
    mMemory.enforce(entry);
    entry->Release();
  }
  return 0;
}

int32_t PreviewSvcImpl::removePreview(const ZRQtPath& path) {
  mMemory.remove(path);
  return 0;
}

// getPreviewCopy returns early for a failed record when a state machine is asked for. Back in the
// new state with its error cleared, the record can be queued by the next such request. Nothing is
// queued here.
int32_t PreviewSvcImpl::removeExclusion(const ZRQtPath& path) {
  if (ZRPreviewSvcEntry* entry = mMemory.find(path)) {
    if (entry->state() == kPreviewSvcStateFailed) {
      entry->setState(kPreviewSvcStateNew);
      entry->setError(0);
    }
    entry->Release();
  }
  return 0;
}

int32_t PreviewSvcImpl::updateUrl(const ZRQtPath& from, const ZRQtPath& to) {
  if (from.isEmpty() || to.isEmpty()) return kZRBadArgumentErr;
  // The stored records move first, then the queued works. A running work keeps the old path, and
  // its results are announced under it.
  mMemory.rename(from, to);
  std::lock_guard<std::mutex> lock(mMutex);
  mQueue.renameQueued(from, to);
  return 0;
}

int32_t PreviewSvcImpl::emptyMemoryCache(const QList<ZRQtPath>& paths) {
  // An empty list means the whole memory cache, not nothing.
  if (paths.isEmpty()) mMemory.clear();
  for (const ZRQtPath& path : paths) mMemory.remove(path);
  return 0;
}

int32_t PreviewSvcImpl::cacheSize() { return mMemory.count(); }

int32_t PreviewSvcImpl::setMaxMemoryCacheSize(int64_t bytes) {
  if (bytes <= 0) return kZRBadArgumentErr;
  mMemory.setMaxBytes(bytes);
  // A smaller budget takes effect at once instead of with the next finished job.
  mMemory.enforceAll();
  return 0;
}

int32_t PreviewSvcImpl::changeFSM(const QString& from, const QString& to, bool restart) {
  // Queued steps of the old mode are dropped and their requests end as cancelled; running steps
  // finish.
  drop([&](const Ticket&, const Work& work) { return work.spec.machine && work.spec.machine->mode() == from; }, false);
  if (restart) {
    for (ZRPreviewSvcEntry* entry : mMemory.entriesCopy()) {
      entry->resetStateMachines(to);
      entry->Release();
    }
  }
  return 0;
}

// ---- Helpers and listeners ------------------------------------------------------------------------

void PreviewSvcImpl::setPreflightDiskCacheProvider(IPreviewSvcDiskCacheProvider* provider) {
  std::lock_guard<std::mutex> lock(mHelpersMutex);
  // No reference is taken, so the provider must stay alive until it is replaced or the service is
  // gone.
  mProvider = provider;
}

void PreviewSvcImpl::setMetadataTools(IPreviewSvcMetadataTools* tools) {
  // Retained before the old one is released, so setting the same object again cannot free it in
  // between.
  if (tools) tools->AddRef();
  std::lock_guard<std::mutex> lock(mHelpersMutex);
  if (mTools) mTools->Release();
  mTools = tools;
}

int32_t PreviewSvcImpl::addListener(IPreviewSvcListener* listener) { return mListeners.add(listener); }

void PreviewSvcImpl::removeListener(IPreviewSvcListener* listener) { mListeners.remove(listener); }

// ---- Runners ----------------------------------------------------------------------------------------

bool PreviewSvcImpl::wantRunnerLocked() {
  if (mStop || mRunners >= mMaxRunners || !mQueue.canTakeNext(mPauses > 0)) return false;
  // The place is counted before the runner exists, so two threads cannot both claim the last one.
  // Whoever gets true must call pushRunner, which gives the place back if the pool refuses.
  ++mRunners;
  return true;
}

// Called without mMutex, since the failure path takes it. Giving back the last place may be what
// shutdown waits for, hence the notice.
void PreviewSvcImpl::pushRunner() {
  if (CBaseThreadPool::GetSharedInstance()->Push(&PreviewSvcImpl::runnerMain, this) == 0) return;
  // The pool logged why; the works wait for the runner the next request or change starts.
  std::lock_guard<std::mutex> lock(mMutex);
  if (--mRunners == 0) mRunnerLeft.notify_all();
}

// Starts one runner at most. That runner asks for another when it takes a work, so the number
// grows one by one: eight startable works with a maximum of four runners lead to four runners, not
// eight.
void PreviewSvcImpl::wakeRunners() {
  bool wanted = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    wanted = wantRunnerLocked();
  }
  if (wanted) pushRunner();
}

void PreviewSvcImpl::runnerMain(void* service) { static_cast<PreviewSvcImpl*>(service)->runWorks(); }

void PreviewSvcImpl::runWorks() {
  for (;;) {
    Work* work = nullptr;
    bool another = false;
    bool giveBack = false;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      if (!mStop) work = mQueue.takeNext(mPauses > 0);
      if (!work) {
        // The last runner of a long run leaves the service idle: what its jobs freed goes
        // back to the system. The allocator keeps freed memory in each thread's arena, and
        // cataloguing leaves hundreds of megabytes so, long after its previews were made.
        giveBack = mRunners == 1 && mQueue.empty() &&
                   (mJobsSinceGiveBack >= kJobsBeforeGiveBack || mBytesSinceGiveBack >= kBytesBeforeGiveBack);
        // The counters restart under the lock, so the next trim needs another long run. Works
        // still queued behind a pause prevent the trim, because the queue is not empty then.
        if (giveBack) {
          mJobsSinceGiveBack = 0;
          mBytesSinceGiveBack = 0;
        }
        // Nothing of the service is touched once the mutex is let go: shutdown may be
        // waiting for this very runner to free the service.
        if (--mRunners == 0) mRunnerLeft.notify_all();
        lock.unlock();
        if (giveBack) malloc_trim(0);
        return;
      }
      ++mJobsSinceGiveBack;
      another = wantRunnerLocked();
    }
    if (another) pushRunner();
    // The bridge, tools and disk cache are held by reference for this job, as another thread may
    // replace them while it runs. The decoder stays the same for the service's whole life.
    JobContext context;
    context.decoder = mDecoder;
    context.bridge = ZRQtPhotoBuilder::settingsBridgeCopy();
    // The work may serve several requests; the first one's disk cache is used, and its key is what
    // the provider is asked with.
    ZRPreviewSvcParams* first = work->tickets.first().params;
    {
      std::lock_guard<std::mutex> lock(mHelpersMutex);
      context.tools = mTools;
      if (context.tools) context.tools->AddRef();
      context.diskCache = first->diskCacheParams();
      if (context.diskCache)
        context.diskCache->AddRef();
      else if (mProvider && first->key().isValid())
        context.diskCache = mProvider->getCache(first->key());  // +1 from the provider
    }
    JobOutcome outcome;
    // Runs with neither mutex held, so requests can be queued, joined and cancelled during a long
    // decode.
    runJob(context, *work, outcome);
    if (context.bridge) context.bridge->Release();
    if (context.tools) context.tools->Release();
    if (context.diskCache) context.diskCache->Release();
    std::unique_ptr<Work> ended;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // From here the runner owns the work: no new request can find it to join and no drop can
      // reach it, so its requests are walked without the lock below.
      ended = mQueue.finish(work);
      mBytesSinceGiveBack += outcome.decodedBytes;
    }
    // Wakes cancelJobByPath, which may be waiting for this path.
    mWorkEnded.notify_all();
    // The budget and the record's state-machine step are brought up to date before anyone
    // hears of the job, so what they see next is within the budget and current.
    mMemory.enforce(ended->entry);
    if (ended->spec.machine && outcome.status == 0)
      ended->entry->mementoForFSM(ended->spec.machine)->stepDone(ended->spec.step);
    deliver(*ended, outcome);
    // Comes after stepDone, since the next step is read from the memento that stepDone brought up
    // to date.
    queueNextStep(*ended, outcome);
  }
}

// Every request gets its own runnable, so one that was cancelled alone ends as cancelled while the
// others of the same work still receive the document. Runs without the mutexes.
void PreviewSvcImpl::deliver(Work& work, const JobOutcome& outcome) {
  for (const Ticket& ticket : work.tickets) {
    ZRPreviewSvcParams* params = ticket.params;
    // A decode that was stopped counts as cancelled for all requests of the work, also those not
    // marked themselves.
    const bool cancelled = params->cancelled() || outcome.status == kUserCancelledErr;
    auto* runnable = new ZRPreviewSvcRunnable(params, cancelled ? nullptr : outcome.doc);
    runnable->setStatus(cancelled ? kUserCancelledErr : outcome.status);
    runnable->setReaderImplementation(outcome.implementation);
    runnable->setFromDiskCache(outcome.fromDiskCache);
    runnable->setFromMemoryCache(outcome.fromMemoryCache);
    runnable->setSettingsApplied(outcome.settingsApplied);
    runnable->setLevel(outcome.level);
    runnable->setRunTimeNanoseconds(outcome.nanoseconds);
    if (cancelled) params->setCancelled(true);
    if (params->completion()) params->completion()(runnable);
    // Listeners are told once per request, not per work: three requests sharing one decode give
    // three notices, each with its own job id and client. Cancelled requests are announced to
    // their completion alone.
    if (!cancelled) {
      ZRPreviewSvcInfo info(work.entry, runnable);
      info.setKey(params->key().isValid() ? params->key() : work.entry->key());
      info.setPath(work.path);
      info.setClient(params->clientName(), params->clientID());
      info.setJobID(ticket.jobID);
      info.setError(outcome.status, outcome.failureKind);
      info.setFlags(work.spec.kindFlags);
      if (outcome.status == 0) mListeners.notify([&](IPreviewSvcListener* listener) { listener->previewReady(info); });
      else mListeners.notify([&](IPreviewSvcListener* listener) { listener->previewError(info); });
    }
    runnable->Release();
  }
}

// Continues a state machine after a successful step. A failed or cancelled step ends the chain
// here, and a later request has to start it again.
void PreviewSvcImpl::queueNextStep(Work& work, const JobOutcome& outcome) {
  const WorkSpec& spec = work.spec;
  if (!spec.machine || outcome.status != 0) return;
  ZRPreviewSvcFSMMemento* memento = work.entry->mementoForFSM(spec.machine);
  // The later steps go on while a client takes part in the record's processing.
  if (memento->isFinal(*spec.machine) || work.entry->clients().isEmpty()) return;
  ZRPreviewSvcParams* model = nullptr;
  // The last request that was not cancelled is the model for the next one; when all were
  // cancelled, nobody waits for more and the chain stops.
  for (const Ticket& ticket : work.tickets)
    if (!ticket.params->cancelled()) model = ticket.params;
  if (!model) return;
  auto* next = new ZRPreviewSvcParams(work.path);
  // The next request runs under the service's own client, so its limit and pauses apply and not
  // the model's. clearProcessingByClient recognises such requests by this id.
  next->setClientID(mFsmClient);
  next->setClientName(QString::fromLatin1(kPreviewSvcFSMUserId));
  next->setKey(model->key());
  next->setGuid(model->guid());
  next->setSerial(model->serial());
  next->setRaw(model->isRaw());
  next->setSize(model->size());
  next->setSecondSize(model->secondSize());
  next->setUseEmbedded(model->useEmbedded());
  next->setUseDiskCache(model->useDiskCache());
  next->setApplySettings(model->applySettings());
  next->setStateMachine(spec.machine);
  next->setThreadCount(model->threadCount());
  // The model's priority and serial go along, so later steps keep their rank and freshness. Its
  // completion is not copied; the later results reach the listeners.
  next->setPriority(model->priority());
  next->setOrientation(model->orientation());
  next->setSecondOrientation(model->secondOrientation());
  next->setCameraMake(model->cameraMake());
  next->setCameraModel(model->cameraModel());
  next->setDocumentSize(model->documentSize());
  next->setWorkingColorSpace(model->workingColorSpace());
  next->setLensCorrectionData(model->lensCorrectionData());
  next->setDiskCacheParams(model->diskCacheParams());
  next->setPresetObject(model->presetObject(), model->presetUUID());
  const WorkSpec following = specFor(next, spec.machine, memento->nextStep());
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // A client may have asked for the same machine since the work ended; its work then carries on
    // and this request is let go unused.
    if (!mStop && !mQueue.hasWorkFor(work.entry, spec.machine)) enqueueLocked(work.entry, next, following);
  }
  wakeRunners();
  // The queue took its own reference if the request was added; this drops the one from its
  // creation.
  next->Release();
}

}  // namespace preview
