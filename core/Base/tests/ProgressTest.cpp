#include "CBaseTaskQueue.h"
#include "ThreadingTestSupport.h"
#include "ZRErrors.h"
#include "ZRProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zrtest::Counter;

namespace {

// What the owner's callback saw, and what it answers.
struct Display {
  std::vector<std::string> seen;  // "command stage name value/count"
  int32_t cancelAtStep = -1;      // answer 1007 to updates from this step on
  int32_t answer = 0;             // otherwise answer this
};

using zrtest::Utf8;

int32_t ShowProgress(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* display = static_cast<Display*>(ZRProgressGetContext(progress));
  display->seen.push_back(std::to_string(command) + " " + std::to_string(ZRProgressGetStage(progress)) + " " +
                          Utf8(ZRProgressGetStageName(progress)) + " " + std::to_string(ZRProgressGetStageValue(progress)) +
                          "/" + std::to_string(ZRProgressGetStageCount(progress)));
  if (command == kZRProgressCmdUpdateStage && display->cancelAtStep >= 0 &&
      ZRProgressGetStageValue(progress) >= display->cancelAtStep) {
    return kUserCancelledErr;
  }
  return display->answer;
}

// Cancel listeners note (their refcon's name, the flag) in one shared list.
struct ListenerLog {
  std::vector<std::string> calls;
};
struct Listener {
  ListenerLog* log;
  const char* name;
};

void OnCancel(__ZRProgress*, void* refcon, bool cancel) {
  auto* listener = static_cast<Listener*>(refcon);
  listener->log->calls.push_back(std::string(listener->name) + (cancel ? " on" : " off"));
}

using Lines = std::vector<std::string>;

TEST(ProgressTest, StagesReportTheirStateToTheCallback) {
  Display display;
  __ZRProgress* progress = ZRProgressCreate();
  EXPECT_EQ(0, ZRProgressGetStage(progress));
  EXPECT_EQ(nullptr, ZRProgressGetTitle(progress));
  EXPECT_FALSE(ZRProgressGetCancel(progress));
  // No callback yet: reports answer 0.
  EXPECT_EQ(0, ZRProgressDoProgress(progress, kZRProgressCmdBeginStage));

  ZRProgressSetCB(progress, &ShowProgress, &display);
  ZRProgressSetTitle(progress, CFSTR("Saving"));
  EXPECT_EQ(0, ZRProgressDoProgressBeginStage(progress, 2, CFSTR("Write"), 10));
  EXPECT_EQ(0, ZRProgressDoProgressUpdateStage(progress, 4));
  EXPECT_EQ(0, ZRProgressDoProgressEndStage(progress));
  EXPECT_EQ((Lines{"1 2 Write 0/10", "2 2 Write 4/10", "3 2 Write 4/10"}), display.seen);
  EXPECT_EQ("Saving", Utf8(ZRProgressGetTitle(progress)));

  // A new stage starts its steps at 0 again.
  EXPECT_EQ(0, ZRProgressDoProgressBeginStage(progress, 3, CFSTR("Close"), 2));
  EXPECT_EQ("1 3 Close 0/2", display.seen.back());
  ZRProgressRelease(progress);
}

TEST(ProgressTest, StageCallsOnANullReportAnswerZero) {
  EXPECT_EQ(0, ZRProgressDoProgressBeginStage(nullptr, 1, CFSTR("Stage"), 5));
  EXPECT_EQ(0, ZRProgressDoProgressUpdateStage(nullptr, 3));
  EXPECT_EQ(0, ZRProgressDoProgressEndStage(nullptr));
}

TEST(ProgressTest, CancelFromTheCallbackSetsTheFlagAndInformsListenersOnce) {
  zrtest::LogCapture log;
  Display display;
  display.cancelAtStep = 3;
  ListenerLog calls;
  Listener first{&calls, "first"};
  Listener second{&calls, "second"};
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, &ShowProgress, &display);
  ZRProgressAddCancelCB(progress, &OnCancel, &first);
  ZRProgressAddCancelCB(progress, &OnCancel, &second);

  ZRProgressDoProgressBeginStage(progress, 1, CFSTR("Scan"), 5);
  EXPECT_EQ(0, ZRProgressDoProgressUpdateStage(progress, 2));
  EXPECT_FALSE(ZRProgressGetCancel(progress));
  EXPECT_EQ(kUserCancelledErr, ZRProgressDoProgressUpdateStage(progress, 3));
  EXPECT_TRUE(ZRProgressGetCancel(progress));
  EXPECT_EQ((Lines{"first on", "second on"}), calls.calls);

  // A second cancel changes nothing, so nobody hears of it again.
  EXPECT_EQ(kUserCancelledErr, ZRProgressDoProgressUpdateStage(progress, 4));
  EXPECT_EQ(2u, calls.calls.size());

  ZRProgressSetCancel(progress, false);
  EXPECT_FALSE(ZRProgressGetCancel(progress));
  EXPECT_EQ((Lines{"first on", "second on", "first off", "second off"}), calls.calls);
  // A cancel is the user's choice, not a failure: it is never logged.
  EXPECT_EQ(0, log.count("Event (1007)"));
  ZRProgressRelease(progress);
}

TEST(ProgressTest, OtherCallbackResultsPassBackWithoutCancelling) {
  Display display;
  display.answer = kZRUnexpectedErr;
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, &ShowProgress, &display);
  EXPECT_EQ(kZRUnexpectedErr, ZRProgressDoProgressUpdateStage(progress, 1));
  EXPECT_FALSE(ZRProgressGetCancel(progress));
  ZRProgressRelease(progress);
}

TEST(ProgressTest, RemovingACancelListenerTakesTheFirstEqualPairOnly) {
  ListenerLog calls;
  Listener one{&calls, "one"};
  Listener two{&calls, "two"};
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressAddCancelCB(progress, &OnCancel, &one);
  ZRProgressAddCancelCB(progress, &OnCancel, &two);
  ZRProgressAddCancelCB(progress, &OnCancel, &one);

  Listener never{&calls, "never"};
  ZRProgressRemoveCancelCB(progress, &OnCancel, &never);  // not registered: nothing changes
  ZRProgressSetCancel(progress, true);
  EXPECT_EQ((Lines{"one on", "two on", "one on"}), calls.calls);

  calls.calls.clear();
  ZRProgressRemoveCancelCB(progress, &OnCancel, &one);
  ZRProgressSetCancel(progress, false);
  EXPECT_EQ((Lines{"two off", "one off"}), calls.calls);
  ZRProgressRelease(progress);
}

void RemoveItselfOnCancel(__ZRProgress* progress, void* refcon, bool) {
  ZRProgressRemoveCancelCB(progress, &RemoveItselfOnCancel, refcon);
  ++*static_cast<int*>(refcon);
}

TEST(ProgressTest, ListenerMayUnregisterItselfWhileBeingCalled) {
  int calls = 0;
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressAddCancelCB(progress, &RemoveItselfOnCancel, &calls);
  ZRProgressSetCancel(progress, true);
  ZRProgressSetCancel(progress, false);
  EXPECT_EQ(1, calls);
  ZRProgressRelease(progress);
}

// A queued job that reports each step and stops when its report is cancelled.
class SteppingTask : public CBaseTask {
 public:
  SteppingTask(__ZRProgress* progress, Counter* done) : mProgress(progress), mDone(done) { ZRProgressRetain(progress); }
  ~SteppingTask() override { ZRProgressRelease(mProgress); }

  int32_t Run() override {
    int32_t result = ZRProgressDoProgressBeginStage(mProgress, 1, CFSTR("Steps"), 100);
    for (int32_t step = 1; result == 0 && step <= 100; ++step) {
      result = ZRProgressDoProgressUpdateStage(mProgress, step);
      if (result == 0) lastStep = step;
    }
    ZRProgressDoProgressEndStage(mProgress);
    runResult = result;
    return result;
  }
  void TaskComplete() override { mDone->Add(); }

  int32_t lastStep = 0;
  int32_t runResult = -1;

 private:
  __ZRProgress* mProgress;
  Counter* mDone;
};

void CountCancel(__ZRProgress*, void* refcon, bool cancel) {
  if (cancel) static_cast<Counter*>(refcon)->Add();
}

TEST(ProgressTest, CancelFromTheCallbackStopsAQueuedJob) {
  Display display;
  display.cancelAtStep = 3;
  Counter done;
  Counter cancelled;
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, &ShowProgress, &display);
  ZRProgressAddCancelCB(progress, &CountCancel, &cancelled);
  auto* queue = new CBaseTaskQueue();
  ASSERT_EQ(0, queue->Initialize(CFSTR("Steps"), 0, 1));
  auto* task = new SteppingTask(progress, &done);
  ASSERT_EQ(0, queue->Push(task));
  ASSERT_TRUE(done.WaitFor(1));
  EXPECT_EQ(kUserCancelledErr, task->runResult);
  EXPECT_EQ(2, task->lastStep);
  EXPECT_EQ(1, cancelled.Get());
  EXPECT_TRUE(ZRProgressGetCancel(progress));
  queue->Stop();
  queue->Release();
  task->Release();
  ZRProgressRelease(progress);
}

}  // namespace
