#include "KLBlemishBrushThread.h"

#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZREffects/ZREffectsRetouch.h>

#include <QCoreApplication>
#include <QThread>

KLBlemishBrushThread::KLBlemishBrushThread(const KLAppContext& context, __ZRImage* source, __ZRImage* mask,
                                           __ZRImage* destination, int32_t textureSize, float strength)
    : mContext(context),
      mSource(source),
      mMask(mask),
      mDestination(destination),
      mTextureSize(textureSize),
      mStrength(strength) {}

KLBlemishBrushThread::~KLBlemishBrushThread() { wait(); }

int32_t KLBlemishBrushThread::apply() {
  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = &mContext.progress();
  const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
  if (onMainThread && !progress->progressRunning() &&
      progress->beginProgress(mContext.dialogParent(), nullptr, kMavrelProgressTypeStages) == 0) {
    progress->setCancelEnabled(false);
    start();
    progress->runProgressIndeterminate(QCoreApplication::translate("KLBlemishBrushThread", "Retouching Photo..."));
    progress->endProgress();
    wait();
  } else {
    mResult.store(ZREffectsBlemishBrush(mSource, mDestination, mMask, mTextureSize, mStrength));
  }
  return mResult.load();
}

void KLBlemishBrushThread::run() {
  mResult.store(ZREffectsBlemishBrush(mSource, mDestination, mMask, mTextureSize, mStrength));
  mContext.progress().endProgress();
}
