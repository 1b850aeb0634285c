// The background job: its run on a pool worker, waiting with and without a limit, the stop
// request, the end told on the main thread in the order the jobs ended, a second run, and
// the objects the run gave to deleteLater.
#include <ZRQtBase/ZRQtJob.h>

#include "QtCoreTestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A gate the test opens to let a run go on.
struct Gate {
  void open() {
    std::lock_guard<std::mutex> lock(mutex);
    opened = true;
    condition.notify_all();
  }
  void pass() {
    std::unique_lock<std::mutex> lock(mutex);
    condition.wait(lock, [this] { return opened; });
  }
  std::mutex mutex;
  std::condition_variable condition;
  bool opened = false;
};

class FunctionJob : public ZRQtJob {
 public:
  explicit FunctionJob(std::function<void(FunctionJob&)> work) : mWork(std::move(work)) {}
  ~FunctionJob() override { wait(); }
  std::thread::id ranOn;
  std::atomic<int> runs{0};

 protected:
  void run() override {
    ranOn = std::this_thread::get_id();
    mWork(*this);
    runs.fetch_add(1);
  }

 private:
  std::function<void(FunctionJob&)> mWork;
};

TEST(Job, RunsOnAWorkerAndWaitAnswersOnceItEnded) {
  Gate gate;
  FunctionJob job([&](FunctionJob&) { gate.pass(); });
  EXPECT_FALSE(job.isRunning());
  EXPECT_FALSE(job.isFinished());
  EXPECT_TRUE(job.wait(0));  // nothing started: nothing to wait for

  job.start();
  EXPECT_TRUE(job.isRunning());
  EXPECT_FALSE(job.wait(20));  // held at the gate
  job.start();                 // a run under way: no second one
  gate.open();
  EXPECT_TRUE(job.wait());
  EXPECT_FALSE(job.isRunning());
  EXPECT_TRUE(job.isFinished());
  EXPECT_EQ(job.runs.load(), 1);
  EXPECT_NE(job.ranOn, std::this_thread::get_id());
}

TEST(Job, StopRequestReachesTheRunAndTheNextStartClearsIt) {
  std::atomic<bool> sawStop{false};
  FunctionJob job([&](FunctionJob& self) {
    QElapsedTimer timer;
    timer.start();
    while (!self.stopRequested() && timer.elapsed() < 5000) QThread::msleep(1);
    sawStop.store(self.stopRequested());
  });
  job.start();
  job.requestStop();
  ASSERT_TRUE(job.wait());
  EXPECT_TRUE(sawStop.load());

  FunctionJob second([&](FunctionJob& self) { sawStop.store(self.stopRequested()); });
  second.requestStop();
  second.start();  // a fresh run starts without the earlier request
  ASSERT_TRUE(second.wait());
  EXPECT_FALSE(sawStop.load());
}

TEST(Job, StartsAgainAfterItEnded) {
  FunctionJob job([](FunctionJob&) {});
  job.start();
  ASSERT_TRUE(job.wait());
  job.start();
  ASSERT_TRUE(job.wait());
  EXPECT_EQ(job.runs.load(), 2);
}

TEST(Job, AStartWhileTheEndIsStillToldWaitsForItAndRunsAgain) {
  Gate told;
  std::atomic<bool> telling{false};
  std::atomic<int> ends{0};
  FunctionJob job([](FunctionJob&) {});
  // A receiver on the worker holds the first run in the telling of its end.
  QObject::connect(&job, &ZRQtJob::finished, &job, [&] {
    if (ends.fetch_add(1) == 0) {
      telling.store(true);
      told.pass();
    }
  }, Qt::DirectConnection);
  job.start();
  QElapsedTimer timer;
  timer.start();
  while (!telling.load() && timer.elapsed() < 5000) QThread::msleep(1);
  ASSERT_TRUE(telling.load());
  EXPECT_FALSE(job.isRunning());
  EXPECT_TRUE(job.isFinished());
  EXPECT_FALSE(job.wait(10));  // still telling
  std::thread opener([&] {
    QThread::msleep(20);
    told.open();
  });
  job.start();  // waits for the first run's end, then runs again
  ASSERT_TRUE(job.wait());
  opener.join();
  EXPECT_EQ(job.runs.load(), 2);
  EXPECT_EQ(ends.load(), 2);
}

TEST(Job, WaitingFromInsideTheRunAnswersFalseInsteadOfHanging) {
  std::atomic<int> answer{-1};
  FunctionJob job([&](FunctionJob& self) { answer.store(self.wait() ? 1 : 0); });
  job.start();
  ASSERT_TRUE(job.wait());
  EXPECT_EQ(answer.load(), 0);
}

TEST(Job, FinishedReachesTheMainThreadInTheOrderTheJobsEnded) {
  QCoreApplication* app = qtcoreTestApplication();
  Gate first;
  Gate second;
  FunctionJob a([&](FunctionJob&) { first.pass(); });
  FunctionJob b([&](FunctionJob&) { second.pass(); });
  std::vector<char> order;
  bool onMainThread = true;
  auto record = [&](char name) {
    onMainThread = onMainThread && QThread::currentThread() == app->thread();
    order.push_back(name);
  };
  QObject::connect(&a, &ZRQtJob::finished, app, [&] { record('a'); });
  QObject::connect(&b, &ZRQtJob::finished, app, [&] { record('b'); });
  a.start();
  b.start();
  second.open();  // b ends first
  ASSERT_TRUE(b.wait());
  first.open();
  ASSERT_TRUE(a.wait());
  EXPECT_TRUE(order.empty());  // queued: nothing delivered before the main thread's events run
  QElapsedTimer timer;
  timer.start();
  while (order.size() < 2 && timer.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
  EXPECT_TRUE(onMainThread);
}

TEST(Job, ObjectsGivenToDeleteLaterInTheRunGoAsItEnds) {
  qtcoreTestApplication();  // posted events need the application object, as in the program
  std::atomic<bool> destroyed{false};
  FunctionJob job([&](FunctionJob&) {
    QObject* made = new QObject;
    QObject::connect(made, &QObject::destroyed, [&] { destroyed.store(true); });
    made->deleteLater();
  });
  job.start();
  ASSERT_TRUE(job.wait());
  EXPECT_TRUE(destroyed.load());
}

}  // namespace
