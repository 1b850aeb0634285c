// The unit of background work that a task queue runs. Subclasses implement Run and
// TaskComplete; the queue gives each pushed task an id, a key and a submit time.
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <atomic>

class ZRCORE_EXPORT CBaseTask : public CBaseCore {
 public:
  CBaseTask();
  ~CBaseTask() override;

  // The work itself, on a worker thread of the pool. Its result is not looked at by the
  // queue.
  virtual int32_t Run() = 0;
  // Asks a running or waiting task to stop early; Run looks at GetStop when it can.
  virtual void SetStop(bool stop);
  // Called once after Run returned (or for a push that the queue refused), on a worker
  // thread of the pool, after the task has left the queue's lists.
  virtual void TaskComplete() = 0;
  // -1 when this task runs before `other` (borrowed): higher priority first, then the
  // earlier submit time; 1 when it runs after; 0 when equal or when `other` is null.
  virtual int32_t Compare(CBaseTask* other);

  // The key the queue gave the task when it was pushed (borrowed); null before.
  CFStringRef GetKey() const { return mKey; }
  // Retains `key` and releases the previous one.
  void SetKey(CFStringRef key);
  // An optional name for dumps (borrowed); SetDisplayName retains it.
  CFStringRef GetDisplayName() const { return mDisplayName; }
  void SetDisplayName(CFStringRef name);
  // Larger runs earlier; set before the push.
  uint32_t GetPriority() const { return mPriority; }
  void SetPriority(uint32_t priority) { mPriority = priority; }
  // Absolute time (seconds since 2001) at which the task entered the waiting list; 0
  // until then.
  double GetSubmitTime() const { return mSubmitTime; }
  // The task number within its queue, -1 until pushed.
  int32_t GetTaskID() const { return mTaskID; }
  bool GetStop() const { return mStop.load(std::memory_order_relaxed); }
  // Whether the task asks for one of the queue's GPU slots; set before the push.
  bool IsGPUTask() const { return mGPUTask; }
  void SetGPUTask(bool gpu) { mGPUTask = gpu; }
  // The GPU slot the running task holds, -1 for an ordinary run slot or none.
  int32_t GetGPUSlot() const { return mGPUSlot; }

  // Clears what a push gave the task (id, key, submit time), its priority, stop and GPU
  // flags, slot and display name, so that the same object can be pushed again.
  void Reset();

 protected:
  friend class CBaseTaskQueue;

  // Key, id, submit time and slot are written by the queue under its queue mutex while
  // the task is in its lists; priority, GPU flag and display name by the owner before the
  // push. The stop flag may be set from any thread while Run reads it.
  CFStringRef mKey = nullptr;  // retained
  int32_t mTaskID = -1;
  double mSubmitTime = 0.0;
  uint32_t mPriority = 0;
  std::atomic<bool> mStop{false};
  bool mGPUTask = false;
  int32_t mGPUSlot = -1;
  CFStringRef mDisplayName = nullptr;  // retained
};
