// Flat interface of mutexes and conditions.
#pragma once

#include "CBaseMutex.h"
#include "ZRCoreExport.h"

#include <stdint.h>

// Named time spans for timed waits, in milliseconds.
ZRCORE_EXPORT extern const uint32_t kZROneSecond;
ZRCORE_EXPORT extern const uint32_t kZROneHalfSecond;
ZRCORE_EXPORT extern const uint32_t kZROneQuarterSecond;

ZRCORE_EXPORT __ZRMutex* ZRMutexCreate();  // +1
ZRCORE_EXPORT bool ZRMutexTryLock(__ZRMutex* mutex);
ZRCORE_EXPORT int32_t ZRMutexLock(__ZRMutex* mutex);
ZRCORE_EXPORT int32_t ZRMutexUnlock(__ZRMutex* mutex);
ZRCORE_EXPORT int32_t ZRMutexRetain(__ZRMutex* mutex);
ZRCORE_EXPORT void ZRMutexRelease(__ZRMutex* mutex);
ZRCORE_EXPORT int32_t ZRMutexRefCount(__ZRMutex* mutex);

ZRCORE_EXPORT __ZRCondition* ZRConditionCreate();  // +1
ZRCORE_EXPORT int32_t ZRConditionWait(__ZRCondition* condition, __ZRMutex* mutex);
// 0 when signalled, ETIMEDOUT when the time passed first.
ZRCORE_EXPORT int32_t ZRConditionTimedWait(__ZRCondition* condition, __ZRMutex* mutex, uint32_t milliseconds);
// Wakes every waiter.
ZRCORE_EXPORT int32_t ZRConditionSignal(__ZRCondition* condition);
ZRCORE_EXPORT int32_t ZRConditionRetain(__ZRCondition* condition);
ZRCORE_EXPORT void ZRConditionRelease(__ZRCondition* condition);
ZRCORE_EXPORT int32_t ZRConditionRefCount(__ZRCondition* condition);
