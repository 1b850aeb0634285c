// The photos back from the trash as the grid comes to list them: selected together once all
// are listed, looked for again while they are not, and let go of when the grid is no longer
// the view shown or the selection's owner is gone.
#include "AppTestSupport.h"

#include "BRRestoredSelection.h"
#include "KLFileOpItemGroups.h"
#include "KLFileOpMsg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

// The module seen by the selection: a grid that lists the paths it is told to.
struct Grid {
  bool shown = true;
  bool modelReady = true;
  QSet<QString> listed;
  int asks = 0;
  QList<QStringList> selections;

  BRRestoredSelection::Module module() {
    BRRestoredSelection::Module m;
    m.gridShown = [this] { return shown; };
    m.modelReady = [this] { return modelReady; };
    m.listed = [this](const ZRQtPath& path) {
      ++asks;
      return listed.contains(path.text());
    };
    m.select = [this](const QStringList& paths) { selections << paths; };
    return m;
  }
};

void spin(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class browse_restored_selection : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mDir.isValid());
    a = mDir.filePath(QStringLiteral("a.jpg"));
    b = mDir.filePath(QStringLiteral("b.jpg"));
  }

  // A restore of the two files from the trash back to their places.
  std::unique_ptr<KLFileOpMsg> restoreMessage() {
    KLFileOpItemGroups* groups = KLFileOpItemGroups::loadFromPaths(
        {ZRQtPath(mDir.filePath(QStringLiteral("trash/a.jpg"))), ZRQtPath(mDir.filePath(QStringLiteral("trash/b.jpg")))});
    groups->itemAt(0)->itemAt(0)->setDestination(ZRQtPath(a));
    groups->itemAt(1)->itemAt(0)->setDestination(ZRQtPath(b));
    auto message = std::make_unique<KLFileOpMsg>();
    message->setResultItems(groups);
    groups->Release();
    return message;
  }

  QTemporaryDir mDir;
  QString a;
  QString b;
};

TEST_F(browse_restored_selection, TheRestoredPhotosAreSelectedTogetherOnceTheGridListsThemAll) {
  struct Case {
    const char* name;
    QStringList listedAtOnce;  // file names in the folder
  };
  const Case cases[] = {
      {"both listed", {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}},
      {"one listed", {QStringLiteral("a.jpg")}},
      {"none listed", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid grid;
    for (const QString& name : c.listedAtOnce) grid.listed.insert(mDir.filePath(name));
    BRRestoredSelection restored(grid.module());
    auto message = restoreMessage();
    restored.setSelectionForRestore(*message);
    // Every path is looked for at each try.
    EXPECT_EQ(2, grid.asks);
    if (c.listedAtOnce.size() == 2) {
      // At once, in the order of the restore, and never again.
      ASSERT_EQ(1, grid.selections.size());
      EXPECT_EQ((QStringList{a, b}), grid.selections.first());
      spin(400);
      EXPECT_EQ(1, grid.selections.size());
      EXPECT_EQ(2, grid.asks);
      continue;
    }
    // Not looked for again before the next try is due.
    EXPECT_TRUE(grid.selections.isEmpty());
    spin(100);
    EXPECT_EQ(2, grid.asks);
    grid.listed = {a, b};
    spin(600);
    ASSERT_EQ(1, grid.selections.size());
    EXPECT_EQ((QStringList{a, b}), grid.selections.first());
    const int asks = grid.asks;
    spin(400);
    EXPECT_EQ(asks, grid.asks);
  }
}

TEST_F(browse_restored_selection, NothingIsSelectedOutsideTheGridOrAfterItWasLeft) {
  struct Case {
    const char* name;
    bool shownAtRestore;
    bool modelReady;
    bool leaveWhileWaiting;
    int asksAtRestore;
  };
  const Case cases[] = {
      {"photo view", false, true, false, 0},
      {"no model", true, false, false, 0},
      {"grid left while waiting", true, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid grid;
    grid.shown = c.shownAtRestore;
    grid.modelReady = c.modelReady;
    BRRestoredSelection restored(grid.module());
    auto message = restoreMessage();
    restored.setSelectionForRestore(*message);
    EXPECT_EQ(c.asksAtRestore, grid.asks);
    if (c.leaveWhileWaiting) grid.shown = false;
    spin(400);
    // Back in the grid with the photos listed: the restore was let go of.
    grid.shown = true;
    grid.modelReady = true;
    grid.listed = {a, b};
    spin(400);
    EXPECT_EQ(c.asksAtRestore, grid.asks);
    EXPECT_TRUE(grid.selections.isEmpty());
  }
  // A message without what was restored, or with nothing in it.
  Grid grid;
  grid.listed = {a, b};
  BRRestoredSelection restored(grid.module());
  KLFileOpMsg none;
  restored.setSelectionForRestore(none);
  KLFileOpMsg empty;
  auto* groups = new KLFileOpItemGroups();
  empty.setResultItems(groups);
  groups->Release();
  restored.setSelectionForRestore(empty);
  EXPECT_EQ(0, grid.asks);
  EXPECT_TRUE(grid.selections.isEmpty());
}

TEST_F(browse_restored_selection, ATryDueAfterTheSelectionWentAsksNothing) {
  Grid grid;
  auto restored = std::make_unique<BRRestoredSelection>(grid.module());
  auto message = restoreMessage();
  restored->setSelectionForRestore(*message);
  EXPECT_EQ(2, grid.asks);
  restored.reset();
  grid.listed = {a, b};
  spin(400);
  EXPECT_EQ(2, grid.asks);
  EXPECT_TRUE(grid.selections.isEmpty());
}

}  // namespace
