#include "CBaseTaskQueue.h"

#include "CBaseCoreFileSupport.h"
#include "CBaseThreadPool.h"
#include "ZRLog.h"
#include "ZRMutex.h"

#include <CoreFoundation/CFDate.h>

#include <cstdio>

namespace {

// One run of a task on the pool: the queue (one reference, dropped by the run) and the
// task (the scheduler's reference, handed to the run).
struct RunRequest {
  CBaseTaskQueue* queue;
  CBaseTask* task;
};

void ReleaseAll(const std::vector<CBaseTask*>& tasks) {
  for (CBaseTask* task : tasks) task->Release();
}

}  // namespace

CBaseTaskQueue::CBaseTaskQueue()
    : mQueueMutex(new CBaseMutex()),
      mQueueCondition(new CBaseCondition()),
      mRunMutex(new CBaseMutex()),
      mRunCondition(new CBaseCondition()) {}

CBaseTaskQueue::~CBaseTaskQueue() {
  // The scheduler and the runs hold references, so both lists are empty unless the
  // queue was never started; drop what is left without running it.
  ReleaseAll(mWaiting);
  ReleaseAll(mRunning);
  for (auto& entry : mWaitingKeys) CFRelease(entry.first);
  if (mQueueID) CFRelease(mQueueID);
  mRunCondition->Release();
  mRunMutex->Release();
  mQueueCondition->Release();
  mQueueMutex->Release();
}

void CBaseTaskQueue::PreprocessTask(CBaseTask*) {}
void CBaseTaskQueue::PostprocessTask(CBaseTask*) {}

int32_t CBaseTaskQueue::Initialize(CFStringRef name, int32_t maximumWaiting, int32_t maximumRunning) {
  return InitializeWithGPUTasks(name, maximumWaiting, maximumRunning, 0);
}

int32_t CBaseTaskQueue::InitializeWithGPUTasks(CFStringRef name, int32_t maximumWaiting, int32_t maximumRunning,
                                               int32_t gpuSlots) {
  if (!name || maximumWaiting < 0 || maximumRunning < 0 || gpuSlots < 0 || gpuSlots > 32) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  StMutexLocker queueLock(mQueueMutex);
  StMutexLocker runLock(mRunMutex);
  mMaximumWaiting = maximumWaiting;
  mMaximumRunning = maximumRunning;
  mFreeRunSlots = maximumRunning;
  mGPUSlotCount = gpuSlots;
  mFreeGPUSlots = gpuSlots == 32 ? 0xFFFFFFFFu : (1u << gpuSlots) - 1u;
  CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, name);
  if (mQueueID) CFRelease(mQueueID);
  mQueueID = copy;
  mAccepting = true;
  return 0;
}

int32_t CBaseTaskQueue::Start() {
  std::vector<CBaseTask*> refused;
  int32_t result = 0;
  {
    StMutexLocker lock(mQueueMutex);
    mAccepting = true;
    result = EnsureSchedulerLocked(&refused);
  }
  CompleteAllRefused(refused);
  return result;
}

int32_t CBaseTaskQueue::Push(CBaseTask* task) {
  if (!task) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  std::vector<CBaseTask*> refused;
  int32_t result = 0;
  {
    StMutexLocker lock(mQueueMutex);
    if (!mAccepting) {
      result = kQueueStoppedErr;
    } else {
      if (mMaximumWaiting != 0) {
        while (mWaiting.size() > static_cast<size_t>(mMaximumWaiting)) {
          mQueueCondition->Wait(mQueueMutex, CBaseCondition::kWaitForever);
        }
      }
      InsertLocked(task);
      result = EnsureSchedulerLocked(&refused);
    }
  }
  if (result == kQueueStoppedErr) {
    ZR_LOG_EVENT(result);
    CompleteRefused(task);
  }
  CompleteAllRefused(refused);
  return result;
}

int32_t CBaseTaskQueue::PushTasks(CFArrayRef tasks) {
  if (!tasks) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  std::vector<CBaseTask*> refused;
  int32_t result = 0;
  {
    StMutexLocker lock(mQueueMutex);
    const CFIndex count = CFArrayGetCount(tasks);
    for (CFIndex i = 0; i < count; ++i) {
      auto* task = static_cast<CBaseTask*>(const_cast<void*>(CFArrayGetValueAtIndex(tasks, i)));
      if (task) InsertLocked(task);
    }
    if (!mWaiting.empty()) result = EnsureSchedulerLocked(&refused);
  }
  CompleteAllRefused(refused);
  return result;
}

void CBaseTaskQueue::AssignTaskID(CBaseTask* task) {
  StMutexLocker lock(mQueueMutex);
  const int32_t number = mNextTaskNumber++;
  CFStringRef key = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@-%d"), mQueueID, number);
  task->mTaskID = number;
  task->SetKey(key);
  if (key) CFRelease(key);
}

int32_t CBaseTaskQueue::EnsureSchedulerLocked(std::vector<CBaseTask*>* refused) {
  if (mSchedulerRunning) return 0;
  const int32_t result = StartSchedulerLocked();
  if (result != 0) *refused = TakeBackWaitingLocked();
  return result;
}

int32_t CBaseTaskQueue::StartSchedulerLocked() {
  mSchedulerRunning = true;
  AddRef();  // the scheduler's reference
  const int32_t result = CBaseThreadPool::GetSharedInstance()->Push(&CBaseTaskQueue::SchedulerMain, this);
  if (result != 0) {
    mSchedulerRunning = false;
    Release();  // never the last one: the caller holds the queue
  }
  return result;
}

void CBaseTaskQueue::InsertLocked(CBaseTask* task) {
  AssignTaskID(task);
  // Keys are fresh on every push, so this never matches; kept so that a subclass
  // assigning its own keys cannot queue one key twice.
  if (!task->mKey || mWaitingKeys.count(task->mKey) != 0) return;
  task->mSubmitTime = CFAbsoluteTimeGetCurrent();
  task->AddRef();  // the waiting list's reference
  // Binary search for the first task that does not run before the new one, then step
  // past those that compare equal: a new task goes behind every task of its rank.
  size_t low = 0;
  size_t high = mWaiting.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (mWaiting[middle]->Compare(task) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  while (low < mWaiting.size() && mWaiting[low]->Compare(task) == 0) ++low;
  mWaiting.insert(mWaiting.begin() + static_cast<std::ptrdiff_t>(low), task);
  CFRetain(task->mKey);
  mWaitingKeys.emplace(task->mKey, task);
  if (task->mGPUTask) ++mWaitingGPUTasks;
}

CBaseTask* CBaseTaskQueue::TakeNextTaskLocked() {
  if (mWaiting.empty()) return nullptr;
  size_t index = 0;
  if (mWaitingGPUTasks > 0) {
    bool preferGPU = false;
    {
      StMutexLocker runLock(mRunMutex);
      preferGPU = mFreeRunSlots <= 0 && mFreeGPUSlots != 0;
    }
    if (preferGPU) {
      for (size_t i = 0; i < mWaiting.size(); ++i) {
        if (mWaiting[i]->mGPUTask) {
          index = i;
          break;
        }
      }
    }
  }
  CBaseTask* task = mWaiting[index];
  mWaiting.erase(mWaiting.begin() + static_cast<std::ptrdiff_t>(index));
  ForgetKeyLocked(task->mKey);
  if (task->mGPUTask) --mWaitingGPUTasks;
  mRunning.push_back(task);  // the waiting list's reference moves to the running list
  task->AddRef();            // the scheduler's reference
  return task;
}

void CBaseTaskQueue::DropWaitingLocked(size_t index) {
  CBaseTask* task = mWaiting[index];
  mWaiting.erase(mWaiting.begin() + static_cast<std::ptrdiff_t>(index));
  ForgetKeyLocked(task->mKey);
  if (task->mGPUTask) --mWaitingGPUTasks;
}

void CBaseTaskQueue::ForgetKeyLocked(CFStringRef key) {
  auto found = mWaitingKeys.find(key);
  if (found == mWaitingKeys.end()) return;
  CFStringRef stored = found->first;
  mWaitingKeys.erase(found);
  CFRelease(stored);
}

std::vector<CBaseTask*> CBaseTaskQueue::TakeBackWaitingLocked() {
  std::vector<CBaseTask*> taken;
  taken.swap(mWaiting);
  for (auto& entry : mWaitingKeys) CFRelease(entry.first);
  mWaitingKeys.clear();
  mWaitingGPUTasks = 0;
  mQueueCondition->Signal();
  return taken;
}

void CBaseTaskQueue::SchedulerMain(void* queue) {
  auto* self = static_cast<CBaseTaskQueue*>(queue);
  self->RunScheduler();
  self->Release();  // the scheduler's reference; may destroy the queue
}

void CBaseTaskQueue::RunScheduler() {
  for (;;) {
    mQueueMutex->Lock();
    CBaseTask* task = TakeNextTaskLocked();
    if (!task) {
      mSchedulerRunning = false;
      mQueueMutex->Unlock();
      return;
    }
    mQueueCondition->Signal();
    mQueueMutex->Unlock();
    ScheduleTask(task);
  }
}

void CBaseTaskQueue::ScheduleTask(CBaseTask* task) {
  if (mMaximumRunning + mGPUSlotCount < 2) {
    RunTask(task, true);
    return;
  }
  {
    StMutexLocker runLock(mRunMutex);
    int32_t gpuSlot = -1;
    for (;;) {
      if (task->mGPUTask && mFreeGPUSlots != 0) {
        gpuSlot = __builtin_ctz(mFreeGPUSlots);
        mFreeGPUSlots &= ~(1u << gpuSlot);
        break;
      }
      if (mFreeRunSlots > 0) {
        --mFreeRunSlots;
        break;
      }
      mRunCondition->Wait(mRunMutex, CBaseCondition::kWaitForever);
    }
    task->mGPUSlot = gpuSlot;
  }
  AddRef();  // the run's reference
  auto* request = new RunRequest{this, task};
  if (CBaseThreadPool::GetSharedInstance()->Push(&CBaseTaskQueue::RunMain, request) != 0) {
    // No worker could be started (already logged): run the task here rather than lose
    // it, which holds up the scheduler but keeps every pushed task completing.
    delete request;
    RunTask(task, false);
    Release();  // never the last one: the scheduler holds the queue
  }
}

void CBaseTaskQueue::RunMain(void* request) {
  auto* run = static_cast<RunRequest*>(request);
  CBaseTaskQueue* queue = run->queue;
  CBaseTask* task = run->task;
  delete run;
  queue->RunTask(task, false);
  queue->Release();  // the run's reference; may destroy the queue
}

void CBaseTaskQueue::RunTask(CBaseTask* task, bool onSchedulerThread) {
  const int32_t gpuSlot = task->mGPUSlot;
  if (onSchedulerThread) PreprocessTask(task);
  task->Run();
  PostprocessTask(task);
  {
    StMutexLocker lock(mQueueMutex);
    for (auto it = mRunning.begin(); it != mRunning.end(); ++it) {
      if (*it == task) {
        mRunning.erase(it);
        task->Release();  // the running list's reference
        break;
      }
    }
    ++mCompleting;
  }
  task->TaskComplete();
  task->Release();  // the scheduler's reference
  if (!onSchedulerThread) GiveBackSlot(gpuSlot);
  StMutexLocker lock(mQueueMutex);
  --mCompleting;
  mQueueCondition->Signal();
}

void CBaseTaskQueue::GiveBackSlot(int32_t gpuSlot) {
  StMutexLocker runLock(mRunMutex);
  if (gpuSlot >= 0) {
    mFreeGPUSlots |= 1u << gpuSlot;
  } else {
    ++mFreeRunSlots;
  }
  mRunCondition->Signal();
}

void CBaseTaskQueue::CompleteRefused(CBaseTask* task) {
  task->AddRef();  // the completion's reference
  if (CBaseThreadPool::GetSharedInstance()->Push(&CBaseTaskQueue::CompleteRefusedMain, task) != 0) {
    // Not even a worker for this: complete it here, as nobody may wait for it forever.
    task->TaskComplete();
    task->Release();
  }
}

void CBaseTaskQueue::CompleteAllRefused(const std::vector<CBaseTask*>& refused) {
  for (CBaseTask* task : refused) {
    CompleteRefused(task);
    task->Release();
  }
}

void CBaseTaskQueue::CompleteRefusedMain(void* task) {
  auto* refused = static_cast<CBaseTask*>(task);
  refused->TaskComplete();
  refused->Release();
}

int32_t CBaseTaskQueue::TaskCount() {
  StMutexLocker lock(mQueueMutex);
  return static_cast<int32_t>(mWaiting.size() + mRunning.size());
}

CFArrayRef CBaseTaskQueue::GetQueuedTasksCopy() {
  StMutexLocker lock(mQueueMutex);
  CFMutableArrayRef copy = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  for (CBaseTask* task : mWaiting) CFArrayAppendValue(copy, task);
  return copy;
}

CFArrayRef CBaseTaskQueue::GetRunningTasksCopy() {
  StMutexLocker lock(mQueueMutex);
  CFMutableArrayRef copy = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  for (CBaseTask* task : mRunning) CFArrayAppendValue(copy, task);
  return copy;
}

void CBaseTaskQueue::RemoveQueuedTask(CFStringRef key) {
  CBaseTask* removed = nullptr;
  {
    StMutexLocker lock(mQueueMutex);
    auto found = mWaitingKeys.find(key);
    if (found == mWaitingKeys.end()) return;
    CBaseTask* task = found->second;
    ForgetKeyLocked(key);
    for (size_t i = 0; i < mWaiting.size(); ++i) {
      if (mWaiting[i] == task) {
        removed = task;
        DropWaitingLocked(i);
        break;
      }
    }
    mQueueCondition->Signal();
  }
  // Released outside the queue mutex: a task's destructor may take locks of its own.
  if (removed) removed->Release();
}

void CBaseTaskQueue::RemoveQueuedTasksOnly() {
  std::vector<CBaseTask*> removed;
  {
    StMutexLocker lock(mQueueMutex);
    removed = TakeBackWaitingLocked();
  }
  ReleaseAll(removed);
}

void CBaseTaskQueue::RemoveQueuedTasks() {
  RemoveQueuedTasksOnly();
  StMutexLocker lock(mQueueMutex);
  WaitForTasksLocked();
}

void CBaseTaskQueue::SignalAllTasksStop() {
  StMutexLocker lock(mQueueMutex);
  for (CBaseTask* task : mWaiting) task->SetStop(true);
  for (CBaseTask* task : mRunning) task->SetStop(true);
}

void CBaseTaskQueue::Stop() {
  StMutexLocker lock(mQueueMutex);
  if (!mAccepting) return;
  mAccepting = false;
  SignalAllTasksStop();
  WaitForTasksLocked();
}

void CBaseTaskQueue::WaitForTasksLocked() {
  // Woken when a task completes; the quarter-second limit only bounds how long a missed
  // wake-up could go unnoticed.
  while (!mWaiting.empty() || !mRunning.empty() || mCompleting > 0) {
    mQueueCondition->Wait(mQueueMutex, kZROneQuarterSecond);
  }
}

void CBaseTaskQueue::DumpQueuedTasks() {
  StMutexLocker lock(mQueueMutex);
  std::fprintf(stderr, "DumpQueuedTasks - Start\n");
  for (CBaseTask* task : mWaiting) {
    const QByteArray key = cbasefile_internal::Utf8Of(task->mKey);
    if (task->mDisplayName) {
      const QByteArray name = cbasefile_internal::Utf8Of(task->mDisplayName);
      std::fprintf(stderr, "Id: %s, Priority: %d Name:%s\n", key.constData(), static_cast<int>(task->mPriority),
                   name.constData());
    } else {
      std::fprintf(stderr, "Id: %s, Priority: %d\n", key.constData(), static_cast<int>(task->mPriority));
    }
  }
  std::fprintf(stderr, "DumpQueuedTasks - End\n");
}
