/*
 * Runs a render either as a job under the modal window or directly on the calling thread. Both
 * ways go through run, which leaves code and pixels in members for createPixels to hand out.
 */
#include "PCRenderImageMgr.h"

#include "PCBundleSupport.h"
#include "PCRenderImage.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <QApplication>
#include <QCoreApplication>
#include <QThread>

PCRenderImageMgr::~PCRenderImageMgr() {
  // The job uses the members released below, so it has to end first.
  wait();
  setProgress(nullptr);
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
  MavrelProgressMgr* window = MavrelProgressMgr::sharedInstance();
  const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  // Only the main thread can run the modal window; another caller waits for the render.
  if (mainThread && window->beginProgress(QApplication::activeWindow()) == kZRNoErr) {
    window->setCancelEnabled(false);
    window->setTitle(QCoreApplication::translate("QThread", "Rendering"));
    setProgress(window->progress());
    start();
    window->runProgress();
    window->endProgress();
    // The modal loop can end while the job is still returning; only after this wait may its result
    // be read.
    wait();
  } else {
    setProgress(nullptr);
    run();
  }
  setProgress(nullptr);
  mRender = nullptr;
  // The reference passes to the caller, so the destructor must not find it again.
  out = mOutput;
  mOutput = nullptr;
  return mResult;
}

void PCRenderImageMgr::run() {
  mRender->setProgress(progress());
  mResult = mRender->createPixels(mOutput);
  mRender->setProgress(nullptr);
  // Ends the main thread's modal loop (kept when it arrives before the loop runs).
  if (progress()) MavrelProgressMgr::sharedInstance()->endProgress();
}
