// Volumes through a mount table of the test's own: kinds 7 and 8 as volumes come and go,
// the records on a volume that went kept (a followed folder on it is not rescanned into
// emptiness), and everything brought up to date when it is back.
#include "ExploreTestSupport.h"

#include <ZRCore/ZRErrors.h>

namespace exploretest {
namespace {

class VolumesTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    if (HasFatalFailure()) return;
    mTable = databaseFolder() + "/mountinfo";
    writeTable(true);
    service()->setMountTableFile(mTable);
  }
  QString card() const { return photos() + "/CARD"; }
  void writeTable(bool withCard) {
    QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    if (withCard)
      text += "40 22 0:50 / " + card().toUtf8() + " rw,relatime shared:9 - nfs4 server:/export rw\n";
    writeFile(mTable, text);
  }
  QStringList volumeMessages() {
    QStringList out;
    for (const ZRExploreServiceChange& change : takeChanges())
      if (change.kind() == kExploreMessageVolumeAppeared || change.kind() == kExploreMessageVolumeWentAway)
        out << QStringLiteral("%1 %2").arg(change.kind()).arg(change.key().show() == card() ? "CARD" : change.key().show());
    return out;
  }
  QString mTable;
};

TEST_F(VolumesTest, VolumesComeAndGoAndTheirRecordsStay) {
  writeFile(card() + "/a.jpg", jpegBytes());
  ZRExploreBaseItem* root = nullptr;
  bool made = false;
  ASSERT_EQ(service()->makeFolder(ZRQtPath(card(), true), root, made, false), 0);
  root->setFavoriteRoot(true);
  ASSERT_EQ(service()->update(root), 0);
  root->Release();
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(card())}, 0, nullptr), 0);
  ASSERT_EQ(service()->resumeFavoriteWatchers(false), 0);
  ASSERT_EQ(service()->lookForNewSources(), 0);
  EXPECT_EQ(volumeMessages(), QStringList()) << "nothing changed";

  // The card goes: its mount point is left empty.
  writeTable(false);
  ASSERT_TRUE(QFile::rename(card() + "/a.jpg", photos() + "/kept.jpg"));
  ASSERT_EQ(service()->lookForNewSources(), 0);
  EXPECT_EQ(volumeMessages(), QStringList{"8 CARD"});
  EXPECT_FALSE(service()->isVolumeOnline(ZRQtPath(card(), true)));
  EXPECT_FALSE(service()->isVolumeOnline(ZRQtPath(card() + "/a.jpg")));
  EXPECT_TRUE(service()->isVolumeOnline(ZRQtPath(QStringLiteral("/"), true)));
  // The watcher calls its observers one after the other: once a marker of a pass after
  // the overflow's arrives, the catalogue's rescan of the card has run.
  struct Marker : IZRExploreDSWatcherObserver {
    std::mutex mutex;
    std::condition_variable arrived;
    bool rescanned = false, changed = false;
    void dataSourceChanged(const ZRQtPath&, const ZRExploreDSPathResultList&) override {
      std::lock_guard<std::mutex> lock(mutex);
      changed = true;
      arrived.notify_all();
    }
    void dataSourceNeedsRescan(const ZRQtPath&) override {
      std::lock_guard<std::mutex> lock(mutex);
      rescanned = true;
      arrived.notify_all();
    }
    bool wait(bool Marker::*what) {
      std::unique_lock<std::mutex> lock(mutex);
      return arrived.wait_for(lock, waitLimit(), [&]() { return this->*what; });
    }
  } marker;
  ZRExploreDSWatcher* watcher = service()->dataSourceWatcher();
  ASSERT_EQ(watcher->watchPath(ZRQtPath(databaseFolder(), true), &marker), 0);
  watcher->simulateOverflow();
  ASSERT_TRUE(marker.wait(&Marker::rescanned));
  writeFile(databaseFolder() + "/marker", QByteArray("x"));
  ASSERT_TRUE(marker.wait(&Marker::changed));
  watcher->unwatchPath(ZRQtPath(), &marker);
  bool there = false;
  ASSERT_EQ(service()->exists(ZRExploreKey(card() + "/a.jpg"), there), 0);
  EXPECT_TRUE(there) << "the record of a photo on a volume that went stays";

  // Back again, it is brought up to date (on the watcher's thread).
  ASSERT_TRUE(QFile::rename(photos() + "/kept.jpg", card() + "/b.jpg"));
  writeTable(true);
  ASSERT_EQ(service()->lookForNewSources(), 0);
  EXPECT_TRUE(service()->isVolumeOnline(ZRQtPath(card(), true)));
  // The photo renamed while away keeps its item: it moves there.
  ASSERT_TRUE(mLog.waitUntil([&](const std::vector<ZRExploreServiceChange>& all) {
    for (const ZRExploreServiceChange& change : all)
      if (change.key().show() == card() + "/b.jpg") return true;
    return false;
  }));
  ASSERT_EQ(service()->exists(ZRExploreKey(card() + "/b.jpg"), there), 0);
  EXPECT_TRUE(there);
  const QStringList messages = volumeMessages();
  EXPECT_EQ(messages, QStringList{"7 CARD"});
}

}  // namespace
}  // namespace exploretest
