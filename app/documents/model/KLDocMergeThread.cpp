#include "KLDocMergeThread.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>
#include <QThread>

KLDocMergeThread::KLDocMergeThread(KLDoc* doc, const QList<KLLayer*>& layers, const QList<int>& indexes,
                                   bool deleteSources, KLLayer*& out)
    : mDoc(doc), mLayers(layers), mIndexes(indexes), mDeleteSources(deleteSources), mOut(out) {
  for (KLLayer* layer : mLayers)
    if (layer != nullptr) layer->AddRef();
}

KLDocMergeThread::~KLDocMergeThread() {
  wait();
  for (KLLayer* layer : mLayers)
    if (layer != nullptr) layer->Release();
  // The second stage made its own layer from it (or failed): this reference is ours in
  // either case.
  if (mMerged != nullptr) ZRLayerRelease(mMerged);
}

int32_t KLDocMergeThread::apply() {
  mOut = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = &mDoc->services().progress();
  const bool onMainThread = app != nullptr && QThread::currentThread() == app->thread();
  if (onMainThread && progress->beginProgress(mDoc->services().dialogParent(), nullptr, kMavrelProgressTypeStages) == 0) {
    progress->setCancelEnabled(false);
    if (!mLayers.isEmpty() && mLayers.first() != nullptr)
      progress->setTitle(ZRQtStringUtils::createQStringFromCFStringRef(mLayers.first()->LayerName()));
    start();
    progress->runProgress();
    progress->endProgress();
    wait();
  } else {
    run();
  }
  const int32_t first = mResult.load();
  if (first != 0) return first;
  return mDoc->DoMergeLayersStage2(mLayers, mIndexes, mMerged, mDeleteSources, mOut);
}

void KLDocMergeThread::run() {
  __ZRLayer* merged = nullptr;
  mResult.store(mDoc->DoMergeLayersStage1(mLayers, merged));
  mMerged = merged;
  // Ends the main thread's modal loop (kept when it arrives before the loop starts); in
  // place, with no progress of ours running, it changes nothing.
  if (isRunning()) mDoc->services().progress().endProgress();
}
