// The in-memory catalogue: keys as the real service gives them, copies out, writes
// recorded and announced, scripted change lists and explore results, searches by parent.
#include <TestKit/FakeCatalogue.h>

#include <ZRQtExplore/ZRExploreItemLocker.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

namespace {

// Keeps each announcement as a separate batch, so a test can check how many were sent as well as
// what they held.
class Recorder : public ZRExploreService::Listener {
 public:
  void message(const QList<ZRExploreServiceChange>& changes) override { batches.append(changes); }
  QList<QList<ZRExploreServiceChange>> batches;
};

// Installs a new fake as the shared service for each test. After SetUp the fixture's pointer is
// borrowed, kept alive by the shared slot.
class FakeCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZRExploreService::setSharedInstance(fake);
    fake->Release();  // the shared slot holds it now
    fake->addListener(&recorder, 400);
  }
  void TearDown() override {
    // Must come before the slot is cleared, since that can drop the last reference to the fake.
    fake->removeListener(&recorder);
    ZRExploreService::setSharedInstance(nullptr);
  }
  FakeCatalogue* fake = new FakeCatalogue();
  Recorder recorder;
};

TEST_F(FakeCatalogueTest, StandsInForTheSharedServiceWithKeysReadsAndWrites) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ASSERT_EQ(service, fake);
  ZRExploreKey key;
  // The trailing slash is dropped from the key, while a relative path is refused below.
  ASSERT_EQ(service->keyFromPath(ZRQtPath(QStringLiteral("/pics/Trip/")), key), 0);
  EXPECT_EQ(key.show(), QStringLiteral("/pics/Trip"));
  EXPECT_EQ(service->keyFromPath(ZRQtPath(QStringLiteral("relative")), key), kZRBadArgumentErr);

  ZRExploreBaseItem* folder = nullptr;
  bool made = false;
  ASSERT_EQ(service->makeFolder(ZRQtPath(QStringLiteral("/pics/Trip"), true), folder, made, true), 0);
  EXPECT_TRUE(made);
  // Made in reverse order, so the sorted children expected below cannot come from insertion order.
  for (const char* name : {"b.jpg", "a.jpg"}) {
    ZRExploreBaseItem* photo = nullptr;
    ASSERT_EQ(service->makePhoto(ZRQtPath(QStringLiteral("/pics/Trip/") + name), photo, made), 0);
    EXPECT_FALSE(photo->guid().isEmpty());
    photo->Release();
  }
  folder->Release();
  ZRExploreFolder* read = nullptr;
  ASSERT_EQ(service->readFolderCopy(ZRExploreKey(QStringLiteral("/pics/Trip")), read), 0);
  ASSERT_TRUE(read);
  QList<ZRExploreKey> children;
  {
    // The block ends the lock before read is released; the locker must not outlive the item it
    // locks.
    ZRExploreItemLocker lock(read);
    read->getChildren(children);
  }
  EXPECT_EQ(children, (QList<ZRExploreKey>{ZRExploreKey(QStringLiteral("/pics/Trip/a.jpg")),
                                            ZRExploreKey(QStringLiteral("/pics/Trip/b.jpg"))}));
  read->Release();
  ZRExploreBaseItem* none = nullptr;
  // A missing item is no error: the call returns 0 and leaves null, so callers have to test the
  // pointer as well as the code.
  EXPECT_EQ(service->readCopy(ZRExploreKey(QStringLiteral("/pics/none.jpg")), kExploreReadDefault, none), 0);
  EXPECT_EQ(none, nullptr);

  ASSERT_EQ(recorder.batches.size(), 3);  // each write announced at once
  EXPECT_EQ(recorder.batches[0][0].kind(), kExploreMessageAdd);
  EXPECT_EQ(recorder.batches[0][0].itemType(), kExploreItemTypeFolder);
  // Three makes give six lines, because each one also logs its update.
  EXPECT_EQ(fake->calls(), (QStringList{"makeFolder:/pics/Trip", "update:/pics/Trip:0", "makePhoto:/pics/Trip/b.jpg",
                                        "update:/pics/Trip/b.jpg:0", "makePhoto:/pics/Trip/a.jpg",
                                        "update:/pics/Trip/a.jpg:0"}));

  ZRExploreSearchParams byParent;
  byParent.setParents({ZRExploreKey(QStringLiteral("/pics/Trip"))});
  ZRExploreResultView* view = nullptr;
  ASSERT_EQ(service->searchSync(byParent, ZRExploreSortParams(), view), 0);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->keys(), (QList<ZRExploreKey>{ZRExploreKey(QStringLiteral("/pics/Trip/a.jpg")),
                                               ZRExploreKey(QStringLiteral("/pics/Trip/b.jpg"))}));
  view->Release();

  ASSERT_EQ(service->updatePath(ZRQtPath(QStringLiteral("/pics/Trip")), ZRQtPath(QStringLiteral("/pics/Tour"))), 0);
  // Renaming the folder is announced as one batch of three changes: the folder and its two photos.
  EXPECT_EQ(recorder.batches.last().size(), 3);
  // "/pics/Trip" has 10 characters, so comparing that prefix holds whichever of the three changes
  // comes first.
  EXPECT_EQ(recorder.batches.last()[0].previousKey().show().left(10), QStringLiteral("/pics/Trip"));
  // Removing the folder takes its photos along, hence the count of 0.
  ASSERT_EQ(service->remove(ZRExploreKey(QStringLiteral("/pics/Tour")), false), 0);
  EXPECT_EQ(fake->itemCount(), 0);
}

TEST_F(FakeCatalogueTest, ScriptsChangeListsExploreResultsAndPauses) {
  ZRExploreServiceChange volume(kExploreMessageVolumeAppeared, kExploreItemTypeFolder,
                                ZRExploreKey(QStringLiteral("/media/card")));
  // Delivers a change list to the listeners without any write behind it.
  fake->postChanges({volume});
  ASSERT_EQ(recorder.batches.size(), 1);
  EXPECT_EQ(recorder.batches[0], QList<ZRExploreServiceChange>{volume});

  const ZRExploreDSPathResultList scripted{
      ZRExploreDSPathResult(ZRQtPath(QStringLiteral("/pics/x.jpg")), ZRExploreDSPathResult::kAdded)};
  // explore() gives back this scripted list for the folder, so the test needs no files on disk.
  fake->setExploreResults(ZRQtPath(QStringLiteral("/pics"), true), scripted);
  ZRExploreDSPathResultList results;
  ASSERT_EQ(fake->explore(ZRQtPath(QStringLiteral("/pics"), true), ZRExploreParams(), results, nullptr), 0);
  ASSERT_EQ(results.size(), 1);
  EXPECT_EQ(results[0].path().text(), QStringLiteral("/pics/x.jpg"));

  // One pause allows one resume; the second is refused.
  EXPECT_EQ(fake->pauseWatchers(), 0);
  EXPECT_EQ(fake->watcherPauses(), 1);
  EXPECT_EQ(fake->resumeWatchers(false), 0);
  EXPECT_EQ(fake->resumeWatchers(false), kZRBadArgumentErr);  // a resume without its pause
  // Offline applies to the named volume only; the root still counts as online.
  fake->setVolumeOffline(ZRQtPath(QStringLiteral("/media/card"), true), true);
  EXPECT_FALSE(fake->isVolumeOnline(ZRQtPath(QStringLiteral("/media/card"), true)));
  EXPECT_TRUE(fake->isVolumeOnline(ZRQtPath(QStringLiteral("/"), true)));
}

}  // namespace
