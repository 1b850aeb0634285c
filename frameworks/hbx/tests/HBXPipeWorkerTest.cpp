#include <HBX/HBXFilterPipeWorker.h>
#include <HBX/HBXGPUPipeWorker.h>

#include "HBXTestApplication.h"

#include <ZRCore/ZRProcess.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Moves the worker to a new thread, starts it, invokes run queued as start-up does, and
// waits for the worker's running notice (with a generous guard against a hang).
bool RunOnOwnThread(HBXPipeWorker& worker, QThread& thread) {
  worker.moveToThread(&thread);
  thread.start();
  QEventLoop loop;
  QObject::connect(&worker, &HBXPipeWorker::running, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
  QMetaObject::invokeMethod(&worker, &HBXPipeWorker::run, Qt::QueuedConnection);
  guard.start(30000);
  return loop.exec() == 0;
}

struct WorkerCase {
  const char* name;
  std::function<HBXPipeWorker*()> make;
  std::function<int32_t()> recorded;
  std::function<bool()> isOnIt;
};

TEST(HBXPipeWorker, RunRecordsTheWorkersThreadUntilTheWorkerGoes) {
  HBXTestApplication();
  ZRProcessInit();
  const WorkerCase cases[] = {
      {"GPU", [] { return new HBXGPUPipeWorker(); }, ZRProcessGetGPUThreadID, ZRProcessGetIsGPUThread},
      {"filter", [] { return new HBXFilterPipeWorker(); }, ZRProcessGetZRFilterThreadID,
       ZRProcessGetIsZRFilterThread},
  };
  for (const WorkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    QThread thread;
    HBXPipeWorker* worker = c.make();
    ASSERT_TRUE(RunOnOwnThread(*worker, thread));
    EXPECT_NE(0, worker->threadID());
    EXPECT_NE(ZRProcessGetCurrentThreadID(), worker->threadID());
    EXPECT_EQ(worker->threadID(), c.recorded());
    EXPECT_FALSE(c.isOnIt());  // the test's own thread is not the worker's
    bool onWorkerThread = false;
    QMetaObject::invokeMethod(worker, [&] { onWorkerThread = c.isOnIt(); }, Qt::BlockingQueuedConnection);
    EXPECT_TRUE(onWorkerThread);

    thread.quit();
    thread.wait();
    delete worker;
    EXPECT_EQ(0, c.recorded());
  }
}

}  // namespace
