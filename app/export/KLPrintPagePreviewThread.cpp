/*
 * Makes a page's preview on a job while the calling thread stays blocked until it is done. load
 * stores its arguments in members, starts the job and joins it; run hands those members to the
 * page and leaves the result in them.
 */
#include "KLPrintPagePreviewThread.h"

#include "KLPrintPage.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <QThread>

KLPrintPagePreviewThread::KLPrintPagePreviewThread(KLPrintPage& page) : mPage(page) {}

KLPrintPagePreviewThread::~KLPrintPagePreviewThread() { wait(); }

int32_t KLPrintPagePreviewThread::load(QSize box, __ZRImage** out, ZRRect* outRect, __ZRColorProfile** own,
                                       QWidget* parent) {
  mBox = box;
  mOut = out;
  mOwn = own;
  MavrelProgressMgr* progress = &mPage.services().progress();
  // Inside another progress (a print started from a running job) the thread only works;
  // the other progress is not ended by it.
  const bool ownProgress = progress->beginProgress(parent, nullptr, kMavrelProgressTypeStages) == 0;
  // Must be set before start, since run reads it to decide whether to report and end the progress.
  mEndsProgress = ownProgress;
  if (ownProgress) {
    progress->setCancelEnabled(false);
    progress->setTitle(QThread::tr("Preparing Preview"));
  }
  start();
  if (ownProgress) {
    progress->runProgress();
    progress->endProgress();
  }
  // Without its own progress, this is where load blocks until mRect and mResult are written.
  wait();
  if (outRect != nullptr) *outRect = mRect;
  return mResult;
}

void KLPrintPagePreviewThread::run() {
  MavrelProgressMgr* progress = &mPage.services().progress();
  mResult = mPage.previewImpl(mBox, mOut, &mRect, mEndsProgress ? progress->progress() : nullptr, mOwn);
  if (mEndsProgress) progress->endProgress();
}
