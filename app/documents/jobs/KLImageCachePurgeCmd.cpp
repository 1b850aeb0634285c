/*
 * Purges a cache either directly in the caller or as a job, with the caller held in the progress
 * loop until run ends the progress.
 */
#include "KLImageCachePurgeCmd.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRWidgets/MavrelProgressMgr.h>

KLImageCachePurgeCmd::~KLImageCachePurgeCmd() {
  wait();
  setCache(nullptr);
}

void KLImageCachePurgeCmd::setCache(ZRImageCache* cache) {
  // Adding before releasing keeps the cache alive when the same one is set again.
  if (cache) cache->AddRef();
  if (mCache) mCache->Release();
  mCache = cache;
}

int32_t KLImageCachePurgeCmd::purge(bool synchronous, QWidget* parent) {
  // Set before start, because run reads it to decide whether to end the progress.
  mSynchronous = synchronous;
  if (synchronous) {
    run();
    return mResult;
  }
  mProgress->beginProgress(parent, nullptr, kMavrelProgressTypeStages);
  mProgress->setTitle(mTitle);
  mProgress->setCancelEnabled(false);
  start();
  mProgress->runProgress();
  mProgress->endProgress();
  wait();
  return mResult;
}

void KLImageCachePurgeCmd::run() {
  mResult = mCache ? mCache->purge(mProgress->progress()) : kZRBadArgumentErr;
  // A synchronous run has no progress window to end.
  if (!mSynchronous) mProgress->endProgress();
}
