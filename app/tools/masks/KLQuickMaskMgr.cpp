/*
 * Hands one quick mask run to a queue and holds the caller until both of its stages have ended.
 * applyQuickMask shares the run's latch with a job, opens a progress window if it may, and pushes
 * the job. The job does the graph cut, then generates the masks, and stageDone counts each off,
 * moves the window on and wakes the caller, which returns the first failure recorded.
 */
#include "KLQuickMaskMgr.h"

#include "KLToolServices.h"
#include "KLQuickMaskToolCtrlr.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// One run: its two stages and their latch. The mutex is taken by the job on the worker and
// by the waiting thread; it guards `pending` and `result`.
struct QuickMaskRun {
  std::mutex mutex;
  std::condition_variable done;
  int32_t pending = 2;
  int32_t completed = 0;
  int32_t result = kZRNoErr;
  MavrelProgressMgr* window = nullptr;  // the progress window the run shows, or null
};

// An empty `nextTitle` means there is no further stage to open. In a normal run the graph cut
// takes `pending` from 2 to 1 and opens stage 1; the masks take it to 0, which ends the window.
void stageDone(QuickMaskRun& run, const QString& nextTitle, int32_t result) {
  std::lock_guard<std::mutex> lock(run.mutex);
  run.pending -= 1;
  run.completed += 1;
  if (result != kZRNoErr && run.result == kZRNoErr) run.result = result;
  if (MavrelProgressMgr* progress = run.window) {
    if (!nextTitle.isEmpty()) progress->beginStage(1, nextTitle, run.pending);
    else progress->updateStage(run.completed);
    if (run.pending <= 0) progress->endProgress();
  }
  run.done.notify_all();
}

class KLQuickMaskJob : public CBaseTask {
 public:
  KLQuickMaskJob(std::shared_ptr<QuickMaskRun> run, KLQuickMaskToolCtrlr* tool, cv::Rect rect, int iterations, int mode,
                 __ZRImage** before, __ZRImage** after)
      : mRun(std::move(run)), mTool(tool), mRect(rect), mIterations(iterations), mMode(mode), mBefore(before),
        mAfter(after) {}

  int32_t Run() override {
    mTool->GrabCut(mRect, mIterations, mMode);
    stageDone(*mRun, QCoreApplication::translate("KLQuickMaskMgr", "Applying Refinement"), kZRNoErr);
    mResult = mTool->GenerateMasksForUndoRedo(mTool->ImageMatrix(), mTool->MaskMatrix(), mBefore, mAfter);
    mRan = true;
    return mResult;
  }
  void TaskComplete() override {
    // A job the queue refused never ran: both stages end with its refusal.
    if (!mRan) stageDone(*mRun, QString(), kZRNotSupportedErr);
    // For a job that ran this is the second count, Run having taken the first. A refused job takes
    // both here: 2 to 1 above, then 0.
    stageDone(*mRun, QString(), mResult);
  }

 protected:
  ~KLQuickMaskJob() override = default;

 private:
  std::shared_ptr<QuickMaskRun> mRun;
  KLQuickMaskToolCtrlr* mTool;  // lent: the caller waits for the job
  cv::Rect mRect;
  int mIterations;
  int mMode;
  __ZRImage** mBefore;
  __ZRImage** mAfter;
  int32_t mResult = kZRNotSupportedErr;
  bool mRan = false;
};

}  // namespace

KLQuickMaskMgr::KLQuickMaskMgr() : mQueue("QuickMaskMgr", ZRProcessGetNumProcessors()) {}

KLQuickMaskMgr* KLQuickMaskMgr::sharedInstance() {
  // Made on the first call and never deleted, so the queue is not torn down during static
  // destruction.
  static KLQuickMaskMgr* manager = new KLQuickMaskMgr();
  return manager;
}

int32_t KLQuickMaskMgr::initialize() { return mQueue.remake(); }

int32_t KLQuickMaskMgr::applyQuickMask(const KLToolServices& services, KLQuickMaskToolCtrlr* tool, cv::Rect rect,
                                       int iterations, int mode, __ZRImage** before, __ZRImage** after,
                                       bool showProgress) {
  if (tool == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto run = std::make_shared<QuickMaskRun>();
  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = nullptr;
  // A call from another thread, or one made while other progress runs, leaves `progress` null and
  // waits at the latch without a window.
  if (showProgress && app != nullptr && QThread::currentThread() == app->thread()) {
    progress = &services.progress();
    if (progress->progressRunning() ||
        progress->beginProgress(services.dialogParent(), nullptr, kMavrelProgressTypeStages) != 0)
      progress = nullptr;
  }
  // Set, and stage 0 opened, before the push: from then on the worker may read `window` and open
  // stage 1.
  run->window = progress;
  if (progress != nullptr) {
    progress->setTitle(QCoreApplication::translate("KLQuickMaskMgr", "Quick Mask..."));
    progress->setCancelEnabled(false);
    progress->beginStage(0, QCoreApplication::translate("KLQuickMaskMgr", "Applying Quick Mask"), run->pending);
  }
  auto* job = new KLQuickMaskJob(run, tool, rect, iterations, mode, before, after);
  mQueue.push(job);  // a refused job still completes
  job->Release();
  if (progress != nullptr) {
    progress->runProgress();
    progress->endProgress();
  }
  std::unique_lock<std::mutex> lock(run->mutex);
  // The predicate lets a run that has already finished pass at once. Returning sooner would leave
  // the job with `tool`, `before` and `after` pointers that the caller may have let go.
  run->done.wait(lock, [&] { return run->pending <= 0; });
  return run->result;
}
