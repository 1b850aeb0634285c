/*
 * Stands in for the preview service in memory: no job runs by itself, so a queued job stays in
 * mJobs until the test finishes or fails it, or a cancel call removes it. The job map holds one
 * reference on a job's params and one on its entry, and mEntries holds one on each cached entry by
 * path text. mMutex guards this state and is released before completions, listeners and the queue
 * hook run, so they can call back into the service. Many service calls also append a line to
 * mCalls, which a test reads to check what was asked and in which order.
 */
#include <TestKit/FakePreviewSvc.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>

FakePreviewSvc::FakePreviewSvc() = default;

// Jobs still pending are dropped silently: their references are given back, but no completion or
// listener is called. Entries are released separately because the map's reference is independent
// of the one a job holds.
FakePreviewSvc::~FakePreviewSvc() {
  for (Job& job : mJobs) {
    job.params->Release();
    job.entry->Release();
  }
  for (ZRPreviewSvcEntry* entry : mEntries) entry->Release();
  if (mTools) mTools->Release();
}

// The caller must hold mMutex; locking here would deadlock, since std::mutex is not recursive. The
// result carries a reference for the caller on top of the map's own. A known path keeps its first
// entry, even if a different key is passed later.
ZRPreviewSvcEntry* FakePreviewSvc::entryFor(const ZRQtPath& path, const ZRExploreKey& key) {
  // A reference to the map slot: on a miss operator[] inserts a null pointer, and the assignment
  // below fills that same slot.
  ZRPreviewSvcEntry*& entry = mEntries[path.text()];
  if (!entry) entry = new ZRPreviewSvcEntry(path, key);
  entry->AddRef();
  return entry;
}

// ---- What the test does ------------------------------------------------------------------------

bool FakePreviewSvc::takeJob(int32_t jobID, Job& job) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mJobs.find(jobID);
  if (it == mJobs.end()) return false;
  // The job's two references move to the caller with this copy, which must precede the erase
  // because that invalidates the iterator. Once taken, a second finish or fail of the same ID gets
  // the not-found code.
  job = it.value();
  mJobs.erase(it);
  return true;
}

// Plays the successful end of a pending job. A null doc is accepted: the entry still becomes
// ready, just without a new picture.
int32_t FakePreviewSvc::finishJob(int32_t jobID, __ZRDoc* doc) {
  Job job{};
  if (!takeJob(jobID, job)) return kZRNotFoundErr;
  // The intermediate preview wins if the document has one; otherwise the best preview is used,
  // which may also be missing.
  __ZRImage* picture = doc ? (ZRDocGetIntermediatePreview(doc) ? ZRDocGetIntermediatePreview(doc) : ZRDocGetBestPreview(doc))
                           : nullptr;
  if (picture) job.entry->setPreview(picture, job.params->presetUUID(), job.params->serial(), kPreviewSvcLevelDecoded);
  // Set before endJob, so that the completion and the listeners already find the entry ready.
  job.entry->setState(kPreviewSvcStateReady);
  auto* runnable = new ZRPreviewSvcRunnable(job.params, doc);
  endJob(job, jobID, runnable, true, 0, 0);
  return 0;
}

// The counterpart of finishJob for errors. The code reaches the test's subject by three routes:
// the entry's error, the runnable's status and the info given to previewError. The failure kind
// travels only in that info.
int32_t FakePreviewSvc::failJob(int32_t jobID, int32_t code, int32_t failureKind) {
  Job job{};
  if (!takeJob(jobID, job)) return kZRNotFoundErr;
  job.entry->setState(kPreviewSvcStateFailed);
  job.entry->setError(code);
  auto* runnable = new ZRPreviewSvcRunnable(job.params, nullptr);
  runnable->setStatus(code);
  endJob(job, jobID, runnable, false, code, failureKind);
  return 0;
}

// Shared last step of finishJob and failJob. It uses up the runnable's reference and both job
// references, so callers must not touch these objects afterwards. The job must already be out of
// mJobs and mMutex must not be held.
void FakePreviewSvc::endJob(const Job& job, int32_t jobID, ZRPreviewSvcRunnable* runnable, bool ready, int32_t code,
                            int32_t failureKind) {
  // The job's own completion runs before the listeners hear of the result.
  if (job.params->completion()) job.params->completion()(runnable);
  ZRPreviewSvcInfo info(job.entry, runnable);
  info.setKey(job.params->key());
  info.setPath(job.params->path());
  info.setClient(job.params->clientName(), job.params->clientID());
  info.setJobID(jobID);
  if (!ready) info.setError(code, failureKind);
  info.setFlags(job.params->kindFlags());
  // Listeners are called from a copy, so one that adds or removes listeners during its callback
  // does not disturb this loop.
  QList<IPreviewSvcListener*> listeners;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    listeners = mListeners;
  }
  for (IPreviewSvcListener* listener : listeners) {
    if (ready) listener->previewReady(info);
    else listener->previewError(info);
  }
  // The references go last because info was built from the entry and the runnable, and the
  // listeners read it in the loop above.
  runnable->Release();
  job.params->Release();
  job.entry->Release();
}

void FakePreviewSvc::setQueueOnGetPreviewCopy(bool queue) {
  std::lock_guard<std::mutex> lock(mMutex);
  mQueueOnGetPreviewCopy = queue;
}

// ---- What the test reads -------------------------------------------------------------------------

QStringList FakePreviewSvc::calls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCalls;
}

// Holds the paths of the latest emptyMemoryCache call only. It is empty before the first call and
// also after a call that emptied the whole cache; calls() tells these apart, as the latter logs
// "emptyMemoryCache:0".
QStringList FakePreviewSvc::lastEmptiedPaths() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLastEmptied;
}

QList<int32_t> FakePreviewSvc::pendingJobs() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mJobs.keys();
}

// The pointer is borrowed: no reference is added, and the job's own reference covers it only while
// the job is pending. An unknown ID gives null.
ZRPreviewSvcParams* FakePreviewSvc::jobParams(int32_t jobID) const {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mJobs.constFind(jobID);
  return it == mJobs.constEnd() ? nullptr : it->params;
}

int32_t FakePreviewSvc::pauses() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPauses;
}

int32_t FakePreviewSvc::clientPauses(int32_t clientID) const {
  std::lock_guard<std::mutex> lock(mMutex);
  // value() yields 0 for a client never seen and inserts nothing. The priority and thread limit
  // getters work the same way, so a stored 0 and an unset client look alike.
  return mClientPauses.value(clientID);
}

int32_t FakePreviewSvc::clientPriority(int32_t clientID) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mClientPriorities.value(clientID);
}

int32_t FakePreviewSvc::clientThreadLimit(int32_t clientID) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mThreadLimits.value(clientID);
}

int32_t FakePreviewSvc::listenerCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mListeners.size();
}

IPreviewSvcDiskCacheProvider* FakePreviewSvc::diskCacheProvider() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mProvider;
}

IPreviewSvcMetadataTools* FakePreviewSvc::metadataTools() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mTools;
}

// ---- The service ----------------------------------------------------------------------------------

int32_t FakePreviewSvc::makeClientID(const QString&) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The name is ignored: asking twice with the same name gives two different IDs.
  return mNextClient++;
}

// Finds or creates the entry for the path, then hands over to the other overload. The job takes
// its own reference on the entry, so the one from makeCacheCopy is released here whatever the
// result.
int32_t FakePreviewSvc::queueJob(ZRPreviewSvcParams* params) {
  if (!params || params->path().isEmpty()) return kZRBadArgumentErr;
  ZRPreviewSvcEntry* entry = makeCacheCopy(params->path(), params->key());
  bool queued = false;
  const int32_t result = queueJob(entry, params, queued);
  entry->Release();
  return result;
}

// Registers a job without starting any work. The out flag is false on a bad argument and true once
// the job is in mJobs.
int32_t FakePreviewSvc::queueJob(ZRPreviewSvcEntry* entry, ZRPreviewSvcParams* params, bool& queued) {
  queued = false;
  if (!entry || !params) return kZRBadArgumentErr;
  std::function<void(int32_t, ZRPreviewSvcParams*)> onQueued;
  int32_t id = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    id = mNextJob++;
    // These two references belong to the job. They are given back by endJob, endCancelled or the
    // destructor, whichever ends it.
    params->AddRef();
    entry->AddRef();
    mJobs.insert(id, Job{params, entry});
    params->setJobID(id);
    params->setQueued(true);
    params->setCancelled(false);
    entry->setState(kPreviewSvcStateProcessing);
    // For path /pics/a.jpg, client 3 and flags 0 the line reads "queueJob:/pics/a.jpg:3:0".
    mCalls.append(QStringLiteral("queueJob:%1:%2:%3").arg(params->path().text()).arg(params->clientID()).arg(params->kindFlags()));
    onQueued = mOnQueued;
  }
  queued = true;
  // Called on a copy and without the lock, so the hook may call finishJob(id, ...) at once; the
  // job is then over before queueJob returns.
  if (onQueued) onQueued(id, params);
  return 0;
}

// An empty function switches the hook off.
void FakePreviewSvc::setOnQueued(std::function<void(int32_t, ZRPreviewSvcParams*)> onQueued) {
  std::lock_guard<std::mutex> lock(mMutex);
  mOnQueued = std::move(onQueued);
}

// Returns the entry at once, whatever its state, with a reference the caller must release. A job
// is queued as well only if setQueueOnGetPreviewCopy turned that on.
ZRPreviewSvcEntry* FakePreviewSvc::getPreviewCopy(ZRPreviewSvcParams* params) {
  if (!params || params->path().isEmpty()) return nullptr;
  ZRPreviewSvcEntry* entry = makeCacheCopy(params->path(), params->key());
  bool queue = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    queue = mQueueOnGetPreviewCopy;
  }
  // Cleared before the optional queueJob, which sets it again. Afterwards the flag tells the
  // caller whether a job was started.
  params->setQueued(false);
  if (queue) {
    bool queued = false;
    queueJob(entry, params, queued);
  }
  return entry;
}

ZRPreviewSvcEntry* FakePreviewSvc::checkCacheCopy(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  // value() rather than operator[], so that a lookup neither creates an entry nor changes
  // cacheSize(). makeCacheCopy is the call that creates.
  ZRPreviewSvcEntry* entry = mEntries.value(path.text());
  if (entry) entry->AddRef();
  return entry;
}

ZRPreviewSvcEntry* FakePreviewSvc::makeCacheCopy(const ZRQtPath& path, const ZRExploreKey& key) {
  if (path.isEmpty()) return nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  return entryFor(path, key);
}

const ZRPreviewSvcFSM* FakePreviewSvc::getStateMachine(const QString& suffix, const QString& mode) {
  return ZRPreviewSvcFSM::find(suffix, mode);
}

// Common core of the cancel calls. Matching jobs are moved out of mJobs under the lock and ended
// after it is released, so completions can use the service. The selector itself runs with the lock
// held and must not call back into the service.
template <class Select>
void FakePreviewSvc::cancelWhere(Select select) {
  QList<Job> cancelled;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mJobs.begin(); it != mJobs.end();) {
      if (select(it.key(), it.value())) {
        cancelled.append(it.value());
        // erase returns the next position, so the iterator is advanced by hand only when the job
        // is kept.
        it = mJobs.erase(it);
      } else {
        ++it;
      }
    }
  }
  endCancelled(cancelled);
}

// Takes over the references of jobs already removed from mJobs. A cancel is reported through the
// completion alone; listeners are not told.
void FakePreviewSvc::endCancelled(const QList<Job>& jobs) {
  for (const Job& job : jobs) {
    // Set before the completion runs, so the callback sees the params as cancelled.
    job.params->setCancelled(true);
    if (job.params->completion()) {
      auto* runnable = new ZRPreviewSvcRunnable(job.params, nullptr);
      runnable->setStatus(kUserCancelledErr);
      job.params->completion()(runnable);
      runnable->Release();
    }
    job.params->Release();
    job.entry->Release();
  }
}

// Logs the call even for an unknown ID, which then gets the not-found code. The bulk cancels below
// return 0 even when nothing matches.
int32_t FakePreviewSvc::cancelJob(int32_t jobID) {
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("cancelJob:%1").arg(jobID));
    found = mJobs.contains(jobID);
  }
  if (!found) return kZRNotFoundErr;
  cancelWhere([jobID](int32_t id, const Job&) { return id == jobID; });
  return 0;
}

// An empty path means all jobs of the client. The log line names the client but not the path.
int32_t FakePreviewSvc::cancelJobByClientID(int32_t clientID, const ZRQtPath& path) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("cancelJobByClientID:%1").arg(clientID));
  }
  cancelWhere([&](int32_t, const Job& job) {
    return job.params->clientID() == clientID && (path.isEmpty() || job.params->path() == path);
  });
  return 0;
}

int32_t FakePreviewSvc::cancelJobByPath(const ZRQtPath& path, bool, bool) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("cancelJobByPath:%1").arg(path.text()));
  }
  cancelWhere([&](int32_t, const Job& job) { return job.params->path() == path; });
  return 0;
}

// Cancels the client's jobs whose key is not in keep; an empty keep list therefore cancels them
// all. It is logged as "clear:" plus the client ID.
int32_t FakePreviewSvc::clearProcessingByClient(int32_t clientID, const QList<ZRExploreKey>& keep) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("clear:%1").arg(clientID));
  }
  cancelWhere([&](int32_t, const Job& job) {
    return job.params->clientID() == clientID && !keep.contains(job.params->key());
  });
  return 0;
}

int32_t FakePreviewSvc::setJobPriority(int32_t jobID, int32_t priority) {
  std::lock_guard<std::mutex> lock(mMutex);
  auto it = mJobs.find(jobID);
  if (it == mJobs.end()) return kZRNotFoundErr;
  // Only the params change; pending jobs have no running order here, since the test decides which
  // one ends.
  it->params->setPriority(priority);
  return 0;
}

int32_t FakePreviewSvc::setPriorityByClientID(int32_t clientID, int32_t priority) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Recorded for clientPriority() to read; params of jobs already queued are not changed.
  mClientPriorities[clientID] = priority;
  return 0;
}

int32_t FakePreviewSvc::setMaxThreadsForClient(int32_t clientID, int32_t threads) {
  std::lock_guard<std::mutex> lock(mMutex);
  mThreadLimits[clientID] = threads;
  return 0;
}

// Pauses are counted, so two pauses need two resumes. The count does not hold back queueJob or
// finishJob.
int32_t FakePreviewSvc::pauseByClient(int32_t clientID) {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mClientPauses[clientID];
  return 0;
}

int32_t FakePreviewSvc::resumeByClient(int32_t clientID) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Refuses a resume without its pause, which keeps the count from going below zero.
  if (mClientPauses.value(clientID) == 0) return kZRBadArgumentErr;
  --mClientPauses[clientID];
  return 0;
}

int32_t FakePreviewSvc::pause() {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mPauses;
  return 0;
}

int32_t FakePreviewSvc::resume() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mPauses == 0) return kZRBadArgumentErr;
  --mPauses;
  return 0;
}

int32_t FakePreviewSvc::getNumQueuedJobsByClient(int32_t clientID) {
  std::lock_guard<std::mutex> lock(mMutex);
  int32_t count = 0;
  for (const Job& job : mJobs)
    if (job.params->clientID() == clientID) ++count;
  return count;
}

int32_t FakePreviewSvc::countQueuedTasks() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mJobs.size();
}

// Takes no lock itself because countQueuedTasks does; holding mMutex here would deadlock.
bool FakePreviewSvc::isServiceBusy() { return countQueuedTasks() > 0; }

int32_t FakePreviewSvc::removePreviewSvcCacheHints(const QList<ZRExploreKey>& keys) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Compares the entry's own key, not the path text under which the map files it.
  for (ZRPreviewSvcEntry* entry : mEntries)
    if (keys.contains(entry->key())) entry->clearCachePriority();
  return 0;
}

int32_t FakePreviewSvc::invalidatePreview(const ZRQtPath& path, bool all) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("invalidatePreview:%1:%2").arg(path.text()).arg(all ? 1 : 0));
  if (ZRPreviewSvcEntry* entry = mEntries.value(path.text())) entry->invalidate(all);
  return 0;
}

int32_t FakePreviewSvc::removePreview(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("removePreview:%1").arg(path.text()));
  // take() removes the slot and yields null for an unknown path. Only the map's reference is
  // dropped, so a job or caller that holds the entry keeps it alive.
  if (ZRPreviewSvcEntry* entry = mEntries.take(path.text())) entry->Release();
  return 0;
}

int32_t FakePreviewSvc::removeExclusion(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("removeExclusion:%1").arg(path.text()));
  if (ZRPreviewSvcEntry* entry = mEntries.value(path.text()))
    if (entry->state() == kPreviewSvcStateFailed) entry->setState(kPreviewSvcStateNew);
  return 0;
}

// Moves an entry to a new path and keeps the object, so existing holders see the new path. If
// nothing is cached under the old path, the target's entry is left alone.
int32_t FakePreviewSvc::updateUrl(const ZRQtPath& from, const ZRQtPath& to) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("updateUrl:%1:%2").arg(from.text(), to.text()));
  if (ZRPreviewSvcEntry* entry = mEntries.take(from.text())) {
    // An entry already at the target is released first, because insert would overwrite its pointer
    // and lose the map's reference. Moving a path onto itself also works: the first take empties
    // the slot, so nothing is displaced and the entry goes back in.
    if (ZRPreviewSvcEntry* displaced = mEntries.take(to.text())) displaced->Release();
    entry->setPath(to);
    mEntries.insert(to.text(), entry);
  }
  return 0;
}

int32_t FakePreviewSvc::emptyMemoryCache(const QList<ZRQtPath>& paths) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("emptyMemoryCache:%1").arg(paths.size()));
  mLastEmptied.clear();
  for (const ZRQtPath& path : paths) mLastEmptied.append(path.text());
  // An empty list stands for the whole cache; the loop further down then has nothing to do. With
  // paths given, unknown or repeated ones are skipped, since take() yields null for them.
  if (paths.isEmpty()) {
    for (ZRPreviewSvcEntry* entry : mEntries) entry->Release();
    mEntries.clear();
  }
  for (const ZRQtPath& path : paths)
    if (ZRPreviewSvcEntry* entry = mEntries.take(path.text())) entry->Release();
  return 0;
}

// Counts entries, not bytes.
int32_t FakePreviewSvc::cacheSize() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mEntries.size();
}

// Stores the limit without evicting anything. Zero or less is refused and the previous limit
// stays.
int32_t FakePreviewSvc::setMaxMemoryCacheSize(int64_t bytes) {
  if (bytes <= 0) return kZRBadArgumentErr;
  std::lock_guard<std::mutex> lock(mMutex);
  mMaxMemoryBytes = bytes;
  return 0;
}

int64_t FakePreviewSvc::maxMemoryCacheSize() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMaxMemoryBytes;
}

int32_t FakePreviewSvc::changeFSM(const QString& from, const QString& to, bool restart) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The request is only logged; getStateMachine goes on answering from ZRPreviewSvcFSM::find.
  mCalls.append(QStringLiteral("changeFSM:%1:%2:%3").arg(from, to).arg(restart ? 1 : 0));
  return 0;
}

// Kept as a plain pointer without a reference, unlike the metadata tools, so the provider must
// outlive its use here. Null detaches it.
void FakePreviewSvc::setPreflightDiskCacheProvider(IPreviewSvcDiskCacheProvider* provider) {
  std::lock_guard<std::mutex> lock(mMutex);
  mProvider = provider;
}

void FakePreviewSvc::setMetadataTools(IPreviewSvcMetadataTools* tools) {
  // Reference the new object before releasing the old one: if the same tools are set again and the
  // service holds the last reference, the count goes 1, 2, 1 instead of reaching 0.
  if (tools) tools->AddRef();
  std::lock_guard<std::mutex> lock(mMutex);
  if (mTools) mTools->Release();
  mTools = tools;
}

// Returns the listener's position counted from 1, and adding it twice does not duplicate it: A
// gives 1, B gives 2, A again gives 1. Positions shift when an earlier listener is removed.
int32_t FakePreviewSvc::addListener(IPreviewSvcListener* listener) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mListeners.contains(listener)) mListeners.append(listener);
  return mListeners.indexOf(listener) + 1;
}

void FakePreviewSvc::removeListener(IPreviewSvcListener* listener) {
  std::lock_guard<std::mutex> lock(mMutex);
  mListeners.removeAll(listener);
}
