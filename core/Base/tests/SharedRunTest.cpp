#include "CBaseRunOnThreads.h"
#include "CBaseSharedRun.h"
#include "CBaseThread.h"
#include "CBaseThreadPool.h"
#include "ThreadingTestSupport.h"
#include "ZRThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using zrtest::Counter;
using zrtest::Gate;

namespace {

struct Tally {
  explicit Tally(size_t count) : runs(new std::atomic<int32_t>[count]) {
    for (size_t i = 0; i < count; ++i) runs[i] = 0;
  }
  std::unique_ptr<std::atomic<int32_t>[]> runs;
  std::atomic<int32_t> highestSlot{-1};
  std::mutex mutex;
  std::set<int32_t> threads;
};

void CountIndex(void* context, size_t index, int32_t slot) {
  auto* tally = static_cast<Tally*>(context);
  tally->runs[index].fetch_add(1);
  int32_t seen = tally->highestSlot.load();
  while (slot > seen && !tally->highestSlot.compare_exchange_weak(seen, slot)) {
  }
  std::lock_guard<std::mutex> lock(tally->mutex);
  tally->threads.insert(ZRThreadGetCurrentThreadID());
}

TEST(SharedRunTest, EveryIndexRunsOnceOnNoMoreThreadsThanAllowed) {
  struct Case {
    size_t count;
    size_t maxThreads;
    int32_t budget;  // workers left to runs of its kind; -1: no budget
  };
  const Case cases[] = {{0, 4, -1},   {1, 4, -1},  {7, 0, -1},  {7, 1, -1}, {3, 64, -1},
                        {500, 4, -1}, {500, 32, -1}, {500, 8, 0}, {500, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " indices, " << c.maxThreads << " threads, budget " << c.budget);
    Tally tally(c.count);
    std::atomic<int32_t> budget{c.budget};
    CBaseSharedRun::Run(c.count, c.maxThreads, &CountIndex, &tally, c.budget >= 0 ? &budget : nullptr);
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(1, tally.runs[i].load()) << "index " << i;
    size_t allowed = std::min(c.count, std::max<size_t>(c.maxThreads, 1));
    if (c.budget >= 0) allowed = std::min(allowed, static_cast<size_t>(c.budget) + 1);
    EXPECT_LT(tally.highestSlot.load(), static_cast<int32_t>(std::max<size_t>(allowed, 1)));
    EXPECT_LE(tally.threads.size(), std::max<size_t>(allowed, 1));
    if (c.budget < 0) continue;
    // Every worker gives its unit back; one that came too late does so on its own thread.
    const auto limit = std::chrono::steady_clock::now() + zrtest::kSafetyLimit;
    while (budget.load() != c.budget && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    EXPECT_EQ(c.budget, budget.load());
  }
}

// Workers asked for together, some of which the pool cannot start: every index still runs
// once, on the threads that did start, and the units of the lost workers go back to the
// budget.
TEST(SharedRunTest, WorkersThatCouldNotStartLeaveTheirIndicesToTheOthersAndTheirUnitsBack) {
  // More workers than the pool has idle ones, so that some need new threads, a few of
  // which fail to start.
  const size_t maxThreads = static_cast<size_t>(CBaseThreadPool::GetSharedInstance()->GetIdleThreadCount()) + 8;
  Tally tally(400);
  std::atomic<int32_t> budget{static_cast<int32_t>(maxThreads)};
  CBaseThread::FailNextStartsForTesting(EAGAIN, 3);
  CBaseSharedRun::Run(400, maxThreads, &CountIndex, &tally, &budget);
  CBaseThread::FailNextStartsForTesting(0, 0);  // disarms any failure left over
  for (size_t i = 0; i < 400; ++i) EXPECT_EQ(1, tally.runs[i].load()) << "index " << i;
  const auto limit = std::chrono::steady_clock::now() + zrtest::kSafetyLimit;
  while (budget.load() != static_cast<int32_t>(maxThreads) && std::chrono::steady_clock::now() < limit)
    std::this_thread::yield();
  EXPECT_EQ(static_cast<int32_t>(maxThreads), budget.load());
}

// Each index stays until every thread the runs could have is inside at once, or a quiet
// period has passed, so that the most threads ever inside together shows the bound.
struct Crowd {
  std::mutex mutex;
  std::condition_variable changed;
  int32_t inside = 0;
  int32_t most = 0;
  int32_t full = 0;
};

void StayInCrowd(void* context, size_t, int32_t) {
  auto* crowd = static_cast<Crowd*>(context);
  std::unique_lock<std::mutex> lock(crowd->mutex);
  crowd->most = std::max(crowd->most, ++crowd->inside);
  crowd->changed.notify_all();
  crowd->changed.wait_for(lock, zrtest::kQuietPeriod, [crowd] { return crowd->inside >= crowd->full; });
  --crowd->inside;
}

TEST(SharedRunTest, RunsSharingABudgetTogetherKeepToItsWorkers) {
  // Two runs of four threads each could have eight inside; the budget leaves them two
  // workers besides their two callers.
  Crowd crowd;
  crowd.full = 8;
  std::atomic<int32_t> budget{2};
  std::thread first([&] { CBaseSharedRun::Run(8, 4, &StayInCrowd, &crowd, &budget); });
  std::thread second([&] { CBaseSharedRun::Run(8, 4, &StayInCrowd, &crowd, &budget); });
  first.join();
  second.join();
  EXPECT_LE(crowd.most, 4);
  EXPECT_GE(crowd.most, 2);
}

// Index 0 waits until another thread has taken index 1: it passes only when a worker of the
// pool works beside the caller, and the caller still returns only after that worker's
// index is done.
struct Meeting {
  int32_t caller = 0;
  Gate otherStarted;
  Gate release;
  std::atomic<bool> met{false};
  std::atomic<bool> otherDone{false};
};

void MeetOtherThread(void* context, size_t index, int32_t) {
  auto* meeting = static_cast<Meeting*>(context);
  if (ZRThreadGetCurrentThreadID() == meeting->caller) {
    meeting->met = meeting->otherStarted.Wait();
    return;
  }
  meeting->otherStarted.Open();
  meeting->release.Wait();
  (void)index;
  meeting->otherDone = true;
}

TEST(SharedRunTest, AWorkerOfThePoolTakesIndicesAndTheCallerWaitsForIt) {
  Meeting meeting;
  std::atomic<bool> returned{false};
  Counter ended;
  std::thread caller([&] {
    meeting.caller = ZRThreadGetCurrentThreadID();
    CBaseSharedRun::Run(2, 2, &MeetOtherThread, &meeting);
    returned = true;
    ended.Add();
  });
  ASSERT_TRUE(meeting.otherStarted.Wait());
  EXPECT_TRUE(ended.StaysBelow(1));  // the worker is still inside its index
  EXPECT_FALSE(returned.load());
  meeting.release.Open();
  caller.join();
  EXPECT_TRUE(meeting.met.load());
  EXPECT_TRUE(meeting.otherDone.load());
}

TEST(SharedRunTest, RunOnThreadsCallsTheJobForEveryIndexAlsoFromInsideAPoolWorker) {
  // The outer jobs run on pool workers and share their own inner work again.
  std::vector<std::atomic<int32_t>> inner(8 * 16);
  for (auto& value : inner) value = 0;
  CBaseRunOnThreads(8, 8, [&](size_t outer) {
    CBaseRunOnThreads(16, 4, [&](size_t i) { inner[outer * 16 + i].fetch_add(1); });
  });
  for (size_t i = 0; i < inner.size(); ++i) EXPECT_EQ(1, inner[i].load()) << "index " << i;
}

}  // namespace
