// A worker thread that runs one entry function. Init creates the thread at once; it waits
// until Start and then runs entry(argument) once.
//
// A thread cannot be ended from outside: the destructor wakes a thread that was never
// started (it then returns without running its entry) and joins it. A started thread is
// joined, so its entry function must return: an owner whose workers may sit on a semaphore
// sets its stop flag and unlocks that semaphore before it destroys or joins them.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/Semaphore.h>

#include <atomic>
#include <memory>
#include <stdint.h>
#include <thread>

class RESIZEENGINE_EXPORT SThread {
 public:
  typedef long (*EntryFunction)(void* argument);

  SThread();
  ~SThread();

  SThread(const SThread&) = delete;
  SThread& operator=(const SThread&) = delete;

  // Sets the entry (required; 1005 when null) and its argument (borrowed; it must outlive
  // the run) and creates the waiting thread. 1005 when a thread was already created; the
  // system's error number when no thread can be made. Failures are logged.
  int32_t Init(EntryFunction entry, void* argument);
  // Lets the thread run its entry; once.
  void Start();
  // Waits until a started thread's entry has returned; returns at once when the thread was
  // never started or has already been joined.
  void Join();
  // Writes the fields to the log.
  void DebugDump();

  // The thread's body: waits for Start, runs the entry and returns its result.
  long Run();
  // The thread's start routine: Run of the SThread given as argument, logging a non-zero
  // result; 1005 for a null argument.
  static long BootstrapRun(void* thread);

 private:
  std::unique_ptr<Semaphore> mThreadIdle;  // count 0: the thread waits on it until Start
  std::thread mThread;
  void* mInitParam = nullptr;
  EntryFunction mFunc = nullptr;
  std::atomic<bool> mThreadFinished{true};
  std::atomic<bool> mCancelled{false};  // set by the destructor: leave without running
  bool mStarted = false;
};
