// The photo-settings cache manager: files of cached stack results that a photo's former
// settings used go when its new settings no longer use them, and stay when they do; the
// manager hears every store of the settings service while it is attached.
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtNd/ZRPhotoSettingsCacheMgr.h>

#include "NDTestSupport.h"

#include <QFile>

namespace {

// Looks at the disk and not at the manager, so the checks see what was really deleted.
bool Stored(const QString& model, const QString& key) {
  return QFile::exists(ZRCoreStackCachedItem::filePath(model, key));
}

void Store(const QString& model, const QString& key) {
  auto* item = new ZRCoreStackCachedItem(key);
  EXPECT_EQ(0, item->save(model, QByteArray("pixels")));
  // Releases the object only; the saved file stays for the manager to delete.
  item->Release();
}

TEST(PhotoSettingsCacheMgr, ResolvingDropsOnlyTheScheduledKeysTheNewSettingsLeftOut) {
  ZRPhotoSettingsCacheMgr manager;
  EXPECT_EQ(1005, manager.init(QString()));
  ASSERT_EQ(0, manager.init(QStringLiteral("Cache Test")));
  // One key for each outcome: "erase-1" will be scheduled and no longer used, "clone-2" scheduled
  // but still used, "refine-3" never scheduled.
  for (const char* key : {"erase-1", "clone-2", "refine-3"}) Store("photo-a", key);
  Store("photo-b", "erase-1");

  // Nothing scheduled: a store alone never deletes anything.
  manager.resolve("photo-a", {});
  for (const char* key : {"erase-1", "clone-2", "refine-3"}) EXPECT_TRUE(Stored("photo-a", key)) << key;

  // The empty key is dropped on the way in, so two keys remain scheduled out of three.
  manager.scheduleRemove("photo-a", {"erase-1", "clone-2", ""});
  EXPECT_EQ(QSet<QString>({"erase-1", "clone-2"}), manager.scheduledKeys("photo-a"));
  EXPECT_TRUE(manager.scheduledKeys("photo-b").isEmpty());
  // Scheduled {erase-1, clone-2} less used {clone-2, refine-3} leaves "erase-1" as the one file to
  // delete.
  manager.resolve("photo-a", {"clone-2", "refine-3"});

  EXPECT_FALSE(Stored("photo-a", "erase-1")) << "left out of the new settings";
  EXPECT_TRUE(Stored("photo-a", "clone-2")) << "still used";
  EXPECT_TRUE(Stored("photo-a", "refine-3")) << "never scheduled";
  EXPECT_TRUE(Stored("photo-b", "erase-1")) << "another photo's file of the same key";
  // Resolving uses up the whole schedule, including "clone-2", whose file stayed.
  EXPECT_TRUE(manager.scheduledKeys("photo-a").isEmpty());

  // Another product starts with nothing scheduled.
  manager.scheduleRemove("photo-a", {"clone-2"});
  ASSERT_EQ(0, manager.init(QStringLiteral("Other Product")));
  // With no key in use, "clone-2" would be deleted here if init() had kept the schedule.
  manager.resolve("photo-a", {});
  EXPECT_TRUE(Stored("photo-a", "clone-2"));
  // These files do not lie in a fixture's temporary folder, so the test removes what it left.
  for (const char* key : {"clone-2", "refine-3"}) QFile::remove(ZRCoreStackCachedItem::filePath("photo-a", key));
  QFile::remove(ZRCoreStackCachedItem::filePath("photo-b", "erase-1"));
}

class PhotoSettingsCacheMgrService : public ndtest::ServiceTest {};

TEST_F(PhotoSettingsCacheMgrService, HearsEveryStoreOfTheServiceWhileAttached) {
  ZRPhotoSettingsCacheMgr manager;
  struct Heard {
    int32_t kind;
    QByteArray archive;
  };
  QList<Heard> heard;
  manager.setCallback([&heard](ZRPhotoSettingsCacheMgr*, const ZRNDServiceMsg& message) {
    // The archive is copied while the message is at hand, so the checks need no record later on.
    heard.append({message.kind(), ndtest::archiveOf(message.record())});
  });
  const QString guid = makePhoto(QStringLiteral("trip/IMG_1.JPG"));
  // Not heard, but it gives the next store a former record to replace.
  ASSERT_EQ(0, store(guid, "before attach"));
  EXPECT_TRUE(heard.isEmpty());

  manager.attach(service);
  ASSERT_EQ(0, store(guid, "second"));
  // Checked right after the store with no waiting: both messages have to arrive before it returns,
  // the replaced record first.
  ASSERT_EQ(2, heard.size());
  EXPECT_EQ(kZRNDMsgSettingsReplaced, heard[0].kind);
  EXPECT_EQ(QByteArray("before attach"), heard[0].archive) << "the former record";
  EXPECT_EQ(kZRNDMsgSettingsChanged, heard[1].kind);
  EXPECT_EQ(QByteArray("second"), heard[1].archive) << "the stored record";

  manager.detach();
  ASSERT_EQ(0, store(guid, "third"));
  EXPECT_EQ(2, heard.size()) << "nothing after detach";
}

}  // namespace
