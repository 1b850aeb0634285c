#include "ZRMutex.h"

const uint32_t kZROneSecond = 1000;
const uint32_t kZROneHalfSecond = 500;
const uint32_t kZROneQuarterSecond = 250;

__ZRMutex* ZRMutexCreate() { return new CBaseMutex(); }
bool ZRMutexTryLock(__ZRMutex* mutex) { return mutex->TryLock(); }
int32_t ZRMutexLock(__ZRMutex* mutex) { return mutex->Lock(); }
int32_t ZRMutexUnlock(__ZRMutex* mutex) { return mutex->Unlock(); }
int32_t ZRMutexRetain(__ZRMutex* mutex) { return mutex->AddRef(); }
void ZRMutexRelease(__ZRMutex* mutex) { mutex->Release(); }
int32_t ZRMutexRefCount(__ZRMutex* mutex) { return mutex->GetRefCount(); }

__ZRCondition* ZRConditionCreate() { return new CBaseCondition(); }
int32_t ZRConditionWait(__ZRCondition* condition, __ZRMutex* mutex) {
  return condition->Wait(mutex, CBaseCondition::kWaitForever);
}
int32_t ZRConditionTimedWait(__ZRCondition* condition, __ZRMutex* mutex, uint32_t milliseconds) {
  return condition->Wait(mutex, milliseconds);
}
int32_t ZRConditionSignal(__ZRCondition* condition) { return condition->Signal(); }
int32_t ZRConditionRetain(__ZRCondition* condition) { return condition->AddRef(); }
void ZRConditionRelease(__ZRCondition* condition) { condition->Release(); }
int32_t ZRConditionRefCount(__ZRCondition* condition) { return condition->GetRefCount(); }
