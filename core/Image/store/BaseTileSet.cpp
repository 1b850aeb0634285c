// The items of one cell of a tile layout.
#include "BaseTileSet.h"
#include "SortedIndex.h"

#include <cstdio>
#include <new>

BaseTileSet::BaseTileSet() = default;

BaseTileSet::BaseTileSet(int32_t cellRow, int32_t cellCol, bool madeByLayout)
    : flag(madeByLayout), row(cellRow), col(cellCol) {}

BaseTileSet::~BaseTileSet() { clear(); }

int32_t BaseTileSet::indexOfTile(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t itemRow,
                                 int32_t itemCol, bool* found) const {
  // A temporary item without an image serves as the key, so searching and sorting share
  // BaseTileItem::compare.
  const BaseTileItem key(itemID, subID, type, itemRow, itemCol);
  return indexOfTile(&key, found);
}

int32_t BaseTileSet::indexOfTile(const BaseTileItem* key, bool* found) const {
  return SortedIndexOf(mItems, key, BaseTileItem::compare, found);
}

// Null means either that an item with the same five values is already here or that memory ran out.
// The set keeps the reference to a new item; the caller gets a plain pointer.
BaseTileItem* BaseTileSet::addTile(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t itemRow,
                                   int32_t itemCol) {
  bool found = false;
  const int32_t index = indexOfTile(itemID, subID, type, itemRow, itemCol, &found);
  if (found) return nullptr;
  auto* item = new (std::nothrow) BaseTileItem(itemID, subID, type, itemRow, itemCol);
  if (!item) return nullptr;
  try {
    // The index from the failed search is the place that keeps mItems sorted. Growing the vector
    // moves only pointers, so items handed out earlier stay where they are.
    mItems.insert(mItems.begin() + index, item);
  } catch (const std::bad_alloc&) {
    item->Release();
    return nullptr;
  }
  return item;
}

BaseTileItem* BaseTileSet::tile(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t itemRow,
                                int32_t itemCol) const {
  bool found = false;
  const int32_t index = indexOfTile(itemID, subID, type, itemRow, itemCol, &found);
  return found ? mItems[static_cast<size_t>(index)] : nullptr;
}

// Drops the set's reference to each item, so a pointer got from addTile or tile may dangle
// afterwards unless its holder has a reference of its own.
void BaseTileSet::clear() {
  for (BaseTileItem* item : mItems) item->Release();
  mItems.clear();
}

void BaseTileSet::dump() const {
  std::printf("(%d %d) - ", row, col);
  for (size_t index = 0; index < mItems.size(); ++index) {
    const BaseTileItem* item = mItems[index];
    // The separator goes before each item but the first; of the state entries only the first is
    // printed.
    std::printf("%s(r:%d c:%d id:%d st:%d)", index ? ", " : "", item->row, item->col, item->itemID, item->state[0]);
  }
  std::printf("\n");
}

// Orders by row, then column: (1, 5) comes before (2, 0). Items are ignored, which lets an empty
// set act as a search key.
int32_t BaseTileSet::compare(const BaseTileSet* a, const BaseTileSet* b, void*) {
  if (a->row != b->row) return a->row < b->row ? -1 : 1;
  if (a->col != b->col) return a->col < b->col ? -1 : 1;
  return 0;
}
