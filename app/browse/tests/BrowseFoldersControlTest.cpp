// The folders part of the browse module on its own: what it reads of the module is read when
// it needs it (the panes' states at start-up), the panes are its own until the host takes
// them, and the recent pane opens through the module.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRFoldersControl.h"
#include "BRFoldersPane.h"
#include "BRRecentPane.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

namespace {

// One recorded openPath call. Equality needs both the path and the flag to agree.
struct Opened {
  ZRQtPath path;
  bool resetSearch;
  bool operator==(const Opened& other) const { return path == other.path && resetSearch == other.resetSearch; }
};

// A module without views, grid, central widget or model; it records what it is asked to open
// and announce.
struct FoldersModule {
  bool foldersExpanded = false;
  bool recentExpanded = false;
  QList<Opened> opened;
  QList<ZRQtPath> browsed;

  // The lambdas hold a pointer to this object and read the two flags at the moment they are
  // called. The tests therefore declare the FoldersModule before the part, so that it is destroyed
  // after it, and can change the flags between two calls.
  BRFoldersControl::Module module() {
    BRFoldersControl::Module m;
    m.controller = [] { return nullptr; };
    m.views = [] { return nullptr; };
    m.grid = [] { return nullptr; };
    m.preview = [] { return nullptr; };
    m.model = [] { return nullptr; };
    m.foldersPaneExpanded = [this] { return foldersExpanded; };
    m.recentPaneExpanded = [this] { return recentExpanded; };
    m.openFolder = [](const ZRQtPath&) { return 0; };
    m.openPath = [this](const ZRQtPath& path, bool resetSearch) { opened.append({path, resetSearch}); };
    m.folderBrowsed = [this](const ZRQtPath& path) { browsed.append(path); };
    return m;
  }
};

TEST(browse_folders_control, PanesTakeTheExpandedStatesOfStartUpAndAreMadeOnce) {
  apptest::App();
  for (bool expanded : {false, true}) {
    SCOPED_TRACE(expanded);
    FoldersModule module;
    // The flags start out as the opposite of what the test expects. Had the constructor read them,
    // the panes would come up in the wrong state: for expanded = true they are false while the
    // part is made and true only from start-up on.
    module.foldersExpanded = !expanded;
    module.recentExpanded = !expanded;
    BRFoldersControl part(BRServices(apptest::context()), module.module());
    EXPECT_EQ(nullptr, part.foldersPane());
    EXPECT_EQ(nullptr, part.recentPane());
    EXPECT_EQ(nullptr, part.addFavoriteSourceButton());
    // Changed between making the part and starting it up: start-up's states count.
    module.foldersExpanded = expanded;
    module.recentExpanded = expanded;
    part.startupRecentPane();
    part.startupFoldersPane();
    BRFoldersPane* folders = part.foldersPane();
    BRRecentPane* recent = part.recentPane();
    ASSERT_NE(nullptr, folders);
    ASSERT_NE(nullptr, recent);
    EXPECT_EQ(expanded, folders->isExpanded());
    EXPECT_EQ(expanded, recent->isExpanded());
    EXPECT_EQ(folders->addButton(), part.addFavoriteSourceButton());
    // A second start-up must leave the first panes in place. The pointers are compared, so a pane
    // that was made anew would be noticed even if it looked the same.
    part.startupRecentPane();
    part.startupFoldersPane();
    EXPECT_EQ(folders, part.foldersPane());
    EXPECT_EQ(recent, part.recentPane());
  }
}

TEST(browse_folders_control, PanesNotInTheHostsPanesGoWithThePart) {
  apptest::App();
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    FoldersModule module;
    // The host is declared outside the block that holds the part and so outlives it. The QPointers
    // turn null by themselves when their pane is deleted, which makes them fit to be tested after
    // the part has gone.
    QWidget host;
    QPointer<BRFoldersPane> folders;
    QPointer<BRRecentPane> recent;
    {
      BRFoldersControl part(BRServices(apptest::context()), module.module());
      part.startupRecentPane();
      part.startupFoldersPane();
      folders = part.foldersPane();
      recent = part.recentPane();
      if (shown) {
        // Giving a pane a parent hands it to the host, as Qt parents delete their children. With
        // shown = true both panes must survive the end of the block; with shown = false the part
        // has to delete them itself.
        folders->setParent(&host);
        recent->setParent(&host);
      }
    }
    EXPECT_EQ(shown, folders != nullptr);
    EXPECT_EQ(shown, recent != nullptr);
  }
}

TEST(browse_folders_control, WithoutTheFoldersPaneNothingIsCataloguedOrAnnounced) {
  apptest::App();
  QTemporaryDir root;
  const ZRQtPath folder(root.path(), true);
  FoldersModule module;
  BRFoldersControl part(BRServices(apptest::context()), module.module());
  // No start-up call was made, so there is no folders pane. These calls must return without effect
  // and not rely on a pane being there.
  part.addFavoriteFolderConfirm(folder, false, true);
  part.addFavoriteFolder(folder);
  EXPECT_TRUE(part.addFavoriteFoldersFromPeer({folder}).isEmpty());
  part.revealPathInSources(folder);
  EXPECT_TRUE(module.browsed.isEmpty());
}

TEST(browse_folders_control, ARecentFolderPressedOpensThroughTheModuleThePlaceholderNothing) {
  apptest::App();
  QTemporaryDir root;
  const ZRQtPath trip(root.path() + QStringLiteral("/Trip"), true);
  ASSERT_TRUE(QDir().mkpath(trip.text()));
  FoldersModule module;
  BRFoldersControl part(BRServices(apptest::context()), module.module());
  part.startupRecentPane();
  BRRecentPane* recent = part.recentPane();
  ASSERT_NE(nullptr, recent);
  QList<ZRQtPath> stored;
  BRRecentPane::Store store;
  store.paths = [&stored] { return stored; };
  store.add = [&stored](const ZRQtPath& path) { stored.prepend(path); };
  store.clear = [&stored] { stored.clear(); };
  recent->setStore(store);

  recent->loadRecentItems();  // nothing stored: the placeholder
  ASSERT_EQ(1, recent->recentList()->count());
  // The signal is emitted by hand, which stands for the press without mouse events or a visible
  // list. The placeholder is an item like the stored ones, so the handler has to tell them apart.
  emit recent->recentList()->itemPressed(recent->recentList()->item(0));
  EXPECT_TRUE(module.opened.isEmpty());

  // Filling the store changes nothing in the list until loadRecentItems reads it again. The count
  // stays at 1 because the folder takes the place of the placeholder.
  stored = {trip};
  recent->loadRecentItems();
  ASSERT_EQ(1, recent->recentList()->count());
  emit recent->recentList()->itemPressed(recent->recentList()->item(0));
  ASSERT_EQ(1, module.opened.size());
  EXPECT_EQ(trip.text(), module.opened.first().path.text());
  EXPECT_TRUE(module.opened.first().resetSearch);
}

}  // namespace
