// BaseTileSet: the items to draw in one 512 x 512 cell of a tile layout, kept sorted in
// item order (BaseTileItem::compare) and found by binary search. Sets are ordered by
// cell: row, then column (compare). A set belongs to one thread at a time; it takes no
// lock.
#pragma once

#include "BaseTileItem.h"
#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <stdint.h>
#include <vector>

class ZRCORE_EXPORT BaseTileSet : public CBaseCore {
 public:
  // The `state` that marks a set whose drawing is incomplete.
  static constexpr int32_t kStateIncomplete = 2;

  // Cell (-1, -1), no items, flag false, state 0.
  BaseTileSet();
  // A set of that cell: as a search key, or (flag true) the sets a column set makes.
  BaseTileSet(int32_t cellRow, int32_t cellCol, bool madeByLayout);
  ~BaseTileSet() override;  // releases the items

  // Binary search in item order: the position of the equal item, or where it would go.
  // `found` (may be null) tells whether an equal item is there. An empty set gives 0, not
  // found. The key item is borrowed.
  int32_t indexOfTile(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t itemRow, int32_t itemCol,
                      bool* found) const;
  int32_t indexOfTile(const BaseTileItem* key, bool* found) const;

  // A new item inserted where the search puts it, so the items stay sorted; the set holds
  // the only reference (lent to the caller). Null when an equal item is there already.
  BaseTileItem* addTile(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t itemRow, int32_t itemCol);
  // The equal item (lent) or null.
  BaseTileItem* tile(int32_t itemID, int32_t subID, BaseTileItemType type, int32_t itemRow, int32_t itemCol) const;
  // Removes (releases) every item.
  void clear();
  // One line on standard output: "(row col) - " and each item as
  // "(r:row c:col id:itemID st:state[0])", separated by ", ".
  void dump() const;

  int32_t count() const { return static_cast<int32_t>(mItems.size()); }
  BaseTileItem* itemAt(int32_t index) const { return mItems[static_cast<size_t>(index)]; }  // lent

  // -1, 0 or 1 by cell. `context` is not used.
  static int32_t compare(const BaseTileSet* a, const BaseTileSet* b, void* context);

  bool flag = false;
  int32_t row = -1;
  int32_t col = -1;
  int32_t state = 0;

 private:
  std::vector<BaseTileItem*> mItems;  // one reference each, in item order
};
