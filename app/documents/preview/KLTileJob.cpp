/*
 * Carries one drawing pass from set-up to completion. The job holds references to the document,
 * the tile layout and the drawers until it is destroyed, Run passes the first two to each drawer
 * in turn, and the manager hears of the start, the end and the completion.
 */
#include "KLTileJob.h"

#include "KLDoc.h"
#include "KLDrawMgr.h"

#include <HBX/HBXDrawDeferred.h>

#include <ZRCore/BaseTileColumnSet.h>

KLTileJob::~KLTileJob() {
  for (HBXDrawDeferred* drawer : mDrawers) drawer->Release();
  if (mTiles != nullptr) mTiles->Release();
  if (mDoc != nullptr) mDoc->Release();
}

void KLTileJob::initialize(KLDoc* doc, BaseTileColumnSet* tiles) {
  setDoc(doc);
  setTileColumnSet(tiles);
}

void KLTileJob::setDoc(KLDoc* doc) {
  // The new reference is taken before the old one is dropped, so setting the same document again
  // cannot destroy it in between.
  if (doc != nullptr) doc->AddRef();
  if (mDoc != nullptr) mDoc->Release();
  mDoc = doc;
}

void KLTileJob::setTileColumnSet(BaseTileColumnSet* tiles) {
  if (tiles != nullptr) tiles->AddRef();
  if (mTiles != nullptr) mTiles->Release();
  mTiles = tiles;
}

void KLTileJob::addDrawDeferred(HBXDrawDeferred* drawer) {
  if (drawer == nullptr) return;
  drawer->AddRef();
  mDrawers.append(drawer);
}

void KLTileJob::setStop(bool stop) {
  SetStop(stop);
  for (HBXDrawDeferred* drawer : mDrawers) drawer->setStop(stop);
}

bool KLTileJob::cancelOnTimeout() const {
  for (HBXDrawDeferred* drawer : mDrawers)
    if (drawer->cancelOnTimeout()) return true;
  return false;
}

int32_t KLTileJob::Run() {
  mManager.postDeferredDrawBegin();
  for (HBXDrawDeferred* drawer : mDrawers) {
    // The flag is looked at between drawers; after a stop the remaining ones are skipped, but the
    // manager still gets its end call.
    if (GetStop()) break;
    drawer->draw(mDoc, mTiles);
  }
  mManager.postDeferredDrawEnd();
  return 0;
}

void KLTileJob::TaskComplete() { mManager.jobCompleted(this); }
