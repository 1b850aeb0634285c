// The whole-tree operations the file operations use: copies of an item and everything
// below it (parents first), stored again as new items after the tree left the catalogue,
// and linking a stored item under its parent again.
#include "ExploreTestSupport.h"

#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>

#include <ZRCore/ZRErrors.h>

namespace exploretest {
namespace {

// Links between folders: one back up the tree leads to a folder already walked and is not
// walked again (each photo is catalogued once, under its own path); one to a folder outside
// the tree is walked once.
TEST_F(ExploreTest, ARecursiveWalkCataloguesEachFolderOnceWhateverLinksLeadBackToIt) {
  const QString trip = photos() + QStringLiteral("/Trip");
  const QString other = photos() + QStringLiteral("/Other");
  writeFile(trip + "/IMG_1.jpg", jpegBytes());
  writeFile(trip + "/Day2/IMG_2.jpg", jpegBytes());
  writeFile(other + "/IMG_3.jpg", jpegBytes());
  struct Link {
    const char* name;
    QString target;
  };
  const Link links[] = {{"loop", QStringLiteral(".")}, {"up", QStringLiteral("..")},
                        {"root", trip}, {"elsewhere", other}};
  for (const Link& link : links)
    ASSERT_TRUE(QFile::link(link.target, trip + "/Day2/" + link.name)) << link.name;
  ZRExploreParams params;
  params.recursive = true;
  ZRExploreDSPathResultList results;
  ASSERT_EQ(service()->explore(ZRQtPath(trip, true), params, results, nullptr), 0);
  QStringList photosFound;
  for (const ZRExploreDSPathResult& result : results)
    if (!result.path().isFolder()) photosFound << result.path().text().mid(trip.size() + 1);
  photosFound.sort();
  EXPECT_EQ(photosFound, (QStringList{"Day2/IMG_2.jpg", "Day2/elsewhere/IMG_3.jpg", "IMG_1.jpg"}));
  for (const QString& twice : {QStringLiteral("/Day2/loop/IMG_2.jpg"), QStringLiteral("/Day2/up/IMG_1.jpg"),
                               QStringLiteral("/Day2/root/Day2/IMG_2.jpg")}) {
    bool held = true;
    ASSERT_EQ(service()->exists(ZRExploreKey(trip + twice), held), 0);
    EXPECT_FALSE(held) << twice.toStdString();
  }
}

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

// The catalogue keeps its texts as UTF-16le, so a sibling whose name goes on with a
// character whose low byte is that of '/' (U+012F, U+022F) sorts, byte by byte, between
// "a/" and "a0": a folder's tree, its recursive search and taking it out of the catalogue
// must still leave that sibling and everything in it alone.
TEST_F(ExploreTest, AFolderTreeLeavesASiblingWhoseNameSortsInsideItsRangeAlone) {
  const QString a = photos() + QStringLiteral("/a");
  const QStringList siblings{photos() + QString::fromUtf8("/a\u012F"), photos() + QString::fromUtf8("/a\u022Fb")};
  writeFile(a + "/x.jpg", jpegBytes());
  for (const QString& sibling : siblings) {
    writeFile(sibling + "/y.jpg", jpegBytes());
    writeFile(sibling + "/deeper/z.jpg", jpegBytes());
  }
  ZRExploreParams params;
  params.recursive = true;
  ZRExploreKey top;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), params, top, nullptr), 0);
  for (const QString& sibling : siblings) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(sibling + "/y.jpg"), photo), 0);
    ASSERT_NE(photo, nullptr);
    auto* properties = new ZRExploreMetadataProperties();
    properties->setRating(4);
    photo->setMetadataProperties(properties);
    properties->Release();
    ASSERT_EQ(service()->update(photo, kExploreUpdateMetadata), 0);
    photo->Release();
  }

  QList<ZRExploreBaseItem*> items;
  ASSERT_EQ(service()->getExploreItemAndDescendants(ZRQtPath(a, true), items), 0);
  QStringList paths;
  for (ZRExploreBaseItem* item : items) {
    paths << item->path().text().mid(photos().size() + 1);
    item->Release();
  }
  EXPECT_EQ(paths, (QStringList{"a", "a/x.jpg"}));

  ZRExploreSearchParams below;
  below.setParents({ZRExploreKey(a)});
  below.setRecursive(true);
  ZRExploreResultView* view = nullptr;
  ASSERT_EQ(service()->searchSync(below, ZRExploreSortParams(), view), 0);
  QStringList found;
  for (const ZRExploreKey& key : view->keys()) found << key.show().mid(photos().size() + 1);
  view->Release();
  EXPECT_EQ(found, QStringList{"a/x.jpg"});

  ASSERT_EQ(service()->remove(ZRExploreKey(a), false), 0);
  for (const QString& sibling : siblings) {
    for (const QString& name : {QStringLiteral("/y.jpg"), QStringLiteral("/deeper/z.jpg")}) {
      bool held = false;
      ASSERT_EQ(service()->exists(ZRExploreKey(sibling + name), held), 0);
      EXPECT_TRUE(held) << (sibling + name).toStdString();
    }
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(sibling + "/y.jpg"), photo), 0);
    ASSERT_NE(photo, nullptr);
    ZRExploreMetadataProperties* kept = photo->getMetadataProperties();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->rating(), 4);
    kept->Release();
    photo->Release();
  }
  bool held = true;
  ASSERT_EQ(service()->exists(ZRExploreKey(a + "/x.jpg"), held), 0);
  EXPECT_FALSE(held);
}

// A rescan writes a folder's entries in an order of its own; what it reports stays in the
// folder's listing order, and every photo keeps its record: one renamed outside the program
// keeps its guid and rating under the new name, one deleted leaves, a new one comes in.
TEST_F(ExploreTest, ARescanReportsInTheFoldersOrderAndEachPhotoKeepsItsRecord) {
  const QString trip = photos() + QStringLiteral("/Trip");
  const QStringList names = {"zeta.jpg", "IMG_10.jpg", "alpha.jpg", "IMG_2.jpg", "mid.jpg", "IMG_1.jpg",
                             "beta.jpg", "Zulu.jpg",   "omega.jpg", "IMG_20.jpg", "kilo.jpg", "gamma.jpg"};
  for (int i = 0; i < names.size(); ++i) writeFile(trip + "/" + names[i], jpegBytes(16 + i, 12));
  ZRExploreKey key;
  ASSERT_EQ(service()->explore(ZRQtPath(trip, true), ZRExploreParams(), key, nullptr), 0);
  QHash<QString, QString> guids;
  for (const QString& name : names) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(trip + "/" + name), photo), 0);
    ASSERT_NE(photo, nullptr) << name.toStdString();
    guids.insert(name, photo->guid());
    if (name == QLatin1String("zeta.jpg")) {
      auto* properties = new ZRExploreMetadataProperties();
      properties->setRating(5);
      photo->setMetadataProperties(properties);
      properties->Release();
      EXPECT_EQ(service()->update(photo, kExploreUpdateMetadata), 0);
    }
    photo->Release();
  }
  ASSERT_TRUE(QFile::rename(trip + "/zeta.jpg", trip + "/aardvark.jpg"));
  ASSERT_TRUE(QFile::remove(trip + "/mid.jpg"));
  writeFile(trip + "/new.jpg", jpegBytes(40, 30));

  ZRExploreDSPathResultList results;
  ASSERT_EQ(service()->explore(ZRQtPath(trip, true), ZRExploreParams(), results, nullptr), 0);
  QStringList reported, removed;
  for (const ZRExploreDSPathResult& result : results) {
    const QString name = result.path().text().mid(trip.size() + 1);
    (result.kind() == ZRExploreDSPathResult::kRemoved ? removed : reported) << name;
  }
  EXPECT_EQ(reported, QDir(trip).entryList(QDir::Files, QDir::Unsorted));
  EXPECT_EQ(removed, QStringList{"mid.jpg"});

  for (const QString& name : QDir(trip).entryList(QDir::Files)) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(trip + "/" + name), photo), 0);
    ASSERT_NE(photo, nullptr) << name.toStdString();
    if (name == QLatin1String("aardvark.jpg")) {
      EXPECT_EQ(photo->guid(), guids.value("zeta.jpg"));
      ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
      ASSERT_NE(properties, nullptr);
      {
        ZRExploreMetadataLocker lock(properties);
        EXPECT_EQ(properties->rating(), 5);
      }
      properties->Release();
    } else if (name == QLatin1String("new.jpg")) {
      EXPECT_FALSE(guids.values().contains(photo->guid()));
    } else {
      EXPECT_EQ(photo->guid(), guids.value(name)) << name.toStdString();
    }
    photo->Release();
  }
  bool held = true;
  ASSERT_EQ(service()->exists(ZRExploreKey(trip + "/mid.jpg"), held), 0);
  EXPECT_FALSE(held);
}

}  // namespace
}  // namespace exploretest
