// The publish queue's jobs: remote ratings and flags applied to the catalogue, stopping,
// unpublish batches and shared records, reset and switch outcomes.
#include "PublishWorld.h"
#include "AppServicesForTests.h"

#include "YSDatabase.h"
#include "YSPublishJob.h"
#include "YSPublishJobReset.h"
#include "YSPublishJobUnpublish.h"

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <QDir>
#include <QImage>
#include <QJsonDocument>

#include <TestKit/FakePreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <thread>

#include <gtest/gtest.h>

namespace {

// A published photo record for a catalogued photo, as a finished publish leaves it.
struct PublishedPhoto {
  // Carries a reference that the test must release when it is done.
  ZRExplorePhoto* photo = nullptr;
  // The store's id for the record; with cat/ in front it is the id that remote changes name.
  QString globalId;
};

// Builds the record by the ordinary route and then corrects it: marking the photo creates the
// record and a transaction, the record is read back, given its rating time and marked published,
// and saved again. The rating time is what remote changes are measured against; with 100, a remote
// rating stamped 100 is ignored and one stamped 200 is taken.
PublishedPhoto publishedPhoto(PublishWorld& world, const QString& path, int rating, qint64 ratingTime) {
  auto* properties = new ZRExploreMetadataProperties();
  properties->setRating(rating);
  properties->setMetadataDate(QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC));
  PublishedPhoto out;
  out.photo = world.addPhoto(path, properties);
  properties->Release();
  EXPECT_EQ(world.controller->markPhotoNeedPublishing(out.photo->guid(), true, kYSOwnerAdjustAdd, {QStringLiteral("o")}), 0);
  auto* record = new YSPhoto();
  EXPECT_TRUE(world.store()->photoWithExploreGlobalID(out.photo->guid(), *record));
  record->setRating(rating, QDateTime::fromSecsSinceEpoch(ratingTime, Qt::UTC));
  record->mPublished = true;
  EXPECT_EQ(world.store()->addPhoto(nullptr, *record), 0);
  out.globalId = record->mGlobalId;
  record->Release();
  // Marking the photo left a publish transaction; without this the tests that expect an empty
  // pending list would fail from the start.
  world.store()->removeTransactions();
  return out;
}

QJsonObject change(const QString& id, const QJsonObject& fields, const QString& operation = QStringLiteral("updateitem"),
                   const QString& className = QStringLiteral("photos")) {
  QJsonObject out = fields;
  out.insert(QStringLiteral("operation"), operation);
  out.insert(QStringLiteral("class"), className);
  out.insert(QStringLiteral("id"), id);
  return out;
}

// Prepares the server's answer to the next sync. When the changes are applied, diffTime becomes
// the stored time of the last check, from which the following diff is asked.
void setDiff(PublishWorld& world, const QJsonArray& updates, qint64 diffTime = 500) {
  QJsonObject reply{{QStringLiteral("DiffTime"), diffTime},
                    {QStringLiteral("UpdateCount"), updates.size()},
                    {QStringLiteral("DbUpdates"), updates}};
  world.server.setDiffReply(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

struct CatalogueState {
  int rating = 0;
  int flag = 0;
};
// Reads a new copy from the catalogue, so it sees what was stored and not what the test's own
// photo object holds. A missing photo gives 0 and 0, the same as an unrated photo without a flag.
CatalogueState catalogueState(PublishWorld& world, const QString& guid) {
  ZRExplorePhoto* photo = nullptr;
  world.service()->readPhotoCopy(guid, photo);
  CatalogueState out;
  ZRExploreMetadataProperties* properties = photo ? photo->getMetadataProperties() : nullptr;
  if (properties) {
    {
      // The inner block ends the lock before the properties are released; otherwise the locker
      // could unlock an object that is already gone.
      ZRExploreMetadataLocker locker(properties);
      out.rating = properties->rating();
      out.flag = properties->userFlag();
    }
    properties->Release();
  }
  if (photo) photo->Release();
  return out;
}

}  // namespace

TEST(publish_job, DiffAsksSinceTheStoredTime) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  ASSERT_EQ(world.store()->setLastDiffCheck(QDateTime::fromSecsSinceEpoch(10, Qt::UTC)), 0);
  world.syncAndWait();
  bool asked = false;
  for (const auto& request : world.server.requests())
    if (request.command == QStringLiteral("DatabaseDiff")) asked = request.query == "difftime=10";
  EXPECT_TRUE(asked);
  QDateTime next;
  ASSERT_TRUE(world.store()->lastDiffCheck(next));
  EXPECT_EQ(next.toSecsSinceEpoch(), 10) << "the stand-in answers the time asked for";
}

// Remote ratings and flags: what reaches the catalogue and the record, row by row.
TEST(publish_job, RemoteChangesApplyOnlyWhenStrictlyLater) {
  struct Case {
    const char* name;
    QJsonArray changes;
    int rating;
    int flag;
  };
  const auto id = [](const QString& globalId) { return QStringLiteral("cat/") + globalId; };
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  const PublishedPhoto subject = publishedPhoto(world, QStringLiteral("/pics/r.jpg"), 2, 100);
  const QString photoId = id(subject.globalId);
  // The rows share one photo and build on each other, so their order matters. It starts at rating
  // 2, time 100. The second row takes 3 at 200 and ignores 1 at 150; the third row's changes are
  // stamped 900, late enough to win, so only their id, operation or class can be the reason they
  // are ignored. The last row asks for 9 and gets 5.
  const Case cases[] = {
      {"equal timestamp keeps the local value",
       {change(photoId, {{"rating", 4}, {"ratingTimestamp", 100}})}, 2, 0},
      {"two changes apply in order, the second only when later",
       {change(photoId, {{"rating", 3}, {"ratingTimestamp", 200}}),
        change(photoId, {{"rating", 1}, {"ratingTimestamp", 150}})}, 3, 0},
      {"three-part id, other class and removeitem are ignored",
       {change(photoId + QStringLiteral("/x"), {{"rating", 5}, {"ratingTimestamp", 900}}),
        change(photoId, {{"rating", 5}, {"ratingTimestamp", 900}}, QStringLiteral("removeitem")),
        change(photoId, {{"rating", 5}, {"ratingTimestamp", 900}}, QStringLiteral("updateitem"), QStringLiteral("lenses"))},
       3, 0},
      {"a pick arrives", {change(photoId, {{"flag", "PICK"}, {"flagTimestamp", 300}})}, 3, 4},
      {"a later NEUTRAL clears the flag", {change(photoId, {{"flag", "NEUTRAL"}, {"flagTimestamp", 301}})}, 3, 0},
      {"a rating beyond the scale is held to 5", {change(photoId, {{"rating", 9}, {"ratingTimestamp", 400}})}, 5, 0},
  };
  for (const Case& c : cases) {
    setDiff(world, c.changes);
    world.syncAndWait();
    const CatalogueState state = catalogueState(world, subject.photo->guid());
    EXPECT_EQ(state.rating, c.rating) << c.name;
    EXPECT_EQ(state.flag, c.flag) << c.name;
    EXPECT_TRUE(world.pendingToPublish().isEmpty()) << c.name << ": the echo is no publish work";
  }
  auto* record = new YSPhoto();
  ASSERT_TRUE(world.store()->photoWithID(subject.globalId, *record));
  // The record stores the held value, 5 and not 9, with the remote change's own time, 400, so a
  // later change is compared with that time.
  EXPECT_EQ(record->number(YSPhoto::kRating), 5);
  EXPECT_EQ(record->timestamp(YSPhoto::kRating).toSecsSinceEpoch(), 400);
  record->Release();
  QDateTime next;
  ASSERT_TRUE(world.store()->lastDiffCheck(next));
  EXPECT_EQ(next.toSecsSinceEpoch(), 500);
  subject.photo->Release();
}

TEST(publish_job, FailedCatalogueUpdateKeepsRecordAndDiffTime) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  const PublishedPhoto subject = publishedPhoto(world, QStringLiteral("/pics/gone.jpg"), 2, 100);
  ASSERT_EQ(world.store()->setLastDiffCheck(QDateTime::fromSecsSinceEpoch(50, Qt::UTC)), 0);
  // The catalogue refuses the write: the change cannot be applied.
  world.catalogue->failUpdates = true;
  setDiff(world, {change(QStringLiteral("cat/") + subject.globalId, {{"rating", 5}, {"ratingTimestamp", 300}})}, 700);
  world.syncAndWait();
  auto* record = new YSPhoto();
  ASSERT_TRUE(world.store()->photoWithID(subject.globalId, *record));
  // The record keeps rating 2 at time 100, so the change stamped 300 still counts as later when
  // the next diff brings it again.
  EXPECT_EQ(record->number(YSPhoto::kRating), 2);
  record->Release();
  QDateTime next;
  ASSERT_TRUE(world.store()->lastDiffCheck(next));
  EXPECT_EQ(next.toSecsSinceEpoch(), 50) << "the change is asked for again";
  subject.photo->Release();
}

TEST(publish_job, StopEndsAfterTheCurrentPhotoWithoutRefresh) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  // The fake service leaves the preview request pending, which holds the job at the third photo
  // for as long as the test needs.
  auto* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  QTemporaryDir pictures;
  const QString path = pictures.path() + QStringLiteral("/third.jpg");
  QImage(16, 16, QImage::Format_RGB32).save(path, "JPEG");
  ZRExplorePhoto* third = world.addPhoto(path);
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(third->guid(), true, kYSOwnerAdjustAdd, {"o"}), 0);
  auto* record = new YSPhoto();
  ASSERT_TRUE(world.store()->photoWithExploreGlobalID(third->guid(), *record));
  // Photos 1, 2, 4 and 5 are transactions whose records are gone.
  const QStringList ids{"gone-1", "gone-2", record->mGlobalId, "gone-4", "gone-5"};
  leveldb::WriteBatch batch;
  for (const QString& id : ids) {
    if (id == record->mGlobalId) continue;
    YSTransaction transaction;
    transaction.mId = id;
    // One owner makes this publish work; the unpublish test sets no owner count on its
    // transactions, which are removals.
    transaction.mOwnerCount = 1;
    transaction.mTimestamp = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(world.store()->addTransaction(&batch, transaction), 0);
  }
  ASSERT_EQ(world.store()->commit(&batch), 0);
  auto* job = new YSPublishJobPublish(YSServices{apptest::context()});
  ZRAuthorize* current = world.controller->authorizationCopy(kYSCurrentAuthorization);
  ASSERT_EQ(job->initialize(world.store(), world.controller->config(), current), 0);
  current->Release();
  job->setIds(ids);
  // Run blocks while it waits for the preview, so it gets a thread of its own and the stop comes
  // from this one.
  std::thread running([&]() { job->Run(); });
  // The third photo waits for its preview: that is when the stop comes.
  const bool waiting = eventually([&]() { return !previews->pendingJobs().isEmpty(); });
  const QString progress = world.controller->publishText();
  job->SetStop(true);
  running.join();
  ASSERT_TRUE(waiting);
  EXPECT_TRUE(progress.startsWith(QStringLiteral("Publishing 3 of 5"))) << progress.toStdString();
  EXPECT_FALSE(job->refreshedItems());
  QStringList left = world.pendingToPublish();
  QStringList expected{"gone-4", "gone-5", record->mGlobalId};
  left.sort();
  expected.sort();
  EXPECT_EQ(left, expected) << "photos 1 and 2 settled, 3 failed, 4 and 5 never tried";
  job->Release();
  record->Release();
  third->Release();
  // The shared instance is cleared before the fake is released, so that nothing can fetch a dead
  // service through it.
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}

TEST(publish_job, UnpublishBatchesAndSharedRecords) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  // Two photos of one camera, each its last user; 248 orphan transactions without records.
  auto* camera = new YSCamera();
  camera->setId(QStringLiteral("cam-1"));
  camera->setName(QStringLiteral("Camera"), QDateTime::currentDateTimeUtc());
  // One use for each of the two photos, so the camera's record may go only when both are
  // unpublished.
  camera->ysAddRef();
  camera->ysAddRef();
  ASSERT_EQ(world.store()->addCamera(nullptr, *camera, true), 0);
  camera->Release();
  QStringList ids;
  for (int i = 0; i < 2; ++i) {
    auto* photo = new YSPhoto();
    photo->mGlobalId = QStringLiteral("shared-%1").arg(i);
    photo->mId = QStringLiteral("cat/") + photo->mGlobalId;
    photo->mPublished = true;
    photo->setCameraModelUuid(QStringLiteral("cam-1"), QDateTime::currentDateTimeUtc());
    ASSERT_EQ(world.store()->addPhoto(nullptr, *photo), 0);
    ids << photo->mGlobalId;
    photo->Release();
  }
  leveldb::WriteBatch batch;
  // With the two photos these make 250 ids, which at a batch size of 100 means runs of 100, 100
  // and 50. The photos come first, so both fall into the first batch.
  for (int i = 0; i < 248; ++i) {
    YSTransaction transaction;
    transaction.mId = QStringLiteral("orphan-%1").arg(i, 3, 10, QLatin1Char('0'));
    transaction.mTimestamp = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(world.store()->addTransaction(&batch, transaction), 0);
    ids << transaction.mId;
  }
  for (const QString& id : ids.mid(0, 2)) {
    YSTransaction transaction;
    transaction.mId = id;
    transaction.mTimestamp = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(world.store()->addTransaction(&batch, transaction), 0);
  }
  ASSERT_EQ(world.store()->commit(&batch), 0);

  auto* job = new YSPublishJobUnpublish(YSServices{apptest::context()});
  ZRAuthorize* current = world.controller->authorizationCopy(kYSCurrentAuthorization);
  ASSERT_EQ(job->initialize(world.store(), world.controller->config(), current), 0);
  current->Release();
  job->setIds(ids);
  QList<int> ranges;
  QObject::connect(world.controller, &YSCtrlr::publishMsg, [](YSPublishMsg) {});
  // Drops the requests made by signing in and setting up, so that the updates counted below come
  // from this run only.
  world.server.clearRequests();
  ASSERT_EQ(job->Run(), 0);
  EXPECT_EQ(job->cameraLoads(), 1) << "a shared camera is loaded once";
  EXPECT_TRUE(world.pendingToRemove().isEmpty()) << "orphan transactions are gone";
  YSCamera left;
  EXPECT_FALSE(world.store()->cameraWithID(QStringLiteral("cam-1"), left));
  int cameraRemovals = 0, photoRemovals = 0;
  // Counts by class over the updates of all requests together. Two photos gave up the camera, but
  // the server is to hear of it once.
  for (const QJsonValue& element : world.server.mergedUpdates()) {
    const QJsonObject object = element.toObject();
    if (object.value(QStringLiteral("class")) == QStringLiteral("cameras")) ++cameraRemovals;
    if (object.value(QStringLiteral("class")) == QStringLiteral("photos")) ++photoRemovals;
  }
  EXPECT_EQ(cameraRemovals, 1);
  EXPECT_EQ(photoRemovals, 2);
  job->Release();
}

TEST(publish_job, UnpublishReportsRangesPerBatch) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QStringList ids;
  for (int i = 0; i < 250; ++i) ids << QStringLiteral("none-%1").arg(i);
  auto* job = new YSPublishJobUnpublish(YSServices{apptest::context()});
  ZRAuthorize* current = world.controller->authorizationCopy(kYSCurrentAuthorization);
  ASSERT_EQ(job->initialize(world.store(), world.controller->config(), current), 0);
  current->Release();
  job->setIds(ids);
  QStringList seen;
  QStringList batch;
  // Each call takes the next ids off the job's list, until an empty batch ends the loop; that is
  // why the ids are set again before unpublish.
  while (!(batch = job->getPhotoIdsToUnpublish(YSPublishJobUnpublish::kBatchSize)).isEmpty())
    seen << QString::number(batch.size());
  EXPECT_EQ(seen, (QStringList{"100", "100", "50"}));
  job->setIds(ids);
  ASSERT_EQ(job->unpublish(), 0);
  EXPECT_EQ(world.controller->publishText(), QStringLiteral("Unpublishing 251 of 250 (100%)\nPress to Publish"))
      << "the last range is 250 of 250 (shown one up, as the status text counts from 1)";
  job->Release();
}

TEST(publish_job, ResetOutcomes) {
  struct Case {
    const char* name;
    bool removeRemote;
    bool exchangeFails;
    YSPUblishJobResetError error;
    bool storeKept;
    int deletes;
  };
  const Case cases[] = {{"silent reset sends nothing", false, false, 0, false, 0},
                        {"exchange failure resets nothing", true, true, 2, true, 0},
                        {"full reset removes the remote database", true, false, 0, false, 1}};
  // Each row gets a world of its own, since a reset may empty the store and the drive that the
  // next row relies on.
  for (const Case& c : cases) {
    PublishWorld world;
    ASSERT_TRUE(world.signIn()) << c.name;
    // A pending photo shows whether the store was reset: it is still pending only when the store
    // was kept.
    ASSERT_EQ(world.controller->markPhotoNeedPublishing(QStringLiteral("p"), true, kYSOwnerAdjustAdd, {"o"}), 0);
    world.server.clearRequests();
    // Fails just the next request, which has to be the reset's exchange, so it is set after
    // sign-in.
    if (c.exchangeFails) world.server.answerNextWith(500, "{}");
    // Published folders on the drive, for the reset to remove.
    const QString published = world.drive.root + QStringLiteral("/Fotrel/Catalog - x");
    QDir().mkpath(published);
    // Starts at a value no row expects, so a reset that reports nothing cannot pass. runReset
    // itself answers true even for the failed exchange; the error comes through outcome.
    YSPUblishJobResetError outcome = -1;
    ASSERT_TRUE(world.controller->runReset(nullptr, c.removeRemote, true, false, &outcome)) << c.name;
    EXPECT_EQ(outcome, c.error) << c.name;
    EXPECT_EQ(!world.pendingToPublish().isEmpty(), c.storeKept) << c.name;
    int deletes = 0;
    for (const auto& request : world.server.requests()) deletes += request.command == QStringLiteral("delete");
    EXPECT_EQ(deletes, c.deletes) << c.name;
    // The published folder goes only when the remote side is to be removed and the exchange
    // worked. Row two asks for removal but fails, so the folder stays; row three asks and
    // succeeds, so it goes.
    EXPECT_EQ(QDir(published).exists(), !c.removeRemote || c.exchangeFails) << c.name;
    if (!c.removeRemote) {
      EXPECT_EQ(world.server.requestCount(), 0) << c.name;
    }
  }
}

TEST(publish_job, RefusedSwitchKeepsTheCurrentService) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  ZRAuthorize* current = world.controller->authorizationCopy(kYSCurrentAuthorization);
  ZRAuthorize* next = world.controller->createNewAuthorizationForService(kZRRemoteServiceLocalFolder);
  ASSERT_TRUE(next->authorize());
  next->setUserId(next->id());
  world.server.setOldDatabase(true);  // the switch record is refused
  // A refused switch still answers 0: the refusal shows in the single warning and in the current
  // service staying as it was.
  EXPECT_EQ(world.controller->beginServiceSwitch(nullptr, current, next), 0);
  EXPECT_FALSE(world.controller->detectSwitchingServices());
  EXPECT_FALSE(world.controller->isSwitchingServices());
  ZRAuthorize* still = world.controller->authorizationCopy(kYSCurrentAuthorization);
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->id(), current->id());
  EXPECT_EQ(world.takeWarnings().size(), 1);
  still->Release();
  next->Release();
  current->Release();
}
