#include "KLManagedTaskQueue.h"

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

KLManagedTaskQueue::KLManagedTaskQueue(const char* name, int32_t maximumRunning)
    : mName(name), mMaximumRunning(maximumRunning) {
  remake();
}

KLManagedTaskQueue::~KLManagedTaskQueue() { replace(nullptr); }

void KLManagedTaskQueue::replace(CBaseTaskQueue* queue) {
  CBaseTaskQueue* former = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    former = mQueue;
    mQueue = queue;
  }
  // The former queue finishes the tasks it holds before it goes.
  if (former != nullptr) {
    former->Stop();
    former->Release();
  }
}

int32_t KLManagedTaskQueue::remake() {
  auto* queue = new CBaseTaskQueue();
  CFStringRef name = CFStringCreateWithCString(nullptr, mName.c_str(), kCFStringEncodingUTF8);
  const int32_t result = queue->Initialize(name, 0, mMaximumRunning);
  CFRelease(name);
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  replace(queue);
  return result;
}

int32_t KLManagedTaskQueue::push(CBaseTask* task) {
  CBaseTaskQueue* queue = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    queue = mQueue;
    if (queue != nullptr) queue->AddRef();
  }
  if (queue == nullptr) {
    // Only while the holder is being destroyed: the task completes as refused.
    task->TaskComplete();
    return CBaseTaskQueue::kQueueStoppedErr;
  }
  const int32_t result = queue->Push(task);  // a refused task still completes
  queue->Release();
  return result;
}
