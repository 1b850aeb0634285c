// The browse module's tool-well shortcuts on their own: each button opens its source as the
// module answers when it is clicked, then the grid; the well gets them once while they are
// there, and a host that has gone is not told of their going.
#include "AppTestSupport.h"

#include "BRToolWellShortcuts.h"

#include <TestKit/FakeHost.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Stands in for the rest of the module: the callbacks made by module() write each request into
// opened as text, in call order, so one list comparison covers the whole effect of a click. They
// capture this, so the fixture has to stay in place and outlive the shortcuts built from it; the
// tests declare it first for that reason.
struct Fixture {
  // Members are set up in this order, so the application exists before the host and before a test
  // makes a widget.
  QApplication* app = apptest::App();
  FakeHost host;
  QStringList opened;
  MavrelBrowseOptionsBar* bar = nullptr;
  int barsAsked = 0;

  BRToolWellShortcuts::Module module() {
    BRToolWellShortcuts::Module module;
    module.openStandardFolder = [this](const QString& folder, const QString& name) {
      // The two-argument arg() fills both places in one pass, so a "%2" inside a folder path is
      // not replaced by the name.
      opened << QStringLiteral("folder:%1:%2").arg(folder, name);
    };
    // arg() takes the bool as a number, so a reset of true is logged as "favorites:1".
    module.openFavorites = [this](bool reset) { opened << QStringLiteral("favorites:%1").arg(reset); };
    module.openDrivesOverview = [this](bool reset) { opened << QStringLiteral("drives:%1").arg(reset); };
    module.openCloudSourcesOverview = [this](bool reset) { opened << QStringLiteral("cloud:%1").arg(reset); };
    module.openAlbumsOverview = [this](bool reset) { opened << QStringLiteral("albums:%1").arg(reset); };
    module.openGridView = [this] { opened << QStringLiteral("grid"); };
    module.optionsBar = [this] {
      ++barsAsked;
      // Read at the time of the call, which lets a test set bar after the shortcuts have been
      // made.
      return bar;
    };
    return module;
  }
};

TEST(browse_tool_well_shortcuts, EachButtonOpensItsSourceWhenClickedThenTheGrid) {
  Fixture f;
  BRToolWellShortcuts shortcuts(&f.host, f.module());
  EXPECT_EQ(0, f.barsAsked) << "nothing is read before the set-up";
  MavrelBrowseOptionsBar bar;
  f.bar = &bar;
  shortcuts.setupToolWellShortcuts();
  EXPECT_EQ(1, f.barsAsked);
  EXPECT_EQ(1, f.host.count(QStringLiteral("addTools:SHORT\nCUTS")));
  EXPECT_EQ(1, f.host.count(QStringLiteral("setToolOptionsBar")));
  EXPECT_EQ(1, f.host.count(QStringLiteral("setToolWellAlwaysOn")));

  struct Case {
    QString toolTip;
    QStringList opened;
  };
  // The rows are paired with the buttons by index, so their order is part of the check. The two
  // folder rows hold a single entry: a separate "grid" request after them would fail the
  // comparison.
  const Case cases[] = {
      {QStringLiteral("Open the desktop"),
       {QStringLiteral("folder:%1:desktop").arg(ZRQtPathUtils::desktopPath().text())}},
      {QStringLiteral("Open your pictures folder"),
       {QStringLiteral("folder:%1:pictures").arg(ZRQtPathUtils::picturesPath().text())}},
      {QStringLiteral("See your cataloged folders"), {QStringLiteral("favorites:1"), QStringLiteral("grid")}},
      {QStringLiteral("See your local drives"), {QStringLiteral("drives:1"), QStringLiteral("grid")}},
      {QStringLiteral("See cloud sources"), {QStringLiteral("cloud:1"), QStringLiteral("grid")}},
      {QStringLiteral("See your albums"), {QStringLiteral("albums:1"), QStringLiteral("grid")}},
  };
  const QList<MavrelToolButton*> buttons = shortcuts.shortcutButtons();
  // This must stop the test, because the loop below indexes cases by the number of buttons.
  ASSERT_EQ(static_cast<int>(std::size(cases)), buttons.size());
  for (int i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(cases[i].toolTip.toStdString());
    EXPECT_EQ(cases[i].toolTip, buttons[i]->toolTip());
    EXPECT_FALSE(buttons[i]->isCheckable());
    f.opened.clear();
    buttons[i]->click();
    EXPECT_EQ(cases[i].opened, f.opened);
  }

  // A second set-up while they are there adds nothing.
  shortcuts.setupToolWellShortcuts();
  // The host's count adds up over the whole test, so it is still 1 from the first set-up.
  EXPECT_EQ(1, f.host.count(QStringLiteral("addTools:SHORT\nCUTS")));
  EXPECT_EQ(6, shortcuts.shortcutButtons().size());

  shortcuts.tearDownToolWellShortcuts();
  EXPECT_EQ(1, f.host.count(QStringLiteral("removeTools")));
  EXPECT_TRUE(shortcuts.shortcutButtons().isEmpty());
  shortcuts.tearDownToolWellShortcuts();  // nothing left to take out
  EXPECT_EQ(1, f.host.count(QStringLiteral("removeTools")));

  // Back in, then out without telling a host that has gone.
  shortcuts.setupToolWellShortcuts();
  EXPECT_EQ(2, f.host.count(QStringLiteral("addTools:SHORT\nCUTS")));
  shortcuts.tearDownToolWellShortcuts(false);
  // Still 1 from the earlier removal, although the buttons are gone.
  EXPECT_EQ(1, f.host.count(QStringLiteral("removeTools")));
  EXPECT_TRUE(shortcuts.shortcutButtons().isEmpty());
}

TEST(browse_tool_well_shortcuts, WithoutAHostNothingIsMade) {
  Fixture f;
  BRToolWellShortcuts shortcuts(nullptr, f.module());
  shortcuts.setupToolWellShortcuts();
  EXPECT_TRUE(shortcuts.shortcutButtons().isEmpty());
  // Without a host the set-up ends before it asks the module for its bar.
  EXPECT_EQ(0, f.barsAsked);
  shortcuts.tearDownToolWellShortcuts();
}

}  // namespace
