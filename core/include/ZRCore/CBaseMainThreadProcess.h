// Calls handed to the main thread. Any thread queues a call; the main thread runs the
// queued calls in the order they were queued.
//
// The main thread runs them from the Qt event loop of the process's application object.
// A call queued while the process has no application object waits: the queued calls are
// posted when an application object is constructed and run once its event loop
// processes events. A host without a Qt application never runs them.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFDictionary.h>

#include <deque>

typedef void (*ZRProcessMainThreadProcPtr)(void* context, CFDictionaryRef parameters);

// One pending call: procedure(context, parameters).
class ZRCORE_EXPORT CBaseMainThreadProcess : public CBaseCore {
 public:
  // Takes over one reference of `parameters` (may be null) and releases it when destroyed;
  // `context` is the caller's and is passed on untouched.
  CBaseMainThreadProcess(ZRProcessMainThreadProcPtr procedure, void* context, CFDictionaryRef parameters);
  ~CBaseMainThreadProcess() override;

  void Run();

 private:
  ZRProcessMainThreadProcPtr mProcedure;
  void* mContext;
  CFDictionaryRef mParameters;
};

// The process's queue of pending main-thread calls; one per process, made on first use
// and never destroyed.
class ZRCORE_EXPORT ZRProcessRunner9 {
 public:
  static ZRProcessRunner9* sharedInstance();

  // Any thread. Queues procedure(context, parameters) and asks the main thread, without
  // waiting, to run the queue. `parameters` is borrowed: the pending call keeps its own
  // reference until it has run.
  void runProc(ZRProcessMainThreadProcPtr procedure, void* context, CFDictionaryRef parameters);

  // Main thread. Runs as many calls as are pending when it starts, first queued first,
  // each outside the lock so a call may queue further calls; those wait for the next run.
  void run();

 private:
  ZRProcessRunner9();
  // Posts one run to the application's event loop; false when there is no application.
  bool postRun();
  static void RunPosted(void* runner);
  static void ApplicationStarted();

  // Guards mPending. Taken by runProc on any thread and by run on the main thread, only
  // around changes of the list, never while a call runs.
  CBaseMutex mMutex;
  std::deque<CBaseMainThreadProcess*> mPending;  // one reference each
};
