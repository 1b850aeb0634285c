// The thread a disk cache's index is used on: every index operation of a cache runs, one
// after the other, on this one thread, so its connection is never used by two at once.
// call() runs a task there and waits for its answer; post() queues one.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace imagecache {

class ImageCacheThread {
 public:
  ImageCacheThread();
  // Runs what is queued, then ends the thread.
  ~ImageCacheThread();
  ImageCacheThread(const ImageCacheThread&) = delete;
  ImageCacheThread& operator=(const ImageCacheThread&) = delete;

  void post(std::function<void()> task);
  bool onThread() const { return std::this_thread::get_id() == mThread.get_id(); }

  // Runs the task on the thread (at once when called there) and returns its answer.
  template <class Task>
  auto call(Task task) -> std::invoke_result_t<Task> {
    using Result = std::invoke_result_t<Task>;
    if (onThread()) return task();
    std::packaged_task<Result()> packaged(std::move(task));
    std::future<Result> answer = packaged.get_future();
    post([&packaged]() { packaged(); });
    return answer.get();
  }

 private:
  void run();

  std::mutex mMutex;  // guards the queue and the stop flag
  std::condition_variable mWake;
  std::deque<std::function<void()>> mQueue;
  bool mStop = false;
  std::thread mThread;
};

}  // namespace imagecache
