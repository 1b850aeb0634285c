// BRDetailViewPreflightController: the detail view's read-ahead. After a photo has loaded
// it asks for fit-size previews of up to ten photos in the direction the user is moving
// (forwards unless the last step went back), so that stepping on shows them at once; when
// the view opens it asks for the five photos on either side. Only photos without a usable
// preview are asked for, and nothing while a full-size picture is wanted (suspended).
//
// Main thread only. The photos come from the detail view iterator; what is cached, what
// is raw and the requests themselves go through the client (the detail view controller).
#pragma once

#include "BRDetailViewCache.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/ZRGeometry.h>

#include <QList>

class BRDetailViewIterator;

class BRDetailViewPreflightController {
 public:
  // What the read-ahead asks of the detail view.
  class Client {
   public:
    virtual ~Client() = default;
    virtual bool isRaw(const ZRExploreKey& key) = 0;
    virtual bool hasCachedFitSize(const ZRExploreKey& key) = 0;
    virtual ZRSize getFitSize() = 0;
    virtual bool isFastPreviewMode() const = 0;
    // A fit request of the loader.
    virtual int32_t requestFit(const ZRExploreKey& key, const ZRSize& size, bool accurate, bool isCurrent) = 0;
  };

  enum Hint : int32_t { kHintNone = 0, kHintPrevious = 1, kHintNext = 2 };
  static constexpr int kReadAhead = 10;
  // How far a jump may reach and still count as a step in its direction.
  static constexpr int kHintReach = 8;

  BRDetailViewPreflightController(Client* client, BRDetailViewCache* cache, BRDetailViewIterator* iterator);

  void initialPreflight();
  void proxyLoaded() { readAhead(); }
  void fitLoaded() { readAhead(); }
  void fullLoaded() { readAhead(); }
  void hintLoad(const ZRExploreKey& fromKey, const ZRExploreKey& toKey);
  void hintNext() { mHint = kHintNext; }
  void hintPrevious() { mHint = kHintPrevious; }
  void clearHints() { mHint = kHintNone; }
  Hint hint() const { return mHint; }
  void setSuspended(bool suspended) { mSuspended = suspended; }
  bool isSuspended() const { return mSuspended; }
  void load(const ZRExploreKey& key, bool isCurrent, bool& requested);

 private:
  void readAhead();
  void loadNext();
  void loadPrevious();
  bool needsFit(const ZRExploreKey& key) const;

  Client* mClient;
  BRDetailViewCache* mCache;          // lent; the detail view's
  BRDetailViewIterator* mIterator;    // lent; the browse controller's
  int mReadAhead = kReadAhead;
  bool mSuspended = false;
  Hint mHint = kHintNone;
};
