// Flat interface of library threads and of the process-wide worker pool.
#pragma once

#include "CBaseThread.h"
#include "CBaseThreadPool.h"
#include "ZRCoreExport.h"

#include <stdint.h>

ZRCORE_EXPORT __ZRThread* ZRThreadCreate();  // +1, not started
// Starts `procedure(thread, context)` on a new detached thread. Returns 0, or the
// platform's error number (already logged) when the thread could not be created.
ZRCORE_EXPORT int32_t ZRThreadStart(__ZRThread* thread, ZRThreadProcPtr procedure, void* context);
ZRCORE_EXPORT int32_t ZRThreadRetain(__ZRThread* thread);
ZRCORE_EXPORT void ZRThreadRelease(__ZRThread* thread);

// Sleeps whole seconds plus the remaining milliseconds. Returns 0, or the platform's
// error number (EINTR when a signal cut the sleep short).
ZRCORE_EXPORT int32_t ZRThreadSleep(uint32_t milliseconds);
// The calling thread's kernel thread id (gettid).
ZRCORE_EXPORT int32_t ZRThreadGetCurrentThreadID();
// Sets the calling thread's priority level (0 lowest, 1 below normal, 2 normal, 3 above
// normal, 4 highest; above 4 means normal) and returns its level before the change.
// Under Linux's default policy all levels are one priority; see zrsys/ZRSysSched.h.
ZRCORE_EXPORT int32_t ZRThreadSetPriority(int32_t level);

// Runs procedure(pointer) on a worker of the shared pool. Returns 0 once a worker has
// the item, or the platform's error number when no worker thread could be started for
// it (the item then never runs).
ZRCORE_EXPORT int32_t ZRThreadPoolPush(ZRThreadPoolProcPtr procedure, void* pointer);
