/*
 * Turns a finished load or the opening of the view into fit requests. Keys come from the iterator,
 * those the cache already serves are dropped, and the rest pass through load(), the one place that
 * checks suspension and calls the client. The hint is kept between loads, and still changes while
 * suspended, so it must be set before the load that reads it ends.
 */
#include "BRDetailViewPreflightController.h"

#include "BRDetailViewIterator.h"

#include <algorithm>

BRDetailViewPreflightController::BRDetailViewPreflightController(Client* client, BRDetailViewCache* cache,
                                                                 BRDetailViewIterator* iterator)
    : mClient(client), mCache(cache), mIterator(iterator) {}

// Compares the rank of the cached image, so a picture ranked below kEmbeddedJpeg still gets a
// request; initialPreflight() instead skips a photo with any cached entry.
bool BRDetailViewPreflightController::needsFit(const ZRExploreKey& key) const {
  BRDetailViewCache::ImageType type = BRDetailViewCache::kNone;
  if (mCache != nullptr) mCache->contains(key, type);
  return type < BRDetailViewCache::kEmbeddedJpeg;
}

void BRDetailViewPreflightController::hintLoad(const ZRExploreKey& fromKey, const ZRExploreKey& toKey) {
  // A reload of the same photo is no step, so the earlier direction stands.
  if (fromKey == toKey || mIterator == nullptr) return;
  // With a reach of 8, a jump 8 photos ahead counts as next, while one of 9 matches neither list
  // and clears the hint, which readAhead() treats as forwards.
  if (mIterator->getNextNKeys(kHintReach, fromKey).contains(toKey))
    mHint = kHintNext;
  else if (mIterator->getPreviousNKeys(kHintReach, fromKey).contains(toKey))
    mHint = kHintPrevious;
  else
    mHint = kHintNone;
}

void BRDetailViewPreflightController::readAhead() {
  if (mHint == kHintPrevious)
    loadPrevious();
  else
    loadNext();
}

void BRDetailViewPreflightController::loadNext() {
  if (mIterator == nullptr) return;
  QList<ZRExploreKey> wanted;
  for (const ZRExploreKey& key : mIterator->getNextNKeys(mReadAhead, ZRExploreKey()))
    if (needsFit(key)) wanted.append(key);
  // The farthest first: the loader's queue takes the nearest last, as the freshest.
  for (int i = wanted.size() - 1; i >= 0; --i) {
    bool requested = false;
    load(wanted.at(i), false, requested);
  }
}

void BRDetailViewPreflightController::loadPrevious() {
  if (mIterator == nullptr) return;
  QList<ZRExploreKey> wanted;
  for (const ZRExploreKey& key : mIterator->getPreviousNKeys(mReadAhead, ZRExploreKey()))
    if (needsFit(key)) wanted.append(key);
  for (int i = wanted.size() - 1; i >= 0; --i) {
    bool requested = false;
    load(wanted.at(i), false, requested);
  }
}

void BRDetailViewPreflightController::initialPreflight() {
  if (mIterator == nullptr || mReadAhead < 2) return;
  // With a read-ahead of 10 this takes 5 photos on each side; below 2 the half would be 0.
  const int half = mReadAhead / 2;
  QList<ZRExploreKey> wanted;
  auto notCached = [this](const ZRExploreKey& key) { return mCache == nullptr || !mCache->contains(key); };
  for (const ZRExploreKey& key : mIterator->getNextNKeys(half, ZRExploreKey()))
    if (notCached(key)) wanted.append(key);
  for (const ZRExploreKey& key : mIterator->getPreviousNKeys(half, ZRExploreKey()))
    if (notCached(key)) wanted.append(key);
  const ZRExploreKey current = mIterator->current();
  for (const ZRExploreKey& key : wanted) {
    bool requested = false;
    load(key, key == current, requested);
  }
}

void BRDetailViewPreflightController::load(const ZRExploreKey& key, bool isCurrent, bool& requested) {
  requested = false;
  if (mSuspended || mClient == nullptr || !key.isValid()) return;
  const bool accurate = !mClient->isFastPreviewMode();
  if (mClient->isRaw(key)) {
    // A raw photo read ahead never clears the loader's queue.
    mClient->requestFit(key, mClient->getFitSize(), accurate, false);
    // `requested` stays false here although a fit request went out.
    return;
  }
  if (mClient->hasCachedFitSize(key)) return;
  mClient->requestFit(key, mClient->getFitSize(), accurate, isCurrent);
  requested = true;
}
