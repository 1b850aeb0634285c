// The order in which the preview service starts jobs of several clients, the clients' thread
// limits, and job control by client: pause, resume, cancel and clear touch only the client
// named. A decoder that blocks until the test releases it makes the order observable.
#include "PreviewTestSupport.h"

#include <ZRQtPreview/ZRPreviewSvc.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace previewtest {
namespace {

struct Job {
  const char* name;    // the file's base name, recorded by the decoder
  const char* client;  // "A" or "B"
  int32_t priority;
};

class Scheduling : public ::testing::Test {
 protected:
  void SetUp() override { ensureApplication(); }
  void TearDown() override { stop(); }
  void stop() {
    if (mDecoder) mDecoder->releaseAll();
    if (mService) {
      mService->removeListener(&mListener);
      mService->Release();
      mService = nullptr;
    }
    if (mDecoder) mDecoder->Release();
    mDecoder = nullptr;
    for (ZRPreviewSvcParams* params : mParams) params->Release();
    mParams.clear();
  }
  // A new service (the previous one stopped) with a blocking decoder and two clients.
  void start(int32_t threads) {
    stop();
    mListener.clear();
    mDecoder = new BlockingDecoder();
    ZRPreviewSvcConfig config;
    config.threads = threads;
    config.decoder = mDecoder;
    mService = ZRPreviewSvc::createService(config);
    mService->addListener(&mListener);
    mClients["A"] = mService->makeClientID(QStringLiteral("A"));
    mClients["B"] = mService->makeClientID(QStringLiteral("B"));
  }
  // Queues the job; its completion records the job's status.
  ZRPreviewSvcParams* queue(const Job& job) {
    auto* params = new ZRPreviewSvcParams(ZRQtPath(QStringLiteral("/photos/%1.jpg").arg(QLatin1String(job.name))));
    params->setClientID(mClients[job.client]);
    params->setClientName(QLatin1String(job.client));
    params->setKey(ZRExploreKey(params->path().text()));
    params->setPriority(job.priority);
    params->setSize(ZRSize{16, 16});
    const std::string name = job.name;
    params->setCompletion([this, name](ZRPreviewSvcRunnable* runnable) {
      std::lock_guard<std::mutex> lock(mMutex);
      mEnded[name] = runnable->status();
      mEndedChanged.notify_all();
    });
    EXPECT_EQ(0, mService->queueJob(params)) << job.name;
    mParams.push_back(params);
    return params;
  }
  // Releases the decodes one by one in the order they started, until `count` ran.
  std::vector<std::string> runInOrder(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      EXPECT_TRUE(mDecoder->waitStarted(static_cast<int>(i + 1))) << "decode " << i << " never started";
      mDecoder->releaseOne();
    }
    return mDecoder->started();
  }
  int32_t ended(const std::string& name) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mEnded.find(name);
    return it == mEnded.end() ? -999 : it->second;
  }
  // Waits until the job's completion ran; its status.
  int32_t waitEnded(const std::string& name) {
    std::unique_lock<std::mutex> lock(mMutex);
    mEndedChanged.wait_for(lock, kWait, [&]() { return mEnded.count(name) > 0; });
    auto it = mEnded.find(name);
    return it == mEnded.end() ? -999 : it->second;
  }

  BlockingDecoder* mDecoder = nullptr;
  ZRPreviewSvc* mService = nullptr;
  RecordingListener mListener;
  std::map<std::string, int32_t> mClients;
  std::vector<ZRPreviewSvcParams*> mParams;
  std::mutex mMutex;
  std::condition_variable mEndedChanged;
  std::map<std::string, int32_t> mEnded;
};

// With one worker and the service paused while the table is queued, the jobs start by
// request priority, then the client's priority, then in the order they came.
TEST_F(Scheduling, QueuedJobsStartByPriorityThenClientThenArrival) {
  struct Case {
    const char* title;
    int32_t priorityA;
    int32_t priorityB;
    std::vector<Job> jobs;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"request priority first", 0, 0, {{"a1", "A", 10}, {"b1", "B", 100}, {"a2", "A", 50}}, {"b1", "a2", "a1"}},
      {"equal priority: arrival", 0, 0, {{"a1", "A", 50}, {"b1", "B", 50}, {"a2", "A", 50}}, {"a1", "b1", "a2"}},
      {"equal priority: client priority", 0, 10, {{"a1", "A", 50}, {"a2", "A", 50}, {"b1", "B", 50}},
       {"b1", "a1", "a2"}},
      {"request priority beats client priority", 0, 10, {{"b1", "B", 40}, {"a1", "A", 60}}, {"a1", "b1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    start(1);
    mService->setPriorityByClientID(mClients["A"], c.priorityA);
    mService->setPriorityByClientID(mClients["B"], c.priorityB);
    ASSERT_EQ(0, mService->pause());
    for (const Job& job : c.jobs) queue(job);
    EXPECT_EQ(static_cast<int32_t>(c.jobs.size()), mService->countQueuedTasks());
    ASSERT_EQ(0, mService->resume());
    EXPECT_EQ(c.order, runInOrder(c.jobs.size()));
    ASSERT_TRUE(mListener.waitFor(c.jobs.size()));
  }
}

// A client held to one job at a time never has two running, and its waiting jobs do not
// hold back the other client's.
TEST_F(Scheduling, AThreadLimitHoldsOnlyItsClient) {
  start(3);
  ASSERT_EQ(0, mService->setMaxThreadsForClient(mClients["A"], 1));
  ASSERT_EQ(0, mService->pause());
  for (const Job& job : {Job{"a1", "A", 90}, Job{"a2", "A", 80}, Job{"a3", "A", 70}, Job{"b1", "B", 10}}) queue(job);
  ASSERT_EQ(0, mService->resume());
  // a1 and b1 run together; a2 waits for a1 although two workers are free.
  ASSERT_TRUE(mDecoder->waitStarted(2));
  std::vector<std::string> first = mDecoder->started();
  std::sort(first.begin(), first.end());
  EXPECT_EQ((std::vector<std::string>{"a1", "b1"}), first);
  EXPECT_EQ(3, mService->getNumQueuedJobsByClient(mClients["A"]));
  mDecoder->releaseAll();
  ASSERT_TRUE(mListener.waitFor(4));
  EXPECT_EQ(2, mDecoder->maxRunning());
  EXPECT_EQ(0, mService->getNumQueuedJobsByClient(mClients["A"]));
}

// Pause, resume, cancel and clear by client leave the other client's jobs alone.
TEST_F(Scheduling, JobControlByClientTouchesOnlyThatClient) {
  start(2);
  mDecoder->releaseAll();
  const int32_t a = mClients["A"];
  const int32_t b = mClients["B"];

  // Paused: A's jobs wait while B's run; resumed, they run.
  ASSERT_EQ(0, mService->pauseByClient(a));
  queue({"pa1", "A", 50});
  queue({"pa2", "A", 50});
  queue({"pb1", "B", 50});
  ASSERT_TRUE(mListener.waitFor(1));
  EXPECT_EQ(2, mService->getNumQueuedJobsByClient(a));
  EXPECT_EQ(0, mService->getNumQueuedJobsByClient(b));
  EXPECT_EQ(0, ended("pb1"));
  EXPECT_EQ(-999, ended("pa1"));
  ASSERT_EQ(0, mService->resumeByClient(a));
  ASSERT_TRUE(mListener.waitFor(3));
  EXPECT_EQ(kZRBadArgumentErr, mService->resumeByClient(a));  // pauses and resumes pair

  // Cancelled: A's queued jobs end with 1007 and no notice; B's are made.
  ASSERT_EQ(0, mService->pause());
  ZRPreviewSvcParams* ca1 = queue({"ca1", "A", 50});
  queue({"ca2", "A", 50});
  ZRPreviewSvcParams* cb1 = queue({"cb1", "B", 50});
  ASSERT_EQ(0, mService->cancelJobByClientID(a));
  EXPECT_EQ(kUserCancelledErr, ended("ca1"));
  EXPECT_EQ(kUserCancelledErr, ended("ca2"));
  EXPECT_TRUE(ca1->cancelled());
  EXPECT_FALSE(cb1->cancelled());
  EXPECT_EQ(0, mService->getNumQueuedJobsByClient(a));
  EXPECT_EQ(1, mService->getNumQueuedJobsByClient(b));
  ASSERT_EQ(0, mService->resume());
  ASSERT_TRUE(mListener.waitFor(4));
  EXPECT_EQ(0, ended("cb1"));

  // Cleared except one photo: only A's others go.
  ASSERT_EQ(0, mService->pause());
  queue({"xa1", "A", 50});
  ZRPreviewSvcParams* kept = queue({"xa2", "A", 50});
  queue({"xb1", "B", 50});
  ASSERT_EQ(0, mService->clearProcessingByClient(a, {kept->key()}));
  EXPECT_EQ(kUserCancelledErr, ended("xa1"));
  EXPECT_EQ(1, mService->getNumQueuedJobsByClient(a));
  EXPECT_EQ(1, mService->getNumQueuedJobsByClient(b));
  ASSERT_EQ(0, mService->resume());
  ASSERT_TRUE(mListener.waitFor(6));
  EXPECT_EQ(0, ended("xa2"));
  EXPECT_EQ(0, ended("xb1"));
  // No notice ever named a cancelled job.
  for (const auto& notice : mListener.notices()) {
    const std::string name = notice.info.path().baseName().toStdString();
    EXPECT_TRUE(name != "ca1" && name != "ca2" && name != "xa1") << name;
  }
}

// A running job is stopped by cancelJob; no notice names it.
TEST_F(Scheduling, CancellingARunningJobStopsItsDecode) {
  start(1);
  ZRPreviewSvcParams* running = queue({"r1", "A", 50});
  ASSERT_TRUE(mDecoder->waitStarted(1));
  EXPECT_TRUE(mService->isServiceBusy());
  ASSERT_EQ(0, mService->cancelJob(running->jobID()));
  EXPECT_EQ(kZRNotFoundErr, mService->cancelJob(987654));
  // The decode sees the cancel through its progress and ends; no notice is given.
  EXPECT_EQ(kUserCancelledErr, waitEnded("r1"));
  queue({"r2", "B", 50});
  mDecoder->releaseAll();
  ASSERT_TRUE(mListener.waitFor(1));
  ASSERT_EQ(1u, mListener.notices().size());
  EXPECT_EQ("r2", mListener.notices().front().info.path().baseName().toStdString());
}

// Two clients ask for one file; the second (through getPreviewCopy) joins the first one's
// decode. The first client cancelling, while the decode waits or while it runs, takes only
// its own request: the second one is still made, by that one decode, under its own name.
TEST_F(Scheduling, CancellingOneClientsShareOfADecodeLeavesTheOther) {
  for (const bool whileRunning : {false, true}) {
    SCOPED_TRACE(whileRunning ? "running" : "queued");
    start(1);
    if (!whileRunning) {
      ASSERT_EQ(0, mService->pause());
    }
    ZRPreviewSvcParams* mine = queue({"s1", "A", 50});
    if (whileRunning) {
      ASSERT_TRUE(mDecoder->waitStarted(1));
    }
    Ref<ZRPreviewSvcParams> other(new ZRPreviewSvcParams(mine->path()));
    other->setClientID(mClients["B"]);
    other->setClientName(QStringLiteral("B"));
    other->setKey(mine->key());
    other->setSize(mine->size());
    Ref<ZRPreviewSvcEntry> entry(mService->getPreviewCopy(other));
    ASSERT_TRUE(other->queued());
    EXPECT_EQ(1, mService->getNumQueuedJobsByClient(mClients["B"]));
    ASSERT_EQ(0, mService->cancelJobByClientID(mClients["A"]));
    EXPECT_FALSE(other->cancelled());
    if (!whileRunning) {
      EXPECT_EQ(kUserCancelledErr, ended("s1"));
      ASSERT_EQ(0, mService->resume());
    }
    mDecoder->releaseAll();
    ASSERT_TRUE(mListener.waitFor(1));
    const auto notices = mListener.notices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_TRUE(notices.front().ready);
    EXPECT_EQ("B", notices.front().info.clientName().toStdString());
    EXPECT_EQ(other->jobID(), notices.front().info.jobID());
    EXPECT_EQ(1u, mDecoder->started().size());
  }
}

// A listener being called is not removed under its feet: removeListener waits until the
// call has returned, and the listener hears of nothing after.
TEST_F(Scheduling, RemovingAListenerWaitsForItsCallToReturn) {
  start(1);
  mDecoder->releaseAll();
  struct Slow : IPreviewSvcListener {
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool leave = false;
    bool removed = false;
    int calls = 0;
    void previewReady(const ZRPreviewSvcInfo&) override {
      std::unique_lock<std::mutex> lock(mutex);
      ++calls;
      inside = true;
      changed.notify_all();
      changed.wait_for(lock, kWait, [&]() { return leave; });
      inside = false;
    }
    void previewError(const ZRPreviewSvcInfo&) override {}
  } slow;
  mService->addListener(&slow);
  queue({"l1", "A", 50});
  {
    std::unique_lock<std::mutex> lock(slow.mutex);
    ASSERT_TRUE(slow.changed.wait_for(lock, kWait, [&]() { return slow.inside; }));
  }
  bool insideWhenRemoved = false;
  std::thread remover([&]() {
    mService->removeListener(&slow);
    std::lock_guard<std::mutex> lock(slow.mutex);
    insideWhenRemoved = slow.inside;
    slow.removed = true;
    slow.changed.notify_all();
  });
  {
    // A removeListener that does not wait returns while the call still lasts; it is given
    // the chance to (an unbroken service lets the wait run out).
    std::unique_lock<std::mutex> lock(slow.mutex);
    EXPECT_FALSE(slow.changed.wait_for(lock, kGrace, [&]() { return slow.removed; }));
    slow.leave = true;
    slow.changed.notify_all();
  }
  remover.join();
  EXPECT_FALSE(insideWhenRemoved);
  queue({"l2", "A", 50});
  ASSERT_TRUE(mListener.waitFor(2));
  EXPECT_EQ(1, slow.calls);
}

// However the jobs arrive (queued while the service is paused, or into a running service),
// no more of them decode at once than the service was made for, as many as that while
// enough wait, and every one of them runs.
TEST_F(Scheduling, AsManyJobsRunAtOnceAsTheServiceWasMadeFor) {
  struct Case {
    int32_t threads;
    int jobs;
    bool queuedWhilePaused;
  };
  const Case cases[] = {{1, 3, true}, {2, 5, true}, {4, 6, true}, {3, 6, false}, {4, 2, false}};
  const char* names[] = {"j0", "j1", "j2", "j3", "j4", "j5"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.jobs) + " jobs on " + std::to_string(c.threads) +
                 (c.queuedWhilePaused ? ", queued while paused" : ", queued running"));
    start(c.threads);
    if (c.queuedWhilePaused) {
      ASSERT_EQ(0, mService->pause());
    }
    for (int i = 0; i < c.jobs; ++i) queue({names[i], i % 2 == 0 ? "A" : "B", 50});
    if (c.queuedWhilePaused) {
      ASSERT_EQ(0, mService->resume());
    }
    const int together = std::min<int>(c.threads, c.jobs);
    ASSERT_TRUE(mDecoder->waitStarted(together));
    // Given the chance, no further decode starts while these hold every place.
    std::this_thread::sleep_for(kGrace);
    EXPECT_EQ(static_cast<size_t>(together), mDecoder->started().size());
    mDecoder->releaseAll();
    ASSERT_TRUE(mListener.waitFor(static_cast<size_t>(c.jobs)));
    EXPECT_EQ(together, mDecoder->maxRunning());
    for (int i = 0; i < c.jobs; ++i) EXPECT_EQ(0, waitEnded(names[i])) << names[i];
  }
}

// Each job is queued as soon as the one before was delivered, while the service's only
// runner goes back for more, finds nothing and leaves: every job still runs.
TEST_F(Scheduling, AJobQueuedAsTheRunnerLeavesStillRuns) {
  start(1);
  mDecoder->releaseAll();
  for (int i = 0; i < 300; ++i) {
    const std::string name = "r" + std::to_string(i);
    queue({name.c_str(), "A", 50});
    ASSERT_EQ(0, waitEnded(name)) << name << " never ran";
  }
}

// Every client asks for an id of its own; ids are never the shared -1 nor reused.
TEST_F(Scheduling, ClientsGetIdsOfTheirOwn) {
  start(1);
  std::set<int32_t> ids{mClients["A"], mClients["B"], mService->fsmClientID()};
  for (int i = 0; i < 5; ++i) ids.insert(mService->makeClientID(QStringLiteral("more")));
  EXPECT_EQ(8u, ids.size());
  EXPECT_EQ(0u, ids.count(kPreviewSvcNoClientID));
}

}  // namespace
}  // namespace previewtest
