// BaseTileColumnSet: a whole tile layout, the tile sets of its cells sorted by cell and
// found by binary search. The application makes one per drawing pass (with its `level`)
// and hands it to a tile job; the resize module's draw client asks for its bounding
// rectangle. A layout belongs to one thread at a time; it takes no lock.
#pragma once

#include "BaseTileSet.h"
#include "CBaseCore.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"

#include <stdint.h>
#include <vector>

class ZRCORE_EXPORT BaseTileColumnSet : public CBaseCore {
 public:
  // The edge of a cell in pixels.
  static constexpr int32_t kCellSize = 512;

  BaseTileColumnSet() = default;
  ~BaseTileColumnSet() override;  // releases the sets

  // Binary search by cell: the position of the set of that cell, or where it would go;
  // `found` (may be null) tells whether it is there. The key set is borrowed.
  int32_t indexOfTileSet(int32_t row, int32_t col, bool* found) const;
  int32_t indexOfTileSet(const BaseTileSet* key, bool* found) const;

  // Finds the set of the cell (row, col), or makes one (flag true) and inserts it where
  // the search puts it; then that set's addTile(itemID, subID, type, itemRow, itemCol).
  // The item is lent; null when an equal item is there already.
  BaseTileItem* addTile(int32_t row, int32_t col, int32_t itemID, int32_t subID, BaseTileItemType type,
                        int32_t itemRow, int32_t itemCol);

  // The union of the cells (col * 512, row * 512, 512, 512) of all sets; (0, 0, 0, 0) for
  // an empty layout.
  ZRRect boundingRect() const;
  // Same number of sets, each of the same cell as the other's set at the same position.
  // False for a null other (borrowed).
  bool equal(const BaseTileColumnSet* other) const;
  // True when any set's state is BaseTileSet::kStateIncomplete.
  bool hasIncompleteColumns() const;
  // The dump of each set in order.
  void dump() const;

  int32_t count() const { return static_cast<int32_t>(mSets.size()); }
  BaseTileSet* setAt(int32_t index) const { return mSets[static_cast<size_t>(index)]; }  // lent

  int32_t level = -1;  // the caller's value

 private:
  std::vector<BaseTileSet*> mSets;  // one reference each, sorted by cell
};
