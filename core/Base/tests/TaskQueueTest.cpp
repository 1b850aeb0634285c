/*
 * Drives CBaseTaskQueue with probe tasks that write what happens to them into a Journal, which the
 * test thread reads back. A test makes its tasks through Tasks, pushes them, then uses gates to
 * hold them in Run or TaskComplete and counters to learn how far they got, so the order of events
 * is forced and not left to timing. The usual opening is a blocker that occupies the single
 * runner, which keeps later pushes waiting until the gate opens. Tasks and queues keep plain
 * pointers to the journal and gates on the test's stack, so a test stops its queue, or waits for
 * its destruction, before those go.
 */
#include "CBaseTaskQueue.h"
#include "ThreadingTestSupport.h"
#include "ZRThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

using zrtest::Counter;
using zrtest::Gate;

namespace {

// What the tasks of one test did, in the order they did it.
struct Journal {
  // Guards the vectors and maps below. Tests index the maps without it, but only after a counter
  // has shown that the entries were written; indexing a name that was never recorded would insert
  // a zero and return that.
  std::mutex mutex;
  std::vector<std::string> started;
  std::vector<std::string> completed;
  std::map<std::string, int32_t> runThread;
  std::map<std::string, int32_t> completeThread;
  std::map<std::string, int32_t> gpuSlot;
  std::map<std::string, bool> stopAtStart;
  std::map<std::string, int32_t> countInRun;
  std::map<std::string, int32_t> countInComplete;
  Counter startedCount;
  Counter completeEntered;
  Counter completedCount;  // counted as TaskComplete returns
  // Number of tasks inside Run at this moment; peak keeps the highest value it reached.
  std::atomic<int> running{0};
  std::atomic<int> peak{0};

  // Returns a copy made under the lock, so a test can loop over it while tasks still append.
  std::vector<std::string> Started() {
    std::lock_guard<std::mutex> lock(mutex);
    return started;
  }
  std::vector<std::string> Completed() {
    std::lock_guard<std::mutex> lock(mutex);
    return completed;
  }
};

class ProbeTask : public CBaseTask {
 public:
  ProbeTask(Journal* journal, std::string name, uint32_t priority = 0) : mJournal(journal), mName(std::move(name)) {
    // The queue orders waiting tasks by this value, so it is set before the task can be pushed.
    SetPriority(priority);
  }

  // Set this and the three fields below before Push: once pushed, the task may read them on
  // another thread without a lock.
  Gate* runGate = nullptr;       // Run waits for it
  bool runUntilStopped = false;  // Run waits for SetStop(true)
  Gate* completeGate = nullptr;  // TaskComplete waits for it
  CBaseTaskQueue* queue = nullptr;  // borrowed, to look at TaskCount from inside

  int32_t Run() override {
    const int now = ++mJournal->running;
    int peak = mJournal->peak.load();
    // Raises peak without losing a concurrent update. With peak 2 and now 4, if another task
    // stores 3 first, the exchange fails and reloads peak as 3, so the loop tries again; it ends
    // once 4 is stored or a value at least as high is found.
    while (now > peak && !mJournal->peak.compare_exchange_weak(peak, now)) {
    }
    {
      std::lock_guard<std::mutex> lock(mJournal->mutex);
      mJournal->started.push_back(mName);
      mJournal->runThread[mName] = ZRThreadGetCurrentThreadID();
      mJournal->gpuSlot[mName] = GetGPUSlot();
      mJournal->stopAtStart[mName] = GetStop();
      if (queue) mJournal->countInRun[mName] = queue->TaskCount();
    }
    // Counted after the journal entries and peak are written, so a test that waited for this count
    // finds them there. It also comes before the waits, so a task held at its gate already counts
    // as started.
    mJournal->startedCount.Add();
    if (runGate) runGate->Wait();
    if (runUntilStopped) mStopRequested.Wait();
    --mJournal->running;
    return 0;
  }

  void SetStop(bool stop) override {
    // The base class keeps the flag that GetStop reports, so it must be set before the gate lets
    // Run go on.
    CBaseTask::SetStop(stop);
    if (stop) mStopRequested.Open();
  }

  void TaskComplete() override {
    {
      std::lock_guard<std::mutex> lock(mJournal->mutex);
      // Recorded before the wait on completeGate: a task held there is already in Completed() but
      // not yet in completedCount.
      mJournal->completed.push_back(mName);
      mJournal->completeThread[mName] = ZRThreadGetCurrentThreadID();
      if (queue) mJournal->countInComplete[mName] = queue->TaskCount();
    }
    // Together with completedCount this brackets TaskComplete: entered but not completed means the
    // task is still inside it.
    mJournal->completeEntered.Add();
    if (completeGate) completeGate->Wait();
    mJournal->completedCount.Add();
  }

 private:
  Journal* mJournal;
  std::string mName;
  Gate mStopRequested;
};

// Owns the test's references to its tasks.
class Tasks {
 public:
  explicit Tasks(Journal* journal) : mJournal(journal) {}
  ~Tasks() {
    // Drops only the reference that came with new. A queue that still holds a task has its own,
    // which is why a task that was removed from its queue has a count of 1.
    for (ProbeTask* task : mTasks) task->Release();
  }
  ProbeTask* Make(const std::string& name, uint32_t priority = 0) {
    mTasks.push_back(new ProbeTask(mJournal, name, priority));
    return mTasks.back();
  }

 private:
  Journal* mJournal;
  std::vector<ProbeTask*> mTasks;
};

// The caller owns the returned queue and must release it. A maximumWaiting of 0 sets no limit:
// tests push several tasks behind a blocker with it and are not held up. A failed initialization
// marks the test as failed but still returns the queue.
CBaseTaskQueue* NewQueue(const char* name, int32_t maximumWaiting, int32_t maximumRunning, int32_t gpuSlots = 0) {
  auto* queue = new CBaseTaskQueue();
  CFStringRef queueName = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
  EXPECT_EQ(0, queue->InitializeWithGPUTasks(queueName, maximumWaiting, maximumRunning, gpuSlots));
  CFRelease(queueName);
  return queue;
}

bool KeyIs(CBaseTask* task, const char* text) {
  CFStringRef expected = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  // Compares the text, not the object, and gives false for a task without a key, since CFEqual
  // must not be given null.
  const bool same = task->GetKey() && CFEqual(task->GetKey(), expected);
  CFRelease(expected);
  return same;
}

// Pushes a task named "blocker" that holds its runner at the gate and waits until it runs,
// so that what is pushed next waits behind it.
::testing::AssertionResult StartBlocker(CBaseTaskQueue* queue, Tasks& tasks, Journal& journal, Gate& gate) {
  ProbeTask* blocker = tasks.Make("blocker");
  blocker->runGate = &gate;
  if (queue->Push(blocker) != 0) return ::testing::AssertionFailure() << "the blocker was not pushed";
  // Expects a fresh journal: a count left by an earlier task would satisfy this wait before the
  // blocker runs.
  if (!journal.startedCount.WaitFor(1)) return ::testing::AssertionFailure() << "the blocker did not start";
  return ::testing::AssertionSuccess();
}

using Names = std::vector<std::string>;

TEST(TaskQueueTest, OneRunnerRunsByPriorityThenPushOrderOnTheSchedulerThread) {
  // A limit of 0 must behave as 1 does: one task at a time, on the scheduler's own thread.
  for (int32_t maximumRunning : {0, 1}) {
    SCOPED_TRACE(maximumRunning);
    Journal journal;
    Tasks tasks(&journal);
    Gate gate;
    CBaseTaskQueue* queue = NewQueue("Jobs", 0, maximumRunning);
    ASSERT_TRUE(StartBlocker(queue, tasks, journal, gate));
    for (auto [name, priority] : std::initializer_list<std::pair<const char*, uint32_t>>{
             {"p1", 1}, {"p5", 5}, {"p3a", 3}, {"p3b", 3}}) {
      // Pushed with priorities 1, 5, 3, 3. The highest goes first and equal ones keep their push
      // order, which gives p5, p3a, p3b, p1.
      ASSERT_EQ(0, queue->Push(tasks.Make(name, priority)));
    }
    gate.Open();
    ASSERT_TRUE(journal.completedCount.WaitFor(5));
    EXPECT_EQ((Names{"blocker", "p5", "p3a", "p3b", "p1"}), journal.Started());
    EXPECT_EQ(journal.Started(), journal.Completed());
    const int32_t scheduler = journal.runThread["blocker"];
    // Both Run and TaskComplete must stay off the pushing thread and share one other thread.
    EXPECT_NE(ZRThreadGetCurrentThreadID(), scheduler);
    for (const std::string& name : journal.Started()) {
      EXPECT_EQ(scheduler, journal.runThread[name]) << name;
      EXPECT_EQ(scheduler, journal.completeThread[name]) << name;
    }
    EXPECT_EQ(1, journal.peak.load());
    queue->Stop();
    queue->Release();
  }
}

TEST(TaskQueueTest, PushTasksInsertsByPriority) {
  Journal journal;
  Tasks tasks(&journal);
  Gate gate;
  CBaseTaskQueue* queue = NewQueue("Batch", 0, 1);
  ASSERT_TRUE(StartBlocker(queue, tasks, journal, gate));
  CFMutableArrayRef batch = CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks);
  CFArrayAppendValue(batch, tasks.Make("p1", 1));
  CFArrayAppendValue(batch, tasks.Make("p3", 3));
  CFArrayAppendValue(batch, tasks.Make("p2", 2));
  EXPECT_EQ(0, queue->PushTasks(batch));
  // The array goes while its tasks still wait, so the queue cannot depend on it to keep them.
  CFRelease(batch);
  // The running blocker counts too: 1 running and 3 waiting.
  EXPECT_EQ(4, queue->TaskCount());
  gate.Open();
  ASSERT_TRUE(journal.completedCount.WaitFor(4));
  EXPECT_EQ((Names{"blocker", "p3", "p2", "p1"}), journal.Started());
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, KeysNameTheQueueAndRemoveOnlyThatWaitingTask) {
  Journal journal;
  Tasks tasks(&journal);
  Gate gate;
  CBaseTaskQueue* queue = NewQueue("Jobs", 0, 1);
  ProbeTask* blocker = tasks.Make("blocker");
  blocker->runGate = &gate;
  // A task has no ID until it is pushed; the queue then numbers from 0, and the key is the queue's
  // name, a dash and that ID.
  EXPECT_EQ(-1, blocker->GetTaskID());
  ASSERT_EQ(0, queue->Push(blocker));
  ASSERT_TRUE(journal.startedCount.WaitFor(1));
  ProbeTask* first = tasks.Make("first");
  ProbeTask* second = tasks.Make("second");
  ProbeTask* third = tasks.Make("third");
  for (ProbeTask* task : {first, second, third}) ASSERT_EQ(0, queue->Push(task));
  EXPECT_TRUE(KeyIs(blocker, "Jobs-0"));
  EXPECT_TRUE(KeyIs(first, "Jobs-1"));
  EXPECT_TRUE(KeyIs(second, "Jobs-2"));
  EXPECT_TRUE(KeyIs(third, "Jobs-3"));
  EXPECT_EQ(2, second->GetTaskID());
  EXPECT_EQ(4, queue->TaskCount());

  // Only the very key object removes: a string of the same text does not.
  CFStringRef sameText = CFStringCreateWithCString(kCFAllocatorDefault, "Jobs-2", kCFStringEncodingUTF8);
  queue->RemoveQueuedTask(sameText);
  CFRelease(sameText);
  EXPECT_EQ(4, queue->TaskCount());
  queue->RemoveQueuedTask(second->GetKey());
  EXPECT_EQ(3, queue->TaskCount());
  // What remains is the reference held by Tasks.
  EXPECT_EQ(1, second->GetRefCount());  // the queue let go of it

  // The caller owns the returned array and releases it, as with other CF copy functions. The
  // running task is not in it.
  CFArrayRef waiting = queue->GetQueuedTasksCopy();
  ASSERT_EQ(2, CFArrayGetCount(waiting));
  EXPECT_EQ(first, CFArrayGetValueAtIndex(waiting, 0));
  EXPECT_EQ(third, CFArrayGetValueAtIndex(waiting, 1));
  CFRelease(waiting);
  CFArrayRef running = queue->GetRunningTasksCopy();
  ASSERT_EQ(1, CFArrayGetCount(running));
  EXPECT_EQ(blocker, CFArrayGetValueAtIndex(running, 0));
  CFRelease(running);

  gate.Open();
  // Blocker, first and third; the removed task gets no TaskComplete, so waiting for 4 would fail.
  ASSERT_TRUE(journal.completedCount.WaitFor(3));
  queue->Stop();
  EXPECT_EQ((Names{"blocker", "first", "third"}), journal.Completed());

  // A reset task can be pushed again and gets a fresh key.
  first->Reset();
  EXPECT_EQ(nullptr, first->GetKey());
  // The queue was stopped above and would refuse the push without this.
  queue->Start();
  ASSERT_EQ(0, queue->Push(first));
  // Numbering goes on after Stop and Start, and the ID of the removed task is not used again: 0 to
  // 3 are taken, so this is 4.
  EXPECT_TRUE(KeyIs(first, "Jobs-4"));
  ASSERT_TRUE(journal.completedCount.WaitFor(4));
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, PushWaitsWhileMoreTasksWaitThanTheLimit) {
  Journal journal;
  Tasks tasks(&journal);
  Gate gate;
  CBaseTaskQueue* queue = NewQueue("Limited", 1, 1);
  ASSERT_TRUE(StartBlocker(queue, tasks, journal, gate));
  ASSERT_EQ(0, queue->Push(tasks.Make("a")));
  // Push blocks only when more tasks than the limit already wait. Here just "a" waits, and 1 is
  // not more than 1, so "b" goes in; the next push finds 2 and must wait.
  ASSERT_EQ(0, queue->Push(tasks.Make("b")));  // two wait now: more than the limit of one

  Counter pushed;
  // Made here and not in the pusher thread, because Tasks has no lock.
  ProbeTask* c = tasks.Make("c");
  std::thread pusher([&] {
    EXPECT_EQ(0, queue->Push(c));
    pushed.Add();
  });
  EXPECT_TRUE(pushed.StaysBelow(1));
  // Blocker, "a" and "b"; a task whose Push is still blocked is not counted.
  EXPECT_EQ(3, queue->TaskCount());
  gate.Open();  // the scheduler takes "a", which makes room
  EXPECT_TRUE(pushed.WaitFor(1));
  pusher.join();
  ASSERT_TRUE(journal.completedCount.WaitFor(4));
  EXPECT_EQ((Names{"blocker", "a", "b", "c"}), journal.Started());
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, AtMostTheRunningLimitRunAtOnce) {
  Journal journal;
  Tasks tasks(&journal);
  std::map<std::string, std::unique_ptr<Gate>> gates;
  CBaseTaskQueue* queue = NewQueue("Four", 0, 4);
  for (int i = 0; i < 6; ++i) {
    const std::string name = "t" + std::to_string(i);
    // One gate per task, so that a single task can be let go while the others keep their slots.
    gates[name] = std::make_unique<Gate>();
    ProbeTask* task = tasks.Make(name);
    task->runGate = gates[name].get();
    ASSERT_EQ(0, queue->Push(task));
  }
  ASSERT_TRUE(journal.startedCount.WaitFor(4));
  EXPECT_TRUE(journal.startedCount.StaysBelow(5));
  EXPECT_EQ(4, journal.peak.load());

  // With four runners the order of starting is not fixed, so the journal tells which task holds a
  // slot. Opening the gate of one that had not started would free nothing.
  gates[journal.Started().front()]->Open();  // one slot frees: the fifth starts
  ASSERT_TRUE(journal.startedCount.WaitFor(5));
  EXPECT_TRUE(journal.startedCount.StaysBelow(6));
  for (auto& gate : gates) gate.second->Open();
  ASSERT_TRUE(journal.completedCount.WaitFor(6));
  EXPECT_EQ(4, journal.peak.load());
  // Ordinary tasks report -1 as their GPU slot.
  for (const std::string& name : journal.Started()) EXPECT_EQ(-1, journal.gpuSlot[name]);
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, GPUTasksRunInTheirSlotsBesideTheRunningLimit) {
  Journal journal;
  Tasks tasks(&journal);
  Gate gate;
  Gate plainGate;
  // One ordinary run slot and two GPU slots, so three tasks can run at once.
  CBaseTaskQueue* queue = NewQueue("Gpu", 0, 1, 2);
  ProbeTask* plain = tasks.Make("plain");
  plain->runGate = &plainGate;
  ASSERT_EQ(0, queue->Push(plain));
  for (const char* name : {"gpu0", "gpu1"}) {
    ProbeTask* task = tasks.Make(name);
    // Marked before Push, as the queue picks the kind of slot from it.
    task->SetGPUTask(true);
    task->runGate = &gate;
    ASSERT_EQ(0, queue->Push(task));
  }
  ASSERT_TRUE(journal.startedCount.WaitFor(3));
  EXPECT_EQ(-1, journal.gpuSlot["plain"]);
  EXPECT_EQ(0, journal.gpuSlot["gpu0"]);
  EXPECT_EQ(1, journal.gpuSlot["gpu1"]);

  // Every slot is taken: another ordinary task waits for the run slot.
  ASSERT_EQ(0, queue->Push(tasks.Make("plain2")));
  EXPECT_TRUE(journal.startedCount.StaysBelow(4));
  // Frees the ordinary slot while both GPU tasks still hold theirs, so plain2 can only have
  // started in that one.
  plainGate.Open();
  ASSERT_TRUE(journal.startedCount.WaitFor(4));
  EXPECT_EQ(-1, journal.gpuSlot["plain2"]);
  gate.Open();
  ASSERT_TRUE(journal.completedCount.WaitFor(4));
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, PushIntoAStoppedQueueIsRefusedAndTheTaskStillCompletes) {
  zrtest::LogCapture log;
  Journal journal;
  Tasks tasks(&journal);
  CBaseTaskQueue* queue = NewQueue("Stopped", 0, 1);
  queue->Stop();
  ProbeTask* refused = tasks.Make("refused");
  // The caller gets the error and the task still gets its TaskComplete, on another thread. Code
  // that cleans up in TaskComplete must not do so again when Push fails.
  EXPECT_EQ(CBaseTaskQueue::kQueueStoppedErr, queue->Push(refused));
  ASSERT_TRUE(journal.completedCount.WaitFor(1));
  EXPECT_TRUE(journal.Started().empty());  // never ran
  EXPECT_EQ((Names{"refused"}), journal.Completed());
  EXPECT_NE(ZRThreadGetCurrentThreadID(), journal.completeThread["refused"]);
  EXPECT_EQ(nullptr, refused->GetKey());  // never queued
  EXPECT_EQ(0, queue->TaskCount());
  EXPECT_EQ(1, log.count("Event (" + std::to_string(CBaseTaskQueue::kQueueStoppedErr) + ")"));

  EXPECT_EQ(0, queue->Start());
  ASSERT_EQ(0, queue->Push(tasks.Make("accepted")));
  // The count runs on from the refused task, so 2 means the accepted one has completed.
  ASSERT_TRUE(journal.completedCount.WaitFor(2));
  EXPECT_EQ((Names{"accepted"}), journal.Started());
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, StopAsksEveryTaskToStopAndReturnsAfterTheLastTaskComplete) {
  Journal journal;
  Tasks tasks(&journal);
  Gate lastCompleteGate;
  CBaseTaskQueue* queue = NewQueue("Stopping", 0, 1);
  ProbeTask* runner = tasks.Make("runner");
  // Its Run returns only after SetStop(true), so the test gets further only if Stop reaches a task
  // that is already running.
  runner->runUntilStopped = true;
  ASSERT_EQ(0, queue->Push(runner));
  ASSERT_TRUE(journal.startedCount.WaitFor(1));
  ASSERT_EQ(0, queue->Push(tasks.Make("waiting")));
  ProbeTask* last = tasks.Make("last");
  last->completeGate = &lastCompleteGate;
  ASSERT_EQ(0, queue->Push(last));

  Counter stopped;
  // Stop blocks until "last" leaves TaskComplete, and the test thread is needed to open that gate.
  std::thread stopper([&] {
    queue->Stop();
    stopped.Add();
  });
  ASSERT_TRUE(journal.completeEntered.WaitFor(3));  // "last" is inside TaskComplete
  EXPECT_TRUE(stopped.StaysBelow(1));
  lastCompleteGate.Open();
  ASSERT_TRUE(stopped.WaitFor(1));
  stopper.join();
  // Read without waiting: had Stop returned before the last TaskComplete ended, this could still
  // be 2.
  EXPECT_EQ(3, journal.completedCount.Get());
  EXPECT_EQ((Names{"runner", "waiting", "last"}), journal.Started());
  // The waiting tasks still ran, with their stop flag set.
  EXPECT_TRUE(journal.stopAtStart["waiting"]);
  EXPECT_TRUE(journal.stopAtStart["last"]);
  EXPECT_EQ(0, queue->TaskCount());
  queue->Release();
}

TEST(TaskQueueTest, TaskCountCoversATaskUntilJustBeforeItsTaskComplete) {
  Journal journal;
  Tasks tasks(&journal);
  CBaseTaskQueue* queue = NewQueue("Count", 0, 1);
  ProbeTask* task = tasks.Make("only");
  task->queue = queue;
  ASSERT_EQ(0, queue->Push(task));
  ASSERT_TRUE(journal.completedCount.WaitFor(1));
  EXPECT_EQ(1, journal.countInRun["only"]);
  // Owners rely on this: the task that completes last sees an empty queue.
  EXPECT_EQ(0, journal.countInComplete["only"]);
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, RemoveQueuedTasksDropsTheWaitingAndWaitsForTheRunning) {
  Journal journal;
  Tasks tasks(&journal);
  Gate gate;
  CBaseTaskQueue* queue = NewQueue("Remove", 0, 1);
  ASSERT_TRUE(StartBlocker(queue, tasks, journal, gate));
  ASSERT_EQ(0, queue->Push(tasks.Make("dropped1")));
  ASSERT_EQ(0, queue->Push(tasks.Make("dropped2")));

  Counter removed;
  // RemoveQueuedTasks does not return while the blocker runs, so it needs a thread of its own.
  std::thread remover([&] {
    queue->RemoveQueuedTasks();
    removed.Add();
  });
  // Also gives the remover time to drop both tasks before the gate opens and the runner becomes
  // free to take one.
  EXPECT_TRUE(removed.StaysBelow(1));
  gate.Open();
  ASSERT_TRUE(removed.WaitFor(1));
  remover.join();
  // Dropped tasks neither run nor get TaskComplete, unlike a task refused by a stopped queue.
  EXPECT_EQ((Names{"blocker"}), journal.Completed());
  EXPECT_EQ(0, queue->TaskCount());
  queue->Stop();
  queue->Release();
}

// Reports its own destruction and how many tasks had completed by then.
class ProbeQueue : public CBaseTaskQueue {
 public:
  ProbeQueue(Journal* journal, Counter* destroyed, int* completedAtDestruction)
      : mJournal(journal), mDestroyed(destroyed), mCompletedAtDestruction(completedAtDestruction) {}
  ~ProbeQueue() override {
    *mCompletedAtDestruction = mJournal->completedCount.Get();
    // Must come after the store above: the test reads that value once this count is raised.
    mDestroyed->Add();
  }

 private:
  Journal* mJournal;
  Counter* mDestroyed;
  int* mCompletedAtDestruction;
};

TEST(TaskQueueTest, QueueReleasedByItsOwnerLivesUntilItsTasksHaveCompleted) {
  for (int32_t maximumRunning : {1, 2}) {
    SCOPED_TRACE(maximumRunning);
    Journal journal;
    Tasks tasks(&journal);
    Gate gate;
    Counter destroyed;
    // Starts at -1 so that a destructor that never ran cannot be mistaken for one that saw 0
    // completions.
    int completedAtDestruction = -1;
    auto* queue = new ProbeQueue(&journal, &destroyed, &completedAtDestruction);
    ASSERT_EQ(0, queue->Initialize(CFSTR("Owned"), 0, maximumRunning));
    for (const char* name : {"one", "two"}) {
      ProbeTask* task = tasks.Make(name);
      task->runGate = &gate;
      ASSERT_EQ(0, queue->Push(task));
    }
    // Waits for one only, because with a limit of 1 the second task cannot start before the gate
    // opens.
    ASSERT_TRUE(journal.startedCount.WaitFor(1));
    // From here the pointer may not be used, so there is no Stop; the queue goes by itself after
    // its tasks.
    queue->Release();  // the owner lets go while a task runs and another may wait
    EXPECT_TRUE(destroyed.StaysBelow(1));
    gate.Open();
    ASSERT_TRUE(destroyed.WaitFor(1));
    EXPECT_EQ(2, completedAtDestruction);
  }
}

TEST(TaskQueueTest, DumpListsTheWaitingTasks) {
  Journal journal;
  Tasks tasks(&journal);
  Gate gate;
  CBaseTaskQueue* queue = NewQueue("Dump", 0, 1);
  ASSERT_TRUE(StartBlocker(queue, tasks, journal, gate));
  ProbeTask* named = tasks.Make("named", 5);
  named->SetDisplayName(CFSTR("Export"));
  ASSERT_EQ(0, queue->Push(named));
  ASSERT_EQ(0, queue->Push(tasks.Make("plain")));

  // Captured only around the dump, so that nothing else printed by the test enters the comparison.
  testing::internal::CaptureStderr();
  queue->DumpQueuedTasks();
  // The blocker has ID 0 and is running, so the list begins at Dump-1. A task without a display
  // name gets no Name part.
  EXPECT_EQ(
      "DumpQueuedTasks - Start\n"
      "Id: Dump-1, Priority: 5 Name:Export\n"
      "Id: Dump-2, Priority: 0\n"
      "DumpQueuedTasks - End\n",
      testing::internal::GetCapturedStderr());
  // Must come before Stop, which waits for the blocker; that one is held by its gate and does not
  // react to the stop flag.
  gate.Open();
  queue->Stop();
  queue->Release();
}

TEST(TaskQueueTest, BadLimitsAreRefused) {
  CBaseTaskQueue* queue = new CBaseTaskQueue();
  // A null name, a negative waiting limit and 33 GPU slots are each refused with the same error.
  // The queue never started, so it is released without Stop.
  EXPECT_EQ(kZRBadArgumentErr, queue->Initialize(nullptr, 0, 1));
  EXPECT_EQ(kZRBadArgumentErr, queue->Initialize(CFSTR("Bad"), -1, 1));
  EXPECT_EQ(kZRBadArgumentErr, queue->InitializeWithGPUTasks(CFSTR("Bad"), 0, 1, 33));
  queue->Release();
}

}  // namespace
