#include "CBaseMsgBroadcaster.h"

#include "ZRErrors.h"
#include "ZRLog.h"

// ---- CBaseMsgTask -----------------------------------------------------------------------

CBaseMsgTask::CBaseMsgTask() : mListeners(CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks)) {}

CBaseMsgTask::~CBaseMsgTask() {
  CFRelease(mListeners);
  if (mMessage) mMessage->Release();
}

void CBaseMsgTask::SetMsg(CBaseMsg* message) {
  if (message) message->AddRef();
  if (mMessage) mMessage->Release();
  mMessage = message;
}

void CBaseMsgTask::AddListener(CBaseMsgListener* listener) {
  if (listener) CFArrayAppendValue(mListeners, listener);
}

int32_t CBaseMsgTask::Run() {
  if (!mMessage) return 0;
  const CFIndex count = CFArrayGetCount(mListeners);
  for (CFIndex i = 0; i < count; ++i) {
    auto* listener = static_cast<CBaseMsgListener*>(const_cast<void*>(CFArrayGetValueAtIndex(mListeners, i)));
    listener->Listen(mMessage);
  }
  return 0;
}

// ---- CBaseMsgBroadcaster ----------------------------------------------------------------

CBaseMsgBroadcaster::CBaseMsgBroadcaster()
    : mMutex(new CBaseMutex()), mListeners(CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks)) {}

CBaseMsgBroadcaster::~CBaseMsgBroadcaster() {
  CFRelease(mListeners);
  if (mQueue) {
    mQueue->Stop();
    mQueue->Release();
  }
  mMutex->Release();
}

int32_t CBaseMsgBroadcaster::Initialize() {
  StMutexLocker lock(mMutex);
  if (mQueue) return mQueue->Start();  // accepts again after a Shutdown
  mQueue = new CBaseTaskQueue();
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, kQueueName, kCFStringEncodingUTF8);
  const int32_t result = mQueue->Initialize(name, 0, 1);
  CFRelease(name);
  return result;
}

void CBaseMsgBroadcaster::AddListener(CBaseMsgListener* listener) {
  if (!listener) return;
  StMutexLocker lock(mMutex);
  CFArrayAppendValue(mListeners, listener);
}

void CBaseMsgBroadcaster::RemoveListener(CBaseMsgListener* listener) {
  if (!listener) return;
  // The listener may be destroyed by the removal; the caller's own reference, if any, is
  // what keeps it alive beyond this call.
  StMutexLocker lock(mMutex);
  for (CFIndex i = CFArrayGetCount(mListeners) - 1; i >= 0; --i)
    if (CFArrayGetValueAtIndex(mListeners, i) == listener) CFArrayRemoveValueAtIndex(mListeners, i);
}

bool CBaseMsgBroadcaster::HasListener(CBaseMsgListener* listener) {
  StMutexLocker lock(mMutex);
  for (CFIndex i = 0; i < CFArrayGetCount(mListeners); ++i)
    if (CFArrayGetValueAtIndex(mListeners, i) == listener) return true;
  return false;
}

CFIndex CBaseMsgBroadcaster::GetListenerCount() {
  StMutexLocker lock(mMutex);
  return CFArrayGetCount(mListeners);
}

int32_t CBaseMsgBroadcaster::SendMessage(CBaseMsg* message) {
  if (!message) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CBaseMsgTask* task = new CBaseMsgTask();
  task->SetMsg(message);
  CBaseTaskQueue* queue = nullptr;
  {
    StMutexLocker lock(mMutex);
    queue = mQueue;
    for (CFIndex i = 0; i < CFArrayGetCount(mListeners); ++i)
      task->AddListener(static_cast<CBaseMsgListener*>(const_cast<void*>(CFArrayGetValueAtIndex(mListeners, i))));
  }
  if (!queue) {
    task->Release();
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Every delivery has the default priority, so they run in the order sent.
  const int32_t result = queue->Push(task);
  task->Release();
  return result;
}

int32_t CBaseMsgBroadcaster::Shutdown() {
  CBaseTaskQueue* queue = nullptr;
  {
    StMutexLocker lock(mMutex);
    queue = mQueue;
  }
  if (queue) queue->Stop();
  return 0;
}
