/*
 * Runs an entry function on a thread that is created first and released later. Init creates the
 * thread, which blocks in Run on mThreadIdle until Start unlocks it; Join then waits for its end.
 * The semaphore starts at 0, so the entry cannot run early.
 */
#include <ResizeEngine/SThread.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <system_error>

SThread::SThread() : mThreadIdle(new Semaphore(0)) {
  const int32_t result = mThreadIdle->Allocate();
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
  }
}

SThread::~SThread() {
  if (mThread.joinable()) {
    if (!mStarted) {
      // Wake the waiting thread; it sees the flag and returns without running its entry.
      mCancelled = true;
      // The flag must be set before this unlock, or Run could wake and miss it.
      mThreadIdle->Unlock(1);
    }
    // Destroying a std::thread that is still joinable would terminate the process.
    mThread.join();
  }
  mThreadFinished = true;
  mFunc = nullptr;
  mInitParam = nullptr;
}

int32_t SThread::Init(EntryFunction entry, void* argument) {
  if (entry == nullptr || mThread.joinable()) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  mFunc = entry;
  mInitParam = argument;
  mStarted = false;
  mCancelled = false;
  try {
    mThread = std::thread([this] { BootstrapRun(this); });
  } catch (const std::system_error& error) {
    // A zero code is replaced, because 0 means success to the caller.
    const int32_t code = error.code().value() != 0 ? error.code().value() : static_cast<int32_t>(ErrorAllocation);
    ENGINE_LOG_ERROR(code);
    return code;
  }
  return 0;
}

void SThread::Start() {
  if (mStarted || !mThread.joinable()) {
    return;
  }
  mStarted = true;
  mThreadIdle->Unlock(1);
}

void SThread::Join() {
  // Without Start the thread still waits on the semaphore, and joining it would block forever.
  if (mStarted && mThread.joinable()) {
    mThread.join();
    mThreadFinished = true;
  }
}

long SThread::Run() {
  mThreadIdle->Lock(Semaphore::kWaitForever);
  if (mCancelled) {
    return 0;
  }
  mThreadFinished = false;
  const long result = mFunc != nullptr ? mFunc(mInitParam) : 0;
  mThreadIdle->Unlock(1);
  return result;
}

// The new thread discards this result, so a nonzero one is logged here.
long SThread::BootstrapRun(void* thread) {
  if (thread == nullptr) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  const long result = static_cast<SThread*>(thread)->Run();
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
  }
  return result;
}

void SThread::DebugDump() {
  MavrelErrors::LogEntry("SThread %p: started %d, finished %d, entry %p, argument %p\n", static_cast<void*>(this),
                         mStarted ? 1 : 0, mThreadFinished ? 1 : 0, reinterpret_cast<void*>(mFunc), mInitParam);
}
