// The options bar's status on its own, over a fake module: the bar is made once, on first
// use, and deleted with the status only while no one else took it; the count and the
// view-mode buttons read the module when they are updated, not when the status was made.
#include "AppTestSupport.h"

#include "BRItemCountStatus.h"

#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelViewModeWidget.h>

#include <gtest/gtest.h>

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace {

struct CountFixture {
  QApplication* app = apptest::App();  // before any widget
  MavrelViewModeWidget modes;
  bool hasModes = false;
  std::unique_ptr<BRItemCountStatus> status;

  CountFixture() {
    BRItemCountStatus::Module m;
    m.grid = [] { return nullptr; };
    m.detailView = [] { return false; };
    m.compareView = [] { return false; };
    m.detailKey = [] { return ZRExploreKey(); };
    m.detailIterator = [] { return nullptr; };
    m.viewModes = [this]() -> MavrelViewModeWidget* { return hasModes ? &modes : nullptr; };
    status = std::make_unique<BRItemCountStatus>(std::move(m));
  }
};

}  // namespace

TEST(browse_item_count_status, TheBarIsMadeOnceAndDeletedOnlyWhileNoOneTookIt) {
  struct Case {
    const char* name;
    bool taken;        // the host puts the bar into its window
    bool deletedWith;  // the bar goes with the status
  };
  for (const Case& c : {Case{"kept", false, true}, Case{"taken", true, false}}) {
    SCOPED_TRACE(c.name);
    CountFixture f;
    QWidget host;
    MavrelBrowseOptionsBar* bar = f.status->browseOptionsBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(bar, f.status->browseOptionsBar());
    if (c.taken) bar->setParent(&host);
    QPointer<MavrelBrowseOptionsBar> watched(bar);
    f.status.reset();
    EXPECT_EQ(c.deletedWith, watched.isNull());
  }
}

TEST(browse_item_count_status, TheCountAndTheButtonsFollowTheModuleWhenUpdated) {
  CountFixture f;
  // Without a grid nothing is counted and no photo can be shown.
  f.status->updateNumberOfItems();
  EXPECT_EQ(QStringLiteral("0 Items"), f.status->currentNumberOfItemsText());
  EXPECT_EQ(QStringLiteral("0 Items"), f.status->browseOptionsBar()->numberOfItemsText());
  f.status->setTotalItemCount(1);
  f.status->updateNumberOfItems();
  EXPECT_EQ(QStringLiteral("1 Item"), f.status->browseOptionsBar()->numberOfItemsText());
  // The host's view-mode buttons appear after the status was made.
  for (int mode : {0, 1, 2, 3}) ASSERT_NE(nullptr, f.modes.button(mode));
  f.hasModes = true;
  f.status->updateNavigationButtonStates();
  EXPECT_TRUE(f.modes.button(0)->isEnabled());  // the thumbnails lead back to the grid
  for (int mode : {1, 2, 3}) EXPECT_FALSE(f.modes.button(mode)->isEnabled()) << mode;
  f.status->updateViewModeButtons(true);
  for (int mode : {1, 2, 3}) EXPECT_TRUE(f.modes.button(mode)->isEnabled()) << mode;
}
