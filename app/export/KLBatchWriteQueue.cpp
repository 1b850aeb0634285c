// The results of a batch run written on the shared worker pool, told in order.
#include "KLBatchWriteQueue.h"

#include "KLDoc.h"

#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>

#include <algorithm>
#include <chrono>

struct KLBatchWriteQueue::Pending {
  KLBatchWriteQueue* queue = nullptr;
  KLDoc* doc = nullptr;  // retained
  ZRQtPath source;
  ZRQtPath location;
  int32_t type = 0;
  __ZRProgress* progress = nullptr;  // owned
  bool ended = false;                // under the queue's mutex
  int32_t result = 0;

  ~Pending() {
    if (doc) doc->Release();
    if (progress) ZRProgressRelease(progress);
  }
};

KLBatchWriteQueue::KLBatchWriteQueue(Write write, Finish finish, Poll poll, int32_t maxPending)
    : mWrite(std::move(write)),
      mFinish(std::move(finish)),
      mPoll(std::move(poll)),
      mMaxPending(std::max(1, maxPending)) {}

KLBatchWriteQueue::~KLBatchWriteQueue() {
  std::unique_lock<std::mutex> lock(mMutex);
  mEnded.wait(lock, [this] { return std::all_of(mPending.begin(), mPending.end(), [](Pending* p) { return p->ended; }); });
  for (Pending* pending : mPending) delete pending;
  mPending.clear();
}

void KLBatchWriteQueue::runWrite(void* pointer) {
  auto* pending = static_cast<Pending*>(pointer);
  KLBatchWriteQueue* queue = pending->queue;
  const int32_t result = queue->mWrite(pending->doc, pending->source, pending->location, pending->type, pending->progress);
  std::lock_guard<std::mutex> lock(queue->mMutex);
  pending->result = result;
  pending->ended = true;
  queue->mEnded.notify_all();
}

void KLBatchWriteQueue::finishFront(std::unique_lock<std::mutex>& lock) {
  while (!mPending.empty() && mPending.front()->ended) {
    Pending* pending = mPending.front();
    mPending.pop_front();
    lock.unlock();
    mFinish(pending->doc, pending->source, pending->location, pending->result);
    delete pending;
    lock.lock();
  }
}

void KLBatchWriteQueue::waitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done) {
  finishFront(lock);
  while (!done()) {
    mEnded.wait_for(lock, std::chrono::milliseconds(30));
    finishFront(lock);
    if (done()) break;
    lock.unlock();
    if (mPoll) mPoll();
    lock.lock();
  }
}

void KLBatchWriteQueue::waitForRoom(const ZRQtPath& location) {
  std::unique_lock<std::mutex> lock(mMutex);
  waitUntil(lock, [&] {
    return int32_t(mPending.size()) < mMaxPending &&
           std::none_of(mPending.begin(), mPending.end(), [&](Pending* p) { return p->location == location; });
  });
}

void KLBatchWriteQueue::start(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t type) {
  waitForRoom(location);
  std::unique_lock<std::mutex> lock(mMutex);
  auto* pending = new Pending();
  pending->queue = this;
  pending->doc = doc;
  doc->AddRef();
  pending->source = source;
  pending->location = location;
  pending->type = type;
  // A record that never answers a cancel: a started write always ends whole. Writes start
  // in the run's order, so after a cancel what is written is the run's first photos, as
  // file by file; a cancel that stopped one write while a later one ended would leave a
  // gap. At most maxPending writes finish after a cancel.
  pending->progress = ZRProgressCreate();
  mPending.push_back(pending);
  lock.unlock();
  const int32_t pushed = pending->progress ? CBaseThreadPool::GetSharedInstance()->Push(&runWrite, pending)
                                           : static_cast<int32_t>(kZRAllocationErr);
  if (pushed != 0) {
    // No worker for it: written here instead.
    const int32_t result = mWrite(pending->doc, pending->source, pending->location, pending->type, pending->progress);
    lock.lock();
    pending->result = result;
    pending->ended = true;
    lock.unlock();
  }
}

void KLBatchWriteQueue::finishDone() {
  std::unique_lock<std::mutex> lock(mMutex);
  finishFront(lock);
}

void KLBatchWriteQueue::waitFor(const ZRQtPath& location) {
  std::unique_lock<std::mutex> lock(mMutex);
  waitUntil(lock, [&] {
    return std::none_of(mPending.begin(), mPending.end(), [&](Pending* p) { return p->location == location; });
  });
}

void KLBatchWriteQueue::waitAll() {
  std::unique_lock<std::mutex> lock(mMutex);
  waitUntil(lock, [&] { return mPending.empty(); });
}
