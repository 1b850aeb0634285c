// explore of a folder tree: what it catalogues, what a search by parent answers, and the
// change messages of each write as files are added, renamed, changed and removed.
#include "ExploreTestSupport.h"

#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>

#include <ZRCore/ZRErrors.h>

#include <QSet>

#include <algorithm>
#include <tuple>

namespace exploretest {
namespace {

// The fields of a change the table compares.
struct Expected {
  ZRExploreMessage kind;
  ExploreItemType type;
  QString key;
  QString previousKey;
  ZRExploreHints flags;
  QString hintKey;

  // Compares all six fields, and operator== is built on it, so both agree on what counts as the
  // same row. A field added here must also join both ties, table(), PrintTo and show(), or a
  // difference in it goes unnoticed or unprinted.
  bool operator<(const Expected& o) const {
    return std::tie(kind, type, key, previousKey, flags, hintKey) <
           std::tie(o.kind, o.type, o.key, o.previousKey, o.flags, o.hintKey);
  }
  bool operator==(const Expected& o) const { return !(*this < o) && !(o < *this); }
};

// GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it has
// to stay in the namespace of Expected.
void PrintTo(const Expected& r, std::ostream* out) {
  *out << r.kind << " " << r.type << " " << r.key.toStdString() << " prev=" << r.previousKey.toStdString()
       << " flags=" << r.flags << " hint=" << r.hintKey.toStdString();
}

// Takes the rows by value so that a braced list can be written straight into an EXPECT_EQ; the
// parentheses of the call also keep the macro from splitting the list at its commas.
std::vector<Expected> sorted(std::vector<Expected> rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Reduces messages to the compared fields and sorts them, so a comparison ignores the order of
// arrival. Repeated messages stay as repeated rows, so one announced twice still fails. Guid and
// context are dropped here and have to be checked on the changes themselves.
std::vector<Expected> table(const std::vector<ZRExploreServiceChange>& changes) {
  std::vector<Expected> rows;
  for (const ZRExploreServiceChange& c : changes)
    rows.push_back({c.kind(), c.itemType(), c.key().show(), c.previousKey().show(), c.flags(), c.hintKey().show()});
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::string show(const std::vector<Expected>& rows) {
  std::string text;
  for (const Expected& r : rows)
    text += std::to_string(r.kind) + " " + std::to_string(r.type) + " " + r.key.toStdString() + " prev=" +
            r.previousKey.toStdString() + " flags=" + std::to_string(r.flags) + " hint=" + r.hintKey.toStdString() +
            "\n";
  return text;
}

// Adds one folder tree to the running service of ExploreTest. Nothing is catalogued by SetUp: each
// test explores first and then takes the changes of that explore.
class ExploreChanges : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    // photos() is a canonical path. Keys are compared as text with paths built from this one, so a
    // symbolic link in the temporary path must already be resolved.
    trip = photos() + QStringLiteral("/Trip");
    const QByteArray bytes = jpegBytes();
    // The numbers are not padded with zeros, which lets the search test tell sorting by value (2
    // before 10) from sorting by character (10 before 2).
    for (int i = 1; i <= 320; ++i) writeFile(trip + QStringLiteral("/img_%1.jpg").arg(i), bytes);
    // Day2 comes into being here, because writeFile makes the missing folders of its path.
    for (int i = 1; i <= 5; ++i) writeFile(trip + QStringLiteral("/Day2/d%1.jpg").arg(i), bytes);
    writeFile(trip + "/img_1.xmp", "<x:xmpmeta/>");
    writeFile(trip + "/notes.txt", "not a photo");
    writeFile(trip + "/.cache/hidden.jpg", bytes);
  }

  // Explores with default parameters, which cover one level: Day2 is catalogued as an item but its
  // photos are not. The caller's list is replaced on each call, so it never mixes the results of
  // two explores.
  int32_t exploreTrip(ZRExploreDSPathResultList* results = nullptr) {
    ZRExploreDSPathResultList list;
    const int32_t result = service()->explore(ZRQtPath(trip, true), ZRExploreParams(), list, nullptr);
    if (results) *results = list;
    return result;
  }
  QString at(const QString& name) const { return trip + QLatin1Char('/') + name; }
  // Answers an empty string for a path the catalogue does not hold; that case still returns 0 from
  // guidFromPath, so it does not fail the expectation.
  QString guidOf(const QString& path) {
    QString guid;
    EXPECT_EQ(service()->guidFromPath(ZRQtPath(path), guid), 0);
    return guid;
  }

  QString trip;
};

TEST_F(ExploreChanges, ExploreCataloguesATreeAndASearchByParentSortsIt) {
  ZRExploreDSPathResultList results;
  ASSERT_EQ(exploreTrip(&results), 0);
  EXPECT_EQ(results.size(), 321);  // 320 photos and Day2; the sidecar, the text and the hidden folder are left out
  for (const ZRExploreDSPathResult& result : results) EXPECT_EQ(result.kind(), ZRExploreDSPathResult::kAdded);

  // The first explore: the folder itself, its photos and its sub-folder, and one Update of
  // the folder for what it gained.
  const std::vector<Expected> first = table(takeChanges());
  // With the 320 photos added below this makes 323 rows: two folder Adds, one folder Update and
  // the photo Adds. The Add of trip itself carries no flag and no hint, unlike the items found in
  // it.
  std::vector<Expected> expected{{kExploreMessageAdd, kExploreItemTypeFolder, trip, "", 0, ""},
                                 {kExploreMessageAdd, kExploreItemTypeFolder, at("Day2"), "", kExploreHintAddToFolder, trip},
                                 {kExploreMessageUpdate, kExploreItemTypeFolder, trip, "", kExploreHintAddToFolder, at("img_1.jpg")}};
  for (int i = 1; i <= 320; ++i)
    expected.push_back({kExploreMessageAdd, kExploreItemTypePhoto, at(QStringLiteral("img_%1.jpg").arg(i)), "",
                        kExploreHintAddToFolder, trip});
  std::sort(expected.begin(), expected.end());
  // The folder's Update names the first photo added as its hint; which one that is depends
  // on the folder's order on disk, so it is compared without its hint.
  std::vector<Expected> got = first;
  for (Expected& row : got)
    if (row.kind == kExploreMessageUpdate) row.hintKey = at("img_1.jpg");
  // The hint takes part in the ordering, so the rows are sorted again once it has been replaced.
  std::sort(got.begin(), got.end());
  // The failure text prints first rather than got, since first still has the hint that really
  // arrived.
  EXPECT_EQ(got, expected) << show(first);
  for (QThread* thread : mLog.threads()) EXPECT_EQ(thread, service()->serviceThread());

  ZRExploreSearchParams byParent;
  byParent.setParents({ZRExploreKey(trip)});
  ZRExploreResultView* view = nullptr;
  ASSERT_EQ(service()->searchSync(byParent, ZRExploreSortParams(), view), 0);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->count(), 321);
  EXPECT_EQ(view->keyAt(0).show(), at("Day2"));  // containers first
  EXPECT_EQ(view->keyAt(1).show(), at("img_1.jpg"));
  EXPECT_EQ(view->keyAt(2).show(), at("img_2.jpg"));  // digits by value: 2 before 10
  EXPECT_EQ(view->keyAt(10).show(), at("img_10.jpg"));
  // Day2 takes index 0, so img_n sits at index n and the last of the 321 items is at 320.
  EXPECT_EQ(view->keyAt(320).show(), at("img_320.jpg"));
  view->Release();

  ZRExploreSortParams descending(false, ZRExploreSortParams::kSortFileName, false);
  ASSERT_EQ(service()->searchSync(byParent, descending, view), 0);
  // Descending order reverses the whole list, containers included: Day2 moves from the first place
  // to the last.
  EXPECT_EQ(view->keyAt(0).show(), at("img_320.jpg"));
  EXPECT_EQ(view->keyAt(320).show(), at("Day2"));
  view->Release();

  byParent.setRecursive(true);
  byParent.setType(kExploreItemTypePhoto);
  ASSERT_EQ(service()->searchSync(byParent, ZRExploreSortParams(), view), 0);
  EXPECT_EQ(view->count(), 320);  // Day2 was not explored: explore is one level unless asked
  view->Release();
  ZRExploreParams deep;
  deep.recursive = true;
  ZRExploreKey key;
  ASSERT_EQ(service()->explore(ZRQtPath(trip, true), deep, key, nullptr), 0);
  EXPECT_EQ(key.show(), trip);
  // The same recursive photo search as before now also finds the five photos of Day2, 320 + 5 =
  // 325. Each view is released before its pointer goes into the next search, which overwrites it.
  ASSERT_EQ(service()->searchSync(byParent, ZRExploreSortParams(), view), 0);
  EXPECT_EQ(view->count(), 325);
  view->Release();

  // A second explore of an unchanged folder writes nothing that is announced. The deep
  // explore's messages may still be on their way: take them all before looking.
  takeChanges();
  ASSERT_EQ(exploreTrip(&results), 0);
  for (const ZRExploreDSPathResult& result : results) EXPECT_EQ(result.kind(), ZRExploreDSPathResult::kUnchanged);
  EXPECT_TRUE(table(takeChanges()).empty());
}

TEST_F(ExploreChanges, EachChangeOnDiskBecomesItsChangeMessages) {
  ASSERT_EQ(exploreTrip(), 0);
  // Drops the messages of the first explore, so that the first step sees just its own.
  takeChanges();
  // Both guids are read while the old paths are still catalogued; after the steps these paths no
  // longer lead to them.
  const QString renamedGuid = guidOf(at("img_5.jpg"));
  const QString removedGuid = guidOf(at("img_7.jpg"));

  // One edit on disk with what the next explore must announce (changes) and the single result it
  // must return (resultKind, resultPath).
  struct Step {
    const char* what;
    std::function<void()> onDisk;
    std::vector<Expected> changes;
    int32_t resultKind;
    QString resultPath;
  };
  // The steps run in turn on one tree, each on a file of its own, so every explore should find
  // just the latest edit. Adding or removing a photo also brings an Update of the folder. A rename
  // within the folder is a single Update of the photo that carries its old key, not a Remove and
  // an Add, and the folder stays silent.
  const std::vector<Step> steps{
      {"a file added", [&]() { writeFile(at("new.jpg"), jpegBytes()); },
       {{kExploreMessageAdd, kExploreItemTypePhoto, at("new.jpg"), "", kExploreHintAddToFolder, trip},
        {kExploreMessageUpdate, kExploreItemTypeFolder, trip, "", kExploreHintAddToFolder, at("new.jpg")}},
       ZRExploreDSPathResult::kAdded, at("new.jpg")},
      {"a file renamed", [&]() { ASSERT_TRUE(QFile::rename(at("img_5.jpg"), at("renamed.jpg"))); },
       {{kExploreMessageUpdate, kExploreItemTypePhoto, at("renamed.jpg"), at("img_5.jpg"), 0, ""}},
       ZRExploreDSPathResult::kMoved, at("renamed.jpg")},
      {"a file changed", [&]() { writeFile(at("img_8.jpg"), jpegBytes(64, 48)); },
       {{kExploreMessageUpdate, kExploreItemTypePhoto, at("img_8.jpg"), "",
         kExploreHintMetadataChange | kExploreHintPreviewOutdated, ""}},
       ZRExploreDSPathResult::kChanged, at("img_8.jpg")},
      {"a file removed", [&]() { ASSERT_TRUE(QFile::remove(at("img_7.jpg"))); },
       {{kExploreMessageRemove, kExploreItemTypePhoto, at("img_7.jpg"), "", kExploreHintRemoveFromFolder, trip},
        {kExploreMessageUpdate, kExploreItemTypeFolder, trip, "", kExploreHintRemoveFromFolder, at("img_7.jpg")}},
       ZRExploreDSPathResult::kRemoved, at("img_7.jpg")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // An ASSERT that fails inside the lambda leaves only the lambda; the explore and the
    // comparisons below still run.
    step.onDisk();
    ZRExploreDSPathResultList results;
    ASSERT_EQ(exploreTrip(&results), 0);
    std::vector<Expected> expected = step.changes;
    std::sort(expected.begin(), expected.end());
    const std::vector<Expected> got = table(takeChanges());
    EXPECT_EQ(got, expected) << show(got);
    int changed = 0;
    for (const ZRExploreDSPathResult& result : results) {
      // The results list untouched files too. Skipping them must leave exactly one entry; the
      // Update of the folder that some steps announce has no result of its own.
      if (result.kind() == ZRExploreDSPathResult::kUnchanged) continue;
      ++changed;
      EXPECT_EQ(result.kind(), step.resultKind);
      EXPECT_EQ(result.path().text(), step.resultPath);
    }
    EXPECT_EQ(changed, 1);
  }
  // The renamed photo kept its item: same guid under the new key.
  EXPECT_EQ(guidOf(at("renamed.jpg")), renamedGuid);
  EXPECT_TRUE(guidOf(at("img_5.jpg")).isEmpty());
  ZRExploreKey gone;
  // Looking up the guid of a removed item is not an error: the call returns 0 and leaves an
  // invalid key.
  ASSERT_EQ(service()->keyForGuid(removedGuid, gone), 0);
  EXPECT_FALSE(gone.isValid());
}

// The parts build on each other: the photo edited first is moved into Day2, goes along when that
// folder is renamed, and is finally removed with it. takeChanges() between the parts keeps their
// messages apart.
TEST_F(ExploreChanges, WritesOfTheServiceAnnounceWhatTheyChanged) {
  ASSERT_EQ(exploreTrip(), 0);
  takeChanges();
  const QString photo = at("img_3.jpg");
  const QString guid = guidOf(photo);
  ZRExplorePhoto* item = nullptr;
  // The copy belongs to the test until its Release at the end. It serves the updates up to the
  // move and is not written again afterwards.
  ASSERT_EQ(service()->readPhotoCopy(photo, item), 0);
  ASSERT_TRUE(item);
  ZRExploreServiceSession* session = service()->makeSession();
  session->setContext(QStringLiteral("user_rotate"));

  // Fields only: an Update without hints, with the session's context.
  item->setSearchText(QStringLiteral("boats"));
  QString error;
  ASSERT_EQ(service()->update(item, kExploreUpdateItem, session, error), 0);
  std::vector<ZRExploreServiceChange> changes = takeChanges();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].guid(), guid);
  EXPECT_EQ(changes[0].context(), QStringLiteral("user_rotate"));
  // The extra parentheses keep the macro from reading the commas of the braced list as separators
  // of its arguments.
  EXPECT_EQ(table(changes), (std::vector<Expected>{{kExploreMessageUpdate, kExploreItemTypePhoto, photo, "", 0, ""}}));

  // Metadata: announced as a metadata change; a lens change as well.
  ZRExploreMetadataProperties* properties = item->getMetadataProperties();
  ASSERT_TRUE(properties);
  {
    // The lock is held for the edit alone; its scope closes before update() is called.
    ZRExploreMetadataLocker lock(properties);
    properties->setRating(5);
  }
  ASSERT_EQ(service()->update(item, kExploreUpdateMetadata), 0);
  {
    ZRExploreMetadataLocker lock(properties);
    properties->setLensModel(QStringLiteral("50mm"));
  }
  ASSERT_EQ(service()->update(item, kExploreUpdateLensChange), 0);
  properties->Release();
  item->setPublished(true);
  ASSERT_EQ(service()->update(item), 0);
  // Three writes are taken together and must give three separate messages. The lens update carries
  // the metadata flag as well as its own, and the published state is announced by an update()
  // without an explicit kind.
  EXPECT_EQ(table(takeChanges()),
            sorted({
                {kExploreMessageUpdate, kExploreItemTypePhoto, photo, "", kExploreHintMetadataChange, ""},
                {kExploreMessageUpdate, kExploreItemTypePhoto, photo, "", kExploreHintPublishChange, ""},
                {kExploreMessageUpdate, kExploreItemTypePhoto, photo, "",
                 kExploreHintMetadataChange | kExploreHintLensChange, ""}}));

  // A move through updatePath: the item follows with its guid, both folders hear of it.
  const QString moved = at("Day2/img_3.jpg");
  // The file is moved on disk first, and updatePath then tells the catalogue; no explore is
  // involved.
  ASSERT_TRUE(QFile::rename(photo, moved));
  ASSERT_EQ(service()->updatePath(ZRQtPath(photo), ZRQtPath(moved)), 0);
  EXPECT_EQ(table(takeChanges()),
            sorted({{kExploreMessageUpdate, kExploreItemTypePhoto, moved, photo, 0, ""},
                                   {kExploreMessageUpdate, kExploreItemTypeFolder, trip, "", kExploreHintRemoveFromFolder, photo},
                                   {kExploreMessageUpdate, kExploreItemTypeFolder, at("Day2"), "", kExploreHintAddToFolder, moved}}));
  EXPECT_EQ(guidOf(moved), guid);

  // A folder renamed: everything below it follows.
  ZRExploreKey day2;
  // Catalogues d1 to d5 beside the moved img_3, which gives Day2 the six photos counted below.
  // Without this explore the rename would announce only the folder and img_3.
  ASSERT_EQ(service()->explore(ZRQtPath(at("Day2"), true), ZRExploreParams(), day2, nullptr), 0);
  takeChanges();
  ASSERT_TRUE(QDir().rename(at("Day2"), at("Day Two")));
  ASSERT_EQ(service()->updatePath(ZRQtPath(at("Day2"), true), ZRQtPath(at("Day Two"), true)), 0);
  const std::vector<Expected> renamed = table(takeChanges());
  EXPECT_EQ(renamed.size(), 7u) << show(renamed);  // the folder and its six photos
  for (const Expected& row : renamed) {
    EXPECT_EQ(row.kind, kExploreMessageUpdate);
    EXPECT_TRUE(row.key.startsWith(at("Day Two")));
    // Swaps the new folder name back for the old one: for "Day Two/d1.jpg" mid() leaves "/d1.jpg",
    // so the old key ends in "Day2/d1.jpg". For the folder's own row nothing is left, and the old
    // key is that of Day2 itself.
    EXPECT_EQ(row.previousKey, at("Day2") + row.key.mid(at("Day Two").size()));
  }
  ZRExploreFolder* folder = nullptr;
  ASSERT_EQ(service()->readFolderCopy(ZRExploreKey(at("Day Two")), folder), 0);
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->name(), QStringLiteral("Day Two"));
  EXPECT_EQ(folder->childCount(), 6);
  folder->Release();

  // Removing a folder removes what it holds; an album that held a photo hears of it.
  auto* album = new ZRExploreAlbum();
  album->addItem(ZRExploreKey(at("Day Two/img_3.jpg")));
  ASSERT_EQ(service()->update(album), 0);
  // Drops the Add of the album, so that its next message comes from the removal.
  takeChanges();
  ASSERT_EQ(service()->remove(ZRExploreKey(at("Day Two")), true), 0);
  const std::vector<ZRExploreServiceChange> removal = takeChanges();
  int removes = 0;
  bool albumHeard = false, parentHeard = false;
  for (const ZRExploreServiceChange& change : removal) {
    // Counts the folder and its six photos. The marker album that takeChanges() writes and removes
    // is already filtered out, otherwise its Remove would be counted too.
    if (change.kind() == kExploreMessageRemove) ++removes;
    // The flags are compared for equality, so a message that carries further hints does not count
    // as the expected one.
    if (change.key() == album->key() && change.flags() == kExploreHintRemoveFromAlbum) albumHeard = true;
    if (change.key().show() == trip && change.flags() == kExploreHintRemoveFromFolder) parentHeard = true;
  }
  EXPECT_EQ(removes, 7);
  EXPECT_TRUE(albumHeard);
  EXPECT_TRUE(parentHeard);
  ZRExploreAlbum* left = nullptr;
  // Reads the stored album afresh, because the object in hand is the one the photo was added to.
  // Its key is still needed here, so album is released only after this.
  ASSERT_EQ(service()->readAlbumCopy(album->key(), left), 0);
  EXPECT_EQ(left->count(), 0);
  left->Release();
  album->Release();
  item->Release();
  session->Release();
}

}  // namespace
}  // namespace exploretest
