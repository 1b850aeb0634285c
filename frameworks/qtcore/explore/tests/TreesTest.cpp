// The whole-tree operations the file operations use: copies of an item and everything
// below it (parents first), stored again as new items after the tree left the catalogue,
// and linking a stored item under its parent again.
#include "ExploreTestSupport.h"

#include <ZRQtCore/ZRExploreFolder.h>
#include <ZRQtCore/ZRExploreMetadataProperties.h>
#include <ZRQtCore/ZRExploreParams.h>
#include <ZRQtCore/ZRExplorePhoto.h>

#include <ZRCore/ZRErrors.h>

namespace exploretest {
namespace {

TEST_F(ExploreTest, ATreeTakenOutComesBackWithItsGuidsAndMetadata) {
  const QString trip = photos() + QStringLiteral("/Trip");
  writeFile(trip + "/IMG_1.jpg", jpegBytes());
  writeFile(trip + "/Day2/IMG_2.jpg", jpegBytes());
  writeFile(trip + "/Day2/Late/IMG_3.jpg", jpegBytes());
  ZRExploreParams params;
  params.recursive = true;
  ZRExploreKey key;
  ASSERT_EQ(service()->explore(ZRQtPath(trip, true), params, key, nullptr), 0);
  ZRExplorePhoto* photo = nullptr;
  ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(trip + "/Day2/IMG_2.jpg"), photo), 0);
  ASSERT_NE(photo, nullptr);
  auto* properties = new ZRExploreMetadataProperties();
  properties->setRating(4);
  photo->setMetadataProperties(properties);
  properties->Release();
  ASSERT_EQ(service()->update(photo, kExploreUpdateMetadata), 0);
  const QString guid = photo->guid();
  photo->Release();

  QList<ZRExploreBaseItem*> items;
  ASSERT_EQ(service()->getExploreItemAndDescendants(ZRQtPath(trip + "/Day2", true), items), 0);
  QStringList paths;
  for (ZRExploreBaseItem* item : items) paths << item->path().text().mid(trip.size() + 1);
  EXPECT_EQ(paths, (QStringList{"Day2", "Day2/IMG_2.jpg", "Day2/Late", "Day2/Late/IMG_3.jpg"}));

  // Out of the catalogue, then back in that order as new items.
  ASSERT_EQ(service()->remove(ZRExploreKey(trip + "/Day2"), false), 0);
  bool held = true;
  ASSERT_EQ(service()->exists(ZRExploreKey(trip + "/Day2/IMG_2.jpg"), held), 0);
  EXPECT_FALSE(held);
  for (ZRExploreBaseItem* item : items) {
    item->setID(ZRExploreKey());
    if (auto* stored = dynamic_cast<ZRExplorePhoto*>(item)) {
      if (ZRExploreMetadataProperties* metadata = stored->getMetadataProperties()) {
        metadata->setModified(true);
        metadata->Release();
      }
    }
    ASSERT_EQ(service()->update(item), 0) << item->path().text().toStdString();
    EXPECT_EQ(service()->reparent(item), 0);
  }
  for (ZRExploreBaseItem* item : items) item->Release();
  ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(trip + "/Day2/IMG_2.jpg"), photo), 0);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->guid(), guid);
  EXPECT_EQ(photo->parent().show(), trip + "/Day2");
  ZRExploreMetadataProperties* back = photo->getMetadataProperties();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->rating(), 4);
  back->Release();
  photo->Release();
  ZRExploreFolder* folder = nullptr;
  ASSERT_EQ(service()->readFolderCopy(ZRExploreKey(trip + "/Day2"), folder), 0);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->childCount(), 2);  // IMG_2 and Late
  folder->Release();

  // Nothing there: nothing appended. An item the catalogue does not hold cannot be linked.
  QList<ZRExploreBaseItem*> none;
  EXPECT_EQ(service()->getExploreItemAndDescendants(ZRQtPath(photos() + "/Elsewhere", true), none), 0);
  EXPECT_TRUE(none.isEmpty());
  auto* stranger = new ZRExploreFolder();
  stranger->setID(ZRExploreKey(photos() + "/Elsewhere"));
  stranger->setParent(ZRExploreKey(photos()));
  EXPECT_EQ(service()->reparent(stranger), kZRNotFoundErr);
  stranger->setParent(ZRExploreKey());
  EXPECT_EQ(service()->reparent(stranger), kZRBadArgumentErr);
  stranger->Release();
}

}  // namespace
}  // namespace exploretest
