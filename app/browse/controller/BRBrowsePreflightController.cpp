#include "BRBrowsePreflightController.h"

#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <utility>

namespace {

// How long destroying the controller waits for running batches and its thread, in all.
constexpr int32_t kShutdownWaitMs = 5000;
constexpr int32_t kShutdownPollMs = 25;

}  // namespace

// ---- Task batches -------------------------------------------------------------------------------------

std::atomic<int32_t> BRBrowsePreflightTaskBatch::mTaskBatchCount{0};

BRBrowsePreflightTaskBatch::BRBrowsePreflightTaskBatch(KLServiceAsk<ZRPreviewSvc*> previews)
    : mPreviews(std::move(previews)) {}

BRBrowsePreflightTaskBatch::~BRBrowsePreflightTaskBatch() {
  for (ZRPreviewSvcParams* params : mRequests) params->Release();
}

void BRBrowsePreflightTaskBatch::addPreview(ZRPreviewSvcParams* params) {
  if (params != nullptr) mRequests.append(params);
}

void BRBrowsePreflightTaskBatch::runPreflightTaskBatchSlot() {
  ZRPreviewSvc* service = mPreviews();
  const int32_t n = mRequests.size();
  if (mStarted) {
    // A later start reaching a batch that ran already: it reports nothing new.
    if (service != nullptr) service->Release();
    emit finishedPreflightTaskBatchSignal(0);
    deleteLater();
    return;
  }
  mStarted = true;
  if (service == nullptr) return;  // deleted with the worker thread
  ++mTaskBatchCount;
  long queued = 0;
  for (int32_t i = 0; i < n && !mCancelled.load(); ++i) {
    ZRPreviewSvcParams* params = mRequests.takeFirst();
    ZRPreviewSvcEntry* entry = service->getPreviewCopy(params);
    if (params->queued()) ++queued;
    if (entry != nullptr) entry->Release();
    params->Release();
  }
  service->Release();
  --mTaskBatchCount;
  emit finishedPreflightTaskBatchSignal(queued);
  deleteLater();
}

void BRBrowsePreflightTaskBatch::cancelPreflightTaskBatchSlot() { mCancelled.store(true); }

// ---- The controller ---------------------------------------------------------------------------------

BRBrowsePreflightController::BRBrowsePreflightController(QObject* parent) : QObject(parent), mThread(new QThread()) {
  mThread->start(QThread::InheritPriority);
}

BRBrowsePreflightController::~BRBrowsePreflightController() {
  emit cancelPreflightTaskBatchesSignal();
  QElapsedTimer elapsed;
  elapsed.start();
  while (BRBrowsePreflightTaskBatch::runningCount() != 0 && elapsed.elapsed() < kShutdownWaitMs)
    QThread::msleep(kShutdownPollMs);
  mThread->quit();
  const qint64 left = kShutdownWaitMs - elapsed.elapsed();
  if (mThread->wait(QDeadlineTimer(left > 0 ? left : 0))) {
    delete mThread;
    return;
  }
  // A batch is stuck in the preview service: the thread finishes on its own later and is
  // deleted then. Destroying it now would end the process.
  QObject::connect(mThread, &QThread::finished, mThread, &QObject::deleteLater);
}

void BRBrowsePreflightController::runPreflightTaskBatch(BRBrowsePreflightTaskBatch* batch) {
  if (batch == nullptr) return;
  batch->moveToThread(mThread);
  connect(mThread, &QThread::finished, batch, &QObject::deleteLater);
  connect(this, &BRBrowsePreflightController::startPreflightTaskBatchSignal, batch,
          &BRBrowsePreflightTaskBatch::runPreflightTaskBatchSlot);
  connect(batch, &BRBrowsePreflightTaskBatch::finishedPreflightTaskBatchSignal, this,
          &BRBrowsePreflightController::preflightTaskBatchFinishedSlot);
  connect(this, &BRBrowsePreflightController::cancelPreflightTaskBatchesSignal, batch,
          &BRBrowsePreflightTaskBatch::cancelPreflightTaskBatchSlot);
  emit startPreflightTaskBatchSignal();
}

void BRBrowsePreflightController::preflightTaskBatchFinishedSlot(long count) { mLastCount = static_cast<int32_t>(count); }

// ---- The cancel-previews thread ----------------------------------------------------------------------

BRCancelPreviewsThread::BRCancelPreviewsThread(MavrelProgressMgr& progress, KLServiceAsk<ZRPreviewSvc*> previews,
                                               int32_t clientID, QWidget* parentWindow)
    : mProgress(progress), mPreviews(std::move(previews)), mClientID(clientID), mParentWindow(parentWindow) {}

void BRCancelPreviewsThread::cancelPreviews() {
  MavrelProgressMgr* progress = &mProgress;
  progress->setTitle(QCoreApplication::translate("BRCancelPreviewsThread", "Scanning Files..."));
  progress->beginProgress(mParentWindow, nullptr, kMavrelProgressTypeStages);
  progress->setCancelEnabled(false);
  progress->setTitle(QCoreApplication::translate("BRCancelPreviewsThread", "Cancelling Thumbnail Generation"));
  progress->beginStage(0, QString(), 0);
  start();
  progress->runProgress();
  progress->endProgress();
  wait();
}

void BRCancelPreviewsThread::run() {
  ZRPreviewSvc* service = mPreviews();
  if (service != nullptr) {
    service->clearProcessingByClient(mClientID);
    QElapsedTimer started;
    started.start();
    service->clearProcessingByClient(mClientID);
    for (int32_t pass = 1;; ++pass) {
      if (service->getNumQueuedJobsByClient(mClientID) == 0) break;
      if (pass % 20 == 0) service->clearProcessingByClient(mClientID);
      QThread::msleep(250);
      if (started.elapsed() >= mTimeLimit) break;
    }
    service->Release();
  }
  mProgress.endProgress();
}
