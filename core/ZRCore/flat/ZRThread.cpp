/*
 * Wraps CBaseThread and the shared CBaseThreadPool as plain functions. A thread object is created,
 * started with a procedure and its context, and given up with ZRThreadRelease; sleeping, thread
 * IDs, priority and pool work need no such object.
 */
#include "ZRThread.h"

#include "ZRInterfaceExceptions.h"
#include "zrsys/ZRSysThread.h"

#include <cerrno>
#include <ctime>

__ZRThread* ZRThreadCreate() try {
  const ZRLibraryCall call;
  return new CBaseThread();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRThreadStart(__ZRThread* thread, ZRThreadProcPtr procedure, void* context) try {
  const ZRLibraryCall call;
  return thread->Start(procedure, context);
} ZR_CATCH_RESULT

int32_t ZRThreadRetain(__ZRThread* thread) { return thread->AddRef(); }
void ZRThreadRelease(__ZRThread* thread) { thread->Release(); }

int32_t ZRThreadSleep(uint32_t milliseconds) try {
  const ZRLibraryCall call;
  timespec span;
  span.tv_sec = static_cast<time_t>(milliseconds / 1000);
  // nanosleep requires less than a full second here, hence the remainder: 1500 ms becomes 1 s and
  // 500000000 ns.
  span.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // A signal ends the sleep early with EINTR; the remaining time is not slept.
  return nanosleep(&span, nullptr) == 0 ? 0 : errno;
} ZR_CATCH_RESULT

int32_t ZRThreadGetCurrentThreadID() try {
  const ZRLibraryCall call;
  return zrsysCurrentThreadId();
} ZR_CATCH_RETURN(0)

int32_t ZRThreadSetPriority(int32_t level) try {
  const ZRLibraryCall call;
  return CBaseThread::SetPriority(level);
} ZR_CATCH_RESULT

int32_t ZRThreadPoolPush(ZRThreadPoolProcPtr procedure, void* pointer) try {
  const ZRLibraryCall call;
  return CBaseThreadPool::GetSharedInstance()->Push(procedure, pointer);
} ZR_CATCH_RESULT
