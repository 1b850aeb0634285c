#include "PCRenderImageMgr.h"

#include "PCBundleSupport.h"
#include "PCRenderImage.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <QApplication>
#include <QCoreApplication>

PCRenderImageMgr::~PCRenderImageMgr() {
  wait();
  mProgress = nullptr;
  mRender = nullptr;
  if (mOutput) ZRImageRelease(mOutput);
}

int32_t PCRenderImageMgr::createPixels(PCRenderImage* render, __ZRImage*& out) {
  out = nullptr;
  if (!render) return PC_LOGGED(kZRBadArgumentErr);
  wait();
  if (mOutput) ZRImageRelease(mOutput);
  mOutput = nullptr;
  mRender = render;
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  // Only the main thread can run the modal window; another caller waits for the render.
  if (mainThread && progress->beginProgress(QApplication::activeWindow()) == kZRNoErr) {
    progress->setCancelEnabled(false);
    progress->setTitle(QCoreApplication::translate("QThread", "Rendering"));
    mProgress = progress->progress();
    start(QThread::InheritPriority);
    progress->runProgress();
    progress->endProgress();
    wait();
  } else {
    mProgress = nullptr;
    run();
  }
  mProgress = nullptr;
  mRender = nullptr;
  out = mOutput;
  mOutput = nullptr;
  return mResult;
}

void PCRenderImageMgr::run() {
  mRender->setProgress(mProgress);
  mResult = mRender->createPixels(mOutput);
  mRender->setProgress(nullptr);
  // Ends the main thread's modal loop (kept when it arrives before the loop runs).
  if (mProgress) MavrelProgressMgr::sharedInstance()->endProgress();
}
