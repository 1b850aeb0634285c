// A tile layout: the sets of its cells.
#include "BaseTileColumnSet.h"
#include "SortedIndex.h"

#include <new>

// The layout owns one reference to each set, the one that addTile got by creating it, and gives it
// back here.
BaseTileColumnSet::~BaseTileColumnSet() {
  for (BaseTileSet* set : mSets) set->Release();
}

// The key lives only for the search and has no items; BaseTileSet::compare looks at row and col
// alone, so that is enough to find the cell.
int32_t BaseTileColumnSet::indexOfTileSet(int32_t row, int32_t col, bool* found) const {
  const BaseTileSet key(row, col, false);
  return indexOfTileSet(&key, found);
}

int32_t BaseTileColumnSet::indexOfTileSet(const BaseTileSet* key, bool* found) const {
  return SortedIndexOf(mSets, key, BaseTileSet::compare, found);
}

BaseTileItem* BaseTileColumnSet::addTile(int32_t row, int32_t col, int32_t itemID, int32_t subID,
                                         BaseTileItemType type, int32_t itemRow, int32_t itemCol) {
  bool found = false;
  const int32_t index = indexOfTileSet(row, col, &found);
  BaseTileSet* set = nullptr;
  if (found) {
    set = mSets[static_cast<size_t>(index)];
  } else {
    set = new (std::nothrow) BaseTileSet(row, col, true);
    if (!set) return nullptr;
    try {
      // Inserting at the index the search gave keeps mSets ordered by row, then column, which
      // later searches and equal depend on.
      mSets.insert(mSets.begin() + index, set);
    } catch (const std::bad_alloc&) {
      // The set never got into mSets, so the destructor would not reach it.
      set->Release();
      return nullptr;
    }
  }
  return set->addTile(itemID, subID, type, itemRow, itemCol);
}

ZRRect BaseTileColumnSet::boundingRect() const {
  ZRRect bounds{0, 0, 0, 0};
  // Columns run along x and rows along y: the cell at row 2, col 3 starts at x = 3 * kCellSize, y
  // = 2 * kCellSize.
  for (const BaseTileSet* set : mSets)
    bounds = ZRRectSupersect(bounds, ZRRect{set->col * kCellSize, set->row * kCellSize, kCellSize, kCellSize});
  return bounds;
}

// Both lists are sorted, so comparing them pairwise is enough. Only the cells' positions count,
// not the items in them.
bool BaseTileColumnSet::equal(const BaseTileColumnSet* other) const {
  if (!other || other->mSets.size() != mSets.size()) return false;
  for (size_t index = 0; index < mSets.size(); ++index)
    if (BaseTileSet::compare(mSets[index], other->mSets[index], nullptr) != 0) return false;
  return true;
}

bool BaseTileColumnSet::hasIncompleteColumns() const {
  for (const BaseTileSet* set : mSets)
    if (set->state == BaseTileSet::kStateIncomplete) return true;
  return false;
}

void BaseTileColumnSet::dump() const {
  for (const BaseTileSet* set : mSets) set->dump();
}
