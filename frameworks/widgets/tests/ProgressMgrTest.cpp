// The progress manager across threads: ends that come before the loop, stage reports and
// blocking calls from a worker while the loop runs, cancelling, and the window.
#include <ZRWidgets/MavrelProgress.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include "support/WidgetsTestSupport.h"
#include "QtTestPrinters.h"

#include <ZRCore/ZRProgress.h>

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

// A worker thread running one function.
class Worker : public QThread {
 public:
  explicit Worker(std::function<void()> body) : mBody(std::move(body)) {}
  void run() override { mBody(); }

 private:
  std::function<void()> mBody;
};

class ProgressMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widgetstest::App();
    mgr = MavrelProgressMgr::sharedInstance();
    mgr->setDelay(MavrelProgressMgr::kDefaultDelay);
  }
  void TearDown() override {
    mgr->endProgress();
    EXPECT_FALSE(mgr->progressRunning());
  }

  MavrelProgressMgr* mgr = nullptr;
};

TEST_F(ProgressMgrTest, AnEndFromAWorkerBeforeTheLoopMakesRunReturnAtOnce) {
  ASSERT_EQ(mgr->beginProgress(nullptr), 0);
  EXPECT_TRUE(mgr->progressRunning());
  Worker worker([this] { mgr->endProgress(); });
  worker.start();
  ASSERT_TRUE(worker.wait(10000));  // the end is in before the loop starts
  // Were the early end lost, this loop would wait for an end that never comes.
  EXPECT_EQ(mgr->runProgress(), 0);
  EXPECT_FALSE(mgr->windowShown());
  EXPECT_TRUE(mgr->progressRunning()) << "only the caller's own end finishes the progress";
  mgr->endProgress();
  EXPECT_FALSE(mgr->progressRunning());
}

TEST_F(ProgressMgrTest, StagesFromAWorkerReachTheWindowWhileTheLoopRuns) {
  ASSERT_EQ(mgr->beginProgress(nullptr), 0);
  mgr->setTitle(QStringLiteral("Rotating Photos"));
  mgr->setDelay(0);
  std::atomic<int> answers{0};
  QPointer<MavrelProgress> window;
  int valueSeen = -1;
  QString stageSeen;
  Worker worker([&] {
    answers += mgr->beginStage(1, QStringLiteral("Finding Photos"), 10);
    for (int i = 1; i <= 5; ++i) answers += mgr->updateStage(i);
    // Through the progress record, as jobs of the core library report.
    answers += ZRProgressDoProgressUpdateStage(mgr->progress(), 7);
    // Read the window's state on the main thread while the loop still runs: a blocking
    // queued call into the loop.
    QMetaObject::invokeMethod(
        mgr,
        [&] {
          QCoreApplication::sendPostedEvents();  // the coalesced refresh
          window = qobject_cast<MavrelProgress*>(mgr->window());
          if (window) {
            valueSeen = window->bar()->value();
            stageSeen = window->stageName();
          }
        },
        Qt::BlockingQueuedConnection);
    mgr->endProgress();
  });
  // The window shows with the loop (delay 0); the worker starts once it is up.
  QObject::connect(mgr, &MavrelProgressMgr::windowShownSignal, &worker, [&] { worker.start(); });
  EXPECT_EQ(mgr->runProgress(), 0);
  ASSERT_TRUE(worker.wait(10000));
  QObject::disconnect(mgr, &MavrelProgressMgr::windowShownSignal, &worker, nullptr);
  EXPECT_EQ(answers.load(), 0);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->progressTitle(), QStringLiteral("Rotating Photos"));
  EXPECT_EQ(stageSeen, QStringLiteral("Finding Photos"));
  EXPECT_EQ(valueSeen, 7);
  EXPECT_EQ(window->bar()->maximum(), 10);
  EXPECT_FALSE(window->isVisible()) << "the window goes when the loop ends";
  mgr->endProgress();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "the kit's own window is deleted with the progress";
}

TEST_F(ProgressMgrTest, CancelMakesEveryStageReportAnswer1007) {
  ASSERT_EQ(mgr->beginProgress(nullptr), 0);
  mgr->setDelay(0);
  std::atomic<int> beforeCancel{-1};
  std::atomic<int> afterCancel{-1};
  std::atomic<int> recordAnswer{-1};
  std::atomic<bool> recordCancelled{false};
  Worker worker([&] {
    beforeCancel = mgr->updateStage(1);
    QMetaObject::invokeMethod(
        mgr,
        [&] {
          // What the window's Cancel button does.
          auto* window = qobject_cast<MavrelProgress*>(mgr->window());
          ASSERT_TRUE(window);
          window->cancelButton()->click();
        },
        Qt::BlockingQueuedConnection);
    afterCancel = mgr->updateStage(2);
    recordAnswer = ZRProgressDoProgressUpdateStage(mgr->progress(), 3);
    recordCancelled = ZRProgressGetCancel(mgr->progress());
    mgr->endProgress();
  });
  QObject::connect(mgr, &MavrelProgressMgr::windowShownSignal, &worker, [&] { worker.start(); });
  EXPECT_EQ(mgr->runProgress(), 1007);
  ASSERT_TRUE(worker.wait(10000));
  QObject::disconnect(mgr, &MavrelProgressMgr::windowShownSignal, &worker, nullptr);
  EXPECT_EQ(beforeCancel.load(), 0);
  EXPECT_EQ(afterCancel.load(), 1007);
  EXPECT_EQ(recordAnswer.load(), 1007);
  EXPECT_TRUE(recordCancelled.load());
  EXPECT_TRUE(mgr->canceled());
  mgr->endProgress();

  // The next progress starts uncancelled.
  ASSERT_EQ(mgr->beginProgress(nullptr), 0);
  EXPECT_FALSE(mgr->canceled());
  EXPECT_EQ(mgr->updateStage(1), 0);
  EXPECT_FALSE(ZRProgressGetCancel(mgr->progress()));
}

TEST_F(ProgressMgrTest, CancelIsRefusedWhileCancellingIsDisabled) {
  ASSERT_EQ(mgr->beginProgress(nullptr), 0);
  mgr->setCancelEnabled(false);
  mgr->setDelay(0);
  bool buttonEnabled = true;
  bool sawWindow = false;
  const QMetaObject::Connection shown = QObject::connect(mgr, &MavrelProgressMgr::windowShownSignal, mgr, [&] {
    auto* window = qobject_cast<MavrelProgress*>(mgr->window());
    sawWindow = window != nullptr;
    if (window) {
      buttonEnabled = window->cancelButton()->isEnabled();
      window->close();  // closing the window asks to cancel, as the button would
    }
    mgr->endProgress();
  });
  EXPECT_EQ(mgr->runProgress(), 0);
  QObject::disconnect(shown);
  EXPECT_TRUE(sawWindow);
  EXPECT_FALSE(buttonEnabled);
  EXPECT_FALSE(mgr->canceled());
}

TEST_F(ProgressMgrTest, TheWindowWaitsForTheDelayAndQueuedEventsRunMeanwhile) {
  ASSERT_EQ(mgr->beginProgress(nullptr), 0);
  mgr->setDelay(60000);  // never reached: the work ends first
  bool queuedRan = false;
  QTimer::singleShot(0, mgr, [&] {
    queuedRan = true;
    mgr->endProgress();  // from within the loop: ends the loop only
  });
  EXPECT_EQ(mgr->runProgress(), 0);
  EXPECT_TRUE(queuedRan);
  EXPECT_EQ(mgr->window(), nullptr) << "no window for work that ends within the delay";
  EXPECT_TRUE(mgr->progressRunning());
}

TEST_F(ProgressMgrTest, OneProgressAtATimeAndRunWithoutBeginReturns) {
  EXPECT_EQ(mgr->runProgress(), 0) << "nothing begun: nothing to wait for";
  QMainWindow parent;
  ASSERT_EQ(mgr->beginProgress(&parent), 0);
  EXPECT_EQ(mgr->beginProgress(&parent), 1005) << "a second progress while one runs";
  EXPECT_TRUE(mgr->progressRunning());
  mgr->endProgress();
  EXPECT_FALSE(mgr->progressRunning());
  mgr->endProgress();  // a second end changes nothing
  EXPECT_EQ(mgr->beginProgress(&parent, nullptr, kMavrelProgressTypeBusy), 0);
}

TEST_F(ProgressMgrTest, IndeterminateRunShowsTheTextWithoutAMeasure) {
  ASSERT_EQ(mgr->beginProgress(nullptr), 0);
  mgr->setDelay(0);
  int maximum = -1;
  QString stage;
  Worker worker([&] {
    QMetaObject::invokeMethod(
        mgr,
        [&] {
          QCoreApplication::sendPostedEvents();
          auto* window = qobject_cast<MavrelProgress*>(mgr->window());
          if (!window) return;
          maximum = window->bar()->maximum();
          stage = window->stageName();
        },
        Qt::BlockingQueuedConnection);
    mgr->endProgress();
  });
  QObject::connect(mgr, &MavrelProgressMgr::windowShownSignal, &worker, [&] { worker.start(); });
  EXPECT_EQ(mgr->runProgressIndeterminate(QStringLiteral("Database Upgrade")), 0);
  ASSERT_TRUE(worker.wait(10000));
  QObject::disconnect(mgr, &MavrelProgressMgr::windowShownSignal, &worker, nullptr);
  EXPECT_EQ(maximum, 0);
  EXPECT_EQ(stage, QStringLiteral("Database Upgrade"));
}

}  // namespace
