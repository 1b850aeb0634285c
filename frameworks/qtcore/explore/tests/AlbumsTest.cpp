// Albums: members in the album's order, memberships seen from both sides and changed from
// either, the messages that tell who joined or left, and an album removed and restored.
#include "ExploreTestSupport.h"

#include <ZRCore/ZRErrors.h>

namespace exploretest {
namespace {

// Builds albums over four real photo files that set-up writes and explores, changes them through
// the running service, and compares what the service then stores. The helpers read a new copy from
// the service and reduce keys to bare file names, so a check speaks of stored data and not of the
// object the test still holds. Messages are taken out of the fixture's log, so a test empties the
// log before the write it wants to observe. Objects read from the service or made here are
// reference counted, and the test releases them when done.
class AlbumsTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone; without this check the
    // lines below would go on with a fixture half built.
    if (HasFatalFailure()) return;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) writeFile(photos() + "/" + name, jpegBytes());
    ZRExploreKey folder;
    ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), folder, nullptr), 0);
  }
  ZRExploreKey key(const char* name) const { return ZRExploreKey(photos() + "/" + name); }
  QStringList names(const QList<ZRExploreKey>& keys) const {
    QStringList out;
    // Keeps what follows the last slash. Without a slash lastIndexOf gives -1, so mid(0) keeps the
    // whole text.
    for (const ZRExploreKey& k : keys) out << k.show().mid(k.show().lastIndexOf('/') + 1);
    return out;
  }
  QStringList members(const ZRExploreKey& album) {
    ZRExploreAlbum* read = nullptr;
    EXPECT_EQ(service()->readAlbumCopy(album, read), 0);
    // An album that is gone yields a marker instead of a null dereference, and the comparison then
    // fails with readable text.
    if (!read) return {QStringLiteral("<none>")};
    QList<ZRExploreKey> children;
    read->getChildren(children);
    read->Release();
    return names(children);
  }
  QList<ZRExploreKey> albumsOf(const char* name) {
    ZRExplorePhoto* photo = nullptr;
    EXPECT_EQ(service()->readPhotoCopy(key(name), photo), 0);
    if (!photo) return {};
    // The list is taken before the release, as the photo may not be used after it.
    const QList<ZRExploreKey> albums = photo->albumMemberships();
    photo->Release();
    return albums;
  }
  // The album messages since the last call: "+<names>" or "-<names>".
  QStringList albumChanges(const ZRExploreKey& album) {
    QStringList out;
    for (const ZRExploreServiceChange& change : takeChanges()) {
      if (change.key() != album || change.kind() != kExploreMessageUpdate) continue;
      // The two flags are tested as separate bits, so a change carrying both gives a "+" entry and
      // then a "-" entry with the same names.
      if (change.flags() & kExploreHintAddToAlbum) out << "+" + names(change.keys()).join(',');
      if (change.flags() & kExploreHintRemoveFromAlbum) out << "-" + names(change.keys()).join(',');
    }
    return out;
  }
  ZRExploreAlbum* makeAlbum(const QString& name, const QList<ZRExploreKey>& keys) {
    // The caller gets the reference made here and releases it. The album is stored before it is
    // returned, so the service can be asked for its key at once.
    auto* album = new ZRExploreAlbum();
    album->setName(name);
    album->addItems(keys);
    EXPECT_EQ(service()->update(album), 0);
    return album;
  }
};

TEST_F(AlbumsTest, MembersKeepTheirOrderAndAreSeenFromBothSides) {
  ZRExploreAlbum* best = makeAlbum(QStringLiteral("Best"), {key("c.jpg"), key("a.jpg"), key("b.jpg")});
  ZRExploreAlbum* trip = makeAlbum(QStringLiteral("Trip"), {key("a.jpg")});
  EXPECT_EQ(members(best->key()), (QStringList{"c.jpg", "a.jpg", "b.jpg"}));
  EXPECT_EQ(albumsOf("a.jpg"), (QList<ZRExploreKey>{best->key(), trip->key()})) << "by album name";
  EXPECT_EQ(albumsOf("d.jpg"), QList<ZRExploreKey>{});
  // Drops the messages from making the two albums, so the first step sees its own alone.
  takeChanges();

  // The steps run in order and build on one another. Best goes from c, a, b to c, a, b, d and then
  // b, d; Trip goes from a to a, c, then c, then c, b.
  struct Step {
    const char* what;
    std::function<void()> write;
    ZRExploreKey album;
    QStringList members;
    QStringList messages;
  };
  const Step steps[] = {
      {"the album gains a member",
       [&] {
         best->addItem(key("d.jpg"), QString());
         ASSERT_EQ(service()->update(best), 0);
       },
       best->key(), {"c.jpg", "a.jpg", "b.jpg", "d.jpg"}, {"+d.jpg"}},
      {"the album loses two",
       [&] {
         // a.jpg is removed before c.jpg, yet the message expected is "-c.jpg,a.jpg": it names
         // them in the album's order, not in the order of the calls.
         best->removeItem(key("a.jpg"), QString());
         best->removeItem(key("c.jpg"));
         ASSERT_EQ(service()->update(best), 0);
       },
       best->key(), {"b.jpg", "d.jpg"}, {"-c.jpg,a.jpg"}},
      {"a photo joins an album from its side",
       [&] {
         ZRExplorePhoto* photo = nullptr;
         ASSERT_EQ(service()->readPhotoCopy(key("c.jpg"), photo), 0);
         photo->addAlbumMembership(trip->key(), trip->guid());
         ASSERT_EQ(service()->update(photo), 0);
         // Written again, it changes nothing more.
         ASSERT_EQ(service()->update(photo), 0);
         photo->Release();
       },
       trip->key(), {"a.jpg", "c.jpg"}, {"+c.jpg"}},
      {"a photo leaves an album from its side",
       [&] {
         ZRExplorePhoto* photo = nullptr;
         ASSERT_EQ(service()->readPhotoCopy(key("a.jpg"), photo), 0);
         photo->removeAlbumMembership(trip->key(), trip->guid());
         ASSERT_EQ(service()->update(photo), 0);
         photo->Release();
       },
       trip->key(), {"c.jpg"}, {"-a.jpg"}},
      {"both sides at once, as the add-to-album command writes them",
       [&] {
         ZRExplorePhoto* photo = nullptr;
         ASSERT_EQ(service()->readPhotoCopy(key("b.jpg"), photo), 0);
         trip->addItem(key("b.jpg"), photo->guid());
         photo->addAlbumMembership(trip->key(), trip->guid());
         // The photo's write already makes b.jpg a member, so the album's write after it must not
         // announce it again: one "+b.jpg" is expected, not two.
         ASSERT_EQ(service()->update(photo), 0);
         photo->Release();
         ASSERT_EQ(service()->update(trip), 0);
       },
       trip->key(), {"c.jpg", "b.jpg"}, {"+b.jpg"}},
  };
  // The photo-side steps write photos and do not touch this Trip object, so it is brought in line
  // ahead of them: a.jpg out and c.jpg in. The last step adds b.jpg and writes c, b; without these
  // two lines the album written there would hold a, b.
  trip->removeItem(key("a.jpg"));
  trip->addItem(key("c.jpg"));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // An ASSERT inside the step leaves only its lambda, so the checks below run even after a write
    // that failed.
    step.write();
    EXPECT_EQ(members(step.album), step.members);
    EXPECT_EQ(albumChanges(step.album), step.messages);
  }
  EXPECT_EQ(albumsOf("b.jpg"), (QList<ZRExploreKey>{best->key(), trip->key()}));
  best->Release();
  trip->Release();
}

TEST_F(AlbumsTest, ARemovedAlbumComesBackWhole) {
  ZRExploreAlbum* best = makeAlbum(QStringLiteral("Best"), {key("b.jpg"), key("a.jpg")});
  const QString guid = best->guid();
  // Removal takes the stored album away, while the object held here keeps its members and guid;
  // the restore further down writes from it.
  ASSERT_EQ(service()->remove(best->key(), true), 0);
  ZRExploreAlbum* gone = nullptr;
  // Reading what is gone is no error: the call returns 0 and the pointer stays null, so both are
  // checked.
  ASSERT_EQ(service()->readAlbumCopy(best->key(), gone), 0);
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(albumsOf("a.jpg"), QList<ZRExploreKey>{});
  EXPECT_EQ(service()->remove(best->key(), true), 0) << "removing what is gone does nothing";

  // Undo writes back the album it held.
  ASSERT_EQ(service()->update(best), 0);
  EXPECT_EQ(best->guid(), guid);
  EXPECT_EQ(members(best->key()), (QStringList{"b.jpg", "a.jpg"}));
  EXPECT_EQ(albumsOf("a.jpg"), QList<ZRExploreKey>{best->key()});

  // A photo taken out of the catalogue leaves its albums.
  ASSERT_EQ(service()->remove(key("b.jpg"), true), 0);
  EXPECT_EQ(members(best->key()), QStringList{"a.jpg"});
  best->Release();
}

TEST_F(AlbumsTest, AMissingPhotoKeepsItsRecordAndExistsAgainWhenItReturns) {
  ZRExploreAlbum* best = makeAlbum(QStringLiteral("Best"), {key("a.jpg")});
  // Verifying the album finds the file gone and marks it missing.
  const QString path = photos() + "/a.jpg";
  ASSERT_TRUE(QFile::rename(path, photos() + "/away"));
  ZRExplorePhoto* photo = nullptr;
  ASSERT_EQ(service()->readPhotoCopy(key("a.jpg"), photo), 0);
  const QString guid = photo->guid();
  photo->setExists(false);
  ASSERT_EQ(service()->update(photo), 0);
  photo->Release();
  // It comes back; the next explore of its folder takes it up again.
  ASSERT_TRUE(QFile::rename(photos() + "/away", path));
  ZRExploreKey folder;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), folder, nullptr), 0);
  ASSERT_EQ(service()->readPhotoCopy(key("a.jpg"), photo), 0);
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->exists());
  // The same guid shows that the old record was taken up again and no new one made in its place,
  // which is also why the album still holds the photo.
  EXPECT_EQ(photo->guid(), guid);
  EXPECT_EQ(photo->albumMemberships(), QList<ZRExploreKey>{best->key()});
  photo->Release();
  best->Release();
}

}  // namespace
}  // namespace exploretest
