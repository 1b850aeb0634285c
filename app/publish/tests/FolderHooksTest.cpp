// The folders tree publishes a catalogue folder through the publish controller once the
// hooks are installed, reads the controller's pause and status text, and changes nothing
// once they are cleared.
#include "PublishWorld.h"

#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelHiddenRoot.h"
#include "BRFoldersPaneModelSourceRoots.h"
#include "YSBrowseHooks.h"

#include <ZRQtCore/ZRExploreFolder.h>

#include <QDir>

#include <gtest/gtest.h>

namespace {

bool cataloguePublished(PublishWorld& world, const ZRExploreKey& key) {
  ZRExploreFolder* folder = nullptr;
  if (world.catalogue->readFolderCopy(key, folder, nullptr) != 0 || folder == nullptr) return false;
  const bool published = folder->isPublished();
  folder->Release();
  return published;
}

struct HooksInstalled {
  HooksInstalled() { YSBrowseHooks::install(); }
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
  BRFoldersPaneModel model;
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
  model.root()->addChild(again);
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
  const auto& update = BRFoldersPaneModel::publishHooks().updatePublishState;
  ASSERT_TRUE(update);
  EXPECT_NE(update(QStringLiteral("no-such-guid"), true), 0);
  EXPECT_EQ(world.controller->countOfPublishedItems(), 0);
}
