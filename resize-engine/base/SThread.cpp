#include <ResizeEngine/SThread.h>

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>


SThread::SThread() : mThreadIdle(new Semaphore(0)) {
  const int32_t result = mThreadIdle->Allocate();
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
  }
}

SThread::~SThread() {
  if (mJoinable) {
    if (!mStarted) {
      // Wake the waiting thread; it sees the flag and returns without running its entry.
      mCancelled = true;
      mThreadIdle->Unlock(1);
    }
    pthread_join(mThread, nullptr);
    mJoinable = false;
  }
  mThreadFinished = true;
  mFunc = nullptr;
  mInitParam = nullptr;
}

int32_t SThread::Init(EntryFunction entry, void* argument, size_t stackBytes) {
  if (entry == nullptr || mJoinable) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  mFunc = entry;
  mInitParam = argument;
  mStarted = false;
  mCancelled = false;
  pthread_attr_t attributes;
  int code = pthread_attr_init(&attributes);
  if (code == 0 && stackBytes != 0) {
    code = pthread_attr_setstacksize(&attributes, stackBytes);
  }
  if (code == 0) {
    code = pthread_create(&mThread, &attributes, &SThread::Bootstrap, this);
  }
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    ENGINE_LOG_ERROR(code);
    return code;
  }
  mJoinable = true;
  return 0;
}

void* SThread::Bootstrap(void* thread) {
  BootstrapRun(thread);
  return nullptr;
}

void SThread::Start() {
  if (mStarted || !mJoinable) {
    return;
  }
  mStarted = true;
  mThreadIdle->Unlock(1);
}

void SThread::Join() {
  if (mStarted && mJoinable) {
    pthread_join(mThread, nullptr);
    mJoinable = false;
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
