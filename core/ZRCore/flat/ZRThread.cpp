#include "ZRThread.h"

#include "zrsys/ZRSysThread.h"

#include <cerrno>
#include <ctime>

__ZRThread* ZRThreadCreate() { return new CBaseThread(); }

int32_t ZRThreadStart(__ZRThread* thread, ZRThreadProcPtr procedure, void* context) {
  return thread->Start(procedure, context);
}

int32_t ZRThreadRetain(__ZRThread* thread) { return thread->AddRef(); }
void ZRThreadRelease(__ZRThread* thread) { thread->Release(); }

int32_t ZRThreadSleep(uint32_t milliseconds) {
  timespec span;
  span.tv_sec = static_cast<time_t>(milliseconds / 1000);
  span.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  return nanosleep(&span, nullptr) == 0 ? 0 : errno;
}

int32_t ZRThreadGetCurrentThreadID() { return zrsysCurrentThreadId(); }

int32_t ZRThreadSetPriority(int32_t level) { return CBaseThread::SetPriority(level); }

int32_t ZRThreadPoolPush(ZRThreadPoolProcPtr procedure, void* pointer) {
  return CBaseThreadPool::GetSharedInstance()->Push(procedure, pointer);
}
