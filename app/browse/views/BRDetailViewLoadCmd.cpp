#include "BRDetailViewLoadCmd.h"

#include "PCStackCtrlr.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QMutexLocker>

namespace {

constexpr int32_t kBusyErr = 1066;

int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// ---- The build job ------------------------------------------------------------------------------

BRDetailViewLoadThread::BRDetailViewLoadThread(QMutex* waitMutex, QWaitCondition* waitCondition, QObject* parent)
    : ZRQtJob(parent), mWaitMutex(waitMutex), mWaitCondition(waitCondition) {
  setObjectName(QStringLiteral("BRDetailViewLoadCmd"));
}

BRDetailViewLoadThread::~BRDetailViewLoadThread() {
  wait();
  if (mStackCtrlr != nullptr) mStackCtrlr->Release();
}

void BRDetailViewLoadThread::run() {
  LoadRequest* request = mRequest;
  mRequest = nullptr;
  if (request != nullptr) onLoad(request);
}

bool BRDetailViewLoadThread::post(LoadRequest* request) {
  if (request == nullptr) return false;
  // The build before has released its caller but may still be ending its progress: a
  // start during that run would be dropped, so it is waited for.
  wait();
  mRequest = request;
  start();
  return true;
}

PCStackCtrlr* BRDetailViewLoadThread::takeStackCtrlr() {
  PCStackCtrlr* stack = mStackCtrlr;
  mStackCtrlr = nullptr;
  return stack;
}

void BRDetailViewLoadThread::onLoad(void* opaque) {
  auto* request = static_cast<LoadRequest*>(opaque);
  if (mStackCtrlr != nullptr) mStackCtrlr->Release();
  mStackCtrlr = nullptr;
  auto* stack = new PCStackCtrlr();
  stack->setRenderMode(2);
  stack->setThreadCount(ZRProcessGetNumProcessors());
  auto* params = new ZRCoreStackImageParams();
  params->setBounds(ZRRectF{0, 0, static_cast<float>(request->bounds.width), static_cast<float>(request->bounds.height)});
  params->setDoc(request->doc);
  params->setPreview(!request->fullSize);
  int32_t result = stack->loadImage(params);
  if (result == 0 && request->settingsArchive != nullptr) result = stack->loadArchive(request->settingsArchive);
  if (result == 0) result = stack->configure();
  if (result == 0 && request->settingsArchive == nullptr && request->lensData != nullptr)
    result = stack->setLensCorrectionData(request->lensData);
  logged(result);
  params->Release();
  if (result == 0)
    mStackCtrlr = stack;
  else
    stack->Release();
  mResult = result;
  // The caller is released last: after it, the request on its stack is gone, so what the
  // release needs is read first.
  MavrelProgressMgr* progress = request->progress;
  {
    QMutexLocker lock(mWaitMutex);
    request->done = result == 0;
    request->finished = true;
    mWaitCondition->wakeAll();
  }
  if (progress != nullptr) progress->endProgress();
}

// ---- The command ---------------------------------------------------------------------------------

BRDetailViewLoadCmd::BRDetailViewLoadCmd(const BRServices& services, QObject* parent)
    : QObject(parent), mServices(services) {}

BRDetailViewLoadCmd::~BRDetailViewLoadCmd() { teardown(); }

int32_t BRDetailViewLoadCmd::initialize() {
  QMutexLocker busy(&mBusy);
  if (mThread != nullptr) return 0;
  mThread = new BRDetailViewLoadThread(&mWaitMutex, &mWaitCondition);
  return 0;
}

void BRDetailViewLoadCmd::teardown() {
  // A build still running ends first: the busy lock is held for the whole of it.
  QMutexLocker busy(&mBusy);
  delete mThread;  // waits for the job's run
  mThread = nullptr;
}

int32_t BRDetailViewLoadCmd::blockUntilReady() {
  while (!mBusy.tryLock(10)) {
  }
  mBusy.unlock();
  return 0;
}

int32_t BRDetailViewLoadCmd::load(__ZRDoc* doc, bool fullSize, CFDataRef settingsArchive, const ZRSize& bounds,
                                  CImageFormatLensData* lensData, bool showProgress, PCStackCtrlr*& stack) {
  stack = nullptr;
  if (doc == nullptr) return logged(kZRBadArgumentErr);
  if (!mBusy.tryLock(1)) return kBusyErr;
  if (mThread == nullptr) {
    mBusy.unlock();
    return logged(kZRNoResultErr);
  }
  MavrelProgressMgr* progress = nullptr;
  if (showProgress) {
    progress = &mServices.progress();
    if (progress->progressRunning()) {
      mBusy.unlock();
      return kBusyErr;
    }
    if (progress->beginProgress(mServices.dialogParent()) != 0) {
      mBusy.unlock();
      return kBusyErr;
    }
    progress->setCancelEnabled(false);
  }
  BRDetailViewLoadThread::LoadRequest request;
  request.doc = doc;
  request.settingsArchive = settingsArchive;
  request.fullSize = fullSize;
  request.progress = progress;
  request.bounds = bounds;
  request.lensData = lensData;
  int32_t result = 0;
  if (progress == nullptr) {
    // Not held over the post: a run the pool could not take is done in place, and takes
    // the wait lock itself.
    if (!mThread->post(&request)) {
      result = logged(kZRNoResultErr);
    } else {
      QMutexLocker wait(&mWaitMutex);
      while (!request.finished) mWaitCondition.wait(&mWaitMutex);
    }
  } else if (!mThread->post(&request)) {
    result = logged(kZRNoResultErr);
    progress->endProgress();
  } else {
    // The modal loop ends with the run's end of the progress (kept when it comes first);
    // the request is complete once the run says so under the wait lock.
    progress->runProgressIndeterminate(tr("Loading Photo"));
    progress->endProgress();
    QMutexLocker wait(&mWaitMutex);
    while (!request.finished) mWaitCondition.wait(&mWaitMutex);
  }
  if (result == 0) {
    result = mThread->result();
    if (result == 0) stack = mThread->takeStackCtrlr();
  }
  if (result == 0 && stack != nullptr && stack->needsEditConfiguration()) {
    // Retouching and pixel masks are made before the stack draws, at the size it draws
    // at: in place for a photo read ahead, behind a progress window for the one shown.
    stack->setOrigImageRectAt100(
        ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)});
    result = stack->configureForEditing(progress == nullptr, stack->proxyMag());  // logged where found
    if (result != 0) {
      stack->Release();
      stack = nullptr;
    }
  }
  mBusy.unlock();
  return result;
}
