// The browser grid controller on a fake model: layout from the view's width, selection by
// clicks and keys, scrolling to an item, re-keying, removal, jump items, the selection
// policy, drops and the metadata badges.
#include "support/BrowserTestSupport.h"

#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserItemEditHandler.h>
#include <ZRWidgets/MavrelBrowserMetadataDelegate.h>

#include <gtest/gtest.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <set>

using widgetstest::FakeBrowserModel;
using widgetstest::Flush;
using widgetstest::GridFixture;

namespace {

// The indexes of the keys, for readable comparisons.
std::set<int> Indexes(const GridFixture& grid, const QList<ZRExploreKey>& keys) {
  // A key the fixture does not know gives indexOf -1, so it turns up as -1 in the set and fails
  // the comparison instead of vanishing. Being a set, the result says nothing about order or
  // duplicates; tests that care about order compare the key lists themselves.
  std::set<int> indexes;
  for (const ZRExploreKey& key : keys) indexes.insert(int(grid.keys.indexOf(key)));
  return indexes;
}

// Gives -1 when the current key is not one of the fixture's keys, for instance when there is none.
int MostSelected(const GridFixture& grid) { return int(grid.keys.indexOf(grid.controller->mostSelectedKey())); }

// Columns are the smaller of the number asked for and width / 64, but at least one. For 300
// pixels, 300 / 64 gives 4 columns of 75; for 50 pixels the quotient is 0 and one column of 50
// remains; for 767 it is 11 columns of 69.
TEST(BrowserLayoutTest, ColumnsAndCellsFollowTheViewWidth) {
  struct Case {
    int requested;
    int width;
    int columns;
    int cellWidth;
  };
  // The columns asked for, unless cells would be narrower than 64 pixels.
  const Case cases[] = {
      {7, 700, 7, 100}, {7, 300, 4, 75}, {7, 50, 1, 50}, {3, 1000, 3, 333}, {1, 640, 1, 640}, {12, 767, 11, 69},
  };
  for (const Case& c : cases) {
    GridFixture grid(c.requested, 23, c.width, 300);
    // The expected columns are worked out from the viewport, so this stops the case if a frame or
    // scroll bar has taken part of the width.
    ASSERT_EQ(grid.view.viewport()->width(), c.width);
    EXPECT_EQ(grid.controller->numColumns(), c.columns) << c.requested << " asked, width " << c.width;
    // The cell width is an integer quotient, and the pixels left over are given to no cell.
    EXPECT_EQ(grid.controller->cellSize().width(), c.cellWidth);
    // Rows are the ceiling: a full last row adds no empty row.
    EXPECT_EQ(grid.controller->numRows(), (23 + c.columns - 1) / c.columns);
    // The scene is exactly as large as the cells together, which can be less than the view: three
    // columns in 1000 pixels make a scene 999 wide.
    const QRectF scene = grid.controller->scene()->sceneRect();
    EXPECT_EQ(int(scene.width()), c.columns * c.cellWidth);
    EXPECT_EQ(int(scene.height()), grid.controller->numRows() * grid.controller->cellSize().height());
  }
}

// The number asked for is remembered apart from the number shown, so a limit set by a narrow view
// goes away when the view grows.
TEST(BrowserLayoutTest, AWiderViewAndMoreColumnsLayTheCellsOutAgain) {
  GridFixture grid(3, 9, 300, 400);
  EXPECT_EQ(grid.controller->numRows(), 3);
  // Five columns would be 60 pixels each, under the minimum of 64, so 300 / 64 = 4 are shown.
  grid.controller->setNumColumns(5);
  EXPECT_EQ(grid.controller->numColumns(), 4) << "300 pixels hold four cells of 64";
  // Only the size changes here. The earlier request for five columns takes effect without being
  // made again, since 500 pixels hold five cells of 100.
  grid.setViewportSize(500, 400);
  EXPECT_EQ(grid.controller->numColumns(), 5);
  // Nine items in five columns need two rows, the second with four items.
  EXPECT_EQ(grid.controller->numRows(), 2);
  // Every item sits in the cell of its position.
  for (BrowserItem* item : grid.controller->items()) {
    const int index = grid.controller->getGridItemPosition(item->getCacheKey());
    // The product is read from left to right, as (index % 5) * 100. Item 7 is in column 2 of row
    // 1, so it sits at x 200 and y one cell height.
    EXPECT_EQ(item->pos().toPoint(), QPoint(index % 5 * 100, index / 5 * grid.controller->cellSize().height()));
  }
}

// Calls the click handler directly, without mouse events, and checks three things that move
// separately: the set of selected keys, the current key, and the anchor from which a Shift range
// starts.
TEST(BrowserSelectionTest, ClickSequencesGiveTheSelection) {
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, control = Qt::ControlModifier;
  struct Click {
    int index;
    Qt::KeyboardModifiers modifiers;
  };
  struct Case {
    const char* name;
    std::vector<Click> clicks;
    std::set<int> selected;
    // The key expected from mostSelectedKey(), which is the current one.
    int most;
    // The key expected from lastSelectedKey(). A Shift click leaves it where it was, while a plain
    // or Control click moves it to the clicked key.
    int anchor;
  };
  // Shift replaces the selection with the range from the anchor to the clicked key, so 2, Shift 5,
  // Shift 0 ends as 0 to 2 and not 0 to 5. With Control added, the range joins what was selected.
  // Taking 3 out of 1, 3, 6 leaves 6 current, because 6 was clicked last before that; taking out
  // the current key hands that role to one still selected.
  const Case cases[] = {
      {"one click", {{2, none}}, {2}, 2, 2},
      {"another click replaces", {{2, none}, {5, none}}, {5}, 5, 5},
      {"shift selects the range", {{2, none}, {5, shift}}, {2, 3, 4, 5}, 5, 2},
      {"shift backwards", {{5, none}, {2, shift}}, {2, 3, 4, 5}, 2, 5},
      {"shift keeps the anchor", {{2, none}, {5, shift}, {0, shift}}, {0, 1, 2}, 0, 2},
      {"shift without an anchor", {{3, shift}}, {3}, 3, 3},
      {"control adds", {{1, none}, {3, control}, {5, control}}, {1, 3, 5}, 5, 5},
      {"control toggles off", {{1, none}, {3, control}, {3, control}}, {1}, 1, 3},
      {"control off the current one", {{1, none}, {3, control}, {6, control}, {3, control}}, {1, 6}, 6, 3},
      {"shift from a control click", {{1, none}, {4, control}, {6, shift}}, {4, 5, 6}, 6, 4},
      {"control shift adds the range", {{1, none}, {4, control}, {6, shift | control}}, {1, 4, 5, 6}, 6, 4},
  };
  for (const Case& c : cases) {
    // A new grid for each row, so no selection or anchor carries over from the row before.
    GridFixture grid(3, 7);
    QSignalSpy changes(grid.controller, &MavrelBrowserController::browseItemSelectionChanged);
    for (const Click& click : c.clicks) grid.controller->handleItemClick(grid.keys.at(click.index), click.modifiers);
    EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), c.selected) << c.name;
    EXPECT_EQ(MostSelected(grid), c.most) << c.name;
    // The anchor need not be selected: after 1, Control 3, Control 3 only key 1 is selected, but
    // the anchor is 3.
    EXPECT_EQ(grid.keys.indexOf(grid.controller->lastSelectedKey()), c.anchor) << c.name;
    // Every click in the table changes something, so the counts must match. A replaced selection
    // is reported once, not once for the clearing and again for the new keys.
    EXPECT_EQ(changes.count(), int(c.clicks.size())) << c.name << ": one signal per change";
  }
}

// The same selection rules reached with real mouse events, which pass through the view and the
// item under the pointer before the controller sees them.
TEST(BrowserSelectionTest, ClicksReachTheControllerThroughTheItems) {
  GridFixture grid(3, 7, 300, 400);
  QSignalSpy activated(grid.controller, &MavrelBrowserController::activateItemSignal);
  QSignalSpy opened(grid.controller, &MavrelBrowserController::doubleClickPreviewSignal);
  // The middle of an item in viewport coordinates, which both the simulated mouse and
  // getItemAtPosition() expect. The check is an EXPECT because the ASSERT macros return without a
  // value, and this lambda has to return a point.
  auto centre = [&](int index) {
    BrowserItem* item = grid.controller->getBrowserItemByID(grid.keys.at(index));
    EXPECT_NE(item, nullptr);
    return grid.view.mapFromScene(item->mapToScene(item->rect().center()));
  };
  QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(1));
  QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(4));
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), (std::set<int>{1, 2, 3, 4}));
  // Counted before the double click below, whose own presses carry no modifier and could add to
  // the number.
  EXPECT_EQ(activated.count(), 1) << "a plain click activates; a shift click extends";
  EXPECT_EQ(grid.controller->getItemAtPosition(centre(4))->getCacheKey(), grid.keys.at(4));
  // The items show the states: 2 for the current one, 1 for the rest.
  EXPECT_EQ(grid.controller->getBrowserItemByID(grid.keys.at(4))->selectionState(), kZRSelectionStateMostSelected);
  EXPECT_EQ(grid.controller->getBrowserItemByID(grid.keys.at(2))->selectionState(), kZRSelectionStateSelected);
  // Item 5 lies outside the range 1 to 4, so it shows that states are not simply set on all items.
  EXPECT_EQ(grid.controller->getBrowserItemByID(grid.keys.at(5))->selectionState(), kZRSelectionStateNotSelected);
  QTest::mouseDClick(grid.view.viewport(), Qt::LeftButton, Qt::NoModifier, centre(4));
  ASSERT_EQ(opened.count(), 1);
  // The spy keeps signal arguments as variants: the first index picks the emission, the second the
  // argument.
  EXPECT_EQ(opened.at(0).at(0).value<ZRExploreKey>(), grid.keys.at(4));
}

// Left and Right follow reading order across row ends, while Up and Down keep the column, with an
// exception for the short last row.
TEST(BrowserSelectionTest, ArrowKeysOverThreeColumnsOfSevenItems) {
  // Rows: [0 1 2] [3 4 5] [6].
  struct Case {
    int start;
    Qt::Key key;
    int expected;  // -1: nothing moves
  };
  // Right from 2 wraps to 3, and Left from 3 goes back to 2. Down from 4 or 5 would land on
  // positions 7 or 8, which do not exist, so it goes to the last item, 6. Down from 6 has no row
  // below and stays. Up from 6 keeps column 0 and gives 3.
  const Case cases[] = {
      {0, Qt::Key_Left, -1}, {0, Qt::Key_Up, -1},   {0, Qt::Key_Right, 1},  {0, Qt::Key_Down, 3},
      {2, Qt::Key_Right, 3}, {3, Qt::Key_Left, 2},  {1, Qt::Key_Up, -1},    {4, Qt::Key_Up, 1},
      {3, Qt::Key_Down, 6},  {4, Qt::Key_Down, 6},  {5, Qt::Key_Down, 6},   {6, Qt::Key_Down, -1},
      {6, Qt::Key_Right, -1}, {6, Qt::Key_Up, 3},   {6, Qt::Key_Left, 5},   {2, Qt::Key_Down, 5},
  };
  for (const Case& c : cases) {
    GridFixture grid(3, 7, 300, 600);
    // The table holds only for three columns; with another number its expected values would mean
    // nothing.
    ASSERT_EQ(grid.controller->numColumns(), 3);
    grid.controller->handleItemClick(grid.keys.at(c.start), Qt::NoModifier);
    // Created after the click that sets the start, so only the signal of the key press is counted.
    QSignalSpy changes(grid.controller, &MavrelBrowserController::browseItemSelectionChanged);
    grid.view.setFocus();
    // Sent to the view rather than to the controller, so the passing on of key events is covered
    // as well.
    QTest::keyClick(&grid.view, c.key);
    const int expected = c.expected < 0 ? c.start : c.expected;
    EXPECT_EQ(MostSelected(grid), expected) << "from " << c.start << " key " << c.key;
    EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), std::set<int>{expected});
    // A key that cannot move the selection must emit nothing, otherwise listeners would react to a
    // change that did not happen.
    EXPECT_EQ(changes.count(), c.expected < 0 ? 0 : 1);
  }
}

TEST(BrowserSelectionTest, ArrowsStartAtTheFirstItemAndShiftExtendsFromTheAnchor) {
  GridFixture grid(3, 7, 300, 600);
  // Without a current item, Down does not step a row from anywhere: it picks item 0, not 3, and
  // still returns true because the selection changed.
  EXPECT_TRUE(grid.controller->handleDownArrowKeyDown(false));
  EXPECT_EQ(MostSelected(grid), 0) << "with nothing selected an arrow selects the first item";
  grid.controller->handleItemClick(grid.keys.at(1), Qt::NoModifier);
  // The anchor is 1 and Down leads from 1 to 4, so the range covers 1 to 4 in reading order, not
  // only the two cells of the column.
  QTest::keyClick(&grid.view, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), (std::set<int>{1, 2, 3, 4}));
  // The step starts at the current item, 4, but the range still starts at the anchor, 1.
  QTest::keyClick(&grid.view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(MostSelected(grid), 5);
  // A plain arrow moves on from the current item, 5 to 4, and reduces the selection to that one.
  QTest::keyClick(&grid.view, Qt::Key_Left);
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), std::set<int>{4});
  QTest::keyClick(&grid.view, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid.controller->browserSelectionCount(), 7);
  EXPECT_EQ(MostSelected(grid), 4) << "select all keeps the current item";
}

// Sixty items in three columns make 20 rows, far more than 400 pixels show, so both the scroll
// position and the items made for the view can be checked.
TEST(BrowserScrollTest, EnsureVisibleScrollsAsLittleAsNeeded) {
  GridFixture grid(3, 60, 300, 400);
  const int cellHeight = grid.controller->cellSize().height();
  QScrollBar* bar = grid.view.verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);
  // Item 50 (row 16) comes into view at the bottom edge.
  grid.controller->ensureItemVisible(grid.keys.at(50));
  // The bottom edge of row 16 is at 17 cell heights. Subtracting the 400 pixels of the viewport
  // puts that edge exactly at the bottom of the view.
  EXPECT_EQ(bar->value(), 17 * cellHeight - 400);
  BrowserItem* item = grid.controller->getBrowserItemByID(grid.keys.at(50));
  ASSERT_NE(item, nullptr) << "the cell in view has its item";
  EXPECT_EQ(item->pos().y(), 16 * cellHeight);
  // A visible item moves nothing; one above the view comes in at the top edge.
  grid.controller->ensureItemVisible(grid.keys.at(48));
  // Item 48 is in row 16 like item 50, so it is already in view and the bar must not move.
  EXPECT_EQ(bar->value(), 17 * cellHeight - 400);
  grid.controller->ensureItemVisible(grid.keys.at(3));
  // Item 3 opens row 1, whose top edge is one cell height down. Coming from below, the view stops
  // there and does not go on to 0.
  EXPECT_EQ(bar->value(), cellHeight);
  EXPECT_TRUE(grid.controller->visibleKeys().contains(grid.keys.at(3)));
  EXPECT_FALSE(grid.controller->visibleKeys().contains(grid.keys.at(50)));
  // Only the cells around the view have items: the grid of 60 never makes them all.
  EXPECT_LT(grid.controller->items().size(), 40);
  // A null result means only that the cell has no item at present; key 59 is still in the grid.
  // Callers have to allow for it whenever a key may be out of view.
  EXPECT_EQ(grid.controller->getBrowserItemByID(grid.keys.at(59)), nullptr);
  // The arrow keys scroll along with the selection.
  grid.controller->handleItemClick(grid.keys.at(3), Qt::NoModifier);
  // Ten steps of one row each: 3 + 10 * 3 = 33.
  for (int i = 0; i < 10; ++i) grid.controller->handleDownArrowKeyDown(false);
  EXPECT_EQ(MostSelected(grid), 33);
  EXPECT_TRUE(grid.controller->visibleKeys().contains(grid.keys.at(33)));
}

// A rename has to replace the key everywhere it is held: grid position, selection, current item,
// jump items, the item itself and the model's serial.
TEST(BrowserKeysTest, RekeyKeepsTheSelectionAndTheHistory) {
  GridFixture grid(3, 7);
  const ZRExploreKey old = grid.keys.at(2);
  // Two calls bring the serial to 2, so the check below can tell a serial that moved from one that
  // started again.
  grid.model.makeSerial(old);
  grid.model.makeSerial(old);
  grid.controller->handleItemClick(grid.keys.at(4), Qt::NoModifier);
  grid.controller->handleItemClick(old, Qt::ControlModifier);
  grid.controller->addJumpItem(old, QStringLiteral("p2.jpg"));
  const ZRExploreKey renamed(QStringLiteral("/fake/renamed.jpg"));
  // A key the grid does not know is refused with an error, and the rename after it finds
  // everything unchanged.
  EXPECT_EQ(grid.controller->rename(ZRExploreKey(QStringLiteral("/fake/none")), renamed, true), kZRNotFoundErr);
  ASSERT_EQ(grid.controller->rename(old, renamed, true), kZRNoErr);
  // Selected keys come in grid order, not in the order of the clicks: key 4 was clicked first but
  // stands second.
  EXPECT_EQ(grid.controller->selectionKeys(), (QList<ZRExploreKey>{renamed, grid.keys.at(4)}));
  EXPECT_EQ(grid.controller->mostSelectedKey(), renamed);
  EXPECT_EQ(grid.controller->getGridItemPosition(renamed), 2);
  EXPECT_FALSE(grid.controller->gridKeysContains(old));
  EXPECT_EQ(grid.controller->jumpItems().last().key, renamed);
  EXPECT_EQ(grid.model.serial(renamed), 2) << "the serial number moves with the item";
  BrowserItem* item = grid.controller->getBrowserItemByID(renamed);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getCacheKey(), renamed);
  // The caption is not taken from the new key's path: it stays p2.jpg although the path now ends
  // in renamed.jpg.
  EXPECT_EQ(item->text(), QStringLiteral("p2.jpg"));
  // Re-keyed onto a key the grid shows already, the old cell goes.
  grid.controller->rekey(grid.keys.at(5), grid.keys.at(6));
  // Keys are unique in the grid, so keys 5 and 6 become one and 7 cells become 6.
  EXPECT_EQ(grid.controller->gridKeysCount(), 6);
}

// When everything selected is removed, the selection passes to the first item left after the
// removed ones, or to the one before them if none follows.
TEST(BrowserKeysTest, RemovingTheSelectedItemsAdvancesTheSelection) {
  struct Case {
    const char* name;
    std::set<int> selected;
    std::set<int> removed;
    std::set<int> after;
  };
  // Removing 2 and 3 selects 4; removing 4 to 6 leaves nothing after them, so 3 is selected. If
  // some selected key survives, as 5 does when 3 goes, nothing is added. Removing an unselected
  // key leaves the selection alone, and an emptied grid has none.
  const Case cases[] = {
      {"the next one", {3}, {3}, {4}},
      {"the last one: the one before", {6}, {6}, {5}},
      {"two together", {2, 3}, {2, 3}, {4}},
      {"a block at the end", {4, 5, 6}, {4, 5, 6}, {3}},
      {"part of the selection stays", {3, 5}, {3}, {5}},
      {"an unselected item", {1}, {4}, {1}},
      {"everything", {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}, {}},
  };
  for (const Case& c : cases) {
    GridFixture grid(3, 7);
    QList<ZRExploreKey> selected, removed;
    for (int i : c.selected) selected.append(grid.keys.at(i));
    for (int i : c.removed) removed.append(grid.keys.at(i));
    grid.controller->clearAndSetBrowserSelection(selected);
    grid.controller->removeKeysFromView(removed);
    // Indexes() looks keys up in the fixture's own list, which keeps all seven, so the numbers are
    // positions from before the removal.
    EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), c.after) << c.name;
    EXPECT_EQ(grid.controller->gridKeysCount(), 7 - int(c.removed.size())) << c.name;
    for (const ZRExploreKey& key : removed) EXPECT_EQ(grid.controller->getBrowserItemByID(key), nullptr) << c.name;
  }
}

// Exclusion, the file filter and the removal of duplicates all act on a list handed in by
// setGridKeysList(), whose remaining keys keep their order.
TEST(BrowserKeysTest, ExcludedPathsFilteredFilesAndDuplicatesNeverShow) {
  widgetstest::App();
  FakeBrowserModel model;
  const ZRExploreKey extras = model.add(QStringLiteral("Extras"), true);
  const ZRExploreKey inside = model.add(QStringLiteral("border.png"), false, extras);
  // Its path begins with the same characters as the excluded one, so a comparison of plain text
  // prefixes would wrongly hide it.
  const ZRExploreKey beside = model.add(QStringLiteral("Extras2"), true);
  const ZRExploreKey photo = model.add(QStringLiteral("x.jpg"), false, beside);
  const ZRExploreKey text = model.add(QStringLiteral("notes.txt"), false, beside);
  MavrelGraphicsView view;
  // The controller works on the view and model through plain pointers. It is released by hand at
  // the end, before those two locals go out of scope.
  auto* controller = new MavrelBrowserController(MavrelBrowserController::kModeGrid, 3, &view, &model);
  controller->setExcludedPath(ZRQtPath(extras.show(), true));
  ZRQtPathFilter images;
  images.setExtensions({QStringLiteral("jpg"), QStringLiteral("png")});
  controller->setFilter(images);
  // The photo is given twice and must come out once.
  controller->setGridKeysList({extras, inside, beside, photo, photo, text});
  // The folder and what lies in it go; "Extras2" only starts with the same letters.
  // Containers pass the filter; files it does not take do not.
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{beside, photo}));
  controller->clearFilter();
  // With the filter gone the text file shows, but the excluded path is a separate setting and
  // still keeps the folder out.
  controller->setGridKeysList({extras, photo, text});
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{photo, text}));
  controller->Release();
}

// Follows the trail of opened containers: each one opened adds a jump item, and going back cuts
// the trail after the chosen entry.
TEST(BrowserJumpTest, OpeningContainersRecordsJumpItemsAndGoingBackSelectsTheChild) {
  widgetstest::App();
  FakeBrowserModel model;
  const ZRExploreKey trips = model.add(QStringLiteral("Trips"), true);
  model.add(QStringLiteral("a.jpg"));
  const ZRExploreKey summer = model.add(QStringLiteral("Summer"), true, trips);
  model.add(QStringLiteral("beach.jpg"), false, trips);
  const ZRExploreKey sea = model.add(QStringLiteral("sea.jpg"), false, summer);
  MavrelGraphicsView view;
  view.setGridMode(1);
  view.resize(400, 300);
  view.show();
  auto* controller = new MavrelBrowserController(MavrelBrowserController::kModeColumns, 2, &view, &model);
  QSignalSpy folders(controller, &MavrelBrowserController::folderOpenedSignal);
  ASSERT_EQ(controller->performSearch(), kZRNoErr);
  // Only the direct children of the root count: the folder and one photo, not what lies inside the
  // folder.
  EXPECT_EQ(controller->gridKeysCount(), 2);
  // A double click on a container of a browser of columns opens it.
  controller->handleItemDoubleClick(trips);
  // Summer can be opened now because opening Trips has put its children in the grid.
  controller->handleItemDoubleClick(summer);
  EXPECT_EQ(controller->keys(), QList<ZRExploreKey>{sea});
  ASSERT_EQ(controller->jumpItems().size(), 2);
  EXPECT_EQ(controller->jumpItems().at(0).label, QStringLiteral("Trips"));
  EXPECT_EQ(controller->jumpItems().at(1).key, summer);
  EXPECT_EQ(folders.count(), 2);
  EXPECT_EQ(controller->getCurrentContainer(), summer);
  // Back to "Trips": "Summer", opened from it, is selected again.
  ASSERT_EQ(controller->jumpToJumpItem(0), kZRNoErr);
  // Jumping to entry 0 drops Summer from the trail, and Trips stays as its last entry.
  EXPECT_EQ(controller->jumpItems().size(), 1);
  EXPECT_EQ(controller->mostSelectedKey(), summer);
  // The trail has one entry, so index 5 is refused with an error instead of being moved into
  // range.
  EXPECT_EQ(controller->jumpToJumpItem(5), kZRBadArgumentErr);
  controller->replaceLastJumpItem(trips, QStringLiteral("Trips 2024"));
  EXPECT_EQ(controller->jumpItems().last().label, QStringLiteral("Trips 2024"));
  // A container that can no longer be listed is reported, and the grid stays.
  QSignalSpy invalid(controller, &MavrelBrowserController::currentPathInvalid);
  model.failChildren(summer, kZRNotFoundErr);
  controller->openContainer(summer);
  ASSERT_EQ(invalid.count(), 1);
  // The signal carries the path of the container that failed, not of the one still shown.
  EXPECT_EQ(invalid.at(0).at(0).value<ZRQtPath>().text(), summer.show());
  controller->Release();
  Flush();
}

// In contrast to the browser of columns above, opening a folder here only emits a signal and
// records no jump item; whoever owns the grid decides what follows.
TEST(BrowserJumpTest, AGridLeavesOpeningContainersToItsOwner) {
  GridFixture grid(3, 3);
  const ZRExploreKey folder = grid.model.add(QStringLiteral("folder"), true);
  // The folder was added to the model after the grid was built, so the grid has to be filled again
  // before it can be clicked.
  grid.controller->performSearch();
  QSignalSpy opened(grid.controller, &MavrelBrowserController::doubleClickPreviewSignal);
  grid.controller->handleItemClick(folder, Qt::NoModifier);
  // Takes no key and acts on the current item, which is why the folder is clicked first.
  grid.controller->handleOpenAction();
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).value<ZRExploreKey>(), folder);
  EXPECT_TRUE(grid.controller->jumpItems().isEmpty());
}

// The policy receives the difference between the number of keys after and before a change, and its
// answer decides whether the change happens at all.
TEST(BrowserPolicyTest, ThePolicyIsAskedBeforeEveryChange) {
  GridFixture grid(3, 7);
  std::vector<int> asked;
  // At most three selected, as a compare view allows a limit.
  grid.controller->setSelectionChangePolicy([&](int delta) {
    asked.push_back(delta);
    // The call comes before anything is changed, so the controller's count is still the old one
    // and adding delta gives the new total.
    const int total = grid.controller->browserSelectionCount() + delta;
    return total >= 1 && total <= 3;
  });
  grid.controller->handleItemClick(grid.keys.at(0), Qt::NoModifier);
  grid.controller->handleItemClick(grid.keys.at(1), Qt::ControlModifier);
  grid.controller->handleItemClick(grid.keys.at(2), Qt::ControlModifier);
  // Three are selected and a fourth would make 3 + 1 = 4, so the click is refused, although the
  // policy has been asked as for the others.
  grid.controller->handleItemClick(grid.keys.at(3), Qt::ControlModifier);
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), (std::set<int>{0, 1, 2}));
  EXPECT_EQ(asked, (std::vector<int>{1, 1, 1, 1}));
  // All seven would be selected, a difference of 4, so nothing is, not even as many as the limit
  // allows.
  EXPECT_FALSE(grid.controller->selectAll());
  EXPECT_FALSE(grid.controller->clearBrowserItemSelection()) << "no selection at all is refused too";
  // The variant that emits no signal is bound by the policy as well.
  EXPECT_FALSE(grid.controller->setBrowserItemSelectedByKeyNoEmit(grid.keys.at(5), kZRSelectionStateSelected));
  EXPECT_TRUE(grid.controller->handleRightArrowKeyDown(false)) << "moving the current item: 3 to 1";
  // The current item was 2, as the click on 3 was refused. The arrow moves to 3 and leaves only
  // that selected, a change of -2 that gives an allowed total of 1.
  EXPECT_EQ(grid.controller->browserSelectionCount(), 1);
  // Keys leaving the grid leave the selection without asking.
  asked.clear();
  // Refuses everything, so a selection that still empties below can only have done so without
  // asking.
  grid.controller->setSelectionChangePolicy([&](int delta) {
    asked.push_back(delta);
    return false;
  });
  // Keeps keys 4 to 6. The one selected key, 3, is no longer in the grid and so cannot stay
  // selected.
  grid.controller->setGridKeysList(grid.keys.mid(4));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(grid.controller->selectionKeys().isEmpty());
  // An empty function takes the policy away, and selecting all seven works again.
  grid.controller->setSelectionChangePolicy({});
  EXPECT_TRUE(grid.controller->selectAll());
}

// Clearing and selecting by path count as one change, with one question about the net difference
// and at most one signal.
TEST(BrowserPolicyTest, SelectingByPathAsksThePolicyOnceAndARefusalKeepsTheSelection) {
  GridFixture grid(3, 7);
  const auto path = [&](int index) { return grid.keys.at(index).show(); };
  const QString unknown = QStringLiteral("/elsewhere/x.jpg");
  grid.controller->clearAndSetBrowserSelection(QList<ZRExploreKey>{grid.keys.at(1), grid.keys.at(2)});
  // Between `least` and `most` keys selected, as a compare view allows.
  std::vector<int> asked;
  int least = 0, most = 2;
  // The limits are captured by reference, so changing `least` further down alters the policy
  // without setting it again.
  grid.controller->setSelectionChangePolicy([&](int delta) {
    asked.push_back(delta);
    const int total = grid.controller->browserSelectionCount() + delta;
    return total >= least && total <= most;
  });
  QSignalSpy changes(grid.controller, &MavrelBrowserController::browseItemSelectionChanged);
  // Three keys in place of two are refused: neither they nor the clearing that goes with
  // them happen, although a clear alone would be allowed.
  EXPECT_FALSE(grid.controller->setBrowserItemsSelectedByPath({path(4), path(5), path(6)}, kZRSelectionStateSelected, true));
  // Three keys replace two, so one question with 3 - 2 = 1 is asked. Asking separately would have
  // given -2 first, and that clear would have been allowed.
  EXPECT_EQ(asked, std::vector<int>{1});
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), (std::set<int>{1, 2}));
  least = 1;
  // No path matches, so only the clearing is left: 2 - 2 = 0 selected, which is below the new
  // minimum of 1.
  EXPECT_FALSE(grid.controller->setBrowserItemsSelectedByPath({unknown}, kZRSelectionStateSelected, true));
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), (std::set<int>{1, 2})) << "a refused clear clears nothing";
  EXPECT_EQ(changes.count(), 0);
  least = 0;
  asked.clear();
  // Paths of keys the grid does not show select nothing; without clearing that is no change.
  EXPECT_FALSE(grid.controller->setBrowserItemsSelectedByPath({unknown}, kZRSelectionStateSelected, false));
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(grid.controller->setBrowserItemsSelectedByPath({path(4), unknown, path(6)}, kZRSelectionStateMostSelected, true));
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), (std::set<int>{4, 6}));
  // Of several paths marked as most selected, the last one shown becomes the current key.
  EXPECT_EQ(MostSelected(grid), 6);
  EXPECT_TRUE(grid.controller->setBrowserItemsSelectedByPath({path(6)}, kZRSelectionStateNotSelected, false));
  EXPECT_EQ(Indexes(grid, grid.controller->selectionKeys()), std::set<int>{4});
  EXPECT_EQ(MostSelected(grid), 4) << "the current key deselected: the first one left is current";
  EXPECT_TRUE(grid.controller->setBrowserItemsSelectedByPath({unknown}, kZRSelectionStateSelected, true));
  EXPECT_TRUE(grid.controller->selectionKeys().isEmpty()) << "clearing first clears even when no path is shown";
  // Counted since the list was emptied: 1 and 2 replaced by 4 and 6 is 0, taking out 6 is -1, and
  // clearing the last key, 4, is -1. The call with an unknown path and no clearing asked nothing.
  EXPECT_EQ(asked, (std::vector<int>{0, -1, -1}));
  // One signal for each of the three accepted changes; the refusals and the call without effect
  // gave none.
  EXPECT_EQ(changes.count(), 3);
}

// Saves the selection as pairs of key and state, clears it and restores it from those pairs.
TEST(BrowserPolicyTest, SavedSelectionPairsRestoreTheCurrentItem) {
  GridFixture grid(3, 7);
  grid.controller->clearAndSetBrowserSelection(QList<ZRExploreKey>{grid.keys.at(1), grid.keys.at(5)});
  // Makes the middle key the current one, so a restore that merely took the first or last key as
  // current would fail.
  grid.controller->handleItemClick(grid.keys.at(3), Qt::ControlModifier);
  const ZRSelectionKeyStatePairList saved = grid.controller->getBrowserSelection();
  EXPECT_EQ(saved, (ZRSelectionKeyStatePairList{{grid.keys.at(1), kZRSelectionStateSelected},
                                                {grid.keys.at(3), kZRSelectionStateMostSelected},
                                                {grid.keys.at(5), kZRSelectionStateSelected}}));
  grid.controller->clearBrowserItemSelection();
  grid.controller->clearAndSetBrowserSelection(saved);
  EXPECT_EQ(grid.controller->mostSelectedKey(), grid.keys.at(3));
  EXPECT_EQ(grid.controller->browserSelectionCount(), 3);
}

TEST(BrowserDropTest, DroppedFilesBecomeACopyOrMoveIntoTheShownFolder) {
  GridFixture grid(3, 4, 300, 400);
  const ZRExploreKey album = grid.model.add(QStringLiteral("album"), true);
  grid.controller->performSearch();
  // Names the folder that receives files dropped where there is no container's cell.
  grid.controller->pageInfo().containerKey = grid.model.root();
  QSignalSpy drops(grid.controller, &MavrelBrowserController::browserDropSignal);
  QMimeData data;
  // The web address stands between the two files, so the checks below show both that it is left
  // out and that the order of the rest is kept.
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg")), QUrl(QStringLiteral("https://example.org/x.jpg")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg"))});
  struct Case {
    Qt::DropActions actions;
    Qt::KeyboardModifiers modifiers;
    int code;
  };
  // If the source offers only one action, that one is used. If it offers both, Shift chooses to
  // move and Control to copy.
  const Case cases[] = {{Qt::CopyAction, Qt::NoModifier, MavrelFileOpMsg::kFileOpCopy},
                        {Qt::MoveAction, Qt::NoModifier, MavrelFileOpMsg::kFileOpMove},
                        {Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, MavrelFileOpMsg::kFileOpMove},
                        {Qt::MoveAction | Qt::CopyAction, Qt::ControlModifier, MavrelFileOpMsg::kFileOpCopy}};
  for (const Case& c : cases) {
    // The event is built by hand and passed straight to the slot, with no drag going on. The point
    // is the last pixel of the 300 by 400 viewport.
    QDropEvent drop(QPointF(299, 399), c.actions, &data, Qt::LeftButton, c.modifiers);
    grid.controller->urlsDroppedSlot(&drop);
  }
  ASSERT_EQ(drops.count(), 4);
  for (int i = 0; i < 4; ++i) {
    const auto message = drops.at(i).at(0).value<MavrelFileOpMsg>();
    EXPECT_EQ(message.fileOpCode(), cases[i].code) << i;
    EXPECT_EQ(message.targetPath().text(), QStringLiteral("/fake")) << "dropped on no container: the page's";
    ASSERT_EQ(message.sourcePaths().size(), 2) << "only local files";
    EXPECT_EQ(message.sourcePaths().at(1).text(), QStringLiteral("/tmp/b.jpg"));
  }
  // Dropped on a container's cell: into that container.
  BrowserItem* item = grid.controller->getBrowserItemByID(album);
  ASSERT_NE(item, nullptr);
  const QPoint onAlbum = grid.view.mapFromScene(item->mapToScene(item->rect().center()));
  QDropEvent drop(onAlbum, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  grid.controller->urlsDroppedSlot(&drop);
  ASSERT_EQ(drops.count(), 5);
  EXPECT_EQ(drops.at(4).at(0).value<MavrelFileOpMsg>().targetPath().text(), album.show());
}

// Records the edits made on items.
class RecordingEditHandler : public MavrelBrowserItemEditHandler {
 public:
  // Keeps the keys and values of each call in order, so a test can check both which photos an edit
  // reached and what it asked to change.
  int32_t metadataEdit(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) override {
    edits.append({keys, params});
    return 0;
  }
  void rotate(const QList<ZRExploreKey>& keys, bool clockwise) override { rotations.append({keys, clockwise}); }
  QList<QPair<QList<ZRExploreKey>, BItemMetadataParams>> edits;
  QList<QPair<QList<ZRExploreKey>, bool>> rotations;
};

// Answers a rating of 3 and a red label for every photo, and counts registrations.
class FixedMetadataDelegate : public MavrelBrowserMetadataDelegate {
 public:
  int32_t get(const ZRExploreKey&, BItemMetadataParams& params) override {
    // Counts the questions, so a test can tell whether an item has asked for its metadata again.
    ++asked;
    params.rating = 3;
    params.colorLabel = QStringLiteral("Red");
    params.hasSettings = 1;
    return 0;
  }
  void registerForUpdates(MavrelBrowserController* browser) override { browsers.append(browser); }
  // Takes out every entry for this controller, so the list is empty afterwards even if it had
  // registered more than once.
  void unregisterForUpdates(MavrelBrowserController* browser) override { browsers.removeAll(browser); }
  int asked = 0;
  QList<MavrelBrowserController*> browsers;
};

// Badge clicks become calls on the edit handler. A click on a selected item applies to the whole
// selection, a click on any other item to that item alone.
TEST(BrowserItemTest, BadgesShowTheDelegatesMetadataAndClicksGoToTheEditHandler) {
  GridFixture grid(3, 6, 450, 400);
  auto* delegate = new FixedMetadataDelegate();
  auto* handler = new RecordingEditHandler();
  grid.controller->setMetadataDelegate(delegate);
  grid.controller->setEditHandler(handler);
  // Setting the delegate also registers the controller with it, so that it can hear of updates.
  EXPECT_EQ(delegate->browsers, QList<MavrelBrowserController*>{grid.controller});
  BrowserItem* item = grid.controller->getBrowserItemByID(grid.keys.at(1));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->metadata().rating, 3);
  EXPECT_EQ(item->metadata().labelText(), QStringLiteral("Red"));
  // Clicking the fifth star of a selected item rates the whole selection.
  grid.controller->clearAndSetBrowserSelection(QList<ZRExploreKey>{grid.keys.at(1), grid.keys.at(2)});
  QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid.view.mapFromScene(item->mapToScene(item->starRect(5).center())));
  ASSERT_EQ(handler->edits.size(), 1);
  EXPECT_EQ(handler->edits.at(0).first, (QList<ZRExploreKey>{grid.keys.at(1), grid.keys.at(2)}));
  // Stars are counted from 1, so starRect(5) asks for a rating of 5 in place of the 3 shown.
  EXPECT_EQ(handler->edits.at(0).second.rating, 5);
  // A null string means the edit does not touch the label. A handler must tell it from a value to
  // be written.
  EXPECT_TRUE(handler->edits.at(0).second.colorLabel.isNull()) << "the label is left as it is";
  EXPECT_EQ(grid.controller->browserSelectionCount(), 2) << "a badge click selects nothing";
  // The third star of a photo rated 3 takes the rating away; an unselected item edits
  // itself alone.
  BrowserItem* other = grid.controller->getBrowserItemByID(grid.keys.at(4));
  QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid.view.mapFromScene(other->mapToScene(other->starRect(3).center())));
  ASSERT_EQ(handler->edits.size(), 2);
  EXPECT_EQ(handler->edits.at(1).first, QList<ZRExploreKey>{grid.keys.at(4)});
  // Clicking the star equal to the present rating, 3, gives 0; clicking another star sets its own
  // number, as above.
  EXPECT_EQ(handler->edits.at(1).second.rating, 0);
  // The like flag toggles.
  QTest::mouseClick(grid.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid.view.mapFromScene(other->mapToScene(other->likeRect().center())));
  ASSERT_EQ(handler->edits.size(), 3);
  // The delegate leaves the flag unset, so the toggle arrives at liked.
  EXPECT_EQ(handler->edits.at(2).second.userFlag, kBrowserItemUserFlagLiked);
  // A metadata change reaches the item from the event loop.
  delegate->asked = 0;
  grid.controller->scheduleBrowserItemMetaDataUpdate(grid.keys.at(4));
  Flush();
  // Exactly one question: only the item of the given key asks again, not the whole grid.
  EXPECT_EQ(delegate->asked, 1);
  grid.controller->setMetadataDelegate(nullptr);
  // Setting a null delegate also unregisters the controller, and this is done before the test
  // gives up its own reference to the delegate.
  EXPECT_TRUE(delegate->browsers.isEmpty());
  delegate->Release();
  handler->Release();
}

// A plain press on a photo of a larger selection keeps the selection (a drag that follows
// takes all of it); the button coming up without a drag leaves that photo alone selected.
// A press on a photo outside the selection, or with Control, selects at once.
TEST(BrowserItemTest, APressOnAPhotoOfTheSelectionKeepsItUntilTheButtonComesUp) {
  GridFixture grid(3, 6, 450, 400);
  // Aims at the middle of the picture, not of the whole item, so the press does not land on a star
  // or another badge and become an edit.
  const auto at = [&](int index) {
    BrowserItem* item = grid.controller->getBrowserItemByID(grid.keys.at(index));
    return grid.view.mapFromScene(item->mapToScene(item->pixmapPart()->geometry().center()));
  };
  QWidget* viewport = grid.view.viewport();
  grid.controller->clearAndSetBrowserSelection(QList<ZRExploreKey>{grid.keys.at(0), grid.keys.at(1), grid.keys.at(2)});
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at(1));
  // Checked between press and release, where the selection must still be whole for a drag to take
  // along.
  EXPECT_EQ(grid.controller->browserSelectionCount(), 3);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at(1));
  EXPECT_EQ(grid.controller->selectionKeys(), QList<ZRExploreKey>{grid.keys.at(1)});

  grid.controller->clearAndSetBrowserSelection(QList<ZRExploreKey>{grid.keys.at(0), grid.keys.at(1)});
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at(4));
  EXPECT_EQ(grid.controller->selectionKeys(), QList<ZRExploreKey>{grid.keys.at(4)}) << "outside the selection";
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at(4));
  // The press has already made the change here, so the release adds nothing.
  EXPECT_EQ(grid.controller->selectionKeys(), QList<ZRExploreKey>{grid.keys.at(4)});

  grid.controller->clearAndSetBrowserSelection(QList<ZRExploreKey>{grid.keys.at(0), grid.keys.at(1)});
  QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, at(1));
  EXPECT_EQ(grid.controller->selectionKeys(), QList<ZRExploreKey>{grid.keys.at(0)}) << "Control takes it out";
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, at(1));
  // The release must not toggle the photo a second time, which would bring it back into the
  // selection.
  EXPECT_EQ(grid.controller->selectionKeys(), QList<ZRExploreKey>{grid.keys.at(0)});
}

// A file name can contain characters that mean something in HTML, and they must show as they are,
// both in the caption and in the tool tip.
TEST(BrowserItemTest, CaptionsAndToolTipsAreShownAsPlainText) {
  widgetstest::App();
  FakeBrowserModel model;
  // Holds a pair of tags and also text that already looks like an escaped character, so that
  // escaping too little and unescaping by mistake would both show.
  const ZRExploreKey key = model.add(QStringLiteral("<b>bold</b>&amp;.jpg"));
  MavrelGraphicsView view;
  auto* controller = new MavrelBrowserController(MavrelBrowserController::kModeGrid, 3, &view, &model);
  view.resize(400, 400);
  view.show();
  controller->performSearch();
  BrowserItem* item = controller->getBrowserItemByID(key);
  ASSERT_NE(item, nullptr);
  // The caption holds the name unescaped; escaping belongs to the tool tip alone.
  EXPECT_EQ(item->text(), QStringLiteral("<b>bold</b>&amp;.jpg"));
  // Shown as rich text, the tool tip carries the name escaped, so it reads as typed.
  EXPECT_TRUE(item->toolTip().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;&amp;amp;.jpg")));
  controller->Release();
  Flush();
}

}  // namespace
