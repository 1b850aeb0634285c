// The item groups of file operations: which sidecars travel with a photo, when a shared
// settings sidecar may go, and the group and list queries the operations and undo rely on.
#include "FileOpTestSupport.h"

#include "KLFileOpCorvaneTools.h"
#include "KLFileOpItemGroups.h"
#include "KLFileOpMsg.h"

namespace fileoptest {
namespace {

class fileop_items : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mDir.isValid());
    mRoot = QDir(mDir.path()).canonicalPath();
  }
  QString at(const QString& name) const { return mRoot + QLatin1Char('/') + name; }
  void touch(const QStringList& names) {
    for (const QString& name : names) ASSERT_TRUE(writeBytes(at(name), name.toUtf8()));
  }
  QTemporaryDir mDir;
  QString mRoot;
};

TEST_F(fileop_items, ASharedSettingsSidecarGoesOnlyWithEveryPhotoThatSharesIt) {
  // N: the photos of the folder sharing the sidecar's base name; M: those among the paths.
  struct Case {
    const char* what;
    QStringList files;
    QStringList paths;
    bool removable;
  };
  const Case cases[] = {
      {"N = 1", {"IMG_1.CR2", "IMG_1.xmp", "IMG_1.corvane"}, {"IMG_1.CR2"}, true},
      {"N = 1, an empty list", {"IMG_1.CR2", "IMG_1.corvane"}, {}, true},
      {"N = 2, M = 2", {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.corvane"}, {"IMG_1.CR2", "IMG_1.JPG"}, true},
      {"N = 2, an empty list", {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.corvane"}, {}, false},
      {"N = 3, M = 2", {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.TIF", "IMG_1.corvane"}, {"IMG_1.CR2", "IMG_1.JPG"}, false},
      {"a twin of that name elsewhere does not count",
       {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.corvane", "other/IMG_1.JPG"},
       {"IMG_1.CR2", "other/IMG_1.JPG"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(mRoot).removeRecursively();
    QDir().mkpath(mRoot);
    touch(c.files);
    QList<ZRQtPath> paths;
    for (const QString& name : c.paths) paths << ZRQtPath(at(name));
    EXPECT_EQ(c.removable, KLFileUtils::canRemoveCorvaneSidecar(ZRQtPath(at("IMG_1.corvane")), paths));
  }
}

TEST_F(fileop_items, SidecarsJoinTheirPhotosGroup) {
  touch({"IMG_1.CR2", "IMG_1.xmp", "IMG_1.JPG", "IMG_1.corvane", "IMG_2.JPG", "IMG_2.xmp", "IMG_2.corvane"});
  ASSERT_TRUE(QDir().mkpath(at("Sub")));
  const auto groupsOf = [&](const QStringList& names) {
    QList<ZRQtPath> paths;
    for (const QString& name : names) paths << ZRQtPath(at(name), name == "Sub");
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, ZRQtPath(at("Dest"), true));
    QStringList shape;
    for (KLFileOpItemGroup* group : groups->groups()) {
      QStringList items;
      for (KLFileOpItem* item : group->items())
        items << item->fileName() + (item->keepSource() ? "(kept)" : "") + (item->sidecarTools() ? "(tools)" : "");
      shape << items.join(',');
    }
    groups->Release();
    return shape;
  };
  // XMP sidecars travel with raw photos only; the shared settings sidecar stays for the
  // twin that is not moved, and joins both groups when both are.
  EXPECT_EQ(groupsOf({"IMG_1.CR2", "IMG_2.JPG", "Sub"}),
            (QStringList{"IMG_1.CR2,IMG_1.xmp,IMG_1.corvane(kept)(tools)", "IMG_2.JPG,IMG_2.corvane(tools)", "Sub"}));
  EXPECT_EQ(groupsOf({"IMG_1.CR2", "IMG_1.JPG"}),
            (QStringList{"IMG_1.CR2,IMG_1.xmp,IMG_1.corvane(tools)", "IMG_1.JPG,IMG_1.corvane(tools)"}));

  // A settings sidecar loaded as a primary gets no tools, nor an XMP file as a sidecar.
  auto* group = new KLFileOpItemGroup();
  group->loadPath(ZRQtPath(at("IMG_1.corvane")), kFileOpRolePrimary, ZRQtPath(), false);
  group->loadPath(ZRQtPath(at("IMG_1.xmp")), kFileOpRoleSidecar, ZRQtPath(), false);
  EXPECT_EQ(group->itemAt(0)->sidecarTools(), nullptr);
  EXPECT_EQ(group->itemAt(1)->sidecarTools(), nullptr);
  EXPECT_EQ(group->getVisibleCount(), 0);
  group->Release();
}

TEST_F(fileop_items, GroupAndListQueries) {
  touch({"a.jpg", "b.jpg"});
  auto* empty = new KLFileOpItemGroup();
  EXPECT_TRUE(empty->isFile());
  EXPECT_TRUE(empty->itemsExist(kFileOpExistSource));
  auto* none = new KLFileOpItemGroups();
  EXPECT_TRUE(none->itemsExist(kFileOpExistSource));
  EXPECT_FALSE(none->itemsDoNotExist(kFileOpExistSource));
  none->addItem(empty);
  empty->Release();
  none->Release();

  // Two groups in one folder name it once; the raw photo with both sidecars counts once.
  KLFileOpItemGroups* groups =
      KLFileOpItemGroups::loadFromPaths({ZRQtPath(at("a.jpg")), ZRQtPath(at("b.jpg")), ZRQtPath(at("gone.jpg"))});
  EXPECT_EQ(groups->paths(), (QList<ZRQtPath>{ZRQtPath(mRoot, true)}));
  EXPECT_FALSE(groups->itemsExist(kFileOpExistSource));
  EXPECT_FALSE(groups->itemsDoNotExist(kFileOpExistSource));
  EXPECT_EQ(groups->getVisibleCount(), 3);

  // Flipping swaps source and destination; an item never put anywhere flips to an empty
  // source, which the reverse steps pass over.
  groups->itemAt(0)->itemAt(0)->setDestination(ZRQtPath(at("moved/a.jpg")));
  KLFileOpItemGroups* flipped = groups->createFlippedItems();
  EXPECT_EQ(flipped->itemAt(0)->itemAt(0)->fullPath().text(), at("moved/a.jpg"));
  EXPECT_EQ(flipped->itemAt(0)->itemAt(0)->destination().text(), at("a.jpg"));
  EXPECT_TRUE(flipped->itemAt(1)->itemAt(0)->fullPath().isEmpty());

  KLFileOpMsg message;
  message.setResultItems(groups);
  EXPECT_EQ(message.firstResultItem(), groups->itemAt(0));
  EXPECT_EQ(message.sourceItems().size(), 3);
  EXPECT_TRUE(message.sourceItemFolders().isEmpty());
  flipped->Release();
  groups->Release();
}

}  // namespace
}  // namespace fileoptest
