// Remote deletes and the prune of the publish folder, on the local drive.
#include "PublishTestSupport.h"
#include "AppServicesForTests.h"

#include "YSDeleteJob.h"
#include "YSDeleteMgr.h"
#include "YSPruneJob.h"

#include <ZRWaitUntilItEnds.h>

#include <QBuffer>
#include <QFileInfo>

#include <leveldb/write_batch.h>

#include <gtest/gtest.h>

namespace {

// Drives the delete manager and the prune job against a drive kept in a local folder, and judges
// them by what is left: files on disk, stored job records, and the manager's pending and idle ids.
// SetUp opens the store and saves one authorization but leaves initialize to the tests, so that a
// test can plant stored jobs first. Deletes run in the background, so results are polled with
// eventually before they are read. The local drive's static offline and hold switches decide when
// a delete fails or hangs.
class DeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(store.open(), 0);
    ASSERT_EQ(store.store->addAuthorization(nullptr, drive.authorization), 0);
  }
  // Runs before the members are destroyed, so the manager stops while the store and the drive
  // still exist.
  void TearDown() override { manager.shutdown(); }

  // A file on the drive; its id.
  QString file(const QString& name) {
    QBuffer data;
    data.setData("jpeg");
    data.open(QIODevice::ReadOnly);
    ZRRemoteDriveResult result;
    EXPECT_TRUE(drive.drive->uploadFile(ZRRemoteDrive::kRootId, QString(), name, data, result));
    return result.fileInfo.id;
  }
  bool exists(const QString& name) const { return QFileInfo::exists(drive.root + "/" + name); }
  bool stored(const QString& fileId) {
    QJsonObject json;
    return store.store->loadJsonRecord(kDeleteJobKey, fileId, json) == 0;
  }
  bool allDone() { return manager.pendingFileIds().isEmpty(); }

  DriveFixture drive;
  StoreFixture store;
  YSDeleteMgr manager{KLServiceAsk{apptest::context(), &KLAppContext::remoteServices}};
};

// The suite's name is what the publish test runs select on.
using publish_delete = DeleteTest;

}  // namespace

TEST_F(publish_delete, StoredDeletesRunFirstAndLeaveNoRecord) {
  QStringList storedIds;
  leveldb::WriteBatch batch;
  for (const char* name : {"s1.jpg", "s2.jpg", "s3.jpg"}) {
    YSDeleteJob job;
    job.mFileId = file(name);
    job.mAuthorizationId = "auth-1";
    storedIds << job.mFileId;
    store.store->addDeleteJob(&batch, job);
  }
  ASSERT_EQ(store.store->commit(&batch), 0);
  const QString fresh = file("new.jpg");
  const int32_t references = store.store->GetRefCount();

  ASSERT_EQ(manager.initialize(store.store), 0);
  EXPECT_GT(store.store->GetRefCount(), references);  // the manager keeps the store
  ASSERT_EQ(manager.addJobs({fresh}, "auth-1"), 0);
  ASSERT_TRUE(eventually([&] { return allDone(); }));

  const QStringList order = ZRLocalDrive::deletedIds();
  ASSERT_EQ(order.size(), 4);
  // The three stored deletes may finish in any order among themselves, so both lists are sorted;
  // only the new file's place, last, is fixed.
  QStringList firstThree = order.mid(0, 3);
  firstThree.sort();
  storedIds.sort();
  EXPECT_EQ(firstThree, storedIds);
  EXPECT_EQ(order.last(), fresh);
  for (const char* name : {"s1.jpg", "s2.jpg", "s3.jpg", "new.jpg"}) EXPECT_FALSE(exists(name)) << name;
  for (const QString& id : storedIds) EXPECT_FALSE(stored(id));
  EXPECT_FALSE(stored(fresh));
}

TEST_F(publish_delete, AFailedDeleteRunsAgainAfterResume) {
  ASSERT_EQ(manager.initialize(store.store), 0);
  const QString id = file("a.jpg");
  ZRLocalDrive::setOffline(true);
  ASSERT_EQ(manager.addJobs({id}, "auth-1"), 0);
  ASSERT_TRUE(eventually([&] { return manager.idleFileIds() == QStringList{id}; }));
  EXPECT_TRUE(stored(id));
  EXPECT_TRUE(exists("a.jpg"));

  ZRLocalDrive::setOffline(false);
  // Resume is what queues idle deletes again, and it needs a suspend before it, as an unmatched
  // resume changes nothing. The drive is back online first, or the retry would fail too.
  manager.suspend();
  manager.resume();
  ASSERT_TRUE(eventually([&] { return allDone(); }));
  EXPECT_FALSE(exists("a.jpg"));
  EXPECT_FALSE(stored(id));
}

TEST_F(publish_delete, NestedSuspension) {
  ASSERT_EQ(manager.initialize(store.store), 0);
  manager.suspend();
  manager.suspend();
  const QString id = file("a.jpg");
  ASSERT_EQ(manager.addJobs({id}, "auth-1"), 0);
  // Suspensions are counted: two suspends and one resume leave one, so the delete added meanwhile
  // stays idle until the second resume.
  manager.resume();
  // Still suspended: the delete waits, unqueued.
  EXPECT_TRUE(manager.isSuspended());
  EXPECT_EQ(manager.idleFileIds(), QStringList{id});
  EXPECT_TRUE(exists("a.jpg"));
  manager.resume();
  ASSERT_TRUE(eventually([&] { return allDone(); }));
  EXPECT_FALSE(exists("a.jpg"));
  // A resume without a suspend changes nothing.
  manager.resume();
  EXPECT_FALSE(manager.isSuspended());
}

TEST_F(publish_delete, NothingIsQueuedWhenTheStoreFails) {
  ASSERT_EQ(manager.initialize(store.store), 0);
  const QString id = file("a.jpg");
  store.store->close();
  // The job's record is written before the delete is queued; with the store closed that write
  // fails, so addJobs answers -1 and the file stays.
  EXPECT_EQ(manager.addJobs({id}, "auth-1"), -1);
  EXPECT_TRUE(manager.pendingFileIds().isEmpty());
  EXPECT_TRUE(exists("a.jpg"));
}

TEST_F(publish_delete, SuspendReturnsWhileADeleteHangs) {
  ASSERT_EQ(manager.initialize(store.store), 0);
  const QString id = file("a.jpg");
  ZRLocalDrive::holdDeletes();
  ASSERT_EQ(manager.addJobs({id, id}, "auth-1"), 0);
  ASSERT_EQ(manager.addJobs({id}, "auth-1"), 0);
  // Suspend has to come while a delete is under way, so wait until the drive holds it. The id was
  // added three times, yet one delete is held and one id is pending.
  ASSERT_TRUE(eventually([] { return ZRLocalDrive::heldDeleteCount() == 1; }));
  EXPECT_EQ(manager.pendingFileIds(), QStringList{id});
  zrtest::WaitUntilItEnds("suspend during a hanging delete", [&] { manager.suspend(); });
  ZRLocalDrive::releaseDeletes();
  // Polled before resume: a delete already running finishes and leaves the pending list even while
  // the manager is suspended.
  ASSERT_TRUE(eventually([&] { return allDone(); }));
  manager.resume();
  // One file id, one delete.
  EXPECT_EQ(ZRLocalDrive::deletedIds(), QStringList{id});
  EXPECT_FALSE(stored(id));
}

TEST_F(publish_delete, ADriveThatNoLongerSignsInIsDropped) {
  ASSERT_EQ(manager.initialize(store.store), 0);
  ZRRemoteDrive* first = nullptr;
  ASSERT_EQ(manager.authorizedServiceWithID("auth-1", first), 0);
  ZRRemoteDrive* again = nullptr;
  ASSERT_EQ(manager.authorizedServiceWithID("auth-1", again), 0);
  EXPECT_EQ(first, again);
  again->Release();
  EXPECT_EQ(manager.authorizedServiceWithID("unknown", again), -1);

  DriveFixture::useRoot(QString());
  EXPECT_EQ(manager.authorizedServiceWithID("auth-1", again), -1);
  DriveFixture::useRoot(drive.root);
  ASSERT_EQ(manager.authorizedServiceWithID("auth-1", again), 0);
  // The first drive is still referenced here, so its address cannot have been reused and a
  // different pointer does mean a new drive.
  EXPECT_NE(again, first);
  again->Release();
  first->Release();
}

TEST_F(publish_delete, PruneRemovesEmptyBranchesOnly) {
  ZRRemoteDriveResult publish, empty, nest, inner, keep, result;
  ASSERT_TRUE(drive.drive->createFolder(ZRRemoteDrive::kRootId, "Fotrel", publish));
  ASSERT_TRUE(drive.drive->createFolder(publish.fileInfo.id, "empty", empty));
  ASSERT_TRUE(drive.drive->createFolder(publish.fileInfo.id, "nest", nest));
  ASSERT_TRUE(drive.drive->createFolder(nest.fileInfo.id, "inner", inner));
  ASSERT_TRUE(drive.drive->createFolder(publish.fileInfo.id, "keep", keep));
  QBuffer data;
  data.setData("jpeg");
  data.open(QIODevice::ReadOnly);
  ASSERT_TRUE(drive.drive->uploadFile(keep.fileInfo.id, QString(), "photo.jpg", data, result));

  YSPruneJob prune(drive.drive, publish.fileInfo.id);
  // Run works on the calling thread, so the folders can be checked as soon as it returns. nest
  // holds nothing but the empty inner, so it goes as a whole; keep has a photo and stays.
  prune.Run();
  EXPECT_FALSE(exists("Fotrel/empty"));
  EXPECT_FALSE(exists("Fotrel/nest"));
  EXPECT_TRUE(exists("Fotrel/keep/photo.jpg"));
  EXPECT_TRUE(exists("Fotrel"));

  // An empty publish folder stays; a stopped prune removes nothing.
  ASSERT_TRUE(drive.drive->deleteItems({keep.fileInfo.id}, result));
  ASSERT_TRUE(drive.drive->createFolder(publish.fileInfo.id, "late", empty));
  YSPruneJob stopped(drive.drive, publish.fileInfo.id);
  stopped.SetStop(true);
  stopped.Run();
  EXPECT_TRUE(exists("Fotrel/late"));
  // The same job object can run again and looks at the folders afresh: late did not exist at its
  // first run.
  prune.Run();
  EXPECT_FALSE(exists("Fotrel/late"));
  EXPECT_TRUE(exists("Fotrel"));
}
