/*
 * Holds the state of a running task and reports it to one callback. The stage calls store their
 * values first and then go through DoProgress(), whose callback can answer with a cancel. That
 * answer sets the cancel flag, and SetCancel() tells the registered listeners. One mutex guards
 * the strings, the flag and the listener list.
 */
#include "CBaseProgress.h"

#include "ZRErrors.h"

CBaseProgress::CBaseProgress() : mMutex(new CBaseMutex()) {}

CBaseProgress::~CBaseProgress() {
  if (mStageName) CFRelease(mStageName);
  if (mTitle) CFRelease(mTitle);
  mMutex->Release();
}

void CBaseProgress::SetCallback(ZRProgressProcPtr callback, void* context) {
  mCallback = callback;
  mContext = context;
}

namespace {
// The caller holds the mutex. The new value is retained first, so setting the string already held
// is harmless.
void ReplaceString(CFStringRef* field, CFStringRef value) {
  if (value) CFRetain(value);
  if (*field) CFRelease(*field);
  *field = value;
}
}  // namespace

// The string is returned without a retain; the object's own reference ends when SetStageName()
// replaces it.
CFStringRef CBaseProgress::GetStageName() {
  StMutexLocker lock(mMutex);
  return mStageName;
}

void CBaseProgress::SetStageName(CFStringRef name) {
  StMutexLocker lock(mMutex);
  ReplaceString(&mStageName, name);
}

CFStringRef CBaseProgress::GetTitle() {
  StMutexLocker lock(mMutex);
  return mTitle;
}

void CBaseProgress::SetTitle(CFStringRef title) {
  StMutexLocker lock(mMutex);
  ReplaceString(&mTitle, title);
}

int32_t CBaseProgress::DoProgress(ZRProgressCmdType command) {
  if (!mCallback) return 0;
  // Called without taking the mutex here, so other threads can read the strings or set the cancel
  // flag while it runs.
  const int32_t result = mCallback(this, command);
  // A cancel is the user's choice, not a failure: it is passed on and never logged.
  if (result == kUserCancelledErr) SetCancel(true);
  return result;
}

int32_t CBaseProgress::BeginStage(int32_t stage, CFStringRef name, int32_t count) {
  SetStage(stage);
  SetStageName(name);
  SetStageCount(count);
  SetStageValue(0);
  return DoProgress(kZRProgressCmdBeginStage);
}

int32_t CBaseProgress::UpdateStage(int32_t value) {
  SetStageValue(value);
  return DoProgress(kZRProgressCmdUpdateStage);
}

int32_t CBaseProgress::EndStage() { return DoProgress(kZRProgressCmdEndStage); }

void CBaseProgress::SetCancel(bool cancel) {
  StMutexLocker lock(mMutex);
  // Listeners hear of changes only; a second cancel in a row calls nobody.
  if (mCancel == cancel) return;
  mCancel = cancel;
  // A copy, so that a listener that adds or removes listeners does not disturb the walk.
  const std::vector<CancelListener> listeners = mCancelListeners;
  for (const CancelListener& listener : listeners) listener.procedure(this, listener.refcon, cancel);
}

bool CBaseProgress::GetCancel() {
  StMutexLocker lock(mMutex);
  return mCancel;
}

void CBaseProgress::AddCancelCallback(ZRProgressCancelProcPtr procedure, void* refcon) {
  StMutexLocker lock(mMutex);
  mCancelListeners.push_back(CancelListener{procedure, refcon});
}

void CBaseProgress::RemoveCancelCallback(ZRProgressCancelProcPtr procedure, void* refcon) {
  StMutexLocker lock(mMutex);
  for (auto it = mCancelListeners.begin(); it != mCancelListeners.end(); ++it) {
    // One call removes one entry, so a pair added twice has to be removed twice.
    if (it->procedure == procedure && it->refcon == refcon) {
      mCancelListeners.erase(it);
      return;
    }
  }
}
