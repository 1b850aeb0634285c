// The folders tree and the albums pane publish a catalogue folder or album through the
// publish controller once the hooks are installed, read the controller's pause and status
// text, and change nothing once they are cleared.
#include "PublishWorld.h"
#include "AppServicesForTests.h"

#include "BRAlbumListItem.h"
#include "BRAlbumsPane.h"
#include "BRAlbumServices.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPublishHooks.h"
#include "BRFoldersPaneModelHiddenRoot.h"
#include "BRFoldersPaneModelSourceRoots.h"
#include "KLAppContext.h"
#include "YSBrowseHooks.h"

#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreFolder.h>

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool cataloguePublished(PublishWorld& world, const ZRExploreKey& key) {
  ZRExploreFolder* folder = nullptr;
  if (world.catalogue->readFolderCopy(key, folder, nullptr) != 0 || folder == nullptr) return false;
  const bool published = folder->isPublished();
  folder->Release();
  return published;
}

// Widgets need the GUI application: made here when the process has none yet (ctest runs
// each test in a process of its own); a run of the whole binary skips.
bool guiApplication() {
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "publish_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

struct HooksInstalled {
  HooksInstalled() { YSBrowseHooks::install(apptest::context()); }
  ~HooksInstalled() { YSBrowseHooks::clear(); }
};

}  // namespace

TEST(publish_ctrlr, FolderPublishedFromTheTreeReachesTheController) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QTemporaryDir tree;
  const QString path = QDir(tree.path()).canonicalPath() + QStringLiteral("/Trip");
  ASSERT_TRUE(QDir().mkpath(path));
  ZRExploreBaseItem* made = nullptr;
  bool created = false;
  ASSERT_EQ(world.catalogue->makeFolder(ZRQtPath(path, true), made, created, true, nullptr), 0);
  const ZRExploreKey key = made->key();
  made->Release();

  HooksInstalled hooks;
  BRFoldersPaneModel model{BRServices(apptest::context())};
  auto* node = new BRFoldersPaneModelRootFavorite(model.root(), ZRQtPath(path, true), QStringLiteral("Trip"));
  model.root()->addChild(node);
  ASSERT_FALSE(node->exploreID().isEmpty());
  const QModelIndex index = model.indexFromNode(node);
  ASSERT_TRUE(index.isValid());

  model.setPublished(index, true);
  EXPECT_TRUE(model.published(index));
  EXPECT_TRUE(cataloguePublished(world, key));
  // The catalogue announces the flag it stored; the controller follows.
  world.postPublishChange(key.show(), kExploreItemTypeFolder);
  YSPublishedItem* item = world.controller->publishedItemWithExploreID(key.show());
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isActive());
  EXPECT_EQ(node->toolTip(), world.controller->publishText());

  // A node set up while publishing is paused shows the pause.
  world.controller->setPause(true);
  auto* again = new BRFoldersPaneModelRootFavorite(model.root(), ZRQtPath(path, true), QStringLiteral("Trip"));
  const int children = model.root()->childCount();
  model.root()->addChild(again);
  // The root already holds a node of that folder: this one stays the test's.
  std::unique_ptr<BRFoldersPaneModelNode> notAdded(model.root()->childCount() == children ? again : nullptr);
  EXPECT_TRUE(again->published());
  EXPECT_TRUE(again->paused());
  world.controller->setPause(false);

  model.setPublished(index, false);
  EXPECT_FALSE(model.published(index));
  EXPECT_FALSE(cataloguePublished(world, key));
  world.postPublishChange(key.show(), kExploreItemTypeFolder);
  item = world.controller->publishedItemWithExploreID(key.show());
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->isActive());

  // Without the hooks (after shut-down) the tree cannot publish and keeps its state.
  YSBrowseHooks::clear();
  model.setPublished(index, true);
  EXPECT_FALSE(model.published(index));
  EXPECT_FALSE(cataloguePublished(world, key));
}

TEST(publish_ctrlr, FolderUnknownToTheCatalogueIsNotPublished) {
  PublishWorld world;
  HooksInstalled hooks;
  const auto& update = BRFoldersPublishHooks::hooks().updatePublishState;
  ASSERT_TRUE(update);
  EXPECT_NE(update(QStringLiteral("no-such-guid"), true), 0);
  EXPECT_EQ(world.controller->countOfPublishedItems(), 0);
}

TEST(publish_ctrlr, AlbumPublishedFromThePaneReachesTheControllerAndItsMessagesReachTheRows) {
  if (!guiApplication()) GTEST_SKIP() << "needs the GUI application";
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Best"));
  QString error;
  ASSERT_EQ(world.catalogue->update(album, kExploreUpdateItem, nullptr, error), 0);
  const ZRExploreKey key = album->key();
  album->Release();

  HooksInstalled hooks;
  BRAlbumsPane pane{BRAlbumServices(apptest::context())};
  pane.activatePane();
  auto* row = pane.widgetFromExploreID(key.show());
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isPublished());

  ASSERT_EQ(pane.setAlbumPublishState(key.show(), true), 0);
  EXPECT_TRUE(row->isPublished());
  ZRExploreAlbum* stored = nullptr;
  ASSERT_EQ(world.catalogue->readAlbumCopy(key, stored, nullptr), 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->isPublished());
  stored->Release();
  world.postPublishChange(key.show(), kExploreItemTypeAlbum);
  YSPublishedItem* item = world.controller->publishedItemWithExploreID(key.show());
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isActive());

  // The controller's pause and resume reach the published row's badge.
  world.controller->suspend();
  QCoreApplication::processEvents();
  EXPECT_TRUE(row->isPaused());
  EXPECT_EQ(pane.publishBadgeID(), 4);
  world.controller->resume();
  QCoreApplication::processEvents();
  EXPECT_FALSE(row->isPaused());
  // An id the pane has no row for is refused.
  EXPECT_EQ(pane.setAlbumPublishState(QStringLiteral("album:none"), true), 1016);

  pane.deactivatePane();
  world.controller->suspend();
  QCoreApplication::processEvents();
  EXPECT_FALSE(row->isPaused());
  world.controller->resume();
}
