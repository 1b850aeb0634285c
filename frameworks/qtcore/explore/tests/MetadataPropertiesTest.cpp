// Metadata properties: read from a JPEG that exiv2 wrote, merged into the "<Mixed>" form
// of a selection, turned back into the document library's record, and the merge and fill
// rules of edits.
#include "ExploreTestSupport.h"

#include "RunProgram.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRMetaData.h>

#include <QFileInfo>

namespace exploretest {
namespace {

using Props = ZRExploreMetadataProperties;

// Checks the metadata properties object from both ends: two tests tag JPEGs on disk with exiv2 and
// read them through the catalogue service, and two build the objects in memory. The file-based
// tests go from writeTaggedJpeg to propertiesOf and then to the accessors, with the object locked
// while it is read. Every properties object a test obtains is held by a reference that the test
// gives back with Release. The fixture's exiv2 check covers all four tests, so the in-memory ones
// are skipped as well where the tool is absent.
const char kExiv2[] = "/usr/bin/exiv2";

// A JPEG with metadata written by exiv2: EXIF, IPTC-IIM and XMP.
void writeTaggedJpeg(const QString& path, const std::vector<std::string>& commands) {
  // exiv2 edits a file in place, so a plain 64 x 48 JPEG has to exist before the commands run.
  writeFile(path, jpegBytes(64, 48));
  std::vector<std::string> arguments{kExiv2, "-q"};
  // Each command becomes one argument, spaces included: "set Exif.Image.Model Zoom 5" is passed as
  // "-Mset Exif.Image.Model Zoom 5".
  for (const std::string& command : commands) arguments.push_back("-M" + command);
  arguments.push_back(path.toStdString());
  // A fatal assertion returns from this helper alone. The test is marked failed, but its body runs
  // on with a file that may lack the tags.
  ASSERT_EQ(zrtest::RunProgram(arguments), 0);
}

// The properties the catalogue keeps for a photo (+1).
Props* propertiesOf(ZRExploreService* service, const QString& path) {
  // Stays null if discovery fails. The non-fatal check lets the function go on to return null,
  // which the callers test with ASSERT_TRUE.
  ZRExploreBaseItem* item = nullptr;
  EXPECT_EQ(service->discoverPhoto(ZRQtPath(path), item, false), 0);
  if (!item) return nullptr;
  // The cast is unchecked, so the path must name something the catalogue reads as a photo. The
  // properties are fetched before the item is released, and their own reference keeps them alive
  // afterwards.
  Props* properties = static_cast<ZRExplorePhoto*>(item)->getMetadataProperties();
  item->Release();
  return properties;
}

class MetadataProperties : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    // GTEST_SKIP returns from SetUp and keeps the test body from running. It follows the base
    // set-up, so the fixture is complete when it is torn down.
    if (!QFileInfo(kExiv2).isExecutable()) GTEST_SKIP() << "exiv2 is not installed (scripts/deps)";
  }
};

TEST_F(MetadataProperties, FieldsOfAJpegWrittenByExiv2) {
  const QString path = photos() + "/tagged.jpg";
  // The first subject command names the bag type and its first entry; the second gives no type and
  // appends, so the keywords read back as harbour, dawn.
  writeTaggedJpeg(path, {"set Exif.Image.Make Acme", "set Exif.Image.Model Zoom 5",
                         "set Exif.Photo.DateTimeOriginal 2021:05:06 07:08:09", "set Exif.Image.Orientation 6",
                         "set Exif.Photo.FNumber 28/10", "set Exif.Photo.ExposureTime 1/250",
                         "set Exif.Photo.ISOSpeedRatings 400", "set Exif.Photo.FocalLength 50/1",
                         "set Exif.Photo.MeteringMode 5", "set Exif.Photo.Flash 1",
                         "set Xmp.dc.subject XmpBag harbour",
                         "set Xmp.dc.subject dawn", "set Xmp.dc.creator XmpSeq Ann", "set Xmp.xmp.Rating 4",
                         "set Xmp.xmp.Label Red", "set Iptc.Application2.Headline Boats at dawn",
                         "set Iptc.Application2.City Kiel", "set Xmp.photoshop.Credit Harbour Office"});
  Props* properties = propertiesOf(service(), path);
  ASSERT_TRUE(properties);
  {
  // The enclosing block ends the lock before Release below, which may destroy the object the
  // locker refers to.
  ZRExploreMetadataLocker lock(properties);
  EXPECT_EQ(properties->make(), QStringLiteral("Acme"));
  EXPECT_EQ(properties->model(), QStringLiteral("Zoom 5"));
  // The EXIF text carries no time zone; its digits are expected unchanged, as UTC.
  EXPECT_EQ(properties->captureDate(), QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9), Qt::UTC));
  EXPECT_EQ(properties->orientation(), 6);
  EXPECT_FLOAT_EQ(properties->aperture(), 2.8);
  EXPECT_EQ(properties->apertureString(), QStringLiteral("f/2.8"));
  // The number is in seconds, 1/250 = 0.004, while the string form keeps the fraction.
  EXPECT_NEAR(properties->real(Props::kShutterSpeed), 1.0 / 250, 1e-9);
  EXPECT_EQ(properties->shutterSpeed(), QStringLiteral("1/250 s"));
  EXPECT_EQ(properties->integer(Props::kISO), 400);
  EXPECT_FLOAT_EQ(properties->focalLength(), 50);
  EXPECT_EQ(properties->meteringMode(), QStringLiteral("Pattern"));
  EXPECT_EQ(properties->flashMode(), QStringLiteral("Flash fired"));
  // The frame is 64 x 48; a photo to be turned a quarter reports its upright size.
  EXPECT_EQ(properties->width(), 48);
  EXPECT_EQ(properties->height(), 64);
  EXPECT_EQ(properties->keywords(), (QStringList{QStringLiteral("harbour"), QStringLiteral("dawn")}));
  EXPECT_EQ(properties->artists(), QStringList{QStringLiteral("Ann")});
  bool rated = false, labelled = false;
  // The flag tells whether a rating is present at all, separately from its value.
  EXPECT_EQ(properties->rating(&rated), 4);
  EXPECT_TRUE(rated);
  EXPECT_EQ(properties->label(&labelled), QStringLiteral("Red"));
  EXPECT_TRUE(labelled);
  EXPECT_EQ(properties->headline(), QStringLiteral("Boats at dawn"));
  EXPECT_EQ(properties->locationCity(), QStringLiteral("Kiel"));
  EXPECT_EQ(properties->creditLine(), QStringLiteral("Harbour Office"));
  // Nothing read from a file counts as the user's change.
  EXPECT_EQ(properties->userChangedMarks(), 0u);
  EXPECT_FALSE(properties->isSet(Props::kUserFlag));
  }
  properties->Release();
}

TEST_F(MetadataProperties, MergingAPhotoThatDiffersLeavesTheMixedMarkers) {
  const std::vector<std::string> common{"set Exif.Image.Make Acme", "set Exif.Photo.FNumber 28/10",
                                        "set Xmp.dc.subject XmpBag harbour", "set Xmp.dc.subject dawn",
                                        "set Xmp.dc.title Pier"};
  std::vector<std::string> first = common, second = common;
  // The same five tags are set on both photos with different values, so each disagreement comes
  // from the value and not from a missing tag.
  first.insert(first.end(), {"set Exif.Image.Model Zoom 5", "set Exif.Photo.DateTimeOriginal 2021:05:06 07:08:09",
                             "set Iptc.Application2.Headline One", "set Exif.Photo.FocalLength 50/1",
                             "set Xmp.xmp.Rating 2"});
  second.insert(second.end(), {"set Exif.Image.Model Zoom 7", "set Exif.Photo.DateTimeOriginal 2022:01:02 03:04:05",
                               "set Iptc.Application2.Headline Two", "set Exif.Photo.FocalLength 35/1",
                               "set Xmp.xmp.Rating 5"});
  writeTaggedJpeg(photos() + "/a.jpg", first);
  writeTaggedJpeg(photos() + "/b.jpg", second);
  // Has no tags and another size, so it disagrees even on the fields the first two photos share.
  writeFile(photos() + "/small.jpg", jpegBytes(10, 10));
  Props* a = propertiesOf(service(), photos() + "/a.jpg");
  Props* b = propertiesOf(service(), photos() + "/b.jpg");
  Props* small = propertiesOf(service(), photos() + "/small.jpg");
  ASSERT_TRUE(a && b && small);

  const QString mixed = QStringLiteral("<Mixed>");
  Props* merged = new Props();
  {
    ZRExploreMetadataLocker lock(merged);
    // The first photo is merged plainly to seed the empty object; the later ones are compared with
    // what it already holds.
    merged->mergeLocked(*a, true);
    merged->mergeMixed(*b, mixed);
    // Differing compared fields carry the markers.
    EXPECT_EQ(merged->model(), mixed);
    EXPECT_EQ(merged->headline(), mixed);
    EXPECT_EQ(merged->focalLengthString(), mixed);
    // A date cannot hold the marker text, so a reserved date value stands for it.
    EXPECT_EQ(merged->captureDate(), Props::mixedDate());
    // Fields that agree keep their value: the make, the aperture, the keywords in any order.
    EXPECT_EQ(merged->make(), QStringLiteral("Acme"));
    EXPECT_EQ(merged->apertureString(), QStringLiteral("f/2.8"));
    EXPECT_EQ(merged->keywords(), (QStringList{QStringLiteral("harbour"), QStringLiteral("dawn")}));
    // Every field is compared: a title both share stays, ratings that differ leave none.
    EXPECT_EQ(merged->title(), QStringLiteral("Pier"));
    EXPECT_FALSE(merged->isSet(Props::kRating));
    EXPECT_EQ(merged->width(), 64);  // same size so far
    merged->mergeMixed(*small, mixed);
    // 64 against 10 differs, and a number has no text marker, so the size becomes -1.
    EXPECT_EQ(merged->width(), -1);
    EXPECT_EQ(merged->height(), -1);
    // A value on one side and none on the other counts as a difference; the whole list gives way
    // to a single marker.
    EXPECT_EQ(merged->keywords(), QStringList{mixed});
    EXPECT_EQ(merged->make(), mixed);
  }
  // Order is ignored, but case matters.
  EXPECT_TRUE(Props::sameTexts({"b", "a"}, {"a", "b"}));
  EXPECT_FALSE(Props::sameTexts({"a", "b"}, {"a", "B"}));
  merged->Release();
  a->Release();
  b->Release();
  small->Release();
}

TEST_F(MetadataProperties, EditsMergeOverStoredValuesAndFillOnlyEmptyOnes) {
  Props* stored = new Props();
  Props* edit = new Props();
  {
    ZRExploreMetadataLocker lockStored(stored);
    ZRExploreMetadataLocker lockEdit(edit);
    stored->setHeadline(QStringLiteral("Old"), false);
    stored->setRating(1);
    stored->setMetadataDate(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    // Clears the flag after the setters, so that the check further down shows the merge itself
    // setting it.
    stored->setModified(false);
    edit->setHeadline(QString(), true);  // an edit that empties a field
    edit->setLabel(QStringLiteral("Blue"));
    edit->setMetadataDate(QDateTime::fromSecsSinceEpoch(2000, Qt::UTC));

    // Filling works on a copy, which leaves the stored values untouched for the merge below.
    Props* filled = stored->createCopy();
    filled->populateEmptyFields(*edit);
    EXPECT_EQ(filled->headline(), QStringLiteral("Old"));  // set already: kept
    EXPECT_EQ(filled->label(), QStringLiteral("Blue"));    // empty: filled
    filled->Release();

    // With true the edit's own date, 2000, is taken over.
    stored->mergeLocked(*edit, true);
    // Set and empty are separate states: the headline is now empty text, yet still counts as set.
    EXPECT_TRUE(stored->isSet(Props::kHeadline));
    EXPECT_EQ(stored->headline(), QString());
    EXPECT_TRUE(stored->isUserChanged(Props::kHeadline));
    EXPECT_EQ(stored->label(), QStringLiteral("Blue"));
    // The edit has no rating, so the stored one survives.
    EXPECT_EQ(stored->rating(), 1);
    EXPECT_EQ(stored->metadataDate(), QDateTime::fromSecsSinceEpoch(2000, Qt::UTC));
    EXPECT_TRUE(stored->isModified());
    stored->mergeLocked(*edit, false);  // an edit made now carries today's date
    EXPECT_GT(stored->metadataDate(), QDateTime::fromSecsSinceEpoch(2000, Qt::UTC));
  }
  stored->Release();
  edit->Release();
}

TEST_F(MetadataProperties, TheDocumentLibrarysRecordCarriesThePropertiesBack) {
  Props* properties = new Props();
  properties->setMake(QStringLiteral("Acme"));
  properties->setModel(QStringLiteral("Zoom 5"));
  properties->setOrientation(8);
  // Orientation 8 is a quarter turn, and the size given here must return as 300 x 200; swapping
  // the sides on one leg of the round trip would give 200 x 300.
  properties->setDimensions(300, 200);
  properties->setCaptureDate(QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6), Qt::UTC));
  properties->setKeywords({QStringLiteral("quay"), QStringLiteral("fog")}, true);
  properties->setArtists({QStringLiteral("Bo")}, true);
  properties->setRating(3);
  properties->setHeadline(QStringLiteral("Fog"), true);
  properties->setReal(Props::kAperture, 4.0);
  __ZRMetaData* meta = nullptr;
  ASSERT_EQ(properties->makeZRMetadataCopy(meta), 0);
  ASSERT_TRUE(meta);
  Props* back = nullptr;
  ASSERT_EQ(Props::fromZRMetadata(meta, back), 0);
  // The record is released before the result is read, so the new properties must not depend on it.
  ZRMetaDataRelease(meta);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->make(), QStringLiteral("Acme"));
  EXPECT_EQ(back->model(), QStringLiteral("Zoom 5"));
  EXPECT_EQ(back->orientation(), 8);
  EXPECT_EQ(back->width(), 300);
  EXPECT_EQ(back->height(), 200);
  EXPECT_EQ(back->captureDate(), properties->captureDate());
  EXPECT_EQ(back->keywords(), properties->keywords());
  EXPECT_EQ(back->artists(), properties->artists());
  EXPECT_EQ(back->rating(), 3);
  EXPECT_EQ(back->headline(), QStringLiteral("Fog"));
  EXPECT_FLOAT_EQ(back->aperture(), 4.0);
  back->Release();
  properties->Release();

  // A non-null start value, never dereferenced, makes the last check meaningful: the failing call
  // itself must reset the pointer to null.
  Props* none = reinterpret_cast<Props*>(0x1);
  EXPECT_EQ(Props::fromZRMetadata(nullptr, none), kZRBadArgumentErr);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace exploretest
