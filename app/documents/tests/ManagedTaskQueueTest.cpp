/*
 * Checks that a managed task queue lets a running task finish before it is remade or destroyed,
 * and that a queue which failed to set up still completes the tasks it refuses. A probe task
 * reports through promises in a Seen record when it starts and completes, and it can be held in
 * Run until the test releases it. While it is held, the blocking call runs on a second thread and
 * must time out; after the release it must return, with the task already completed.
 */
#include "KLManagedTaskQueue.h"

#include <ZRCore/CBaseTask.h>
#include <ZRCore/CBaseTaskQueue.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr auto kLimit = std::chrono::seconds(30);
// How long something that must not happen is given to happen.
constexpr auto kQuiet = std::chrono::milliseconds(150);

// What the test learns of one task: that it ran and that it completed; it runs until
// released when asked to hold.
struct Seen {
  // Promises can be set only once, so a Seen serves a single task. This one must be declared
  // before the future made from it.
  std::promise<void> release;
  std::shared_future<void> released{release.get_future().share()};
  std::promise<void> started;
  std::promise<void> completed;
  // Set before the push, since Run reads it on another thread.
  bool hold = false;
  bool ran = false;  // written by Run, read after `completed`
};

class ProbeTask : public CBaseTask {
 public:
  explicit ProbeTask(Seen* seen) : mSeen(seen) {}
  int32_t Run() override {
    mSeen->ran = true;
    mSeen->started.set_value();
    if (mSeen->hold) mSeen->released.wait();
    return 0;
  }
  void TaskComplete() override { mSeen->completed.set_value(); }

 protected:
  ~ProbeTask() override = default;

 private:
  // Not owned: the Seen must outlive the task.
  Seen* mSeen;
};

int32_t pushProbe(KLManagedTaskQueue& queue, Seen& seen) {
  auto* task = new ProbeTask(&seen);
  const int32_t result = queue.push(task);
  // Gives up the test's own reference whether or not the push was accepted.
  task->Release();
  return result;
}

TEST(ManagedTaskQueueTest, RemakeWaitsForTheFormerQueuesTaskAndTheNextPushRunsOnTheNewQueue) {
  KLManagedTaskQueue queue("ManagedTaskQueueTest", 1);
  Seen first;
  first.hold = true;
  std::future<void> completed = first.completed.get_future();
  ASSERT_EQ(0, pushProbe(queue, first));
  // Without this wait, remake could arrive before the task is running.
  ASSERT_EQ(std::future_status::ready, first.started.get_future().wait_for(kLimit));

  std::future<int32_t> remade = std::async(std::launch::async, [&queue] { return queue.remake(); });
  EXPECT_EQ(std::future_status::timeout, remade.wait_for(kQuiet));  // the task still runs
  first.release.set_value();
  ASSERT_EQ(std::future_status::ready, remade.wait_for(kLimit));
  EXPECT_EQ(0, remade.get());
  // The former queue let go only after its task had completed.
  EXPECT_EQ(std::future_status::ready, completed.wait_for(std::chrono::seconds(0)));

  Seen next;
  std::future<void> nextCompleted = next.completed.get_future();
  EXPECT_EQ(0, pushProbe(queue, next));
  ASSERT_EQ(std::future_status::ready, nextCompleted.wait_for(kLimit));
  EXPECT_TRUE(next.ran);
}

TEST(ManagedTaskQueueTest, TheHolderGoesOnlyAfterItsRunningTaskHasCompleted) {
  // Held by pointer so that the destruction can run on another thread and be timed.
  auto queue = std::make_unique<KLManagedTaskQueue>("ManagedTaskQueueTest", 2);
  Seen running;
  running.hold = true;
  std::future<void> completed = running.completed.get_future();
  ASSERT_EQ(0, pushProbe(*queue, running));
  ASSERT_EQ(std::future_status::ready, running.started.get_future().wait_for(kLimit));

  std::future<void> gone = std::async(std::launch::async, [&queue] { queue.reset(); });
  EXPECT_EQ(std::future_status::timeout, gone.wait_for(kQuiet));
  running.release.set_value();
  ASSERT_EQ(std::future_status::ready, gone.wait_for(kLimit));
  EXPECT_EQ(std::future_status::ready, completed.wait_for(std::chrono::seconds(0)));
}

TEST(ManagedTaskQueueTest, AQueueThatCouldNotBeSetUpRefusesPushesAndTheirTasksStillComplete) {
  KLManagedTaskQueue queue("ManagedTaskQueueTest", -1);  // a limit the queue refuses
  Seen refused;
  std::future<void> completed = refused.completed.get_future();
  // TaskComplete is still called for a refused task, but Run is not.
  EXPECT_EQ(CBaseTaskQueue::kQueueStoppedErr, pushProbe(queue, refused));
  ASSERT_EQ(std::future_status::ready, completed.wait_for(kLimit));
  EXPECT_FALSE(refused.ran);
}

}  // namespace
