// KLManagedTaskQueue: the named task queue an owner keeps for its background jobs (the mask
// managers). Pushes go to the current queue; a queue made again (a
// manager's initialize) takes the next pushes at once while the former one finishes every
// task it holds, waiting and running, before it goes. When the holder goes, its queue is
// stopped first: no task outlives the owner whose members it borrows.
//
// Lock: the holder's mutex guards the current queue pointer only; taken by remake to swap
// it and by push for the moment it takes a reference, never while a queue works or stops.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class CBaseTask;
class CBaseTaskQueue;

class KLManagedTaskQueue {
 public:
  // Makes the first queue: `name` names it and its task keys; no limit on waiting tasks,
  // at most `maximumRunning` running at once (below 2: one after another).
  KLManagedTaskQueue(const char* name, int32_t maximumRunning);
  // Stops the current queue (its tasks finish first) and lets go of it.
  ~KLManagedTaskQueue();
  KLManagedTaskQueue(const KLManagedTaskQueue&) = delete;
  KLManagedTaskQueue& operator=(const KLManagedTaskQueue&) = delete;

  // Makes a fresh queue for the next pushes, then stops the former one, which waits for
  // the tasks it holds. Must not be called from one of those tasks. A queue that could
  // not be set up is logged and kept: it refuses every push. 0, or the queue's set-up
  // failure.
  int32_t remake();
  // Queues `task` (borrowed; the queue retains it until it has run). A task the queue
  // refuses still has its TaskComplete called, so nobody waits for it forever. The
  // queue's answer.
  int32_t push(CBaseTask* task);

 private:
  // Puts `queue` (its reference taken over, or null) in place and stops the former one.
  void replace(CBaseTaskQueue* queue);
  const std::string mName;
  const int32_t mMaximumRunning;
  std::mutex mMutex;  // see the header comment
  CBaseTaskQueue* mQueue = nullptr;  // one reference
};
