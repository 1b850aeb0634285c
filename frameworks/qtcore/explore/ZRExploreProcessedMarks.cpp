/*
 * Collects the dates at which photos were processed and writes them to the catalogue in batches,
 * away from the threads that report them. add queues a mark and starts a writer unless one is
 * active; writePending then drains the queue until it is empty. mWriting, guarded by mMutex
 * together with mPending, tells whether a writer exists, and flush waits for it to turn false.
 */
#include <ZRQtExplore/ZRExploreProcessedMarks.h>

#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>

namespace {

// Marks written in one transaction at most; more wait for the next.
constexpr int kMostInOneWrite = 500;

void logFailure(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "ZRExploreProcessedMarks", line);
}

}  // namespace

ZRExploreProcessedMarks::ZRExploreProcessedMarks(ZRExploreService* catalogue) : mCatalogue(catalogue) {
  if (mCatalogue != nullptr) mCatalogue->AddRef();
}

ZRExploreProcessedMarks::~ZRExploreProcessedMarks() {
  // Waits for the writer, which uses this object and mCatalogue, before the reference goes.
  flush();
  if (mCatalogue != nullptr) mCatalogue->Release();
}

void ZRExploreProcessedMarks::add(const ZRExploreKey& key, const QDateTime& fileDate) {
  if (mCatalogue == nullptr || !key.isValid() || !fileDate.isValid()) return;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mPending.append({key, fileDate});
    // The active writer looks at the queue again under this mutex before it stops, so it will find
    // the new mark.
    if (mWriting) return;
    mWriting = true;
  }
  // Without a worker the marks are written here, as they were before.
  if (CBaseThreadPool::GetSharedInstance()->Push(&ZRExploreProcessedMarks::writerMain, this) != 0) writePending();
}

void ZRExploreProcessedMarks::flush() {
  std::unique_lock<std::mutex> lock(mMutex);
  if (!mWriting && !mPending.isEmpty()) {
    // Nobody writes them (the worker never came): this thread does.
    mWriting = true;
    // writePending takes the same mutex, so it has to be free here.
    lock.unlock();
    writePending();
    lock.lock();
  }
  mIdle.wait(lock, [this] { return !mWriting; });
}

void ZRExploreProcessedMarks::writerMain(void* marks) { static_cast<ZRExploreProcessedMarks*>(marks)->writePending(); }

void ZRExploreProcessedMarks::writePending() {
  for (;;) {
    QList<Mark> batch;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mPending.isEmpty()) {
        // Cleared in the same locked step that finds the queue empty; otherwise a mark added in
        // between would be left without a writer.
        mWriting = false;
        mIdle.notify_all();
        return;
      }
      // With 1,200 marks waiting, the rounds take 500, 500 and 200.
      batch = mPending.mid(0, kMostInOneWrite);
      mPending = mPending.mid(batch.size());
    }
    write(batch);
  }
}

void ZRExploreProcessedMarks::write(const QList<Mark>& marks) {
  QList<ZRExploreBaseItem*> photos;
  for (const Mark& mark : marks) {
    ZRExplorePhoto* photo = nullptr;
    const int32_t read = mCatalogue->readPhotoCopy(mark.key, photo);
    logFailure(read, __LINE__);
    // A photo taken out of the catalogue meanwhile is not brought back by its mark.
    if (photo == nullptr) continue;
    photo->setLastDateProcessed(mark.fileDate);
    photos.append(photo);
  }
  QString error;
  // When the joint write fails, each photo is written alone, so one bad photo does not cost the
  // others their marks.
  if (!photos.isEmpty() && mCatalogue->updateAll(photos, kExploreUpdateItem, error) != 0) {
    for (ZRExploreBaseItem* photo : photos) {
      QString one;
      logFailure(mCatalogue->update(photo, kExploreUpdateItem, nullptr, one), __LINE__);
    }
  }
  for (ZRExploreBaseItem* photo : photos) photo->Release();
}
