#include "CHTTPBodyBudget.h"

#include "CHTTPMessage.h"

#include <new>

CHTTPBodyBudget& CHTTPBodyBudget::Shared() {
  // Never destroyed (connection threads may still release while the process exits), and
  // made without the heap, so that no message ever fails for want of it.
  alignas(CHTTPBodyBudget) static unsigned char storage[sizeof(CHTTPBodyBudget)];
  static CHTTPBodyBudget* budget = new (storage) CHTTPBodyBudget;
  return *budget;
}

CHTTPBodyBudget::CHTTPBodyBudget()
    : mBudget(kHTTPDefaultBodyBudget), mWait(std::chrono::milliseconds(kHTTPDefaultBodyBudgetWaitMilliseconds)) {}

bool CHTTPBodyBudget::Reserve(size_t bytes) {
  std::unique_lock<std::mutex> lock(mMutex);
  if (bytes > mBudget) return false;
  if (!mReleased.wait_for(lock, mWait, [&] { return mHeld + bytes <= mBudget; })) return false;
  mHeld += bytes;
  return true;
}

void CHTTPBodyBudget::Release(size_t bytes) {
  if (bytes == 0) return;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mHeld = bytes > mHeld ? 0 : mHeld - bytes;
  }
  mReleased.notify_all();
}

void CHTTPBodyBudget::Configure(size_t budget, int32_t waitMilliseconds) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mBudget = budget;
    mWait = std::chrono::milliseconds(waitMilliseconds < 0 ? 0 : waitMilliseconds);
  }
  mReleased.notify_all();
}

size_t CHTTPBodyBudget::Budget() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mBudget;
}

size_t CHTTPBodyBudget::Held() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mHeld;
}
