// KLBatchMainThread: runs a piece of a batch run on the application's main thread and
// waits for it. A batch job runs on its queue's thread while the main thread waits in the
// progress window's loop, which handles queued calls; what the job asks of the main window,
// the open documents and the modules' interactive side (main-thread objects) goes through
// here. On the main thread itself, or without an application, the call is made at once.
#pragma once

#include <functional>

class KLBatchMainThread {
 public:
  KLBatchMainThread() = delete;

  static void call(const std::function<void()>& work);
};
