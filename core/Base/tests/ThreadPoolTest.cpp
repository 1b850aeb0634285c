#include "ThreadingTestSupport.h"
#include "ZRThread.h"
#include "zrsys/ZRSysSched.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <set>
#include <vector>

using zrtest::Counter;
using zrtest::Gate;

namespace {

// --- Threads ---

class ProbeThread : public CBaseThread {
 public:
  explicit ProbeThread(Counter* destroyed) : mDestroyed(destroyed) {}
  ~ProbeThread() override { mDestroyed->Add(); }

 private:
  Counter* mDestroyed;
};

struct ThreadRun {
  Gate go;
  Counter finished;
  std::atomic<int32_t> threadID{0};
  std::atomic<int32_t> countInside{0};
};

void* RecordThread(__ZRThread* thread, void* context) {
  auto* run = static_cast<ThreadRun*>(context);
  run->go.Wait();
  run->threadID = ZRThreadGetCurrentThreadID();
  run->countInside = thread->GetRefCount();
  run->finished.Add();
  return nullptr;
}

TEST(ThreadTest, RunningThreadKeepsItsObjectAliveAfterTheCallerReleasesIt) {
  Counter destroyed;
  ThreadRun run;
  __ZRThread* thread = new ProbeThread(&destroyed);
  ASSERT_EQ(0, ZRThreadStart(thread, &RecordThread, &run));
  ZRThreadRelease(thread);  // before the procedure has even looked at its thread
  run.go.Open();
  ASSERT_TRUE(run.finished.WaitFor(1));
  EXPECT_EQ(1, run.countInside.load());  // only the running thread's own reference
  EXPECT_NE(ZRThreadGetCurrentThreadID(), run.threadID.load());
  EXPECT_TRUE(destroyed.WaitFor(1));  // and the object goes when the thread ends
}

TEST(ThreadTest, FailureToCreateAThreadIsReportedAndNothingRuns) {
  zrtest::LogCapture log;
  ThreadRun run;
  run.go.Open();
  __ZRThread* thread = ZRThreadCreate();
  CBaseThread::FailNextStartsForTesting(EAGAIN, 1);
  EXPECT_EQ(EAGAIN, ZRThreadStart(thread, &RecordThread, &run));
  EXPECT_EQ(1, thread->GetRefCount());  // no reference left behind for a thread that never ran
  EXPECT_EQ(1, log.count("Event (" + std::to_string(EAGAIN) + ")"));
  // Once threads can be made again the same object starts normally; the failed start
  // had not run the procedure.
  EXPECT_EQ(0, run.finished.Get());
  EXPECT_EQ(0, ZRThreadStart(thread, &RecordThread, &run));
  EXPECT_TRUE(run.finished.WaitFor(1));
  ZRThreadRelease(thread);
}

TEST(ThreadTest, SleepSplitsMillisecondsIntoSecondsAndNanoseconds) {
  // 1100 ms: a whole second plus 100,000,000 ns. Passing the milliseconds as nanoseconds
  // unsplit would be refused at once (EINVAL).
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, ZRThreadSleep(1100));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1100));
}

// --- Priority levels ---

struct LevelCase {
  int lowest, normal, highest;
  int belowNormal, aboveNormal;
};

TEST(ThreadPriorityTest, LevelsLieHalfwayAndFallBackToNormal) {
  const LevelCase cases[] = {
      {1, 10, 99, 5, 54},   // a real-time policy: five distinct levels
      {1, 50, 99, 25, 74},
      {0, 0, 0, 0, 0},      // SCHED_OTHER: one priority, every level collapses onto it
      {1, 1, 99, 1, 50},    // halfway below equals lowest: not strictly between, so normal
      {1, 99, 99, 50, 99},  // halfway above equals highest: normal
      {1, 2, 3, 2, 2},      // (1+2)/2 = 1 is lowest, so normal; (2+3)/2 = 2 is between
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lowest << " " << c.normal << " " << c.highest);
    const ZRSysPriorityLevels levels = zrsysMakePriorityLevels(c.lowest, c.normal, c.highest);
    EXPECT_EQ(c.lowest, levels.lowest);
    EXPECT_EQ(c.belowNormal, levels.belowNormal);
    EXPECT_EQ(c.normal, levels.normal);
    EXPECT_EQ(c.aboveNormal, levels.aboveNormal);
    EXPECT_EQ(c.highest, levels.highest);
  }
}

TEST(ThreadPriorityTest, LevelOfAPriorityTestsBelowAboveLowestHighestInThatOrder) {
  const ZRSysPriorityLevels distinct = zrsysMakePriorityLevels(1, 10, 99);
  const int priorities[] = {1, 5, 10, 54, 99, 30};
  const int32_t expected[] = {0, 1, 2, 3, 4, 2};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(expected[i], zrsysPriorityLevelOf(distinct, priorities[i])) << priorities[i];
  // Shared priorities: the first test wins, so under SCHED_OTHER every thread reads as
  // below normal, and with normal == lowest the lowest priority too.
  EXPECT_EQ(1, zrsysPriorityLevelOf(zrsysMakePriorityLevels(0, 0, 0), 0));
  EXPECT_EQ(1, zrsysPriorityLevelOf(zrsysMakePriorityLevels(1, 1, 99), 1));

  const int32_t levels[] = {0, 1, 2, 3, 4, 5, 7, -1};
  const int priorityOf[] = {1, 5, 10, 54, 99, 10, 10, 10};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(priorityOf[i], zrsysPriorityOfLevel(distinct, levels[i])) << levels[i];
}

int CurrentPriority() {
  int policy = 0;
  int priority = 0;
  zrsysGetCurrentThreadSchedule(&policy, &priority);
  return priority;
}

// Runs in a fresh process (death-test child), on a round-robin thread at priority 10, so
// that the levels of the process are computed from that policy. Exits 0 when every step
// holds, else the number of the failed step.
void* CheckRealTimeLevels(void*) {
  if (ZRThreadSetPriority(0) != 2) _exit(1);  // 10 is normal
  if (CurrentPriority() != 1) _exit(2);
  if (ZRThreadSetPriority(3) != 0) _exit(3);
  if (CurrentPriority() != 54) _exit(4);
  if (ZRThreadSetPriority(7) != 3) _exit(5);  // above 4 means normal
  if (CurrentPriority() != 10) _exit(6);
  if (ZRThreadSetPriority(1) != 2) _exit(7);
  if (CurrentPriority() != 5) _exit(8);
  if (ZRThreadSetPriority(4) != 1) _exit(9);
  if (CurrentPriority() != 99) _exit(10);
  _exit(0);
}

bool StartRoundRobinThread(void* (*body)(void*), pthread_t* thread) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
  pthread_attr_setschedpolicy(&attributes, SCHED_RR);
  sched_param parameters{};
  parameters.sched_priority = 10;
  pthread_attr_setschedparam(&attributes, &parameters);
  const int result = pthread_create(thread, &attributes, body, nullptr);
  pthread_attr_destroy(&attributes);
  return result == 0;
}

void* Nothing(void*) { return nullptr; }

TEST(ThreadPriorityDeathTest, RealTimePolicyGivesFiveLevelsComputedOnTheFirstCall) {
  pthread_t probe;
  if (!StartRoundRobinThread(&Nothing, &probe)) GTEST_SKIP() << "no permission for SCHED_RR here";
  pthread_join(probe, nullptr);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        pthread_t thread;
        if (!StartRoundRobinThread(&CheckRealTimeLevels, &thread)) _exit(100);
        pthread_join(thread, nullptr);
        _exit(101);
      },
      testing::ExitedWithCode(0), "");
}

struct PriorityProbe {
  int priorityAfterSeven = -1;
  Counter done;
};

void* SetHighestThenSeven(__ZRThread*, void* context) {
  auto* probe = static_cast<PriorityProbe*>(context);
  ZRThreadSetPriority(4);
  ZRThreadSetPriority(7);
  probe->priorityAfterSeven = CurrentPriority();
  probe->done.Add();
  return nullptr;
}

TEST(ThreadPriorityTest, LevelAboveFourSetsNormalOnALibraryThread) {
  // Library threads run the default policy here; level 7 leaves the thread at the
  // priority threads normally run at (the main thread's), not at the highest.
  PriorityProbe probe;
  __ZRThread* thread = ZRThreadCreate();
  ASSERT_EQ(0, ZRThreadStart(thread, &SetHighestThenSeven, &probe));
  ZRThreadRelease(thread);
  ASSERT_TRUE(probe.done.WaitFor(1));
  EXPECT_EQ(CurrentPriority(), probe.priorityAfterSeven);
}

// --- The worker pool ---

// Fires when the thread that first touched it ends: lets a test see a worker retire.
struct ThreadExitProbe {
  std::function<void()> onExit;
  ~ThreadExitProbe() {
    if (onExit) onExit();
  }
};
thread_local ThreadExitProbe tExitProbe;

struct BlockingItems {
  Gate release;
  Counter started;
  Counter finished;
  std::mutex mutex;
  std::set<int32_t> threadIDs;
};

void BlockingItem(void* pointer) {
  auto* items = static_cast<BlockingItems*>(pointer);
  {
    std::lock_guard<std::mutex> lock(items->mutex);
    items->threadIDs.insert(ZRThreadGetCurrentThreadID());
  }
  items->started.Add();
  items->release.Wait();
  items->finished.Add();
}

// A pool that never retires workers during a test.
CBaseThreadPool* NewPatientPool() { return new CBaseThreadPool(3600000, 3600.0); }

TEST(ThreadPoolTest, TenConcurrentItemsStartTenWorkersWhichTakeTheNextItems) {
  CBaseThreadPool* pool = NewPatientPool();  // lives for the rest of the process
  BlockingItems first;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(0, pool->Push(&BlockingItem, &first));
  ASSERT_TRUE(first.started.WaitFor(10));  // all ten at once: ten workers
  EXPECT_EQ(10, pool->GetThreadCount());
  EXPECT_EQ(10, pool->GetBusyThreadCount());
  first.release.Open();
  ASSERT_TRUE(first.finished.WaitFor(10));
  ASSERT_TRUE(zrtest::Eventually([&] { return pool->GetIdleThreadCount() == 10; }));

  BlockingItems second;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(0, pool->Push(&BlockingItem, &second));
  ASSERT_TRUE(second.started.WaitFor(10));
  EXPECT_EQ(10, pool->GetThreadCount());  // no new thread
  EXPECT_EQ(first.threadIDs, second.threadIDs);
  second.release.Open();
  ASSERT_TRUE(second.finished.WaitFor(10));
}

struct IdleWorkers {
  Gate lateStarted;
  Gate earlyExited;
  double earlyFinishedAt = 0;
  double lateFinishedAt = 0;
  double earlyExitedAt = 0;
  double lateExitedAt = 0;
  Counter exited;
};

constexpr double kIdleLimit = 0.3;

void EarlyItem(void* pointer) {
  auto* workers = static_cast<IdleWorkers*>(pointer);
  tExitProbe.onExit = [workers] {
    workers->earlyExitedAt = CBaseThread::MonotonicSeconds();
    workers->exited.Add();
    workers->earlyExited.Open();
  };
  workers->lateStarted.Wait();  // keeps this worker busy, so the late item gets its own
  workers->earlyFinishedAt = CBaseThread::MonotonicSeconds();
}

void LateItem(void* pointer) {
  auto* workers = static_cast<IdleWorkers*>(pointer);
  tExitProbe.onExit = [workers] {
    workers->lateExitedAt = CBaseThread::MonotonicSeconds();
    workers->exited.Add();
  };
  workers->lateStarted.Open();
  // Busy until the early worker has been retired: the passes of the monitor that looked at
  // the early worker idle found this one busy, and the passes after it find this one idle
  // for less than the limit at first.
  workers->earlyExited.Wait();
  workers->lateFinishedAt = CBaseThread::MonotonicSeconds();
}

TEST(ThreadPoolTest, MonitorRetiresOnlyWorkersIdleLongerThanTheLimit) {
  CBaseThreadPool* pool = new CBaseThreadPool(20, kIdleLimit);
  IdleWorkers workers;
  ASSERT_EQ(0, pool->Push(&EarlyItem, &workers));
  ASSERT_EQ(0, pool->Push(&LateItem, &workers));
  ASSERT_TRUE(workers.exited.WaitFor(2));

  // Each worker went only after its own idle time passed the limit; the late one, made
  // idle right after the early one went, was left alone by the passes that came before its
  // idle time reached the limit.
  EXPECT_GE(workers.earlyExitedAt - workers.earlyFinishedAt, kIdleLimit);
  EXPECT_GE(workers.lateExitedAt - workers.lateFinishedAt, kIdleLimit);
  EXPECT_EQ(0, pool->GetThreadCount());

  // A pool whose workers all retired makes a new one for the next item.
  BlockingItems next;
  next.release.Open();
  ASSERT_EQ(0, pool->Push(&BlockingItem, &next));
  EXPECT_TRUE(next.finished.WaitFor(1));
}

TEST(ThreadPoolTest, PushReportsAWorkerThatCouldNotBeStartedAndTheItemNeverRuns) {
  CBaseThreadPool* pool = NewPatientPool();
  BlockingItems lost;
  lost.release.Open();
  CBaseThread::FailNextStartsForTesting(EAGAIN, 1);
  EXPECT_EQ(EAGAIN, pool->Push(&BlockingItem, &lost));
  EXPECT_EQ(0, pool->GetThreadCount());  // no worker left behind that could swallow items

  BlockingItems next;
  next.release.Open();
  EXPECT_EQ(0, pool->Push(&BlockingItem, &next));
  EXPECT_TRUE(next.finished.WaitFor(1));
  EXPECT_EQ(0, lost.started.Get());
}

// Items of one PushEach each run once on a worker of their own, all at once, and an item
// whose worker could not be started is reported in its own place and never runs, while the
// items after it still go.
TEST(ThreadPoolTest, PushEachHandsOverEveryItemAndReportsEachOneThatCouldNotStart) {
  struct Case {
    int32_t failingStarts;  // thread starts that fail, from the first item's on
    size_t count;
  };
  for (const Case& c : {Case{0, 6}, Case{1, 6}, Case{2, 5}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.count << " items, " << c.failingStarts << " failing starts");
    CBaseThreadPool* pool = NewPatientPool();  // no idle worker: every item needs a new one
    std::vector<BlockingItems> items(c.count);
    std::vector<void*> pointers;
    for (BlockingItems& item : items) pointers.push_back(&item);
    std::vector<int32_t> results(c.count, -1);
    if (c.failingStarts > 0) CBaseThread::FailNextStartsForTesting(EAGAIN, c.failingStarts);
    const size_t handedOver = pool->PushEach(&BlockingItem, pointers.data(), c.count, results.data());
    EXPECT_EQ(c.count - static_cast<size_t>(c.failingStarts), handedOver);
    for (size_t i = 0; i < c.count; ++i) {
      const bool lost = i < static_cast<size_t>(c.failingStarts);
      EXPECT_EQ(lost ? EAGAIN : 0, results[i]) << "item " << i;
      // Every item that went waits in its gate: they run side by side, one per worker.
      if (!lost) {
        EXPECT_TRUE(items[i].started.WaitFor(1)) << "item " << i;
      }
    }
    EXPECT_EQ(static_cast<int32_t>(handedOver), pool->GetBusyThreadCount());
    for (size_t i = 0; i < c.count; ++i) {
      items[i].release.Open();
      const bool lost = i < static_cast<size_t>(c.failingStarts);
      if (!lost) {
        EXPECT_TRUE(items[i].finished.WaitFor(1)) << "item " << i;
      }
    }
    for (size_t i = 0; i < static_cast<size_t>(c.failingStarts) && i < c.count; ++i)
      EXPECT_EQ(0, items[i].started.Get()) << "item " << i;
    std::set<int32_t> threads;
    for (const BlockingItems& item : items) threads.insert(item.threadIDs.begin(), item.threadIDs.end());
    EXPECT_EQ(handedOver, threads.size());
  }
}

TEST(ThreadPoolTest, PoolWhoseDispatcherCouldNotStartStartsItOnThePush) {
  CBaseThread::FailNextStartsForTesting(EAGAIN, 1);  // the dispatcher of the constructor
  CBaseThreadPool* pool = NewPatientPool();
  BlockingItems items;
  items.release.Open();
  EXPECT_EQ(0, pool->Push(&BlockingItem, &items));
  EXPECT_TRUE(items.finished.WaitFor(1));
}

TEST(ThreadPoolTest, SharedPoolRunsItemsOnItsWorkers) {
  EXPECT_EQ(CBaseThreadPool::GetSharedInstance(), CBaseThreadPool::GetSharedInstance());
  BlockingItems items;
  items.release.Open();
  ASSERT_EQ(0, ZRThreadPoolPush(&BlockingItem, &items));
  ASSERT_TRUE(items.finished.WaitFor(1));
  EXPECT_EQ(0u, items.threadIDs.count(ZRThreadGetCurrentThreadID()));
}

}  // namespace
