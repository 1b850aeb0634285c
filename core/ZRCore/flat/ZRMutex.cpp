/*
 * Wraps the library's mutex and condition classes for callers of the flat interface. A handle is
 * the object itself, so each function forwards one call to it and returns its answer; creation
 * hands out a new object, and the retain and release functions manage its reference count. No
 * function here tests its handle for null, so callers must pass live objects.
 */
#include "ZRMutex.h"

#include "ZRInterfaceExceptions.h"

// Milliseconds, the unit ZRConditionTimedWait takes.
const uint32_t kZROneSecond = 1000;
const uint32_t kZROneHalfSecond = 500;
const uint32_t kZROneQuarterSecond = 250;

__ZRMutex* ZRMutexCreate() try {
  const ZRLibraryCall call;
  return new CBaseMutex();
} ZR_CATCH_RETURN(nullptr)
bool ZRMutexTryLock(__ZRMutex* mutex) try {
  const ZRLibraryCall call;
  return mutex->TryLock();
} ZR_CATCH_RETURN(false)
int32_t ZRMutexLock(__ZRMutex* mutex) try {
  const ZRLibraryCall call;
  return mutex->Lock();
} ZR_CATCH_RESULT
int32_t ZRMutexUnlock(__ZRMutex* mutex) try {
  const ZRLibraryCall call;
  return mutex->Unlock();
} ZR_CATCH_RESULT
int32_t ZRMutexRetain(__ZRMutex* mutex) { return mutex->AddRef(); }
void ZRMutexRelease(__ZRMutex* mutex) { mutex->Release(); }
int32_t ZRMutexRefCount(__ZRMutex* mutex) { return mutex->GetRefCount(); }

__ZRCondition* ZRConditionCreate() try {
  const ZRLibraryCall call;
  return new CBaseCondition();
} ZR_CATCH_RETURN(nullptr)
int32_t ZRConditionWait(__ZRCondition* condition, __ZRMutex* mutex) try {
  const ZRLibraryCall call;
  // The same wait as the timed form, with kWaitForever in place of a limit.
  return condition->Wait(mutex, CBaseCondition::kWaitForever);
} ZR_CATCH_RESULT
int32_t ZRConditionTimedWait(__ZRCondition* condition, __ZRMutex* mutex, uint32_t milliseconds) try {
  const ZRLibraryCall call;
  return condition->Wait(mutex, milliseconds);
} ZR_CATCH_RESULT
int32_t ZRConditionSignal(__ZRCondition* condition) try {
  const ZRLibraryCall call;
  return condition->Signal();
} ZR_CATCH_RESULT
int32_t ZRConditionRetain(__ZRCondition* condition) { return condition->AddRef(); }
void ZRConditionRelease(__ZRCondition* condition) { condition->Release(); }
int32_t ZRConditionRefCount(__ZRCondition* condition) { return condition->GetRefCount(); }
