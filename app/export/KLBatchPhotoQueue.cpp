// The photos of a batch run worked on ahead of their save on the shared worker pool.
#include "KLBatchPhotoQueue.h"

#include "KLBatchJob.h"
#include "KLDoc.h"
#include "KLErrorLog.h"

#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProgress.h>

#include <algorithm>
#include <chrono>

struct KLBatchPhotoQueue::Photo {
  KLBatchPhotoQueue* queue = nullptr;
  const KLBatchEntry* file = nullptr;
  ZRQtPath path;
  __ZRProgress* progress = nullptr;  // owned; answers the job's cancel
  std::atomic<int32_t> phase{0};      // written by the worker, read by the run's thread
  // Written by the worker, read by the run's thread; both under the queue's mutex once the
  // work has finished.
  bool finished = false;
  int32_t result = 0;
  KLDoc* doc = nullptr;  // +1 until taken
  bool smart = false;

  ~Photo() {
    if (doc) doc->Release();
    if (progress) ZRProgressRelease(progress);
  }
};

namespace {

// A photo's progress record: an update answers 1007 once the run is being cancelled, so
// a worker stops at the next step of its decode or module; no other command matters here
// (the run's thread keeps the window's record current).
int32_t photoProgress(__ZRProgress* progress, ZRProgressCmdType command) {
  const auto* job = static_cast<const KLBatchJob*>(ZRProgressGetContext(progress));
  if (command != kZRProgressCmdUpdateStage || !job) return 0;
  return job->canceled() ? static_cast<int32_t>(kUserCancelledErr) : 0;
}

}  // namespace

KLBatchPhotoQueue::KLBatchPhotoQueue(std::vector<Source> sources, Work work, const KLBatchJob* job,
                                     int32_t maxInFlight, int64_t memoryBudget)
    : mJob(job),
      mWork(std::move(work)),
      mSources(std::move(sources)),
      mMaxInFlight(std::max(1, maxInFlight)),
      mMemoryBudget(memoryBudget) {}

KLBatchPhotoQueue::~KLBatchPhotoQueue() {
  std::unique_lock<std::mutex> lock(mMutex);
  // A worker still holds its photo: the photos go only once every work has finished.
  mDone.wait(lock, [this] { return mRunning == 0; });
  for (Photo* photo : mInFlight) delete photo;
  mInFlight.clear();
}

int64_t KLBatchPhotoQueue::estimate() const {
  return mLargestPixelBytes > 0 ? mLargestPixelBytes * kPixelCopies : kFirstEstimate;
}

void KLBatchPhotoQueue::startMore(std::unique_lock<std::mutex>& lock) {
  while (mNext < mSources.size() && int32_t(mInFlight.size()) < mMaxInFlight && !mJob->canceled()) {
    if (!mInFlight.empty() && mMemoryBudget > 0 &&
        (int64_t(mInFlight.size()) + 1) * estimate() > mMemoryBudget) {
      break;
    }
    auto* photo = new Photo();
    photo->queue = this;
    photo->file = mSources[mNext].file;
    photo->path = mSources[mNext].path;
    ++mNext;
    photo->progress = ZRProgressCreate();
    if (photo->progress) ZRProgressSetCB(photo->progress, &photoProgress, const_cast<KLBatchJob*>(mJob));
    mInFlight.push_back(photo);
    ++mRunning;
    ++mStarted;
    mMostInFlight = std::max(mMostInFlight, int32_t(mInFlight.size()));
    // The pool hands the photo to a worker before Push returns; the worker takes the lock
    // only when its work is done, so none is held across the hand-over that it needs.
    lock.unlock();
    const int32_t pushed = photo->progress ? CBaseThreadPool::GetSharedInstance()->Push(&runPhoto, photo)
                                           : static_cast<int32_t>(kZRAllocationErr);
    lock.lock();
    if (pushed != 0) {
      // No worker for it: the photo fails as a file that cannot be opened does.
      KLErrorLog::write(pushed, QStringLiteral("(Export) The file %1 could not be read.")
                                    .arg(KLErrorLog::outside(photo->path.text())));
      photo->result = pushed;
      photo->finished = true;
      --mRunning;
      mDone.notify_all();
      return;
    }
  }
}

void KLBatchPhotoQueue::runPhoto(void* pointer) {
  auto* photo = static_cast<Photo*>(pointer);
  KLBatchPhotoQueue* queue = photo->queue;
  KLDoc* doc = nullptr;
  bool smart = false;
  int64_t pixelBytes = 0;
  const int32_t result = queue->mWork(photo->path, photo->progress, photo->phase, doc, smart, pixelBytes);
  std::lock_guard<std::mutex> lock(queue->mMutex);
  photo->result = result;
  photo->doc = result == 0 ? doc : nullptr;
  if (result != 0 && doc) doc->Release();
  photo->smart = smart;
  photo->finished = true;
  queue->mLargestPixelBytes = std::max(queue->mLargestPixelBytes, pixelBytes);
  --queue->mRunning;
  queue->mDone.notify_all();
}

int32_t KLBatchPhotoQueue::take(const KLBatchEntry* file, const Poll& poll, KLDoc*& doc, bool& smart) {
  doc = nullptr;
  smart = false;
  std::unique_lock<std::mutex> lock(mMutex);
  startMore(lock);
  if (mInFlight.empty() || mInFlight.front()->file != file) {
    KLErrorLog::write(kZRBadArgumentErr, QStringLiteral("(Export) The file %1 came out of its order.")
                                             .arg(KLErrorLog::outside(mInFlight.empty()
                                                                          ? QString()
                                                                          : mInFlight.front()->path.text())));
    return kZRBadArgumentErr;
  }
  Photo* photo = mInFlight.front();
  while (!photo->finished) {
    // A short wait: the window's cancel is only seen by asking its record.
    mDone.wait_for(lock, std::chrono::milliseconds(30));
    startMore(lock);
    if (photo->finished) break;
    lock.unlock();
    const int32_t answer = poll ? poll(photo->phase.load()) : 0;
    lock.lock();
    if (answer != 0) return answer;
  }
  mInFlight.pop_front();
  const int32_t result = photo->result;
  doc = photo->doc;
  photo->doc = nullptr;
  smart = photo->smart;
  delete photo;
  // The photo's place goes to the next one at once, not at the next take.
  startMore(lock);
  return result;
}

int32_t KLBatchPhotoQueue::started() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mStarted;
}

int32_t KLBatchPhotoQueue::mostInFlight() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMostInFlight;
}
