/*
 * Gives back the item references a bundle holds when it is destroyed, and lends out items found by
 * row or exact name.
 */
#include <ZRQtBase/ZRConfigBundle.h>

ZRConfigBundle::~ZRConfigBundle() {
  for (ZRConfigItem* item : mItems) item->Release();
}

ZRConfigItem* ZRConfigBundle::itemAtIndex(int32_t index) const {
  return index >= 0 && index < mItems.size() ? mItems.at(index) : nullptr;
}

ZRConfigItem* ZRConfigBundle::itemWithName(const QString& name) const {
  for (ZRConfigItem* item : mItems) {
    if (item->name() == name) return item;
  }
  return nullptr;
}
