// Keys of any path, the references reads hand out, what update and makePhoto store, and
// what survives closing and opening the database again.
#include "ExploreTestSupport.h"

#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>

#include <ZRCore/ZRErrors.h>

#include <QSet>

namespace exploretest {
namespace {

// Takes paths to keys and back again, first for paths that have a key and then for input that is
// refused. The folder is explored beforehand so that some cases name catalogued items and others
// do not.
TEST_F(ExploreTest, EveryPathHasAKeyThatGivesItBack) {
  const QString nfc = QStringLiteral("Caf\u00e9.jpg");          // é as one code point
  const QString nfd = QStringLiteral("Cafe\u0301.jpg");         // e and a combining accent
  const QString folder = photos() + QStringLiteral("/Trip");
  writeFile(folder + "/catalogued.jpg", jpegBytes());
  writeFile(folder + "/" + nfc, jpegBytes());
  writeFile(folder + "/" + nfd, jpegBytes());
  ZRExploreKey folderKey;
  ASSERT_EQ(service()->explore(ZRQtPath(folder, true), ZRExploreParams(), folderKey, nullptr), 0);

  struct Case {
    const char* what;
    QString given;     // as the caller passes it
    // The flag is what the caller claims about the path, while the type further down is what
    // pathFromKey must report for the key.
    bool isFolder;
    QString expected;  // the path the key gives back
    ExploreItemType type;
  };
  // A path needs no item and no file to have a key: the missing file still gives its path back,
  // with the unknown type. The trailing slash is dropped from the folder's path, but "/" stays as
  // it is because nothing would be left of it.
  const Case cases[] = {
      {"catalogued photo", folder + "/catalogued.jpg", false, folder + "/catalogued.jpg", kExploreItemTypePhoto},
      {"catalogued folder with a trailing slash", folder + "/", true, folder, kExploreItemTypeFolder},
      {"uncatalogued file that is not there", photos() + "/elsewhere/none.jpg", false, photos() + "/elsewhere/none.jpg",
       kExploreItemTypeUnknown},
      {"uncatalogued folder on disk", photos(), true, photos(), kExploreItemTypeFolder},
      {"NFC name", folder + "/" + nfc, false, folder + "/" + nfc, kExploreItemTypePhoto},
      {"NFD name", folder + "/" + nfd, false, folder + "/" + nfd, kExploreItemTypePhoto},
      {"root", QStringLiteral("/"), true, QStringLiteral("/"), kExploreItemTypeFolder},
  };
  QSet<QString> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZRExploreKey key;
    ASSERT_EQ(service()->keyFromPath(ZRQtPath(c.given, c.isFolder), key), 0);
    ASSERT_TRUE(key.isValid());
    // The NFC and NFD names look alike on screen, yet they must not be folded into one key, or one
    // of the two photos could not be reached.
    EXPECT_FALSE(seen.contains(key.show())) << "two paths share a key";
    seen.insert(key.show());
    ZRQtPath path;
    ExploreItemType type = -1;
    ASSERT_EQ(service()->pathFromKey(key, path, type), 0);
    EXPECT_EQ(path.text(), c.expected);
    EXPECT_EQ(type, c.type);
    // The folder flag of the returned path has to agree with the type found, so a path of unknown
    // type comes back as no folder.
    EXPECT_EQ(path.isFolder(), c.type == kExploreItemTypeFolder);
  }
  EXPECT_EQ(seen.size(), 7);

  // The key starts with text in it so that the next check can tell a key cleared by the failed
  // call from one left untouched.
  ZRExploreKey key(QStringLiteral("stale"));
  EXPECT_EQ(service()->keyFromPath(ZRQtPath(), key), kZRBadArgumentErr);
  EXPECT_FALSE(key.isValid());
  EXPECT_EQ(service()->keyFromPath(ZRQtPath(QStringLiteral("relative/a.jpg")), key), kZRBadArgumentErr);
  ZRQtPath path;
  ExploreItemType type = 0;
  // An album key that names no album is an error here, whereas the read calls in the next test
  // answer an unknown key with success and null.
  EXPECT_EQ(service()->pathFromKey(ZRExploreKey(QStringLiteral("album:nobody")), path, type), kZRNotFoundErr);
}

TEST_F(ExploreTest, ReadsHandOutNewReferencesAndNullForUnknownKeys) {
  writeFile(photos() + "/a.jpg", jpegBytes());
  ZRExploreBaseItem* made = nullptr;
  bool created = false;
  ASSERT_EQ(service()->makePhoto(ZRQtPath(photos() + "/a.jpg"), made, created), 0);
  ASSERT_TRUE(made);
  // The key is copied out before the item is released, since the item may be gone after that.
  const ZRExploreKey key = made->key();
  made->Release();

  ZRExploreBaseItem* first = nullptr;
  ZRExploreBaseItem* second = nullptr;
  ASSERT_EQ(service()->readCopy(key, kExploreReadDefault, first), 0);
  ASSERT_EQ(service()->readCopy(key, kExploreReadDefault, second), 0);
  ASSERT_TRUE(first && second);
  // Two reads of one key must give separate objects, each with a single reference that belongs to
  // the caller. A shared object would let one caller's changes show up in another's hands.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
  // The copy is the caller's: changing it changes nothing stored.
  first->setName(QStringLiteral("changed"));
  EXPECT_EQ(second->name(), QStringLiteral("a.jpg"));
  // Holding an extra reference and releasing it leaves the caller's one.
  first->AddRef();
  first->Release();
  EXPECT_EQ(first->GetRefCount(), 1);
  first->Release();
  second->Release();

  ZRExplorePhoto* photo = nullptr;
  ASSERT_EQ(service()->readPhotoCopy(key, photo), 0);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->GetRefCount(), 1);
  photo->Release();

  struct Unknown {
    const char* what;
    ZRExploreKey key;
  };
  const Unknown unknown[] = {{"uncatalogued path", ZRExploreKey(photos() + "/b.jpg")},
                             {"album that is not there", ZRExploreKey(QStringLiteral("album:1234"))}};
  for (const Unknown& u : unknown) {
    SCOPED_TRACE(u.what);
    // The pointer starts as a non-null dummy so that the check proves the call wrote null itself.
    // It must never be dereferenced or released.
    ZRExploreBaseItem* item = reinterpret_cast<ZRExploreBaseItem*>(0x1);
    EXPECT_EQ(service()->readCopy(u.key, kExploreReadDefault, item), 0);
    EXPECT_EQ(item, nullptr);
    ZRExploreFolder* folder = reinterpret_cast<ZRExploreFolder*>(0x1);
    EXPECT_EQ(service()->readFolderCopy(u.key, folder), 0);
    EXPECT_EQ(folder, nullptr);
    // Starts true for the same reason: an answer that was never written would fail the check.
    bool present = true;
    EXPECT_EQ(service()->exists(u.key, present), 0);
    EXPECT_FALSE(present);
  }
  // A read of the wrong kind answers null as well, and the item stays whole.
  ZRExploreFolder* notAFolder = reinterpret_cast<ZRExploreFolder*>(0x1);
  // The key is that of a photo, so asking for a folder succeeds with null instead of handing out
  // an item of another type.
  EXPECT_EQ(service()->readFolderCopy(key, notAFolder), 0);
  EXPECT_EQ(notAFolder, nullptr);
  ZRExploreBaseItem* invalid = nullptr;
  // An invalid key is an argument error, unlike a well-formed key that matches nothing, which
  // gives 0 and null.
  EXPECT_EQ(service()->readCopy(ZRExploreKey(), kExploreReadDefault, invalid), kZRBadArgumentErr);
}

TEST_F(ExploreTest, UpdateGivesNewItemsKeysAndMakeFindsTheExistingItem) {
  writeFile(photos() + "/Trip/p1.jpg", jpegBytes());
  // A new album: stored, given a key and a guid.
  ZRExploreAlbum* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Best of"));
  // The key appears on the caller's own object: update fills in the key and the guid of the item
  // passed to it, so no second read is needed to learn them.
  EXPECT_FALSE(album->key().isValid());
  ASSERT_EQ(service()->update(album), 0);
  EXPECT_TRUE(album->key().isValid());
  EXPECT_FALSE(album->guid().isEmpty());
  ZRExploreAlbum* readBack = nullptr;
  ASSERT_EQ(service()->readAlbumCopy(album->key(), readBack), 0);
  ASSERT_TRUE(readBack);
  EXPECT_EQ(readBack->name(), QStringLiteral("Best of"));
  EXPECT_EQ(readBack->guid(), album->guid());
  readBack->Release();

  // A new photo item the caller made: its key is its path.
  auto* photo = new ZRExplorePhoto();
  photo->setPath(ZRQtPath(photos() + "/Trip/p1.jpg"), false);
  ASSERT_EQ(service()->update(photo), 0);
  EXPECT_EQ(photo->key().show(), photos() + "/Trip/p1.jpg");
  const QString guid = photo->guid();
  EXPECT_FALSE(guid.isEmpty());

  // makePhoto and makeFolder find what is there.
  bool made = true;
  ZRExploreBaseItem* again = nullptr;
  ASSERT_EQ(service()->makePhoto(ZRQtPath(photos() + "/Trip/p1.jpg"), again, made), 0);
  ASSERT_TRUE(again);
  // The flag was set to true beforehand, so false here is the call's own answer: the photo stored
  // by update was found, not made again, and keeps its guid.
  EXPECT_FALSE(made);
  EXPECT_EQ(again->guid(), guid);
  EXPECT_EQ(again->name(), QStringLiteral("p1.jpg"));
  again->Release();
  ZRExploreBaseItem* folder = nullptr;
  ASSERT_EQ(service()->makeFolder(ZRQtPath(photos() + "/Trip", true), folder, made, true), 0);
  // True although a photo inside the folder is already stored: storing the photo did not create an
  // item for its folder.
  EXPECT_TRUE(made);
  const QString folderGuid = folder->guid();
  folder->Release();
  ASSERT_EQ(service()->makeFolder(ZRQtPath(photos() + "/Trip", true), folder, made, true), 0);
  EXPECT_FALSE(made);
  EXPECT_EQ(folder->guid(), folderGuid);
  QList<ZRExploreKey> children;
  {
    // The children are read under the item's lock, and the inner scope ends the lock before the
    // folder is released below.
    ZRExploreItemLocker lock(folder);
    ASSERT_EQ(folder->getChildren(children), 0);
  }
  // The photo was stored before its folder had an item, and still counts as the folder's child.
  EXPECT_EQ(children, QList<ZRExploreKey>{photo->key()});
  folder->Release();

  // Writing back a changed photo keeps its guid; a key that is not the path is refused.
  photo->setSearchText(QStringLiteral("harbour"));
  ASSERT_EQ(service()->update(photo), 0);
  EXPECT_EQ(photo->guid(), guid);
  ZRExploreKey found;
  ASSERT_EQ(service()->keyForGuid(guid, found), 0);
  EXPECT_EQ(found, photo->key());
  // The photo now carries the key of one path and the path of another. For a photo the two must be
  // equal, so update refuses it and fills in the error text.
  photo->setID(ZRExploreKey(photos() + "/Trip/other.jpg"));
  QString error;
  EXPECT_EQ(service()->update(photo, kExploreUpdateItem, nullptr, error), kZRBadArgumentErr);
  EXPECT_FALSE(error.isEmpty());
  photo->Release();
  album->Release();

  // Making a photo of what is not there, or of a folder, is refused.
  ZRExploreBaseItem* none = nullptr;
  // The two refusals differ: a path with nothing on disk is not found, while an existing folder is
  // a bad argument. Neither call may hand out an item.
  EXPECT_EQ(service()->makePhoto(ZRQtPath(photos() + "/Trip/missing.jpg"), none, made), kZRNotFoundErr);
  EXPECT_EQ(service()->makePhoto(ZRQtPath(photos() + "/Trip"), none, made), kZRBadArgumentErr);
  EXPECT_EQ(none, nullptr);
}

// A photo makePhoto makes comes back as the catalogue now holds it (its own fields, no
// metadata, no albums); one it finds comes back whole, with its metadata and albums.
TEST_F(ExploreTest, MakePhotoGivesWhatTheCatalogueHoldsOfThePhoto) {
  writeFile(photos() + "/made.jpg", jpegBytes());
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  ASSERT_EQ(service()->makePhoto(ZRQtPath(photos() + "/made.jpg"), item, made), 0);
  ASSERT_TRUE(made);
  // The cast gives another pointer to the same object and adds no reference, so releasing the
  // photo later releases the item too.
  auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
  ASSERT_TRUE(photo);
  EXPECT_EQ(nullptr, photo->getMetadataProperties());
  EXPECT_TRUE(photo->albumMemberships().isEmpty());
  ZRExplorePhoto* read = nullptr;
  // A separate read gives something to compare with: the fields of the photo just made must
  // already match what is stored, file size and raw flag included.
  ASSERT_EQ(service()->readPhotoCopy(photo->key(), read), 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->guid(), photo->guid());
  EXPECT_EQ(read->path().text(), photo->path().text());
  EXPECT_EQ(read->fileSize(), photo->fileSize());
  EXPECT_EQ(read->isRaw(), photo->isRaw());
  read->Release();

  auto* properties = new ZRExploreMetadataProperties();
  {
    ZRExploreMetadataLocker lock(properties);
    properties->setHeadline(QStringLiteral("Boats"), true);
  }
  photo->setMetadataProperties(properties);
  // The photo keeps its own hold on the properties, so the test gives up the reference it got from
  // new as soon as they are set.
  properties->Release();
  ASSERT_EQ(service()->update(photo, kExploreUpdateMetadata), 0);
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Made"));
  // Membership is written from the album's side, by key. The photo object held here is not
  // touched, so it takes the later makePhoto call to show the album in the photo's own list.
  album->addItem(photo->key());
  ASSERT_EQ(service()->update(album), 0);
  photo->Release();

  // Both variables are reused: the earlier reference was released above, and the flag was true
  // from the first call, so false must come from this one.
  ASSERT_EQ(service()->makePhoto(ZRQtPath(photos() + "/made.jpg"), item, made), 0);
  EXPECT_FALSE(made);
  photo = dynamic_cast<ZRExplorePhoto*>(item);
  ASSERT_TRUE(photo);
  // A reference comes with the returned properties, which is why they are released separately from
  // the photo.
  properties = photo->getMetadataProperties();
  ASSERT_TRUE(properties);
  {
    ZRExploreMetadataLocker lock(properties);
    EXPECT_EQ(properties->headline(), QStringLiteral("Boats"));
  }
  properties->Release();
  EXPECT_EQ(photo->albumMemberships(), QList<ZRExploreKey>({album->key()}));
  album->Release();
  photo->Release();
}

// Explores a photo, edits its metadata and puts it in an album, then closes and reopens the
// catalogue and reads everything back. References to items are released before the stop, so what
// is read afterwards comes from the database and not from an object still in memory.
TEST_F(ExploreTest, ReopeningKeepsItemsMetadataAndTheDatabaseGuid) {
  writeFile(photos() + "/keep.jpg", jpegBytes(40, 30));
  ZRExploreKey folderKey;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), folderKey, nullptr), 0);
  const QString databaseGuid = service()->getDatabaseGuid();
  EXPECT_FALSE(databaseGuid.isEmpty());
  ZRExplorePhoto* photo = nullptr;
  ASSERT_EQ(service()->readPhotoCopy(photos() + "/keep.jpg", photo), 0);
  ASSERT_TRUE(photo);
  const QString guid = photo->guid();
  ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
  // An explored photo has metadata straight away, unlike one that makePhoto has just made.
  ASSERT_TRUE(properties);
  {
    ZRExploreMetadataLocker lock(properties);
    // These are the photo's own properties, edited in place, so update can store them without a
    // call to setMetadataProperties.
    properties->setRating(4);
    properties->setKeywords({QStringLiteral("harbour"), QStringLiteral("dawn")}, true);
    properties->setHeadline(QStringLiteral("Boats"), true);
  }
  properties->Release();
  ASSERT_EQ(service()->update(photo, kExploreUpdateMetadata), 0);
  photo->Release();
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Kept"));
  album->addItem(ZRExploreKey(photos() + "/keep.jpg"));
  ASSERT_EQ(service()->update(album), 0);
  const ZRExploreKey albumKey = album->key();
  album->Release();

  stop();
  start();
  EXPECT_EQ(service()->getDatabaseGuid(), databaseGuid);
  EXPECT_FALSE(service()->startedWithCorruptDatabase());
  // The guid is passed where a key is expected and finds the photo, but the item that comes back
  // carries its path as its key, as the check below shows.
  ASSERT_EQ(service()->readPhotoCopy(guid, photo), 0);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->key().show(), photos() + "/keep.jpg");
  properties = photo->getMetadataProperties();
  ASSERT_TRUE(properties);
  {
    ZRExploreMetadataLocker lock(properties);
    bool rated = false;
    // The out flag tells a photo that has a rating from one that has none, which the number alone
    // might not show.
    EXPECT_EQ(properties->rating(&rated), 4);
    EXPECT_TRUE(rated);
    EXPECT_EQ(properties->keywords(), (QStringList{QStringLiteral("harbour"), QStringLiteral("dawn")}));
    EXPECT_EQ(properties->headline(), QStringLiteral("Boats"));
    EXPECT_TRUE(properties->isUserChanged(ZRExploreMetadataProperties::kHeadline));
    // The width and height come from the 40 by 30 file made at the start. Storing the user's edits
    // must not have lost what was read from the file.
    EXPECT_EQ(properties->width(), 40);
    EXPECT_EQ(properties->height(), 30);
    // Freshly read properties count as unmodified, even though the headline is still marked as
    // changed by the user.
    EXPECT_FALSE(properties->isModified());
  }
  properties->Release();
  photo->Release();
  ZRExploreAlbum* kept = nullptr;
  ASSERT_EQ(service()->readAlbumCopy(albumKey, kept), 0);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->count(), 1);
  kept->Release();
}

}  // namespace
}  // namespace exploretest

namespace exploretest {
namespace {

// Several items stored as one: all of them, or, when one of them cannot be stored, none.
TEST_F(ExploreTest, UpdateAllStoresEveryItemOrNone) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) writeFile(photos() + "/" + name, jpegBytes());
  // Cataloguing gives this folder an item, which occupies the path that the bad photo uses further
  // down.
  ASSERT_TRUE(QDir().mkpath(photos() + "/folder"));
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr), 0);
  // Reads the stored rating afresh through the service, giving -1 when the photo has no item and 0
  // when it has no metadata, so a missing photo cannot pass for an unrated one.
  const auto ratingOf = [&](const QString& name) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(service()->readPhotoCopy(ZRExploreKey(photos() + "/" + name), photo), 0);
    if (!photo) return -1;
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    int32_t rating = 0;
    if (properties) {
      ZRExploreMetadataLocker lock(properties);
      rating = properties->integer(ZRExploreMetadataProperties::kRating);
      properties->Release();
    }
    photo->Release();
    return rating;
  };
  struct Case {
    const char* name;
    bool withBadItem;  // last, a photo item at the path of the folder's item
    int32_t rating;
    int32_t stored;
  };
  // The order matters, because both cases use the same three photos. The failing one tries to
  // write 4 and must leave the ratings at 0; only then does the other store 5. Run the other way
  // round, the failing case would find 5 where it expects 0.
  const Case cases[] = {{"the last item cannot be stored", true, 4, 0}, {"every item can be", false, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list holds plain pointers, each with one reference owned by the test.
    QList<ZRExploreBaseItem*> items;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      ZRExplorePhoto* photo = nullptr;
      ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(photos() + "/" + name), photo), 0);
      ASSERT_TRUE(photo);
      auto* properties = new ZRExploreMetadataProperties();
      {
        ZRExploreMetadataLocker lock(properties);
        properties->setRating(c.rating);
      }
      photo->setMetadataProperties(properties);
      properties->Release();
      items << photo;
    }
    // The bad item comes after three that can be stored, so an update that simply stopped at the
    // first failure would leave the rating 4 behind on the photos before it.
    if (c.withBadItem) {
      auto* bad = new ZRExplorePhoto();
      bad->setPath(ZRQtPath(photos() + "/folder"), false);
      items << bad;
    }
    QString errorText;
    const int32_t result = service()->updateAll(items, kExploreUpdateMetadata, errorText);
    EXPECT_EQ(result == 0, !c.withBadItem) << result;
    EXPECT_EQ(errorText.isEmpty(), !c.withBadItem);
    // The caller still owns the items whether the update succeeded or failed, so they are released
    // in both cases.
    for (ZRExploreBaseItem* item : items) item->Release();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) EXPECT_EQ(ratingOf(name), c.stored) << name;
  }
}

}  // namespace
}  // namespace exploretest

namespace exploretest {
namespace {

// What a search's result says of each item (its type, path and preview type) is what a
// read of the item gives, for photos, folders (one shown by its first photo) and albums,
// and in a view the result was narrowed into; nothing outside the view.
TEST_F(ExploreTest, AResultSaysWhatItFoundOfEachItemAsAReadGivesIt) {
  writeFile(photos() + "/a.jpg", jpegBytes());
  writeFile(photos() + "/Sub/b.jpg", jpegBytes());
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr), 0);
  ZRExploreFolder* sub = nullptr;
  ASSERT_EQ(service()->readFolderCopy(ZRExploreKey(photos() + "/Sub"), sub), 0);
  ASSERT_NE(sub, nullptr);
  // A preview type other than the default gives the comparison below something to catch: a result
  // that reported the default for every item would fail on this folder.
  sub->setPreviewType(kExplorePreviewTypeFirstSubPhoto);
  ASSERT_EQ(service()->update(sub), 0);
  sub->Release();
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Trip"));
  // Without this parent the album would not be among the items below the folder, and the search
  // would have no album to compare.
  album->setParent(ZRExploreKey(photos()));
  ASSERT_EQ(service()->update(album), 0);
  album->Release();

  ZRExploreSearchParams below;
  below.setParent(ZRExploreKey(photos()));
  ZRExploreResultView* view = nullptr;
  ASSERT_EQ(service()->searchSync(below, ZRExploreSortParams(), view), 0);
  ASSERT_NE(view, nullptr);
  ZRExploreResultView* narrowed = nullptr;
  // Picks positions 2 and 0 of the three results, so positions in the narrowed view no longer
  // match those in the full one. A subset that looked up its details by the old positions would be
  // caught below.
  ASSERT_EQ(view->makeSubset({2, 0}, narrowed), 0);
  for (const ZRExploreResultView* shown : {view, narrowed}) {
    // Keeps the loop from passing without having compared anything, as it would on an empty view.
    ASSERT_GE(shown->count(), 2);
    for (int32_t i = 0; i < shown->count(); ++i) {
      ZRExploreBaseItem* item = nullptr;
      ASSERT_EQ(shown->itemAtCopy(i, item), 0);
      ASSERT_NE(item, nullptr);
      SCOPED_TRACE(item->key().show().toStdString());
      EXPECT_EQ(item->type(), shown->typeAt(i));
      EXPECT_EQ(item->path().text(), shown->pathAt(i));
      EXPECT_EQ(item->previewType(), shown->previewTypeAt(i));
      item->Release();
    }
    // Position count() is one past the last item and -1 is before the first. The getters answer
    // both with the unknown type, an empty path or the default preview type.
    EXPECT_EQ(kExploreItemTypeUnknown, shown->typeAt(shown->count()));
    EXPECT_EQ(QString(), shown->pathAt(-1));
    EXPECT_EQ(kExplorePreviewTypeDefault, shown->previewTypeAt(shown->count()));
  }
  QMap<ExploreItemType, int> types;
  for (int32_t i = 0; i < view->count(); ++i) types[view->typeAt(i)]++;
  // One folder, one photo and one album: the photo inside Sub is not counted, since the search by
  // parent gives only what lies directly below the folder.
  EXPECT_EQ((QMap<ExploreItemType, int>{{kExploreItemTypeFolder, 1}, {kExploreItemTypePhoto, 1}, {kExploreItemTypeAlbum, 1}}), types);
  // The narrowed view is an object of its own with its own reference, so both views need
  // releasing.
  narrowed->Release();
  view->Release();
}

}  // namespace
}  // namespace exploretest
