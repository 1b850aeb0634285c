// Tile layouts for deferred drawing: items, the sorted sets of a cell, and the column set
// of a whole layout.
#include "BaseTileColumnSet.h"
#include "BaseTileItem.h"
#include "BaseTileSet.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// itemID, subID, type, row, col: the arguments of addTile, in its order.
struct Key {
  int32_t itemID, subID, type, row, col;
};

std::vector<Key> KeysOf(const BaseTileSet& set) {
  std::vector<Key> keys;
  for (int32_t index = 0; index < set.count(); ++index) {
    const BaseTileItem* item = set.itemAt(index);
    keys.push_back({item->itemID, item->subID, item->type, item->row, item->col});
  }
  return keys;
}

bool operator==(const Key& a, const Key& b) {
  return a.itemID == b.itemID && a.subID == b.subID && a.type == b.type && a.row == b.row && a.col == b.col;
}

TEST(TileSetTest, NewObjectsStartAsDescribed) {
  BaseTileItem item;
  EXPECT_EQ(item.row, -1);
  EXPECT_EQ(item.col, -1);
  EXPECT_EQ(item.itemID, -1);
  EXPECT_EQ(item.subID, -1);
  EXPECT_EQ(item.type, 0);
  EXPECT_TRUE(item.active);
  EXPECT_EQ(item.getImage(), nullptr);
  for (int32_t value : item.state) EXPECT_EQ(value, 0);

  BaseTileSet set;
  EXPECT_FALSE(set.flag);
  EXPECT_EQ(set.row, -1);
  EXPECT_EQ(set.col, -1);
  EXPECT_EQ(set.state, 0);
  EXPECT_EQ(set.count(), 0);

  BaseTileColumnSet layout;
  EXPECT_EQ(layout.level, -1);
  EXPECT_EQ(layout.count(), 0);
}

TEST(TileSetTest, ItemOrderIsRowColumnTypeIdThenSubId) {
  // Each pair differs first in the field named; the earlier fields are equal.
  const struct {
    const char* field;
    Key less, more;
  } cases[] = {
      {"row beats everything after it", {9, 9, 9, 1, 9}, {0, 0, 0, 2, 0}},
      {"column beats type and ids", {9, 9, 9, 1, 1}, {0, 0, 0, 1, 2}},
      {"type beats the ids", {9, 9, 1, 1, 1}, {0, 0, 2, 1, 1}},
      {"itemID beats subID", {1, 9, 1, 1, 1}, {2, 0, 1, 1, 1}},
      {"subID last", {1, -1, 1, 1, 1}, {1, 0, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const BaseTileItem less(c.less.itemID, c.less.subID, c.less.type, c.less.row, c.less.col);
    const BaseTileItem more(c.more.itemID, c.more.subID, c.more.type, c.more.row, c.more.col);
    EXPECT_EQ(BaseTileItem::compare(&less, &more, nullptr), -1);
    EXPECT_EQ(BaseTileItem::compare(&more, &less, nullptr), 1);
    EXPECT_EQ(BaseTileItem::compare(&less, &less, nullptr), 0);
  }
}

TEST(TileSetTest, ItemsAddedInAnyOrderAreKeptSortedAndFound) {
  const std::vector<Key> added = {
      {7, -1, 1, 2, 0}, {3, -1, 1, 0, 1}, {5, -1, 1, 0, 0}, {4, -1, 1, 0, 0},
      {4, -1, 0, 0, 0}, {4, 2, 1, 0, 0},  {1, -1, 1, 1, 5}, {9, -1, 1, 0, 1},
  };
  const std::vector<Key> sorted = {
      {4, -1, 0, 0, 0}, {4, -1, 1, 0, 0}, {4, 2, 1, 0, 0}, {5, -1, 1, 0, 0},
      {3, -1, 1, 0, 1}, {9, -1, 1, 0, 1}, {1, -1, 1, 1, 5}, {7, -1, 1, 2, 0},
  };
  BaseTileSet set;
  for (const Key& k : added) EXPECT_NE(set.addTile(k.itemID, k.subID, k.type, k.row, k.col), nullptr);
  EXPECT_EQ(KeysOf(set), sorted);

  for (size_t index = 0; index < sorted.size(); ++index) {
    const Key& k = sorted[index];
    bool found = false;
    EXPECT_EQ(set.indexOfTile(k.itemID, k.subID, k.type, k.row, k.col, &found), static_cast<int32_t>(index));
    EXPECT_TRUE(found);
    EXPECT_EQ(set.tile(k.itemID, k.subID, k.type, k.row, k.col), set.itemAt(static_cast<int32_t>(index)));
  }

  // The same item again: refused, one copy stays.
  EXPECT_EQ(set.addTile(5, -1, 1, 0, 0), nullptr);
  EXPECT_EQ(set.count(), static_cast<int32_t>(sorted.size()));

  // Missing items: where they would go, not found.
  const struct {
    Key key;
    int32_t position;
  } missing[] = {{{0, 0, 0, -1, 0}, 0}, {{6, -1, 1, 0, 0}, 4}, {{0, 0, 0, 9, 9}, 8}};
  for (const auto& m : missing) {
    bool found = true;
    EXPECT_EQ(set.indexOfTile(m.key.itemID, m.key.subID, m.key.type, m.key.row, m.key.col, &found), m.position);
    EXPECT_FALSE(found);
    EXPECT_EQ(set.tile(m.key.itemID, m.key.subID, m.key.type, m.key.row, m.key.col), nullptr);
  }

  set.clear();
  bool found = true;
  EXPECT_EQ(set.indexOfTile(4, -1, 1, 0, 0, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(set.indexOfTile(4, -1, 1, 0, 0, nullptr), 0);
}

TEST(TileSetTest, AnItemHoldsOneReferenceToItsImageAndGivesItBack) {
  CImageRecFile* first = imagetest::MakeTiled(ZRRect{0, 0, 10, 10}, 8, 1);
  CImageRecFile* second = imagetest::MakeTiled(ZRRect{0, 0, 10, 10}, 8, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  {
    BaseTileSet set;
    BaseTileItem* item = set.addTile(1, -1, 1, 0, 0);
    ASSERT_NE(item, nullptr);
    item->setImage(first);
    EXPECT_EQ(first->GetRefCount(), 2);
    item->setImage(second);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);

    // Re-initialising an item gives its image back rather than losing the reference.
    item->state[0] = 77;
    item->active = false;
    EXPECT_EQ(item->init(3, 4, 5, 6, 7), 0);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(item->getImage(), nullptr);
    EXPECT_EQ(item->state[0], 0);
    EXPECT_TRUE(item->active);
    EXPECT_EQ(item->itemID, 3);
    EXPECT_EQ(item->col, 7);

    item->setImage(first);
    EXPECT_EQ(first->GetRefCount(), 2);
  }  // the set releases the item, the item its image
  EXPECT_EQ(first->GetRefCount(), 1);
  first->Release();
  second->Release();
}

TEST(TileSetTest, ColumnSetKeepsOneSortedSetPerCell) {
  BaseTileColumnSet layout;
  // cell (row, col), then the item.
  const struct {
    int32_t row, col;
    Key item;
  } adds[] = {
      {1, 2, {10, -1, 1, 3, 4}}, {0, 0, {10, -1, 1, 0, 0}}, {1, 0, {11, -1, 1, 1, 0}},
      {0, 0, {11, -1, 1, 0, 0}}, {0, 5, {10, -1, 1, 0, 5}},
  };
  for (const auto& a : adds)
    EXPECT_NE(layout.addTile(a.row, a.col, a.item.itemID, a.item.subID, a.item.type, a.item.row, a.item.col), nullptr);
  // The same item in the same cell is refused.
  EXPECT_EQ(layout.addTile(0, 0, 10, -1, 1, 0, 0), nullptr);

  const int32_t cells[][2] = {{0, 0}, {0, 5}, {1, 0}, {1, 2}};
  ASSERT_EQ(layout.count(), 4);
  for (int32_t index = 0; index < 4; ++index) {
    const BaseTileSet* set = layout.setAt(index);
    EXPECT_EQ(set->row, cells[index][0]);
    EXPECT_EQ(set->col, cells[index][1]);
    EXPECT_TRUE(set->flag);
    bool found = false;
    EXPECT_EQ(layout.indexOfTileSet(cells[index][0], cells[index][1], &found), index);
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(layout.setAt(0)->count(), 2);
  bool found = true;
  EXPECT_EQ(layout.indexOfTileSet(1, 1, &found), 3);
  EXPECT_FALSE(found);
  const BaseTileSet key(2, 0, false);
  EXPECT_EQ(layout.indexOfTileSet(&key, &found), 4);
  EXPECT_FALSE(found);
}

TEST(TileSetTest, BoundingRectangleIsTheUnionOfTheCells) {
  const struct {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> cells;  // row, col
    ZRRect expected;
  } cases[] = {
      {"empty layout", {}, {0, 0, 0, 0}},
      {"cells (0, 0) and (1, 2)", {{0, 0}, {1, 2}}, {0, 0, 1536, 1024}},
      {"one cell away from the origin", {{2, 3}}, {1536, 1024, 512, 512}},
      {"negative cells", {{-1, 0}, {0, -2}}, {-1024, -512, 1536, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BaseTileColumnSet layout;
    for (const auto& cell : c.cells) layout.addTile(cell.first, cell.second, 1, -1, 1, 0, 0);
    EXPECT_TRUE(ZRRectEqual(layout.boundingRect(), c.expected));
  }
}

TEST(TileSetTest, LayoutsAreEqualWhenTheirCellsAre) {
  auto make = [](std::vector<std::pair<int32_t, int32_t>> cells, int32_t itemID) {
    auto* layout = new BaseTileColumnSet();
    for (const auto& cell : cells) layout->addTile(cell.first, cell.second, itemID, -1, 1, 0, 0);
    return layout;
  };
  BaseTileColumnSet* a = make({{0, 0}, {1, 2}}, 1);
  BaseTileColumnSet* sameCellsOtherItems = make({{1, 2}, {0, 0}}, 5);
  BaseTileColumnSet* otherCell = make({{0, 0}, {1, 3}}, 1);
  BaseTileColumnSet* fewer = make({{0, 0}}, 1);
  EXPECT_TRUE(a->equal(sameCellsOtherItems));
  EXPECT_TRUE(sameCellsOtherItems->equal(a));
  EXPECT_FALSE(a->equal(otherCell));
  EXPECT_FALSE(a->equal(fewer));
  EXPECT_FALSE(fewer->equal(a));
  EXPECT_FALSE(a->equal(nullptr));
  for (BaseTileColumnSet* layout : {a, sameCellsOtherItems, otherCell, fewer}) layout->Release();
}

TEST(TileSetTest, IncompleteSetsAreReported) {
  BaseTileColumnSet layout;
  layout.addTile(0, 0, 1, -1, 1, 0, 0);
  layout.addTile(0, 1, 1, -1, 1, 0, 1);
  EXPECT_FALSE(layout.hasIncompleteColumns());
  layout.setAt(1)->state = 1;
  EXPECT_FALSE(layout.hasIncompleteColumns());
  layout.setAt(1)->state = BaseTileSet::kStateIncomplete;
  EXPECT_TRUE(layout.hasIncompleteColumns());
}

TEST(TileSetTest, DumpPrintsEachCellOnOneLine) {
  BaseTileColumnSet layout;
  layout.addTile(1, 2, 20, -1, 1, 3, 4)->state[0] = 9;
  layout.addTile(1, 2, 10, -1, 1, 3, 4);
  layout.addTile(0, 0, 5, -1, 1, 0, 0);
  testing::internal::CaptureStdout();
  layout.dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "(0 0) - (r:0 c:0 id:5 st:0)\n"
            "(1 2) - (r:3 c:4 id:10 st:0), (r:3 c:4 id:20 st:9)\n");

  BaseTileSet empty(4, 5, false);
  testing::internal::CaptureStdout();
  empty.dump();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "(4 5) - \n");
}

}  // namespace
