// Selections as iterators and other views see them: the basic selection iterator over a
// selection of photos and containers, the key-state pairs it gives, and the selection
// objects of the factory, whose changes go through the browser's policy.
#include "support/BrowserTestSupport.h"

#include <ZRWidgets/IZRSelection.h>
#include <ZRWidgets/ZRBasicSelectionIterator.h>
#include <ZRWidgets/ZRSelectionFactory.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using widgetstest::FakeBrowserModel;
using widgetstest::Flush;

namespace {

// A grid of a mixed listing: folder, photo, photo, folder, photo, photo, folder, photo.
class MixedSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const bool containers[] = {true, false, false, true, false, false, true, false};
    for (int i = 0; i < 8; ++i)
      keys.append(model.add(QStringLiteral("%1%2").arg(containers[i] ? "f" : "p").arg(i), containers[i]));
    controller = new MavrelBrowserController(MavrelBrowserController::kModeGrid, 4, &view, &model);
    controller->performSearch();
    selection = ZRSelectionFactory::sharedInstance()->makeSelection(
        ZRSelectionDescription(kZRSelectionTypeBrowser, controller));
    iterator.setSelectableFunction([this](const ZRExploreKey& key) { return !model.isContainer(key); });
  }
  void TearDown() override {
    selection->Release();
    controller->Release();
    Flush();
  }
  void Select(std::initializer_list<int> indexes, int current) {
    QList<ZRExploreKey> chosen;
    for (int i : indexes) chosen.append(keys.at(i));
    controller->clearAndSetBrowserSelection(chosen);
    controller->setBrowserItemSelectedByKey(keys.at(current), kZRSelectionStateMostSelected);
  }
  ZRSelectionKeyStatePair Pair(int index, EZRSelectionState state) { return ZRSelectionKeyStatePair(keys.at(index), state); }

  widgetstest::ApplicationFirst application;
  FakeBrowserModel model;
  MavrelGraphicsView view;
  MavrelBrowserController* controller = nullptr;
  IZRSelection* selection = nullptr;
  ZRBasicSelectionIterator iterator;
  QList<ZRExploreKey> keys;
};

TEST_F(MixedSelectionTest, StepsOverContainersAndStopsAtTheEnds) {
  Select({0, 1, 3, 4, 6, 7}, 1);
  ASSERT_EQ(selection->currentKey(), keys.at(1));
  ASSERT_EQ(selection->selectedKeys(), (QList<ZRExploreKey>{keys.at(0), keys.at(1), keys.at(3), keys.at(4), keys.at(6), keys.at(7)}));
  // Next skips the folder at 3: the old current key stays selected (1), the new one is 2.
  ZRSelectionKeyStatePairList changes = iterator.next(selection);
  EXPECT_EQ(changes, (ZRSelectionKeyStatePairList{Pair(1, kZRSelectionStateSelected), Pair(4, kZRSelectionStateMostSelected)}));
  EXPECT_EQ(selection->applyChanges(changes, &iterator), 0);
  EXPECT_EQ(controller->mostSelectedKey(), keys.at(4));
  EXPECT_EQ(controller->browserSelectionCount(), 6);
  // Previous from the first photo: the folder before it cannot be current.
  Select({0, 1, 3, 4, 6, 7}, 1);
  EXPECT_TRUE(iterator.previous(selection).isEmpty());
  // Next from the last photo: nothing wraps.
  Select({0, 1, 3, 4, 6, 7}, 7);
  EXPECT_TRUE(iterator.next(selection).isEmpty());
  // With the current key outside the list, next starts at the first selectable key.
  iterator.setKeysFunction([this](IZRSelection*) { return QList<ZRExploreKey>{keys.at(3), keys.at(5), keys.at(6)}; });
  EXPECT_EQ(iterator.next(selection),
            (ZRSelectionKeyStatePairList{Pair(7, kZRSelectionStateSelected), Pair(5, kZRSelectionStateMostSelected)}));
  EXPECT_EQ(iterator.previous(selection),
            (ZRSelectionKeyStatePairList{Pair(7, kZRSelectionStateSelected), Pair(5, kZRSelectionStateMostSelected)}));
}

TEST_F(MixedSelectionTest, SelectAndDeselectGiveKeyStatePairs) {
  Select({1, 3, 4, 7}, 4);
  EXPECT_TRUE(iterator.select(selection, Pair(3, kZRSelectionStateSelected)).isEmpty()) << "a folder is not selectable";
  EXPECT_TRUE(iterator.select(selection, Pair(4, kZRSelectionStateSelected)).isEmpty()) << "already current";
  EXPECT_EQ(iterator.select(selection, Pair(5, kZRSelectionStateSelected)),
            (ZRSelectionKeyStatePairList{Pair(4, kZRSelectionStateSelected), Pair(5, kZRSelectionStateMostSelected)}));
  // Deselecting the current key hands the current state to the next selectable selected
  // key; at the end of the list, to the one before.
  EXPECT_EQ(iterator.deselect(selection, keys.at(4)),
            (ZRSelectionKeyStatePairList{Pair(4, kZRSelectionStateNotSelected), Pair(7, kZRSelectionStateMostSelected)}));
  Select({1, 3, 4, 7}, 7);
  EXPECT_EQ(iterator.deselect(selection, keys.at(7)),
            (ZRSelectionKeyStatePairList{Pair(7, kZRSelectionStateNotSelected), Pair(4, kZRSelectionStateMostSelected)}));
  EXPECT_EQ(iterator.deselect(selection, keys.at(1)), ZRSelectionKeyStatePairList{Pair(1, kZRSelectionStateNotSelected)});
  EXPECT_TRUE(iterator.deselect(selection, keys.at(5)).isEmpty()) << "not selected";
  EXPECT_EQ(iterator.select(selection, Pair(1, kZRSelectionStateNotSelected)),
            ZRSelectionKeyStatePairList{Pair(1, kZRSelectionStateNotSelected)})
      << "a pair of state 0 deselects";
  // Applied, the pairs leave the browser in the states they name.
  ASSERT_EQ(selection->applyChanges(iterator.deselect(selection, keys.at(7)), &iterator), 0);
  EXPECT_EQ(controller->getBrowserSelection(),
            (ZRSelectionKeyStatePairList{Pair(1, kZRSelectionStateSelected), Pair(3, kZRSelectionStateSelected),
                                         Pair(4, kZRSelectionStateMostSelected)}));
}

TEST_F(MixedSelectionTest, SelectionObjectsGoThroughThePolicyAndOutliveTheirBrowser) {
  Select({1, 2}, 1);
  QSignalSpy changed(controller, &MavrelBrowserController::browseItemSelectionChanged);
  std::vector<int> asked;
  controller->setSelectionChangePolicy([&](int delta) {
    asked.push_back(delta);
    return delta <= 0;
  });
  EXPECT_EQ(selection->applyChanges({Pair(4, kZRSelectionStateMostSelected)}, nullptr), kUserCancelledErr);
  EXPECT_EQ(controller->browserSelectionCount(), 2) << "refused: unchanged";
  EXPECT_EQ(selection->applyChanges({Pair(1, kZRSelectionStateNotSelected)}, nullptr), 0);
  EXPECT_EQ(asked, (std::vector<int>{1, -1}));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(controller->mostSelectedKey(), keys.at(2));
  // Another owner of kind 1 gets the selection of the browser that registered last.
  QObject viewer;
  IZRSelection* other = ZRSelectionFactory::sharedInstance()->makeSelection(ZRSelectionDescription(kZRSelectionTypeBrowser, &viewer));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->currentKey(), keys.at(2));
  EXPECT_EQ(ZRSelectionFactory::sharedInstance()->makeSelection(ZRSelectionDescription(7, &viewer)), nullptr);
  controller->Release();
  controller = nullptr;
  EXPECT_EQ(other->count(), 0);
  EXPECT_TRUE(other->selectedKeys().isEmpty());
  EXPECT_EQ(other->applyChanges({Pair(1, kZRSelectionStateSelected)}, nullptr), kZRObjectNotObtainedErr);
  other->Release();
  // Made for the fixture's browser; released in TearDown.
  selection->Release();
  selection = ZRSelectionFactory::sharedInstance()->makeSelection(ZRSelectionDescription(kZRSelectionTypeBrowser, &viewer));
  controller = new MavrelBrowserController(MavrelBrowserController::kModeGrid, 4, &view, &model);
}

}  // namespace
