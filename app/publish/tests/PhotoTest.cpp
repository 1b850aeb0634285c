// Publishing one photo: the folder tree and file on the local drive, the JPEG made, the
// merge's record order, what a refused merge leaves, uploads only for a new digest,
// renames, metadata texts and keyword links.
#include "PublishWorld.h"
#include "AppServicesForTests.h"

#include "KLSettings.h"
#include "YSDatabase.h"
#include "YSPublishJob.h"
#include "YSPublishPhoto.h"

#include <RunProgram.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

#include <time.h>

namespace {

// A JPEG of the size with a gradient, and EXIF written into it by exiv2.
void writePhoto(const QString& path, int width, int height) {
  // The default side of 3000 by 2000 that one test asks for is well past the largest standard
  // preview, while the smaller pictures only need to be readable JPEGs.
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, Qt::darkBlue);
  gradient.setColorAt(1, Qt::yellow);
  painter.fillRect(image.rect(), gradient);
  painter.end();
  // A fatal assertion in a void helper leaves only this helper. The calling test goes on, so a
  // failure here shows up first and later failures may just follow from it.
  ASSERT_TRUE(image.save(path, "JPEG", 95));
  ASSERT_EQ(zrtest::RunProgram({"/usr/bin/exiv2", "-M", "set Exif.Image.Make Maker", "-M", "set Exif.Image.Model Cam",
                                path.toStdString()}),
            0);
}

// The first argument is the program and the rest go to it without a shell, so paths with spaces
// need no quoting. Surrounding whitespace is trimmed, which drops the newline that command line
// tools print last.
QString run(const QStringList& arguments) {
  QProcess process;
  process.start(arguments.first(), arguments.mid(1));
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The real preview service for the duration of a test.
struct PreviewService {
  // Tests declare this before their PublishWorld. Destruction runs in reverse, so the world waits
  // for its jobs and shuts its controller down while previews can still be made, and the service
  // stops after that.
  PreviewService() { ZRPreviewSvc::startService(); }
  ~PreviewService() { ZRPreviewSvc::shutdownService(); }
};

// Paths come back relative to the root, which must have no trailing slash because one extra
// character is cut for the separator. QDirIterator promises no order, hence the sort.
QStringList filesUnder(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next().mid(root.size() + 1);
  out.sort();
  return out;
}

// Lists the class of each merged element in the order sent, with a "-" added when the element
// carries an "operation" key. A removed keyword link thus reads "photos_keywords-" and a plain
// keyword record "keywords", so one list shows order and removals together.
QStringList mergedClasses(PublishWorld& world) {
  QStringList out;
  for (const QJsonValue& element : world.server.mergedUpdates()) {
    const QJsonObject object = element.toObject();
    out << object.value(QStringLiteral("class")).toString() +
               (object.contains(QStringLiteral("operation")) ? QStringLiteral("-") : QString());
  }
  return out;
}

// Builds a publish job by hand, so a test can run publishPhoto on its own thread without the
// controller's queue. The world must be signed in, since the job gets the current authorization.
// The caller owns the returned reference and must release it.
YSPublishJobPublish* makeJob(PublishWorld& world) {
  auto* job = new YSPublishJobPublish(YSServices{apptest::context()});
  ZRAuthorize* current = world.controller->authorizationCopy(kYSCurrentAuthorization);
  EXPECT_EQ(job->initialize(world.store(), world.controller->config(), current), 0);
  // authorizationCopy hands over a reference, which is dropped once the job has been initialized.
  current->Release();
  return job;
}

}  // namespace

// Three stages share one world and build on each other: a first publish, a second one with nothing
// changed, and a rename. Each stage relies on the record and the remote file path left by the one
// before.
TEST(publish_photo, PublishesOnePhotoToTheLocalDrive) {
  PreviewService previews;
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QTemporaryDir pictures;
  const QString folder = pictures.path() + QStringLiteral("/Trip");
  QDir().mkpath(folder);
  writePhoto(folder + QStringLiteral("/IMG_1.jpg"), 3000, 2000);
  auto* properties = new ZRExploreMetadataProperties();
  properties->setMake(QStringLiteral("Maker"));
  properties->setModel(QStringLiteral("Cam"));
  properties->setKeywords({QStringLiteral("sea")}, false);
  properties->setMetadataDate(QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));
  ZRExplorePhoto* photo = world.addPhoto(folder + QStringLiteral("/IMG_1.jpg"), properties);
  properties->Release();
  const QString albumId = world.addAlbum(QStringLiteral("Trip"), {photo}, true);
  // Setting the album's published mark does not queue the photo in this setup; the change carrying
  // the publish hint is posted separately, and the next line checks that it left exactly one photo
  // pending.
  world.postPublishChange(albumId);
  ASSERT_EQ(world.pendingToPublish().size(), 1);
  // Forgets the traffic of signing in and setting up, so the merged classes compared below come
  // from this sync alone.
  world.server.clearRequests();
  world.syncAndWait();

  const QStringList files = filesUnder(world.drive.root);
  ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
  const QString catalogId = world.store()->catalogueIdentity();
  auto* catalog = new YSCatalog();
  ASSERT_TRUE(world.store()->catalog(*catalog));
  // The expected path is "Fotrel/Catalog - <id>/Volume - .../Trip/IMG_1.jpg". The start and the
  // end are checked separately, which leaves the volume's own part open.
  EXPECT_TRUE(files.first().startsWith(QStringLiteral("Fotrel/Catalog - ") + catalog->id() + QStringLiteral("/Volume - ")))
      << files.first().toStdString();
  EXPECT_TRUE(files.first().endsWith(QStringLiteral("/Trip/IMG_1.jpg"))) << files.first().toStdString();
  catalog->Release();
  const QString uploaded = world.drive.root + QLatin1Char('/') + files.first();
  // The source was saved at quality 95, so 80 shows that a newly encoded JPEG was uploaded and not
  // the original file.
  EXPECT_EQ(run({"/usr/bin/identify", "-format", "%Q", uploaded}), QStringLiteral("80"));
  // exiftool's -s3 prints the bare value and nothing for an absent tag. The source did get a Make
  // from exiv2, so an empty answer means the tag was left behind.
  EXPECT_EQ(run({"/usr/bin/exiftool", "-s3", "-Make", uploaded}), QString()) << "no metadata goes out";
  const QSize size = QImageReader(uploaded).size();
  // The long side shrinks from 3000 to 2048 under the size setting in force.
  EXPECT_EQ(std::max(size.width(), size.height()), 2048);

  // The exact order matters: the containers come first and the photo's own record last, after the
  // links, camera and keyword it refers to. No entry ends in "-", so a first publish removes
  // nothing.
  EXPECT_EQ(mergedClasses(world),
            (QStringList{"catalogs", "volumes", "published_collections", "photos_published_collections", "cameras",
                         "photos_keywords", "keywords", "photos"}));
  EXPECT_TRUE(world.pendingToPublish().isEmpty());

  // Marked again with the same digest, in another time zone and language: merged, not
  // uploaded.
  QFile::remove(uploaded);
  const QByteArray zone = qgetenv("TZ");
  // In POSIX notation the sign is reversed: "XYZ-5:30" is a zone five and a half hours ahead of
  // UTC. tzset makes the C library take up the new value.
  qputenv("TZ", "XYZ-5:30");
  tzset();
  // German writes decimals with a comma, so a digest built from text formatted in the user's
  // locale would change here and cause an upload.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The catalogue reads the file's time again, now in the new zone (same instant).
  photo->setDateModified(QFileInfo(folder + QStringLiteral("/IMG_1.jpg")).lastModified());
  world.catalogue->update(photo);
  world.server.clearRequests();
  // The owners are left as they are; this call only puts the photo back on the pending list.
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photo->guid(), false, kYSOwnerAdjustNone, {}), 0);
  world.syncAndWait();
  QLocale::setDefault(QLocale::c());
  // qgetenv returns an empty array for an unset variable, so in that case TZ is removed again
  // instead of being set to an empty value.
  if (zone.isEmpty())
    qunsetenv("TZ");
  else
    qputenv("TZ", zone);
  tzset();
  // The remote file was deleted beforehand, so an upload would have made it reappear. The photo
  // record closing the merge shows that the photo was still processed.
  EXPECT_TRUE(filesUnder(world.drive.root).isEmpty()) << "no upload for an unchanged digest";
  EXPECT_EQ(mergedClasses(world).last(), QStringLiteral("photos"));

  // Renamed: the remote file follows, keeping ".jpg".
  ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/IMG_1.jpg"), uploaded));
  // The rename is played as removing the catalogue item and adding it under a new path. With the
  // listener suspended, the controller does not take the removal for a deleted photo.
  world.controller->suspendExploreServiceListener();
  const QString guid = photo->guid();
  world.service()->remove(photo->key(), false);
  ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/IMG_1.jpg"), folder + QStringLiteral("/IMG_9.jpg")));
  photo->setPath(ZRQtPath(folder + QStringLiteral("/IMG_9.jpg")), false);
  photo->setName(QStringLiteral("IMG_9.jpg"));
  // The old key belonged to the removed item, so it is cleared. The guid is put back, because the
  // store finds a photo's record by it and the new path must count as the same photo.
  photo->setID(ZRExploreKey());
  photo->setGuid(guid);
  world.catalogue->update(photo, kExploreUpdateMetadata);
  world.controller->resumeExploreServiceListener();
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(guid, false, kYSOwnerAdjustNone, {}), 0);
  world.syncAndWait();
  const QStringList renamed = filesUnder(world.drive.root);
  // Still a single file: the old remote name has gone, and no second file lies beside it.
  ASSERT_EQ(renamed.size(), 1);
  EXPECT_TRUE(renamed.first().endsWith(QStringLiteral("/Trip/IMG_9.jpg"))) << renamed.first().toStdString();
  photo->Release();
}

// The upload goes to the local drive and the merge to the metadata server, so the two can be made
// to end differently: the file arrives and the records are refused.
TEST(publish_photo, RefusedMergeLeavesTheStoreButTheUploadedPhoto) {
  PreviewService previews;
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QTemporaryDir pictures;
  writePhoto(pictures.path() + QStringLiteral("/IMG_2.jpg"), 800, 600);
  auto* properties = new ZRExploreMetadataProperties();
  properties->setModel(QStringLiteral("Cam"));
  ZRExplorePhoto* photo = world.addPhoto(pictures.path() + QStringLiteral("/IMG_2.jpg"), properties);
  properties->Release();
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photo->guid(), true, kYSOwnerAdjustAdd, {QStringLiteral("o")}), 0);
  auto* record = new YSPhoto();
  ASSERT_TRUE(world.store()->photoWithExploreGlobalID(photo->guid(), *record));
  YSPublishJobPublish* job = makeJob(world);
  // The drive is a local folder and does not use this server, so the prepared 500 is there for the
  // merge.
  world.server.answerNextWith(500, "{}");
  job->publishPhoto(record->mGlobalId);
  job->Release();
  auto* after = new YSPhoto();
  // Reads the record afresh, since the copy fetched earlier would not show what the job stored.
  ASSERT_TRUE(world.store()->photoWithID(record->mGlobalId, *after));
  EXPECT_FALSE(after->mPublished);
  // The file id is kept although the merge failed, so the store still knows which remote file
  // belongs to the photo. The photo also stays pending, which lets a later sync try again.
  EXPECT_FALSE(after->text(YSPhoto::kGDFileId).isEmpty()) << "the remote file id is never lost";
  EXPECT_EQ(world.pendingToPublish().size(), 1);
  YSCamera camera;
  // The camera and catalogue records that went with the merge are absent too: the store takes them
  // up only after the server has accepted them.
  EXPECT_FALSE(world.store()->cameraWithName(QStringLiteral("Cam"), camera));
  YSCatalog catalog;
  EXPECT_FALSE(world.store()->catalog(catalog));
  after->Release();
  record->Release();
  photo->Release();
}

// A fake preview service takes the requests and leaves them pending, so their parameters can be
// read. No sign-in is needed, as the worker is driven directly.
TEST(publish_photo, PreviewRequestFollowsTheSizeSetting) {
  PublishWorld world;
  auto* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  QTemporaryDir pictures;
  const QString path = pictures.path() + QStringLiteral("/IMG_3.jpg");
  writePhoto(path, 64, 48);
  // The setting is matched by exact case: "2X" doubles the side to 4096, while "2x" is not
  // recognised and falls back to the standard 2048.
  const struct {
    const char* setting;
    int side;
  } cases[] = {{"Standard", 2048}, {"2X", 4096}, {"2x", 2048}};
  // The settings object is shared by the whole process, so the old value is put back after the
  // loop for the tests that follow.
  const QString before = KLSettings::sharedInstance()->fotrelImageSize();
  for (const auto& c : cases) {
    KLSettings::sharedInstance()->setFotrelImageSize(QString::fromLatin1(c.setting));
    auto* worker = new YSPublishPhoto(YSServices{apptest::context()});
    QByteArray data;
    // createJpgPreviewForPath blocks until its preview arrives or it is signalled, so it runs on a
    // second thread while this one inspects the request.
    std::thread waiting([&]() { worker->createJpgPreviewForPath(ZRQtPath(path), data); });
    ASSERT_TRUE(eventually([&]() { return !previews->pendingJobs().isEmpty(); }));
    const int32_t id = previews->pendingJobs().first();
    EXPECT_EQ(previews->jobParams(id)->size().width, c.side) << c.setting;
    EXPECT_EQ(previews->jobParams(id)->kindFlags(), 4) << c.setting;
    // Wakes the waiting worker without a preview. The join must come before data is read, because
    // the other thread holds a reference to it, and before the worker is released.
    worker->signal();
    waiting.join();
    // Takes this round's job off the fake, so that the first pending job of the next case is its
    // own.
    previews->cancelJob(id);
    EXPECT_TRUE(data.isEmpty());
    worker->Release();
  }
  KLSettings::sharedInstance()->setFotrelImageSize(before);
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}

TEST(publish_photo, MetadataTexts) {
  // Fractions become decimals with six significant digits and no trailing zeros: 1/3 gives
  // 0.333333 and 1/250 gives 0.004. A zero denominator or text that is no number comes back
  // unchanged.
  const struct {
    const char* in;
    const char* shutter;
  } shutters[] = {{"1/3", "0.333333"}, {"1/250", "0.004"}, {"2", "2"}, {"1/0", "1/0"}, {"a/b", "a/b"}};
  for (const auto& c : shutters)
    EXPECT_EQ(YSPublishPhoto::shutterSpeedText(QString::fromLatin1(c.in)), QString::fromLatin1(c.shutter)) << c.in;
  EXPECT_EQ(YSPublishPhoto::apertureText(QStringLiteral("f/2.8")), QStringLiteral("2.8"));
  // The values 2 and 4 are separate bits. With both set, 6, they cancel out and the photo counts
  // as neutral, just as with neither.
  const struct {
    int flags;
    const char* value;
  } flags[] = {{2, "REJECT"}, {4, "PICK"}, {0, "NEUTRAL"}, {6, "NEUTRAL"}};
  for (const auto& c : flags)
    EXPECT_EQ(YSPublishPhoto::flagValueFromMetaDataUsersFlags(c.flags), QString::fromLatin1(c.value)) << c.flags;
  // Only a lower-case ".jpg" ending is kept as it is; other names get ".jpg" appended. IMG_1.CR2
  // and IMG_1.jpg from one folder therefore end up under different remote names.
  const struct {
    const char* file;
    const char* remote;
  } names[] = {{"IMG_1.jpg", "IMG_1.jpg"}, {"IMG_1.CR2", "IMG_1.CR2.jpg"}, {"IMG_1.JPG", "IMG_1.JPG.jpg"},
               {"a.b.jpg", "a.b.jpg"}};
  for (const auto& c : names)
    EXPECT_EQ(YSPublishPhoto::remoteNameForFile(QString::fromLatin1(c.file)), QString::fromLatin1(c.remote)) << c.file;
}

// Two photos share the keyword "sea", and one of them then drops it. The keyword record has to
// outlive the link because the other photo still uses it.
TEST(publish_photo, SharedKeywordDroppedByOnePhotoLosesOnlyTheLink) {
  PreviewService previews;
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QTemporaryDir pictures;
  QList<ZRExplorePhoto*> photos;
  QStringList globalIds;
  for (const char* name : {"k1.jpg", "k2.jpg"}) {
    const QString path = pictures.path() + QLatin1Char('/') + QLatin1String(name);
    writePhoto(path, 320, 240);
    auto* properties = new ZRExploreMetadataProperties();
    properties->setKeywords({QStringLiteral("sea")}, false);
    photos << world.addPhoto(path, properties);
    properties->Release();
    EXPECT_EQ(world.controller->markPhotoNeedPublishing(photos.last()->guid(), true, kYSOwnerAdjustAdd, {"o"}), 0);
  }
  world.syncAndWait();
  ASSERT_TRUE(world.pendingToPublish().isEmpty());
  YSKeyword keyword;
  ASSERT_TRUE(world.store()->keywordWithName(QStringLiteral("sea"), keyword));
  // One count for each photo linked to the keyword.
  EXPECT_EQ(keyword.ysRefCount(), 2u);

  // An explicitly empty keyword list replaces the first photo's metadata, which turns its stored
  // link into one to be removed.
  auto* none = new ZRExploreMetadataProperties();
  none->setKeywords({}, true);
  photos.first()->setMetadataProperties(none);
  none->Release();
  world.catalogue->update(photos.first(), kExploreUpdateMetadata);
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photos.first()->guid(), false, kYSOwnerAdjustNone, {}), 0);
  world.server.clearRequests();
  world.syncAndWait();
  const QStringList classes = mergedClasses(world);
  // The server is told to remove the link but not the keyword, and the count in the store goes
  // from 2 to 1.
  EXPECT_TRUE(classes.contains(QStringLiteral("photos_keywords-")));
  EXPECT_FALSE(classes.contains(QStringLiteral("keywords-")));
  YSKeyword after;
  ASSERT_TRUE(world.store()->keywordWithName(QStringLiteral("sea"), after));
  EXPECT_EQ(after.ysRefCount(), 1u);
  for (ZRExplorePhoto* photo : photos) photo->Release();
}

// The counterpart of the shared keyword: here the count falls from 1 to 0, so the record itself is
// removed from both the store and the server.
TEST(publish_photo, ReplacedCameraLosesThePhotosCount) {
  PreviewService previews;
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QTemporaryDir pictures;
  const QString path = pictures.path() + QStringLiteral("/cam.jpg");
  writePhoto(path, 320, 240);
  auto* properties = new ZRExploreMetadataProperties();
  properties->setModel(QStringLiteral("Cam A"));
  ZRExplorePhoto* photo = world.addPhoto(path, properties);
  properties->Release();
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photo->guid(), true, kYSOwnerAdjustAdd, {"o"}), 0);
  world.syncAndWait();
  YSCamera first;
  ASSERT_TRUE(world.store()->cameraWithName(QStringLiteral("Cam A"), first));
  EXPECT_EQ(first.ysRefCount(), 1u);

  auto* changed = new ZRExploreMetadataProperties();
  changed->setModel(QStringLiteral("Cam B"));
  photo->setMetadataProperties(changed);
  changed->Release();
  world.catalogue->update(photo, kExploreUpdateMetadata);
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photo->guid(), false, kYSOwnerAdjustNone, {}), 0);
  world.server.clearRequests();
  world.syncAndWait();
  YSCamera gone;
  // Looked up by the id remembered from the first publish, which shows that the old record is gone
  // and was not merely renamed to "Cam B".
  EXPECT_FALSE(world.store()->cameraWithID(first.id(), gone)) << "the last photo of camera A moved on";
  EXPECT_TRUE(mergedClasses(world).contains(QStringLiteral("cameras-")));
  YSCamera second;
  ASSERT_TRUE(world.store()->cameraWithName(QStringLiteral("Cam B"), second));
  EXPECT_EQ(second.ysRefCount(), 1u);
  photo->Release();
}

// Builds a pending record by hand that no album or folder owns. Taking it off needs two syncs: the
// first moves it from the publish list to the removal list, the second deletes it.
TEST(publish_photo, RecordWithoutOwnersIsTakenOff) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  auto* record = new YSPhoto();
  record->mGlobalId = QStringLiteral("lonely");
  ASSERT_EQ(world.store()->addPhoto(nullptr, *record), 0);
  YSTransaction transaction;
  // The transaction is tied to the photo by the record's global id. Its owner count of 1 does not
  // help, because the record itself lists no owners.
  transaction.mId = record->mGlobalId;
  transaction.mOwnerCount = 1;
  transaction.mTimestamp = QDateTime::currentDateTimeUtc();
  ASSERT_EQ(world.store()->addTransaction(nullptr, transaction), 0);
  world.syncAndWait();
  EXPECT_TRUE(world.pendingToPublish().isEmpty());
  EXPECT_EQ(world.pendingToRemove(), QStringList{QStringLiteral("lonely")}) << "it waits to be unpublished";
  world.syncAndWait();
  EXPECT_TRUE(world.pendingToRemove().isEmpty()) << "and the next sync takes it off";
  YSPhoto after;
  // The photo record is deleted as well, not just its entry on the removal list.
  EXPECT_FALSE(world.store()->photoWithID(QStringLiteral("lonely"), after));
  record->Release();
}
