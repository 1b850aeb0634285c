// KLBatchWriteQueue: the results of a batch run written on the shared worker pool while
// the run's thread goes on with the next photo. The run's thread names every output in
// order before its write starts, and hears of the writes in that same order (the notice to
// the modules, the counts), whichever ends first. A write to a place that an earlier write
// still goes to waits for it, so the later file replaces the earlier one as it would file
// by file; whoever needs to know what is on disk (a name that must not replace a file)
// waits for the writes first.
//
// The run's thread calls everything here; a worker only fills its own write's result. A
// cancel stops the run from starting writes but not a write already started: the writes
// start in the run's order, so the files a cancelled run leaves are its first photos,
// each whole. The destructor waits for every write; finish them first with waitAll.
#pragma once

#include <ZRCore/CBaseProgress.h>
#include <ZRQtBase/ZRQtPath.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

class KLDoc;

class KLBatchWriteQueue {
 public:
  // Converts and writes `doc` to `location` on a worker, reporting to `progress`: 0 or
  // the failure (logged by the write).
  using Write = std::function<int32_t(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t type,
                                      __ZRProgress* progress)>;
  // Told on the run's thread, in the order the writes were started, with each result.
  using Finish = std::function<void(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t result)>;
  // Asked every few hundredths of a second while the run's thread waits (for the window's
  // cancel); its answer does not end the wait: a write started always ends whole.
  using Poll = std::function<void()>;

  KLBatchWriteQueue(Write write, Finish finish, Poll poll, int32_t maxPending);
  ~KLBatchWriteQueue();
  KLBatchWriteQueue(const KLBatchWriteQueue&) = delete;
  KLBatchWriteQueue& operator=(const KLBatchWriteQueue&) = delete;

  // Waits until fewer than maxPending writes are pending and none goes to `location`.
  void waitForRoom(const ZRQtPath& location);
  // Starts the write of `doc` (retained until it is finished), once there is room for it.
  void start(KLDoc* doc, const ZRQtPath& source, const ZRQtPath& location, int32_t type);
  // Tells the writes at the front that have ended.
  void finishDone();
  // Waits until no pending write goes to `location`.
  void waitFor(const ZRQtPath& location);
  // Waits for every write and tells them all.
  void waitAll();

 private:
  struct Pending;
  static void runWrite(void* pointer);
  // Tells the ended writes at the front; returns with the lock held.
  void finishFront(std::unique_lock<std::mutex>& lock);
  // Waits (polling) until `done` holds, telling ended writes meanwhile.
  void waitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done);

  Write mWrite;
  Finish mFinish;
  Poll mPoll;
  const int32_t mMaxPending;
  std::mutex mMutex;  // guards the list and every write's result fields
  std::condition_variable mEnded;
  std::deque<Pending*> mPending;  // started and not told, in order
};
