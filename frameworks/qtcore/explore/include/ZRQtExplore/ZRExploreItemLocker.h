// ZRExploreItemLocker: holds the lock of a catalogue item (may be null) for the locker's
// lifetime, so that several reads or changes of the item (its children above all) are
// seen and made as one.
#pragma once

#include <ZRQtExplore/ZRExploreBaseItem.h>

class ZRExploreItemLocker {
 public:
  explicit ZRExploreItemLocker(const ZRExploreBaseItem* item) : mItem(item) {
    if (mItem) mItem->mutex().lock();
  }
  ~ZRExploreItemLocker() {
    if (mItem) mItem->mutex().unlock();
  }
  ZRExploreItemLocker(const ZRExploreItemLocker&) = delete;
  ZRExploreItemLocker& operator=(const ZRExploreItemLocker&) = delete;

 private:
  const ZRExploreBaseItem* mItem;
};
