// Preview preflight batches and the cancel-previews job of the thumbnail grid.
//
// BRBrowsePreflightController owns one worker thread on which task batches run, one at a
// time in the order their starts arrive. A batch (BRBrowsePreflightTaskBatch) hands its
// preview requests to the preview service in order and reports how many made the service
// queue a job; the controller keeps the last count (the grid reads it to decide whether to
// preflight again). Destroying the controller cancels the batches that have not started,
// waits up to 5 s for a running one and up to 5 s for the thread; a thread that still runs
// then is left to finish on its own and deleted when it does, never while it runs.
//
// BRCancelPreviewsThread empties one client's preview work behind a modal progress window
// (before a file operation that must not share files with preview generation).
#pragma once

#include "KLServiceAsk.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <ZRQtBase/ZRQtJob.h>
#include <QWidget>

#include <atomic>

class MavrelProgressMgr;
class ZRPreviewSvc;
class ZRPreviewSvcParams;

class BRBrowsePreflightTaskBatch : public QObject {
  Q_OBJECT

 public:
  // `previews` answers the preview service with a reference added, or null once it stopped.
  explicit BRBrowsePreflightTaskBatch(KLServiceAsk<ZRPreviewSvc*> previews);
  ~BRBrowsePreflightTaskBatch() override;

  // Takes over the caller's reference.
  void addPreview(ZRPreviewSvcParams* params);
  // Batches running on their worker threads, process-wide.
  static int32_t runningCount() { return mTaskBatchCount.load(); }

 signals:
  void finishedPreflightTaskBatchSignal(long numPreviewsQueued);

 public slots:
  void runPreflightTaskBatchSlot();
  void cancelPreflightTaskBatchSlot();

 private:
  static std::atomic<int32_t> mTaskBatchCount;
  KLServiceAsk<ZRPreviewSvc*> mPreviews;
  QList<ZRPreviewSvcParams*> mRequests;  // one reference each
  bool mStarted = false;
  std::atomic<bool> mCancelled{false};
};

class BRBrowsePreflightController : public QObject {
  Q_OBJECT

 public:
  explicit BRBrowsePreflightController(QObject* parent = nullptr);
  ~BRBrowsePreflightController() override;

  // Moves the batch (which the caller made and filled) to the worker thread and starts it.
  void runPreflightTaskBatch(BRBrowsePreflightTaskBatch* batch);
  int32_t lastNumberOfPreviewsPreflighted() const { return mLastCount; }
  bool isActive() const { return mActive; }
  void setActive(bool active) { mActive = active; }
  void clearLastCount() { mLastCount = 0; }
  QThread* workerThread() const { return mThread; }

 signals:
  void startPreflightTaskBatchSignal();
  void cancelPreflightTaskBatchesSignal();

 public slots:
  void preflightTaskBatchFinishedSlot(long count);

 private:
  QThread* mThread;
  int32_t mLastCount = 0;
  bool mActive = true;
};

class BRCancelPreviewsThread : public ZRQtJob {
  Q_OBJECT

 public:
  // `previews` answers the preview service with a reference added for the thread (null while
  // stopped: nothing to empty then).
  BRCancelPreviewsThread(MavrelProgressMgr& progress, KLServiceAsk<ZRPreviewSvc*> previews, int32_t clientID,
                         QWidget* parentWindow);
  // Blocks the caller behind a modal progress window until the client's queued jobs are
  // gone or 30 seconds have passed.
  void cancelPreviews();
  // The longest wait, in ms (tests shorten it).
  void setTimeLimit(int32_t milliseconds) { mTimeLimit = milliseconds; }

 protected:
  void run() override;

 private:
  MavrelProgressMgr& mProgress;
  const KLServiceAsk<ZRPreviewSvc*> mPreviews;
  int32_t mClientID;
  QPointer<QWidget> mParentWindow;
  int32_t mTimeLimit = 30000;
};
