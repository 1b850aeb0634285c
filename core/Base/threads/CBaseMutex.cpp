#include "CBaseMutex.h"

#include <cerrno>
#include <ctime>

CBaseMutex::CBaseMutex() {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}

CBaseMutex::~CBaseMutex() { pthread_mutex_destroy(&mMutex); }

bool CBaseMutex::TryLock() { return pthread_mutex_trylock(&mMutex) == 0; }
int CBaseMutex::Lock() { return pthread_mutex_lock(&mMutex); }
int CBaseMutex::Unlock() { return pthread_mutex_unlock(&mMutex); }

CBaseCondition::CBaseCondition() {
  // Deadlines run on the monotonic clock so that a change of the wall clock neither
  // ends a wait early nor stretches it.
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(&mCondition, &attributes);
  pthread_condattr_destroy(&attributes);
}

CBaseCondition::~CBaseCondition() { pthread_cond_destroy(&mCondition); }

int CBaseCondition::Wait(CBaseMutex* mutex, uint32_t milliseconds) {
  mutex->AddRef();
  int result = 0;
  if (milliseconds == kWaitForever) {
    pthread_cond_wait(&mCondition, mutex->Native());
  } else {
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_sec += 1;
      deadline.tv_nsec -= 1000000000L;
    }
    result = pthread_cond_timedwait(&mCondition, mutex->Native(), &deadline);
  }
  mutex->Release();
  return result;
}

int CBaseCondition::Signal() {
  pthread_cond_broadcast(&mCondition);
  return 0;
}
