/*
 * Keeps a task's run order, stop flag and two retained strings, which the setters swap and the
 * destructor releases.
 */
#include "CBaseTask.h"

CBaseTask::CBaseTask() = default;

CBaseTask::~CBaseTask() {
  if (mKey) CFRelease(mKey);
  if (mDisplayName) CFRelease(mDisplayName);
}

void CBaseTask::SetStop(bool stop) { mStop.store(stop, std::memory_order_relaxed); }

// Negative puts this task first: priority 5 against 3 gives -1, and on a tie the earlier submit
// time wins.
int32_t CBaseTask::Compare(CBaseTask* other) {
  if (!other) return 0;
  if (mPriority != other->mPriority) return mPriority > other->mPriority ? -1 : 1;
  if (mSubmitTime < other->mSubmitTime) return -1;
  if (mSubmitTime > other->mSubmitTime) return 1;
  return 0;
}

void CBaseTask::SetKey(CFStringRef key) {
  // Retained first, so setting the same string again cannot free it.
  if (key) CFRetain(key);
  if (mKey) CFRelease(mKey);
  mKey = key;
}

void CBaseTask::SetDisplayName(CFStringRef name) {
  if (name) CFRetain(name);
  if (mDisplayName) CFRelease(mDisplayName);
  mDisplayName = name;
}

void CBaseTask::Reset() {
  mTaskID = -1;
  mSubmitTime = 0.0;
  mPriority = 0;
  mStop.store(false, std::memory_order_relaxed);
  mGPUTask = false;
  mGPUSlot = -1;
  SetKey(nullptr);
  SetDisplayName(nullptr);
}
