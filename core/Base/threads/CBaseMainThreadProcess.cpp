#include "CBaseMainThreadProcess.h"

#include "zrsys/ZRSysMainThread.h"

#include <atomic>
#include <cstddef>

namespace {

// The runner once made, for the application-start handler, which must not go through
// sharedInstance: it may be called while sharedInstance is still making the runner.
std::atomic<ZRProcessRunner9*> gRunner{nullptr};

}  // namespace

CBaseMainThreadProcess::CBaseMainThreadProcess(ZRProcessMainThreadProcPtr procedure, void* context,
                                               CFDictionaryRef parameters)
    : mProcedure(procedure), mContext(context), mParameters(parameters) {}

CBaseMainThreadProcess::~CBaseMainThreadProcess() {
  if (mParameters) CFRelease(mParameters);
}

void CBaseMainThreadProcess::Run() {
  if (mProcedure) mProcedure(mContext, mParameters);
}

ZRProcessRunner9* ZRProcessRunner9::sharedInstance() {
  // Thread-safe one-time construction; the start handler is set once the runner exists.
  static ZRProcessRunner9* const runner = []() {
    auto* made = new ZRProcessRunner9();
    gRunner.store(made);
    zrsysSetApplicationStartHandler(&ZRProcessRunner9::ApplicationStarted);
    return made;
  }();
  return runner;
}

ZRProcessRunner9::ZRProcessRunner9() = default;

void ZRProcessRunner9::runProc(ZRProcessMainThreadProcPtr procedure, void* context, CFDictionaryRef parameters) {
  if (parameters) CFRetain(parameters);
  auto* call = new CBaseMainThreadProcess(procedure, context, parameters);
  {
    StMutexLocker locker(&mMutex);
    mPending.push_back(call);
  }
  // Without an application the call waits for ApplicationStarted.
  postRun();
}

void ZRProcessRunner9::run() {
  size_t count = 0;
  {
    StMutexLocker locker(&mMutex);
    count = mPending.size();
  }
  for (size_t i = 0; i < count; ++i) {
    CBaseMainThreadProcess* call = nullptr;
    {
      StMutexLocker locker(&mMutex);
      if (mPending.empty()) break;
      call = mPending.front();
      mPending.pop_front();
    }
    call->Run();
    call->Release();
  }
}

bool ZRProcessRunner9::postRun() { return zrsysPostToApplication(&ZRProcessRunner9::RunPosted, this); }

void ZRProcessRunner9::RunPosted(void* runner) { static_cast<ZRProcessRunner9*>(runner)->run(); }

void ZRProcessRunner9::ApplicationStarted() {
  ZRProcessRunner9* runner = gRunner.load();
  if (!runner) return;
  bool waiting = false;
  {
    StMutexLocker locker(&runner->mMutex);
    waiting = !runner->mPending.empty();
  }
  if (waiting) runner->postRun();
}
