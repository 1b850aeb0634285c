/*
 * Maps catalogue keys to counted items and remembers the most selected one by key, not by pointer.
 * Because of that, removing the item needs no extra step: the lookup in mostSelectedItem then
 * gives null. Lookups lend their items without adding a reference.
 */
#include "BRCompareViewItems.h"

BRCompareViewItems::~BRCompareViewItems() { clear(); }

int32_t BRCompareViewItems::add(BRCompareViewItem* item) {
  if (item == nullptr) return 0;
  // Taken before the old item is released, so adding the same item again cannot destroy it.
  item->AddRef();
  if (BRCompareViewItem* old = mItems.value(item->key)) old->Release();
  mItems.insert(item->key, item);
  return 0;
}

void BRCompareViewItems::remove(const ZRExploreKey& key) {
  auto found = mItems.find(key);
  if (found == mItems.end()) return;
  BRCompareViewItem* item = found.value();
  mItems.erase(found);
  item->Release();
}

BRCompareViewItem* BRCompareViewItems::find(const ZRExploreKey& key) const { return mItems.value(key); }

BRCompareViewItem* BRCompareViewItems::findByGlobalID(const QString& globalID) const {
  for (BRCompareViewItem* item : mItems)
    if (item->globalID == globalID) return item;
  return nullptr;
}

void BRCompareViewItems::markAllNotInUse() {
  for (BRCompareViewItem* item : mItems) {
    item->inUse = false;
    item->mostSelected = false;
  }
}

void BRCompareViewItems::setMostSelected(const ZRExploreKey& key) {
  BRCompareViewItem* item = mItems.value(key);
  if (item == nullptr) {
    mMostSelectedKey.clear();
    return;
  }
  mMostSelectedKey = key;
  item->mostSelected = true;
}

BRCompareViewItem* BRCompareViewItems::mostSelectedItem() const {
  return mMostSelectedKey.isValid() ? mItems.value(mMostSelectedKey) : nullptr;
}

// An insertion sort: indices met as 2, 0, 1 give [2], [0, 2], [0, 1, 2]. Items not yet placed (-1)
// come first.
void BRCompareViewItems::itemsSortedByIndex(std::vector<BRCompareViewItem*>& items) const {
  for (BRCompareViewItem* item : mItems) {
    auto at = items.begin();
    while (at != items.end() && (*at)->positionIndex < item->positionIndex) ++at;
    items.insert(at, item);
  }
}

int32_t BRCompareViewItems::createCopy(BRCompareViewItems*& out) const {
  out = new BRCompareViewItems();
  for (BRCompareViewItem* item : mItems) {
    BRCompareViewItem* copy = nullptr;
    item->createCopy(copy);
    out->add(copy);
    // The new set took its own reference in add; this drops the one from createCopy.
    copy->Release();
  }
  out->mMostSelectedKey = mMostSelectedKey;
  return 0;
}

void BRCompareViewItems::clear() {
  // The set is emptied before the items are released, so code run by a release finds no dying
  // items in it.
  const QMap<ZRExploreKey, BRCompareViewItem*> items = mItems;
  mItems.clear();
  mMostSelectedKey.clear();
  for (BRCompareViewItem* item : items) item->Release();
}
