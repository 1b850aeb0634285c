/*
 * Keeps cached items in the order added, holds a reference on each until destruction, and gives
 * out their keys.
 */
#include <ZRQtStack/ZRCoreStackCachedItemGroup.h>

#include <ZRQtStack/ZRCoreStackCachedItem.h>

ZRCoreStackCachedItemGroup::~ZRCoreStackCachedItemGroup() {
  for (ZRCoreStackCachedItem* item : mItems) item->Release();
}

void ZRCoreStackCachedItemGroup::addItem(ZRCoreStackCachedItem* item) {
  if (!item) return;
  item->AddRef();
  mItems.append(item);
}

ZRCoreStackCachedItem* ZRCoreStackCachedItemGroup::itemAtIndex(int32_t index) const {
  // The caller gets no reference of its own.
  return index >= 0 && index < mItems.size() ? mItems.at(index) : nullptr;
}

QStringList ZRCoreStackCachedItemGroup::userRefList() const {
  QStringList keys;
  for (const ZRCoreStackCachedItem* item : mItems) keys.append(item->key());
  return keys;
}

// Items sharing a key collapse into one entry here, whereas userRefList() repeats the key and
// keeps the order.
QSet<QString> ZRCoreStackCachedItemGroup::userRefSet() const {
  QSet<QString> keys;
  for (const ZRCoreStackCachedItem* item : mItems) keys.insert(item->key());
  return keys;
}
