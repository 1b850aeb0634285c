// The publish controller: when a sync queues a job, how catalogue and settings changes
// become transactions, listener registration, the stored pause and the status text.
#include "PublishWorld.h"
#include "AppServicesForTests.h"

#include "YSDatabase.h"
#include "YSDeleteJob.h"
#include "YSExploreItem.h"
#include "YSPublishJob.h"

#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <QDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Passed to PublishWorld as its configuration; the other worlds here get an empty one or none, and
// may publish.
const QByteArray kPublishOff = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>allow_publish</key><integer>0</integer></dict></plist>)";

// A photo with a pending transaction that a sync would publish.
QString pendingPhoto(PublishWorld& world, const QString& path) {
  // addPhoto hands over a reference, so the guid is copied out before it is released.
  ZRExplorePhoto* photo = world.addPhoto(path);
  const QString guid = photo->guid();
  photo->Release();
  // The photo has no record yet, so create is true, and the owner makes it work to publish rather
  // than to remove. EXPECT is used because ASSERT cannot return from a function with a result.
  EXPECT_EQ(world.controller->markPhotoNeedPublishing(guid, true, kYSOwnerAdjustAdd, {QStringLiteral("owner")}), 0);
  return guid;
}

}  // namespace

TEST(publish_ctrlr, SyncGateQueuesNothing) {
  enum Gate { kPaused, kUnauthorised, kNotAllowed, kUnreachable, kBusy };
  const struct {
    Gate gate;
    const char* name;
  } cases[] = {{kPaused, "paused"},
               {kUnauthorised, "unauthorised"},
               {kNotAllowed, "allow_publish 0"},
               {kUnreachable, "unreachable"},
               {kBusy, "busy"}};
  for (const auto& c : cases) {
    // The configuration goes in at construction, so this one gate has to be chosen before the
    // world exists.
    PublishWorld world(c.gate == kNotAllowed ? kPublishOff : QByteArray());
    if (c.gate != kUnauthorised) {
      ASSERT_TRUE(world.signIn()) << c.name;
    } else {
      // The world is made reachable and given its catalogue name by hand, which leaves the missing
      // sign-in as the gate under test.
      world.controller->onReachabilityChanged(true);
      world.controller->setCatalogDisplayName(QStringLiteral("Desk"));
    }
    pendingPhoto(world, QStringLiteral("/pics/a.jpg"));
    // Drops the messages of the set-up, so that the check after syncNow sees only what follows.
    world.takeMessages();
    if (c.gate == kPaused) world.controller->setPause(true);
    if (c.gate == kUnreachable) world.controller->onReachabilityChanged(false);
    if (c.gate == kBusy) {
      // The server holds the first job's request open, which keeps that job running. Waiting for
      // the request to arrive makes sure the second syncNow meets a busy controller.
      world.server.setStall(true);
      world.controller->syncNow();
      ASSERT_TRUE(eventually([&]() { return world.server.requestCount() == 1; })) << c.name;
      world.takeMessages();
    }
    world.controller->syncNow();
    // The paused row is let off because setPause, called after the messages were drained, may have
    // left one of its own.
    EXPECT_TRUE(world.takeMessages().isEmpty() || c.gate == kPaused) << c.name;
    if (c.gate == kBusy) {
      EXPECT_EQ(world.server.requestCount(), 1) << c.name;
      // The stalled request must be aborted first, or waitIdle would wait on a job that cannot
      // finish; requests are then allowed again for what runs later.
      ZRHttp::abortAll();
      world.waitIdle();
      ZRHttp::allowRequests();
    } else {
      world.waitIdle();
      EXPECT_EQ(world.server.requestCount(), 0) << c.name;
      // A closed gate puts the work off and does not drop it: the photo is still pending.
      EXPECT_EQ(world.pendingToPublish().size(), 1) << c.name;
    }
  }
}

TEST(publish_ctrlr, EmptySyncPrunesOnceAndAnnouncesNothing) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  world.takeMessages();
  const QString empty = world.drive.root + QStringLiteral("/Fotrel/Empty");
  ASSERT_TRUE(QDir().mkpath(empty));
  world.syncAndWait();
  EXPECT_FALSE(QDir(empty).exists()) << "the first sync of the run prunes";
  // The same folder is made again, so only the controller's memory of having pruned can explain
  // why it survives the second sync.
  ASSERT_TRUE(QDir().mkpath(empty));
  world.syncAndWait();
  EXPECT_TRUE(QDir(empty).exists()) << "later syncs do not";
  // Both syncs talked to the server, as the count below shows, yet with nothing to publish neither
  // was announced as a queued job.
  EXPECT_FALSE(world.takeMessages().contains(kYSPublishMsgJobQueued));
  EXPECT_GE(world.server.requestCount(), 2);
}

TEST(publish_ctrlr, UnpublishRunsBeforePublish) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  pendingPhoto(world, QStringLiteral("/pics/keep.jpg"));
  ZRExplorePhoto* gone = world.addPhoto(QStringLiteral("/pics/gone.jpg"));
  // A record created without owners belongs to nothing published, so it becomes a removal instead
  // of something to publish.
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(gone->guid(), true, kYSOwnerAdjustNone, {}), 0);
  gone->Release();
  ASSERT_EQ(world.pendingToRemove().size(), 1);
  world.takeMessages();
  world.syncAndWait();
  EXPECT_TRUE(world.pendingToRemove().isEmpty());
  EXPECT_EQ(world.pendingToPublish().size(), 1) << "the photo to publish waits for the next sync";
  // Exactly one job ran. Had the same sync gone on to publish, a second pair of messages would
  // follow and keep.jpg would no longer be pending.
  EXPECT_EQ(world.takeMessages(), (QList<int>{kYSPublishMsgJobQueued, kYSPublishMsgJobEnded}));
}

TEST(publish_ctrlr, StoredPauseHoldsTimerAndDeletes) {
  // The world is built but not initialized, so that the pause and the delete can be written to the
  // database before the controller first reads it.
  PublishWorld world(QByteArray(), false);
  {
    auto* store = new YSDatabase();
    store->setPath(world.data.path() + QStringLiteral("/Fotrel.db"));
    int version = 0;
    ASSERT_EQ(store->open(QStringLiteral("catalogue-guid"), version), 0);
    // The pause is stored as a count, and 1 is what suspendCount reports after start-up.
    ASSERT_EQ(store->addPause(1), 0);
    auto* job = new YSDeleteJob();
    job->mFileId = QStringLiteral("file-1");
    job->mAuthorizationId = QStringLiteral("auth-1");
    ASSERT_EQ(store->addDeleteJob(nullptr, *job), 0);
    job->Release();
    // Closed before initialize, so that the controller opens the file with these rows written and
    // no second connection on it.
    store->close();
    store->Release();
  }
  ASSERT_EQ(world.initialize(), 0);
  world.controller->resume();  // the browse module's activation
  // A resume that has no suspend to match does not lift the stored pause, so the count stays at 1;
  // only setPause(false) below brings it to 0.
  EXPECT_EQ(world.controller->suspendCount(), 1);
  EXPECT_FALSE(world.takeMessages().contains(kYSPublishMsgResumed)) << "no timer while paused";
  EXPECT_TRUE(apptest::services().publishDeletes().isSuspended());
  EXPECT_EQ(apptest::services().publishDeletes().idleFileIds(), QStringList{QStringLiteral("file-1")})
      << "stored deletes wait while paused";
  world.controller->setPause(false);
  EXPECT_EQ(world.controller->suspendCount(), 0);
  // One call lifts both: the timer starts, with a single message, and the deletes are let go.
  EXPECT_EQ(world.takeMessages(), QList<int>{kYSPublishMsgResumed});
  EXPECT_FALSE(apptest::services().publishDeletes().isSuspended());
}

TEST(publish_ctrlr, ResumeWithoutSuspendStartsTheTimer) {
  PublishWorld world;
  // The count is already 0 and must not go below it. At -1, the two suspends and one resume below
  // would come to 0 and announce a resume; from 0 they come to 1, and the timer stays off.
  world.controller->resume();
  EXPECT_EQ(world.takeMessages(), QList<int>{kYSPublishMsgResumed});
  world.controller->suspend();
  world.controller->suspend();
  world.controller->resume();
  // Two suspends give one message, since only the step from 0 to 1 stops the timer; the resume
  // from 2 to 1 says nothing.
  EXPECT_EQ(world.takeMessages(), QList<int>{kYSPublishMsgSuspended});
  world.controller->resume();
  EXPECT_EQ(world.takeMessages(), QList<int>{kYSPublishMsgResumed});
}

// How changes mark photos: each row starts from a published album "Trip" holding one
// photo whose transaction the publish job has already settled.
TEST(publish_ctrlr, MarkingFollowsTheHints) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  ZRExplorePhoto* inAlbum = world.addPhoto(QStringLiteral("/pics/trip/1.jpg"));
  const QString albumId = world.addAlbum(QStringLiteral("Trip"), {inAlbum}, true);
  world.postPublishChange(albumId);
  YSPublishedItem* item = world.controller->publishedItemWithExploreID(albumId);
  ASSERT_NE(item, nullptr);
  // A photo's owners are named by the published item's own id, not by the album's id in the
  // catalogue.
  const QString owner = item->uniqueId();
  // Tells whether a record exists and fills it in. Each lookup below uses a new YSPhoto, so
  // nothing from an earlier one can pass for a result.
  auto record = [&](const QString& exploreId, YSPhoto& out) { return world.store()->photoWithExploreGlobalID(exploreId, out); };
  {
    auto* photo = new YSPhoto();
    ASSERT_TRUE(record(inAlbum->guid(), *photo));
    EXPECT_TRUE(photo->hasOwner(owner));
    photo->Release();
  }

  // An unknown photo without create: nothing is written.
  ZRExplorePhoto* stranger = world.addPhoto(QStringLiteral("/pics/other/2.jpg"));
  // Cleared so that the pending lists below can only speak of the second photo.
  world.store()->removeTransactions();
  ZRExploreServiceChange plain(kExploreMessageUpdate, kExploreItemTypePhoto, stranger->key());
  plain.setGuid(stranger->guid());
  world.catalogue->postChanges({plain});
  {
    auto* photo = new YSPhoto();
    EXPECT_FALSE(record(stranger->guid(), *photo));
    photo->Release();
    EXPECT_TRUE(world.pendingToPublish().isEmpty() && world.pendingToRemove().isEmpty());
  }

  // A settings change creates a record; with no owners it leaves the index again and
  // waits to be unpublished.
  auto* develop = new ZRNDPresetWrapper();
  EXPECT_EQ(world.settings->setSettingForPhoto(stranger->guid(), QStringLiteral("develop"), develop, false, QString()), 0);
  develop->Release();
  {
    auto* photo = new YSPhoto();
    EXPECT_FALSE(record(stranger->guid(), *photo));
    photo->Release();
    // The record has left the index, but its transaction stays behind to tell the next sync what
    // to remove.
    EXPECT_EQ(world.pendingToRemove().size(), 1);
  }

  // Hints 4|8 together count as AddToAlbum.
  world.store()->removeTransactions();
  ZRExploreServiceChange both(kExploreMessageUpdate, kExploreItemTypePhoto, stranger->key());
  both.setGuid(stranger->guid());
  both.setFlags(kExploreHintAddToAlbum | kExploreHintRemoveFromAlbum);
  // The hint key names the album, and the album's published item becomes the owner. If the remove
  // hint had won, the photo would have no owner and nothing to publish.
  both.setHintKey(ZRExploreKey(albumId));
  world.catalogue->postChanges({both});
  {
    auto* photo = new YSPhoto();
    ASSERT_TRUE(record(stranger->guid(), *photo));
    EXPECT_TRUE(photo->hasOwner(owner));
    photo->Release();
    EXPECT_EQ(world.pendingToPublish().size(), 1);
  }

  // A new guid finds the same record (and the old one no longer does).
  const QString fresh = QStringLiteral("guid-renamed");
  ZRExploreServiceChange renamed(kExploreMessageUpdate, kExploreItemTypePhoto, stranger->key());
  renamed.setGuid(stranger->guid());
  renamed.setFlags(kExploreHintGuidChange);
  // The change carries the old guid as its subject and the new one as its hint. The photo object
  // itself is not renamed, so stranger->guid() still gives the old guid in the last check.
  renamed.setHintGuid(fresh);
  world.catalogue->postChanges({renamed});
  {
    auto* photo = new YSPhoto();
    EXPECT_TRUE(record(fresh, *photo));
    EXPECT_TRUE(photo->hasOwner(owner));
    photo->Release();
    auto* old = new YSPhoto();
    EXPECT_FALSE(record(stranger->guid(), *old));
    old->Release();
  }
  stranger->Release();
  inAlbum->Release();
}

TEST(publish_ctrlr, EchoOfAppliedMetadataMarksNothing) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  auto* properties = new ZRExploreMetadataProperties();
  // The same second as mApplyTime below. That match is how the controller knows a change as the
  // echo of metadata it applied itself.
  properties->setMetadataDate(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
  ZRExplorePhoto* photo = world.addPhoto(QStringLiteral("/pics/echo.jpg"), properties);
  properties->Release();
  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photo->guid(), true, kYSOwnerAdjustAdd, {QStringLiteral("o")}), 0);
  auto* stored = new YSPhoto();
  ASSERT_TRUE(world.store()->photoWithExploreGlobalID(photo->guid(), *stored));
  // Settles the transaction made by the marking above, so that anything pending later comes from
  // the calls under test.
  world.store()->removeTransactions();
  stored->mApplyTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
  ASSERT_EQ(world.store()->addPhoto(nullptr, *stored), 0);
  // Taken after the set-up, so only the echo could move it.
  const QDateTime before = world.controller->lastChangeTime();

  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photo->guid(), false, kYSOwnerAdjustNone, {}), 0);
  EXPECT_TRUE(world.pendingToPublish().isEmpty()) << "the echo is not publish work";
  EXPECT_EQ(world.controller->lastChangeTime(), before);
  ASSERT_TRUE(world.store()->photoWithExploreGlobalID(photo->guid(), *stored));
  // The apply time is used up by one echo. It is now 0 and no longer matches the photo's date, so
  // the very same call below does mark the photo.
  EXPECT_EQ(stored->mApplyTime.toSecsSinceEpoch(), 0) << "the next change marks again";

  ASSERT_EQ(world.controller->markPhotoNeedPublishing(photo->guid(), false, kYSOwnerAdjustNone, {}), 0);
  EXPECT_EQ(world.pendingToPublish().size(), 1);
  stored->Release();
  photo->Release();
}

TEST(publish_ctrlr, PhotoInTwoPublishedFoldersGetsBothOwners) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QStringList owners;
  ZRExploreKey inner;
  for (const QString& path : {QStringLiteral("/pics"), QStringLiteral("/pics/trip")}) {
    ZRExploreBaseItem* folder = nullptr;
    bool made = false;
    ASSERT_EQ(world.catalogue->makeFolder(ZRQtPath(path, true), folder, made, true, nullptr), 0);
    folder->setPublished(true);
    // The catalogue has to hold the published flag before the change is announced, because the
    // announcement passes just the key and the type.
    world.catalogue->update(folder);
    world.postPublishChange(folder->key().show(), kExploreItemTypeFolder);
    YSPublishedItem* item = world.controller->publishedItemWithExploreID(folder->key().show());
    ASSERT_NE(item, nullptr) << path.toStdString();
    owners << item->uniqueId();
    // The last round leaves the key of /pics/trip here, the folder the photo is added to.
    inner = folder->key();
    folder->Release();
  }
  ZRExplorePhoto* photo = world.addPhoto(QStringLiteral("/pics/trip/new.jpg"));
  ZRExploreServiceChange added(kExploreMessageAdd, kExploreItemTypePhoto, photo->key());
  added.setGuid(photo->guid());
  added.setFlags(kExploreHintAddToFolder);
  // The hint names the inner folder alone, so the owner from /pics can be found only by going up
  // through the folders above.
  added.setHintKey(inner);
  world.catalogue->postChanges({added});
  auto* stored = new YSPhoto();
  ASSERT_TRUE(world.store()->photoWithExploreGlobalID(photo->guid(), *stored));
  EXPECT_EQ(stored->numOwners(), 2);
  for (const QString& owner : owners) EXPECT_TRUE(stored->hasOwner(owner));
  stored->Release();
  photo->Release();
}

namespace {

// What the catalogue announces as it adds a photo to a folder: the photo's Add with the
// folder as its hint, and the folder's Update with the photo as its hint.
QList<ZRExploreServiceChange> photoAddedToFolder(const ZRExplorePhoto* photo, const ZRExploreKey& folder) {
  ZRExploreServiceChange added(kExploreMessageAdd, kExploreItemTypePhoto, photo->key());
  added.setGuid(photo->guid());
  added.setFlags(kExploreHintAddToFolder);
  added.setHintKey(folder);
  ZRExploreServiceChange grown(kExploreMessageUpdate, kExploreItemTypeFolder, folder);
  grown.setFlags(kExploreHintAddToFolder);
  grown.setHintKey(photo->key());
  // The folder's change names the photo by key and by guid, so a receiver need not look through
  // the folder to learn which photo is new.
  grown.setHintGuid(photo->guid());
  return {added, grown};
}

}  // namespace

// The cataloguer adds photos to a folder one by one: the controller's work for each must not
// grow with the folder, so it reads no folder's contents for them, whether a folder above
// is published (the photo then still gets its owner) or none is.
TEST(publish_ctrlr, PhotosAddedToAFolderReadNoFolderContents) {
  // Published where the photos land, published one level up, or not at all: the second case needs
  // the walk to the parent, the last must find that there is nothing to do.
  enum Published { kNone, kTheFolder, kItsParent };
  const struct {
    Published published;
    const char* name;
  } cases[] = {{kNone, "nothing published"}, {kTheFolder, "the folder published"}, {kItsParent, "its parent published"}};
  for (const auto& c : cases) {
    PublishWorld world;
    ASSERT_TRUE(world.signIn()) << c.name;
    const QString parentPath = QStringLiteral("/pics"), folderPath = QStringLiteral("/pics/big");
    for (const QString& path : {parentPath, folderPath}) {
      ZRExploreBaseItem* folder = nullptr;
      bool made = false;
      ASSERT_EQ(world.catalogue->makeFolder(ZRQtPath(path, true), folder, made, true, nullptr), 0) << c.name;
      folder->Release();
    }
    // A folder that holds many photos already.
    constexpr int kHeld = 200;
    // The reference from addPhoto is dropped at once, as the catalogue keeps the photo. With 200
    // photos already there, even one reading of the folder shows in the counter.
    for (int i = 0; i < kHeld; ++i) world.addPhoto(folderPath + QStringLiteral("/old%1.jpg").arg(i))->Release();
    const ZRExploreKey folderKey(folderPath), parentKey(parentPath);
    QString owner;
    if (c.published != kNone) {
      ZRExploreFolder* folder = nullptr;
      const ZRExploreKey published = c.published == kTheFolder ? folderKey : parentKey;
      // A copy is changed and then written back with update; the copy belongs to the test and is
      // released after that.
      ASSERT_EQ(world.service()->readFolderCopy(published, folder), 0) << c.name;
      ASSERT_NE(folder, nullptr) << c.name;
      folder->setPublished(true);
      world.catalogue->update(folder);
      folder->Release();
      world.postPublishChange(published.show(), kExploreItemTypeFolder);
      YSPublishedItem* item = world.controller->publishedItemWithExploreID(published.show());
      ASSERT_NE(item, nullptr) << c.name;
      owner = item->uniqueId();
    }
    // Publishing a folder has to read its contents to mark the photos it holds, so the counter
    // starts only after that.
    world.catalogue->childKeysRead = 0;
    QStringList added;
    for (int i = 0; i < 20; ++i) {
      ZRExplorePhoto* photo = world.addPhoto(folderPath + QStringLiteral("/new%1.jpg").arg(i));
      added << photo->guid();
      // Both announcements go in one batch, as the photo's own change and its folder's change
      // concern the same addition.
      world.catalogue->postChanges(photoAddedToFolder(photo, folderKey));
      photo->Release();
    }
    // Zero for all 20 additions, not merely a small number: one reading for each would make the
    // cost of cataloguing grow with the folder.
    EXPECT_EQ(world.catalogue->childKeysRead.load(), 0) << c.name;
    auto* stored = new YSPhoto();
    for (const QString& guid : added) {
      const bool found = world.store()->photoWithExploreGlobalID(guid, *stored);
      if (c.published == kNone) {
        EXPECT_FALSE(found) << c.name << ": nothing to publish, nothing stored";
      } else {
        ASSERT_TRUE(found) << c.name;
        EXPECT_TRUE(stored->hasOwner(owner)) << c.name;
      }
    }
    stored->Release();
    if (c.published != kNone) {
      // The 200 photos marked when the folder was published and the 20 new ones make 220. A new
      // photo counts once, although two changes speak of it.
      EXPECT_EQ(world.pendingToPublish().size(), kHeld + added.size()) << c.name;
    }
  }
}

// A published album's rename reaches its published item from the album's own fields: the
// album's members are not read for it.
TEST(publish_ctrlr, PublishedAlbumRenameReadsNotItsMembers) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  QList<ZRExplorePhoto*> photos;
  for (int i = 0; i < 50; ++i) photos << world.addPhoto(QStringLiteral("/pics/a%1.jpg").arg(i));
  const QString albumId = world.addAlbum(QStringLiteral("Trip"), photos, true);
  // The album has its members by now, so the test's own references can go.
  for (ZRExplorePhoto* photo : photos) photo->Release();
  world.postPublishChange(albumId);
  ASSERT_NE(world.controller->publishedItemWithExploreID(albumId), nullptr);
  world.catalogue->childKeysRead = 0;
  ZRExploreAlbum* album = nullptr;
  ASSERT_EQ(world.service()->readAlbumCopy(ZRExploreKey(albumId), album), 0);
  ASSERT_NE(album, nullptr);
  // Reset again, because reading the album's copy may itself read the members, and only the
  // controller's reading is to be counted.
  world.catalogue->childKeysRead = 0;
  album->setName(QStringLiteral("Trip 2024"));
  world.catalogue->update(album);
  album->Release();
  // No hints are set: this is how a change to the album's own fields looks, as against one to its
  // members.
  ZRExploreServiceChange renamed(kExploreMessageUpdate, kExploreItemTypeAlbum, ZRExploreKey(albumId));
  world.catalogue->postChanges({renamed});
  // The item is looked up again after the change rather than kept from before, so the check does
  // not rest on an old pointer.
  EXPECT_EQ(world.controller->publishedItemWithExploreID(albumId)->displayName(), QStringLiteral("Trip 2024"));
  EXPECT_EQ(world.catalogue->childKeysRead.load(), 0);
}

TEST(publish_ctrlr, ListenersRegisteredOnceAndRemovedAtShutdown) {
  PublishWorld world;
  // Each round must take away what it adds. A suspend that left its listener in place would end
  // with four, and each change would be handled that many times.
  for (int i = 0; i < 3; ++i) {
    world.controller->suspendExploreServiceListener();
    world.controller->resumeExploreServiceListener();
  }
  EXPECT_EQ(world.catalogue->listenerCount(), 1);
  EXPECT_EQ(world.settings->listenerCount(), 1) << "a settings message is handled once";
  world.controller->shutdown();
  EXPECT_EQ(world.catalogue->listenerCount(), 0);
  EXPECT_EQ(world.settings->listenerCount(), 0);
}

// A delivery of the catalogue's changes takes the controller's lock, and removing the listener
// waits for a delivery in progress: a shut-down that removed it under that lock hung the quit
// of a program still cataloguing. The lock is free, for another thread, while it is removed.
TEST(publish_ctrlr, TheListenerIsRemovedWithoutTheLockADeliveryTakes) {
  PublishWorld world;
  int removals = 0;
  bool lockFree = false;
  // Runs inside the catalogue's removal of the listener, the moment at which the controller must
  // not be holding its lock.
  world.catalogue->onRemoveListener = [&] {
    ++removals;
    // The try is made from another thread, because a lock that admits its owner twice would let
    // this one in even while it is held.
    std::thread other([&] {
      lockFree = world.controller->mutex()->TryLock();
      if (lockFree) world.controller->mutex()->Unlock();
    });
    // Joined before the hook returns, so lockFree can be a plain bool and is settled when the
    // checks read it.
    other.join();
  };
  world.controller->shutdown();
  // Without this, a shut-down that never removed the listener would leave lockFree false for the
  // wrong reason.
  EXPECT_EQ(removals, 1);
  EXPECT_TRUE(lockFree) << "the controller held its lock while the catalogue waited for its deliveries";
  // The hook refers to removals and lockFree, which are destroyed before world because they were
  // declared after it; a removal during the world's destruction must not reach them.
  world.catalogue->onRemoveListener = nullptr;
}

namespace {

// Holds the controller's lock on a thread of its own, as a delivery of catalogue changes
// does for its whole batch, until released or, when the caller was stuck waiting for it,
// until it gives up.
class LockHolder {
 public:
  // Returns only when the other thread has the lock, so whatever the caller does next is sure to
  // meet it held.
  explicit LockHolder(__ZRMutex* mutex) {
    mThread = std::thread([this, mutex] {
      mutex->Lock();
      std::unique_lock<std::mutex> guard(mLock);
      mTaken = true;
      mChanged.notify_all();
      // The wait lets go of mLock, which the constructor and release() need, but keeps the
      // controller's lock. It ends on release or after five seconds; in the second case mReleased
      // is still false and mGaveUp becomes true.
      mGaveUp = !mChanged.wait_for(guard, std::chrono::seconds(5), [this] { return mReleased; });
      mutex->Unlock();
    });
    std::unique_lock<std::mutex> guard(mLock);
    // The condition is checked before waiting, so a thread that took the lock and notified early
    // is not missed.
    mChanged.wait(guard, [this] { return mTaken; });
  }
  // True when the lock had to be given up for the caller to go on.
  bool release() {
    {
      // This guard must end before the join: the thread needs mLock to come out of its wait, and
      // joining while holding it would never return.
      std::lock_guard<std::mutex> guard(mLock);
      mReleased = true;
      mChanged.notify_all();
    }
    mThread.join();
    // Read without the lock, since the thread that writes it has ended. release() must be called
    // once for each holder, as destroying a thread that was not joined ends the program.
    return mGaveUp;
  }

 private:
  // Started in the constructor's body, when the members declared below are already initialized and
  // the thread can use them.
  std::thread mThread;
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mTaken = false, mReleased = false, mGaveUp = false;
};

}  // namespace

// What the main thread asks of the controller (the panes' pause badge and progress text, the
// companion menu, the sync tick) is answered while a delivery holds the controller's lock.
TEST(publish_ctrlr, MainThreadQuestionsDoNotWaitForADelivery) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  // An album without photos is enough to give one published item, and it leaves the later syncNow
  // nothing to publish.
  const QString albumId = world.addAlbum(QStringLiteral("Trip"), {}, true);
  world.postPublishChange(albumId);
  YSCtrlr* controller = world.controller;
  const struct {
    const char* name;
    std::function<void()> ask;
  } questions[] = {
      {"suspendCount", [&] { EXPECT_EQ(controller->suspendCount(), 0); }},
      {"suspend and resume", [&] {
         controller->suspend();
         EXPECT_EQ(controller->suspendCount(), 1);
         controller->resume();
       }},
      {"publishText", [&] { EXPECT_TRUE(controller->publishText().isEmpty()); }},
      {"lastChangeTime", [&] { EXPECT_TRUE(controller->lastChangeTime().isValid()); }},
      {"published items", [&] {
         // A failed ASSERT here returns from the lambda alone, so the loop still reaches release()
         // and the thread is joined.
         ASSERT_EQ(controller->countOfPublishedItems(), 1);
         EXPECT_EQ(controller->publishedItemAtIndex(0)->exploreId(), albumId);
         EXPECT_TRUE(controller->publishStateWithExploreID(albumId));
       }},
      {"isAuthorized", [&] { EXPECT_TRUE(controller->isAuthorized()); }},
      {"syncNow", [&] { controller->syncNow(); }},
  };
  for (const auto& q : questions) {
    // A new holder for each question, so that one that had to wait is reported by name and does
    // not spoil the next.
    LockHolder delivery(controller->mutex());
    q.ask();
    // A question that needs the lock is stuck until the holder gives up after five seconds, so a
    // mistake shows as a failed check and not as a hung test.
    EXPECT_FALSE(delivery.release()) << q.name << " waited for the controller's lock";
  }
}

// The sync the tick could not start while a delivery held the lock starts once it is free.
TEST(publish_ctrlr, SyncHeldOffByADeliveryRunsAfterIt) {
  PublishWorld world;
  ASSERT_TRUE(world.signIn());
  pendingPhoto(world, QStringLiteral("/pics/a.jpg"));
  {
    LockHolder delivery(world.controller->mutex());
    // Finds the lock taken, returns without waiting and queues nothing; the false from release()
    // proves that it did not wait.
    world.controller->syncNow();
    EXPECT_EQ(world.controller->jobsQueued(), 0);
    EXPECT_FALSE(delivery.release());
  }
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The postponed sync needs this thread's event loop, so events are processed while waiting. The
  // limit of 30 seconds keeps a sync that never comes from hanging the test.
  while (world.controller->jobsQueued() == 0 && std::chrono::steady_clock::now() < limit)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(world.controller->jobsQueued(), 1);
  world.waitIdle();
  EXPECT_GT(world.server.requestCount(), 0) << "the job went to the metadata server";
}

TEST(publish_ctrlr, PublishTextShowsProgress) {
  PublishWorld world;
  struct Case {
    YSPublishJobType type;
    int index, total;
    const char* text;
  };
  // The index counts from 0 and the text from 1. Index 1 of 4 reads as 2 of 4, 50%; index 0 of
  // 1000 is a tenth of a percent but shows as 1%. A total of 0 gives no text, which also avoids
  // dividing by it.
  const Case cases[] = {{kYSPublishJobTypePublish, 0, 0, ""},
                        {kYSPublishJobTypePublish, 0, 1000, "Publishing 1 of 1000 (1%)\nPress to Unpublish"},
                        {kYSPublishJobTypePublish, 999, 1000, "Publishing 1000 of 1000 (100%)\nPress to Unpublish"},
                        {kYSPublishJobTypeUnpublish, 1, 4, "Unpublishing 2 of 4 (50%)\nPress to Publish"}};
  for (const Case& c : cases) {
    world.controller->setPublishRange(c.type, c.index, c.total);
    EXPECT_EQ(world.controller->publishText(), QString::fromUtf8(c.text));
  }
  // The menu's text is not affected by the progress set in the last row.
  EXPECT_EQ(world.controller->contextMenuPublishText(true), QStringLiteral("Unpublish from Fotrel"));
}

TEST(publish_ctrlr, ConfigFileIsBoundedAndTyped) {
  struct Case {
    const char* file;
    const char* server;
    bool allow;
    int level;
  };
  // No file and an unreadable one both keep the built-in address, publishing on and level 1. A
  // readable file without allow_publish, or with it as a string, turns publishing off. A plain
  // http address is taken for loopback only; elsewhere it is ignored, while the other keys still
  // count, as level 3 shows.
  const Case cases[] = {
      {"", "https://meta.example/", true, 1},
      {"not a plist", "https://meta.example/", true, 1},
      {R"(<plist><dict><key>server</key><string>https://dev.example/</string></dict></plist>)", "https://dev.example/",
       false, 1},
      {R"(<plist><dict><key>server</key><string>http://dev.example/</string><key>allow_publish</key><integer>1</integer><key>log_level</key><integer>3</integer></dict></plist>)",
       "https://meta.example/", true, 3},
      {R"(<plist><dict><key>server</key><string>http://127.0.0.1:9/</string><key>allow_publish</key><string>1</string></dict></plist>)",
       "http://127.0.0.1:9/", false, 1},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    // An empty text stands for no file at all. Otherwise the file object closes at the end of this
    // block, which flushes the text before initialize reads it.
    if (*c.file) {
      QFile file(folder.path() + QStringLiteral("/dev_server.plist"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.file);
    }
    auto* config = new YSConfig(QStringLiteral("https://meta.example/"));
    config->initialize(folder.path());
    EXPECT_EQ(config->server(), QString::fromUtf8(c.server)) << c.file;
    EXPECT_EQ(config->allowPublish(), c.allow) << c.file;
    EXPECT_EQ(config->logLevel(), c.level) << c.file;
    config->Release();
  }
  QTemporaryDir folder;
  QFile big(folder.path() + QStringLiteral("/dev_server.plist"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // The text forbids publishing and is padded with as many spaces as the limit allows in total, so
  // it goes over by its own length. Spaces after the root element are valid XML, which leaves the
  // size as the one reason to reject it.
  big.write(QByteArray("<plist><dict><key>allow_publish</key><integer>0</integer></dict></plist>") +
            QByteArray(YSConfig::kMaxFileBytes, ' '));
  // Closed by hand because the object lives on to the end of the test, and the text could
  // otherwise still sit in its buffer.
  big.close();
  auto* config = new YSConfig();
  config->initialize(folder.path());
  // Had the file been read, its 0 would have turned publishing off; true is the answer given when
  // there is no file.
  EXPECT_TRUE(config->allowPublish()) << "an oversized file is not read";
  config->Release();
}
