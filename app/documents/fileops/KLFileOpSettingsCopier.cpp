/*
 * Copies photos' settings on one worker thread, fed through a bounded queue. After start, add
 * queues photos and waits when the queue is full, writeHeldSidecars queues a marker that can
 * trigger a write, and finish lets the worker empty the queue before joining it. mMutex guards the
 * queue and the flags both sides read.
 */
#include "KLFileOpSettingsCopier.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRErrors.h>

#include <utility>

KLFileOpSettingsCopier::KLFileOpSettingsCopier(ZRNDService* settings, ZRExploreService* catalogue)
    : mSettings(settings), mCatalogue(catalogue) {
  // Both services are held until the destructor has joined the thread that uses them; the settings
  // service must not be null.
  mSettings->AddRef();
  if (mCatalogue) mCatalogue->AddRef();
}

KLFileOpSettingsCopier::~KLFileOpSettingsCopier() {
  finish();
  mSettings->Release();
  if (mCatalogue) mCatalogue->Release();
}

int32_t KLFileOpSettingsCopier::start() {
  // A copier runs once: neither a running nor a finished one can be started.
  if (mThread.joinable() || mFinished) return kZRUnexpectedErr;
  mThread = std::thread([this]() { loop(); });
  if (mCatalogue) {
    // Before any photo is given: the thread reads nothing of the catalogue until then.
    const int32_t result = mCatalogue->shareWriteSessionReads(mThread.get_id(), true);
    if (result != 0) {
      finish();
      return result;
    }
    mShared = true;
  }
  return 0;
}

void KLFileOpSettingsCopier::add(Photo photo) {
  {
    std::unique_lock<std::mutex> lock(mMutex);
    const auto room = [&]() { return mQueue.size() < (mWriting ? kAheadWhileWriting : kAhead); };
    if (!room()) {
      mAdding = true;
      mRoom.wait(lock, room);
      mAdding = false;
    }
    mQueue.push_back(std::move(photo));
  }
  mWork.notify_one();
}

void KLFileOpSettingsCopier::writeHeldSidecars() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // One is enough when the last thing given already asks for it.
    if (!mQueue.empty() && mQueue.back().writeHeld) return;
    Photo marker;
    marker.writeHeld = true;
    mQueue.push_back(std::move(marker));
  }
  mWork.notify_one();
}

void KLFileOpSettingsCopier::drain() {
  std::unique_lock<std::mutex> lock(mMutex);
  // An empty queue is not enough, as the last photo may still be in the worker's hands; mBusy
  // covers it.
  mIdle.wait(lock, [&]() { return mQueue.empty() && !mBusy; });
}

int32_t KLFileOpSettingsCopier::finish() {
  if (mFinished) return failure() != 0 ? failure() : mBatchEnd;
  mFinished = true;
  if (!mThread.joinable()) return 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mWork.notify_one();
  // Taken before the join, after which the thread no longer has an ID to end the sharing with.
  const std::thread::id id = mThread.get_id();
  mThread.join();
  if (mShared) mCatalogue->shareWriteSessionReads(id, false);
  mShared = false;
  return failure() != 0 ? failure() : mBatchEnd;
}

void KLFileOpSettingsCopier::loop() {
  mSettings->beginSidecarBatch();
  for (;;) {
    Photo photo;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mBusy = false;
      if (mQueue.empty()) mIdle.notify_all();
      mWork.wait(lock, [&]() { return !mQueue.empty() || mStopping; });
      // Stopping ends the loop only once the queue is empty, so everything queued is still
      // handled.
      if (mQueue.empty()) break;
      photo = std::move(mQueue.front());
      mQueue.pop_front();
      mBusy = true;
      // A marker that follows too few copies is dropped without a write.
      mWriting = photo.writeHeld && mSinceWritten >= kWriteAtLeast;
      if (mAdding) mRoom.notify_one();
    }
    if (!photo.writeHeld) {
      ++mSinceWritten;
      fail(copy(photo));
    } else if (mWriting) {
      // The batch keeps a failure of these writes for its end.
      mSettings->writeSidecarBatchSoFar();
      mSinceWritten = 0;
      std::lock_guard<std::mutex> lock(mMutex);
      mWriting = false;
    }
  }
  // Needs no lock: finish reads it only after the join.
  mBatchEnd = mSettings->endSidecarBatch();
}

int32_t KLFileOpSettingsCopier::copy(const Photo& photo) {
  if (photo.sourceGuid.isEmpty()) return mSettings->updateSidecar(photo.copyGuid, true, false);
  return mSettings->copySettingsForCopiedPhoto(photo.source, photo.sourceGuid, photo.copy, photo.copyGuid);
}

void KLFileOpSettingsCopier::fail(int32_t result) {
  if (result == 0) return;
  int32_t none = 0;
  // Only the first failure is kept: after 5 and then 7, it stays 5.
  mFailure.compare_exchange_strong(none, result, std::memory_order_acq_rel);
}
