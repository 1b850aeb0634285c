/*
 * Both routes make the same effect call and leave its code in mResult: on the main thread apply()
 * starts the worker and sits in the progress window until run() ends the progress; anywhere else,
 * or when the window cannot be opened, it makes the call itself.
 */
#include "KLBlemishBrushThread.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZREffects/ZREffectsRetouch.h>

#include <QCoreApplication>
#include <QThread>

KLBlemishBrushThread::KLBlemishBrushThread(const KLToolServices& services, __ZRImage* source, __ZRImage* mask,
                                           __ZRImage* destination, int32_t textureSize, float strength)
    : mServices(services),
      mSource(source),
      mMask(mask),
      mDestination(destination),
      mTextureSize(textureSize),
      mStrength(strength) {}

// Keeps the members alive until run() is out of them.
KLBlemishBrushThread::~KLBlemishBrushThread() { wait(); }

int32_t KLBlemishBrushThread::apply() {
  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = &mServices.progress();
  const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
  if (onMainThread && !progress->progressRunning() &&
      progress->beginProgress(mServices.dialogParent(), nullptr, kMavrelProgressTypeStages) == 0) {
    progress->setCancelEnabled(false);
    start();
    progress->runProgressIndeterminate(QCoreApplication::translate("KLBlemishBrushThread", "Retouching Photo..."));
    progress->endProgress();
    // The window may close before run() has returned; joining here means the load below reads a
    // finished result.
    wait();
  } else {
    mResult.store(ZREffectsBlemishBrush(mSource, mDestination, mMask, mTextureSize, mStrength));
  }
  return mResult.load();
}

void KLBlemishBrushThread::run() {
  mResult.store(ZREffectsBlemishBrush(mSource, mDestination, mMask, mTextureSize, mStrength));
  mServices.progress().endProgress();
}
