/*
 * Runs queued tasks in posting order on one thread, which sleeps while the queue is empty.
 */
#include "ImageCacheThread.h"

namespace imagecache {

// mThread is declared last, so the mutex, queue and flag exist before run() uses them.
ImageCacheThread::ImageCacheThread() : mThread([this]() { run(); }) {}

ImageCacheThread::~ImageCacheThread() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  mWake.notify_all();
  mThread.join();
}

void ImageCacheThread::post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mQueue.push_back(std::move(task));
  }
  mWake.notify_one();
}

void ImageCacheThread::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mWake.wait(lock, [this]() { return mStop || !mQueue.empty(); });
      if (mQueue.empty()) return;
      task = std::move(mQueue.front());
      mQueue.pop_front();
    }
    // Runs unlocked, so a task may itself call post().
    task();
  }
}

}  // namespace imagecache
