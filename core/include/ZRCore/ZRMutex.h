// Flat interface of mutexes and conditions.
#pragma once

#include "CBaseMutex.h"

#include <stdint.h>

// Named time spans for timed waits, in milliseconds.
extern const uint32_t kZROneSecond;
extern const uint32_t kZROneHalfSecond;
extern const uint32_t kZROneQuarterSecond;

__ZRMutex* ZRMutexCreate();  // +1
bool ZRMutexTryLock(__ZRMutex* mutex);
int32_t ZRMutexLock(__ZRMutex* mutex);
int32_t ZRMutexUnlock(__ZRMutex* mutex);
int32_t ZRMutexRetain(__ZRMutex* mutex);
void ZRMutexRelease(__ZRMutex* mutex);
int32_t ZRMutexRefCount(__ZRMutex* mutex);

__ZRCondition* ZRConditionCreate();  // +1
int32_t ZRConditionWait(__ZRCondition* condition, __ZRMutex* mutex);
// 0 when signalled, ETIMEDOUT when the time passed first.
int32_t ZRConditionTimedWait(__ZRCondition* condition, __ZRMutex* mutex, uint32_t milliseconds);
// Wakes every waiter.
int32_t ZRConditionSignal(__ZRCondition* condition);
int32_t ZRConditionRetain(__ZRCondition* condition);
void ZRConditionRelease(__ZRCondition* condition);
int32_t ZRConditionRefCount(__ZRCondition* condition);
