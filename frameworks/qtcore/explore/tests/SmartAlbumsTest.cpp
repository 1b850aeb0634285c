// Smart albums: saving, renaming and deleting them, their proxy items, the photos that
// start and stop matching as later writes change them, and their stored criteria.
#include "ExploreTestSupport.h"

#include "ExploreSmartAlbumCodec.h"

#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRQtBase/ZRQtBrowseUtils.h>

#include <ZRCore/ZRErrors.h>

namespace exploretest {
namespace {

using Params = ZRExploreSearchParams;

class SmartAlbumsTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before service() is used.
    if (HasFatalFailure()) return;
    for (const char* name : {"a.jpg", "b.jpg"}) writeFile(photos() + "/" + name, jpegBytes());
    ZRExploreKey folder;
    ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), folder, nullptr), 0);
    setRating("a.jpg", 5);
    setRating("b.jpg", 2);
  }
  void setRating(const char* name, int32_t rating) {
    editMetadata(photos() + "/" + name, [&](ZRExploreMetadataProperties& p) { p.setRating(rating); });
  }
  QString pathOf(const char* name) const { return photos() + "/" + name; }
  // A saved smart album "Rating ≥ 4" (+1).
  Params* saveRatingAlbum() {
    // The caller gets the reference made by new and must end it with Release().
    auto* params = new Params();
    params->setName(QStringLiteral("Rating \u2265 4"));
    params->setRating(4);
    params->setRatingCompareType(Params::kRatingAtLeast);
    // A fatal assertion cannot be used in a function that returns a value, so a failed save is
    // recorded and the album is returned all the same.
    EXPECT_EQ(service()->saveSmartAlbum(params, false, nullptr), 0);
    return params;
  }
  // The smart-album messages since the last call: "<name> +<photo>" or "<name> -<photo>".
  QStringList membershipChanges() {
    // Reading drains the queue. Tests therefore call takeChanges() on its own before a write, to
    // drop the messages of earlier steps.
    QStringList out;
    for (const ZRExploreServiceChange& change : takeChanges()) {
      if (change.itemType() != kExploreItemTypeSmartAlbum || change.kind() != kExploreMessageUpdate) continue;
      // The two hints are separate bits tested one by one, so a change carrying both would give
      // two entries. The change itself names the album, its hint key the photo.
      if (change.flags() & kExploreHintAddToAlbum) out << change.name() + " +" + nameOf(change.hintKey());
      if (change.flags() & kExploreHintRemoveFromAlbum) out << change.name() + " -" + nameOf(change.hintKey());
    }
    return out;
  }
  // For "/p/b.jpg" the last slash is at 2, so the text from 3 on is "b.jpg". Without a slash the
  // index is -1 and the whole text comes back.
  static QString nameOf(const ZRExploreKey& key) { return key.show().mid(key.show().lastIndexOf('/') + 1); }
};

// The steps build on each other and cannot be reordered: b.jpg joins at 4, a.jpg leaves at 1,
// b.jpg becomes c.jpg and leaves at 0. Neither photo matches when the rename part begins.
TEST_F(SmartAlbumsTest, PhotosThatStartOrStopMatchingAreAnnounced) {
  Params* album = saveRatingAlbum();
  ASSERT_FALSE(album->id().isEmpty()) << "the first save gives the criteria their guid";
  const QString guid = album->id();
  takeChanges();

  // The expected list is compared whole, so a surplus message fails a step just as a missing one
  // does.
  struct Step {
    const char* what;
    std::function<void()> write;
    QStringList expected;
  };
  // A copy, because the rename below changes album->name() while the old name is still needed for
  // the lookup that must fail.
  const QString name = album->name();
  const Step steps[] = {
      {"a rating that rises to 4", [&] { setRating("b.jpg", 4); }, {name + " +b.jpg"}},
      {"a rating that falls below 4", [&] { setRating("a.jpg", 1); }, {name + " -a.jpg"}},
      {"a change that keeps the match",
       [&] { editMetadata(pathOf("b.jpg"), [](ZRExploreMetadataProperties& p) { p.setTitle("x", true); }); },
       {}},
      {"a move keeps the membership",
       [&] {
         // The file moves on disk before the catalogue is told. A failed assertion here leaves
         // only the lambda, so the loop still goes on to its comparison and the later steps.
         ASSERT_TRUE(QFile::rename(pathOf("b.jpg"), pathOf("c.jpg")));
         ASSERT_EQ(service()->updatePath(ZRQtPath(pathOf("b.jpg")), ZRQtPath(pathOf("c.jpg"))), 0);
       },
       {}},
      {"the moved photo leaves under its new key", [&] { setRating("c.jpg", 0); }, {name + " -c.jpg"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.write();
    EXPECT_EQ(membershipChanges(), step.expected);
  }

  // A rename keeps the guid, and the messages carry the new name.
  ASSERT_EQ(service()->renameSmartAlbum(album, name, QStringLiteral("Best"), nullptr), 0);
  EXPECT_EQ(album->id(), guid);
  EXPECT_EQ(album->name(), QStringLiteral("Best"));
  takeChanges();
  // a.jpg has stood at 1 since the second step, so 4 crosses the threshold and exactly one message
  // is due.
  setRating("a.jpg", 4);
  EXPECT_EQ(membershipChanges(), QStringList{QStringLiteral("Best +a.jpg")});
  Params* reread = service()->getSmartAlbumByGuidCopy(guid);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->name(), QStringLiteral("Best"));
  EXPECT_EQ(service()->getSmartAlbumByNameCopy(name), nullptr);
  reread->Release();

  // Deleted, it follows nothing; saved again, it comes back under its guid.
  ASSERT_EQ(service()->deleteSmartAlbum(album), 0);
  EXPECT_EQ(service()->deleteSmartAlbum(album), 0) << "deleting what is gone does nothing";
  takeChanges();
  setRating("a.jpg", 5);
  EXPECT_TRUE(membershipChanges().isEmpty());
  // The criteria object still holds its guid after the deletion, which is how the save can bring
  // the album back under the same one.
  ASSERT_EQ(service()->saveSmartAlbum(album, false, nullptr), 0);
  EXPECT_EQ(album->id(), guid);
  takeChanges();
  // a.jpg was at 5 when the album was saved again, so a leaving message shows that it counted as a
  // member from that save on.
  setRating("a.jpg", 1);
  EXPECT_EQ(membershipChanges(), QStringList{QStringLiteral("Best -a.jpg")});
  album->Release();
}

TEST_F(SmartAlbumsTest, NamesAreUniqueAndFailuresChangeNothing) {
  Params* album = saveRatingAlbum();
  Params other;
  other.setName(album->name());
  EXPECT_EQ(service()->saveSmartAlbum(&other, false, nullptr), kZRBadArgumentErr);
  // A refused save must not hand out a guid, or the criteria would look like a stored album.
  EXPECT_TRUE(other.id().isEmpty());
  other.setName(QStringLiteral("Other"));
  ASSERT_EQ(service()->saveSmartAlbum(&other, false, nullptr), 0);
  // The old name may be left empty, as the successful rename in the proxy test shows; what is
  // refused here is the new name, already taken.
  EXPECT_EQ(service()->renameSmartAlbum(&other, QString(), album->name(), nullptr), kZRBadArgumentErr);
  EXPECT_EQ(other.name(), QStringLiteral("Other"));
  // Never saved, so it has no guid and its name is unknown too: the answer is "not found", not
  // "bad argument".
  Params unknown;
  unknown.setName(QStringLiteral("Nowhere"));
  EXPECT_EQ(service()->renameSmartAlbum(&unknown, QString(), QStringLiteral("X"), nullptr), kZRNotFoundErr);
  Params unnamed;
  EXPECT_EQ(service()->saveSmartAlbum(&unnamed, false, nullptr), kZRBadArgumentErr);

  QList<Params*> all;
  ASSERT_EQ(service()->getSmartAlbumsCopy(all), 0);
  QStringList names;
  // Each pointer in the list carries a reference that the caller releases, once the name has been
  // read.
  for (Params* params : all) {
    names << params->name();
    params->Release();
  }
  // Order counts: "Other" was saved second but comes first, as it does by name. The refused albums
  // are absent.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Other"), album->name()}));
  album->Release();
}

TEST_F(SmartAlbumsTest, TheProxyIsReadByNameAndNeverByPath) {
  // A smart album named like a catalogued photo's path.
  auto* params = new Params();
  params->setName(pathOf("a.jpg"));
  params->setRating(3);
  ASSERT_EQ(service()->saveSmartAlbum(params, false, nullptr), 0);
  ZRExploreBaseItem* item = nullptr;
  // Finding nothing is no error: the call returns 0 and leaves item null, so callers must check
  // both.
  ASSERT_EQ(service()->readCopy(params->name(), kExploreReadDefault, item), 0);
  EXPECT_EQ(item, nullptr) << "no proxy stored yet, and the photo of that path does not answer";

  auto* proxy = new ZRExploreSmartAlbumProxy(params);
  ASSERT_EQ(service()->update(proxy), 0);
  proxy->Release();
  ASSERT_EQ(service()->readCopy(params->name(), kExploreReadDefault, item), 0);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->type(), kExploreItemTypeSmartAlbum);
  auto* read = dynamic_cast<ZRExploreSmartAlbumProxy*>(item);
  ASSERT_NE(read, nullptr);
  Params* carried = read->createParamsCopy();
  EXPECT_EQ(carried->rating(), 3);
  EXPECT_EQ(carried->id(), params->id());
  carried->Release();
  item->Release();

  // The proxy follows a rename and goes with the smart album.
  ASSERT_EQ(service()->renameSmartAlbum(params, QString(), QStringLiteral("Renamed"), nullptr), 0);
  ASSERT_EQ(service()->readCopy(QStringLiteral("Renamed"), kExploreReadDefault, item), 0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->name(), QStringLiteral("Renamed"));
  item->Release();
  ASSERT_EQ(service()->deleteSmartAlbum(params), 0);
  // Starts as true so that only the call can make it false. The lookup goes by guid, which the
  // rename did not change and params keeps after the deletion.
  bool exists = true;
  ASSERT_EQ(service()->exists(ZRExploreSmartAlbumProxy::keyForGuid(params->id()), exists), 0);
  EXPECT_FALSE(exists);

  // A proxy whose guid names no smart album is refused.
  auto* orphan = new ZRExploreSmartAlbumProxy(params);
  EXPECT_EQ(service()->update(orphan), kZRNotFoundErr);
  orphan->Release();
  params->Release();
}

TEST_F(SmartAlbumsTest, CriteriaSurviveTheDatabase) {
  auto* params = new Params();
  params->setName(QStringLiteral("Everything"));
  // Holds the SQL LIKE wildcards, XML's special characters, quotes and a backslash, each of which
  // a careless escape would alter.
  params->setText(QStringLiteral("50%_ \"<sea>\" & \\"));
  params->setRating(3);
  params->setRatingCompareType(Params::kRatingAtMost);
  params->setUserFlags({4, 0});
  params->setLabels({QStringLiteral("Red"), QStringLiteral("None")});
  params->setDateRangeType(ZRQtBrowseUtils::kDateRangeCustom);
  params->setCaptureDate(QDateTime(QDate(2015, 1, 1), QTime(0, 0)), QDateTime(QDate(2015, 12, 31), QTime(23, 59, 59, 999)));
  // Texts the XML form cannot carry as they are come back as given.
  params->setKeywords({QStringLiteral("sea"), QStringLiteral("caf\u00e9"), QStringLiteral("a\x01\rb"),
                       QString(QChar(0xD800))});
  params->setAuthor(QStringLiteral("Ann"));
  params->setDescription(QStringLiteral("d"));
  params->setCamera(QStringLiteral("Cam"));
  params->setLens(QStringLiteral("50mm"));
  params->setFocalLength(QStringLiteral("50"));
  params->setAperture(QStringLiteral("f/2.8"));
  params->setShutterSpeed(QStringLiteral("1/250"));
  params->setISO(QStringLiteral("100"));
  // With a comparison type this sets a criterion on item names, not the album's own name: the
  // album is still found as "Everything" below.
  params->setName(QStringLiteral("beach"), Params::kTextBeginsWith);
  params->setFilePath(QStringLiteral("/trips/"), Params::kTextEquals);
  params->setWidth(3000);
  params->setHeight(2000);
  params->setOrientation(Params::kOrientationPortrait);
  params->setFileType(Params::kFileTypeDNG);
  params->setParents({ZRExploreKey(photos())});
  params->setRecursive(true);
  params->setFavorite(true);
  params->setExists(true);
  params->setType(kExploreItemTypePhoto);
  params->setPublished(true);
  ASSERT_EQ(service()->saveSmartAlbum(params, true, nullptr), 0);
  // The service is restarted between save and read, so the comparison is with criteria loaded
  // again, while params stays alive in the test.
  stop();
  start();
  Params* read = service()->getSmartAlbumByNameCopy(QStringLiteral("Everything"));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(*read == *params);
  read->Release();

  // The published flag is kept unless the save asks to store it.
  params->setPublished(false);
  ASSERT_EQ(service()->saveSmartAlbum(params, false, nullptr), 0);
  EXPECT_TRUE(params->published()) << "the criteria take the stored flag";
  // Needed again, since the save above put the stored true back into params.
  params->setPublished(false);
  ASSERT_EQ(service()->saveSmartAlbum(params, true, nullptr), 0);
  read = service()->getSmartAlbumByNameCopy(QStringLiteral("Everything"));
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(read->published());
  read->Release();
  params->Release();
}

// Runs the decoder without a catalogue. Bytes that are no version 1 dictionary fail as a whole,
// whereas a bad value inside a valid one is dropped and leaves its default.
TEST(SmartAlbumCodec, BytesOfAnyKindGiveCriteriaInRangeOrAFailure) {
  struct Case {
    const char* what;
    QByteArray bytes;
    int32_t result;
  };
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
  const QByteArray tail = "</dict></plist>";
  const Case cases[] = {
      {"nothing", QByteArray(), kZRInvalidDataErr},
      {"not a property list", "garbage", kZRInvalidDataErr},
      {"an array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", kZRInvalidDataErr},
      {"no version", head + tail, kZRInvalidDataErr},
      {"a newer version", head + "<key>Version</key><integer>2</integer>" + tail, kZRInvalidDataErr},
      {"values of the wrong kind and out of range",
       head + "<key>Version</key><integer>1</integer><key>Rating</key><integer>77</integer>"
              "<key>RatingCompare</key><string>4</string><key>Keywords</key><array><string>sea</string>"
              "<integer>3</integer></array><key>UserFlags</key><array><integer>4</integer><integer>9</integer>"
              "</array><key>FileType</key><integer>-1</integer><key>Width</key><real>3.5</real>"
              "<key>CaptureStart</key><integer>999999999999999999</integer><key>Unknown</key><true/>" +
           tail,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Params params;
    // The name is set before decoding and must survive success and failure alike, as it is not
    // part of the decoded bytes.
    params.setName(QStringLiteral("kept"));
    EXPECT_EQ(explore::decodeSmartAlbumCriteria(c.bytes, params), c.result);
    EXPECT_EQ(params.name(), QStringLiteral("kept"));
    // Only the last case decodes, so the value checks below belong to it alone.
    if (c.result != 0) continue;
    // 77 is out of range and falls back to 0; the comparison given as the string "4" is ignored in
    // the same way.
    EXPECT_EQ(params.rating(), 0);
    EXPECT_EQ(params.ratingCompareType(), Params::kRatingAtLeast);
    // Lists are filtered entry by entry: the integer 3 goes and "sea" stays, just as flag 9 goes
    // and 4 stays.
    EXPECT_EQ(params.keywords(), QStringList{QStringLiteral("sea")});
    EXPECT_EQ(params.userFlags(), QList<int32_t>{4});
    EXPECT_EQ(params.fileType(), Params::kFileTypeNone);
    // The real 3.5 is not rounded to a width but ignored.
    EXPECT_EQ(params.width(), 0);
    EXPECT_FALSE(params.captureStart().isValid());
  }
}

}  // namespace
}  // namespace exploretest
