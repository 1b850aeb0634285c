// The catalogue following a catalogued root on disk: files created, renamed, moved across
// folders and deleted; new folders; the program's own file operation inside a watcher
// pause; 500 files made while paused; an overflow. Waits are on the change messages.
#include "ExploreTestSupport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRMetaDataEmbed.h>
#include <ZRQtExplore/ZRExplorePhoto.h>

namespace exploretest {
namespace {

class FollowTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    if (HasFatalFailure()) return;
    writeFile(path("A/a.jpg"), jpegBytes());
    ASSERT_TRUE(QDir().mkpath(path("B")));
    markCataloguedRoot(path(""));
    ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(path(""))}, 0, nullptr), 0);
    ASSERT_EQ(service()->resumeFavoriteWatchers(false), 0);
    takeChanges();
  }
  QString path(const QString& relative) const {
    return relative.isEmpty() ? photos() + "/Trip" : photos() + "/Trip/" + relative;
  }
  QString guidOf(const QString& relative) {
    QString guid;
    EXPECT_EQ(service()->guidForKey(ZRExploreKey(path(relative)), guid), 0);
    return guid;
  }
  // Waits for a message of the kind about the path.
  bool waitFor(ZRExploreMessage kind, const QString& relative) { return mLog.waitFor(kind, path(relative)); }
  const ZRExploreServiceChange* find(const std::vector<ZRExploreServiceChange>& all, ZRExploreMessage kind,
                                     const QString& relative) {
    for (const ZRExploreServiceChange& change : all)
      if (change.kind() == kind && change.key().show() == path(relative)) return &change;
    return nullptr;
  }
};

TEST_F(FollowTest, WhatHappensOnDiskReachesTheCatalogue) {
  writeFile(path("A/n.jpg"), jpegBytes());
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/n.jpg"));
  const QString guid = guidOf("A/n.jpg");
  ASSERT_FALSE(guid.isEmpty());

  struct Step {
    const char* what;
    QString from, to;
  };
  const Step moves[] = {{"rename", "A/n.jpg", "A/m.jpg"}, {"move across folders", "A/m.jpg", "B/m.jpg"}};
  for (const Step& step : moves) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(QFile::rename(path(step.from), path(step.to)));
    ASSERT_TRUE(mLog.waitUntil([&](const std::vector<ZRExploreServiceChange>& all) {
      const ZRExploreServiceChange* moved = find(all, kExploreMessageUpdate, step.to);
      return moved && moved->previousKey().show() == path(step.from);
    }));
    EXPECT_EQ(guidOf(step.to), guid) << "the item moved, keeping its guid";
    bool there = true;
    ASSERT_EQ(service()->exists(ZRExploreKey(path(step.from)), there), 0);
    EXPECT_FALSE(there);
    const std::vector<ZRExploreServiceChange> all = takeChanges();
    EXPECT_EQ(find(all, kExploreMessageAdd, step.to), nullptr) << "no second item";
    EXPECT_EQ(find(all, kExploreMessageRemove, step.from), nullptr);
  }

  ASSERT_TRUE(QFile::remove(path("B/m.jpg")));
  ASSERT_TRUE(waitFor(kExploreMessageRemove, "B/m.jpg"));

  ASSERT_TRUE(QDir().mkpath(path("C/D")));
  writeFile(path("C/D/c.jpg"), jpegBytes());
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "C/D/c.jpg")) << "a new folder tree is catalogued";
  writeFile(path("C/D/later.jpg"), jpegBytes());
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "C/D/later.jpg")) << "and followed";
}

TEST_F(FollowTest, AFileOnItsWayElsewhereStaysUntilItsOwnEventArrives) {
  // The first half of a move out of the followed tree waits for its second half; meanwhile a
  // new file makes the folder be explored with the moved file already missing. The item
  // leaves only when the move is known to have gone elsewhere, so a move heard late keeps it.
  ASSERT_NE(service()->dataSourceWatcher(), nullptr);
  service()->dataSourceWatcher()->setMoveWindow(std::chrono::milliseconds(3000));
  ASSERT_TRUE(QDir().mkpath(photos() + "/Elsewhere"));
  ASSERT_TRUE(QFile::rename(path("A/a.jpg"), photos() + "/Elsewhere/a.jpg"));
  writeFile(path("A/trigger.jpg"), jpegBytes());
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/trigger.jpg"));
  bool there = false;
  ASSERT_EQ(service()->exists(ZRExploreKey(path("A/a.jpg")), there), 0);
  EXPECT_TRUE(there) << "not taken out by the explore of its folder";
  EXPECT_EQ(find(takeChanges(), kExploreMessageRemove, "A/a.jpg"), nullptr);
  ASSERT_TRUE(waitFor(kExploreMessageRemove, "A/a.jpg")) << "taken out once the move is known to leave";
  ASSERT_EQ(service()->exists(ZRExploreKey(path("A/a.jpg")), there), 0);
  EXPECT_FALSE(there);
}

TEST_F(FollowTest, TheProgramsOwnMoveInsideAPauseGivesNoDuplicate) {
  const QString guid = guidOf("A/a.jpg");
  ASSERT_EQ(service()->pauseWatchers(), 0);
  ASSERT_TRUE(QFile::rename(path("A/a.jpg"), path("B/b.jpg")));
  ASSERT_EQ(service()->updatePath(ZRQtPath(path("A/a.jpg")), ZRQtPath(path("B/b.jpg"))), 0);
  ASSERT_EQ(service()->resumeWatchers(true), 0);
  // A later change orders after the rescan of both folders.
  writeFile(path("A/marker.jpg"), jpegBytes());
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/marker.jpg"));
  const std::vector<ZRExploreServiceChange> all = takeChanges();
  EXPECT_EQ(find(all, kExploreMessageAdd, "B/b.jpg"), nullptr);
  EXPECT_EQ(find(all, kExploreMessageRemove, "A/a.jpg"), nullptr);
  EXPECT_EQ(guidOf("B/b.jpg"), guid);
}

TEST_F(FollowTest, FilesMadeWhilePausedArriveAtTheResume) {
  ASSERT_EQ(service()->pauseWatchers(), 0);
  ASSERT_EQ(service()->pauseWatchers(), 0);
  const QByteArray bytes = jpegBytes();
  for (int i = 0; i < 500; ++i) writeFile(path(QStringLiteral("B/p%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), bytes);
  ASSERT_EQ(service()->resumeWatchers(true), 0);
  ASSERT_EQ(service()->resumeWatchers(true), 0);
  ASSERT_TRUE(mLog.waitUntil([&](const std::vector<ZRExploreServiceChange>& all) {
    int added = 0;
    for (const ZRExploreServiceChange& change : all)
      if (change.kind() == kExploreMessageAdd && change.itemType() == kExploreItemTypePhoto) ++added;
    return added == 500;
  }));
}

// Embedding writes the photo's file anew beside it and renames it over the photo: the
// catalogue takes that as an update of the photo (same item, same guid) and reads what the
// file now says. What the user changed in the catalogue stays over it, but for what the
// file itself changed since it was read: the title written into it here is the later word.
TEST_F(FollowTest, AFileReplacedInPlaceIsAnUpdateThatKeepsTheUsersEditsTheFileLeftAlone) {
  editMetadata(path("A/a.jpg"), [](ZRExploreMetadataProperties& p) {
    p.setTitle(QStringLiteral("Harbour"), true);
    p.setUserFlag(4);
  });
  const QString guid = guidOf("A/a.jpg");
  takeChanges();
  static const char kPacket[] =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
      "xmlns:dc='http://purl.org/dc/elements/1.1/' xmp:Rating='3'><dc:title><rdf:Alt>"
      "<rdf:li xml:lang='x-default'>Pier</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>";
  CFDataRef packet = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(kPacket), sizeof(kPacket) - 1);
  const QByteArray file = path("A/a.jpg").toUtf8();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(file.constData()),
                                                         file.size(), false);
  ASSERT_EQ(ZRMetaDataEmbedXMPPacket(url, packet), 0);
  CFRelease(url);
  CFRelease(packet);
  ASSERT_TRUE(mLog.waitUntil([&](const std::vector<ZRExploreServiceChange>& all) {
    const ZRExploreServiceChange* update = find(all, kExploreMessageUpdate, "A/a.jpg");
    return update && (update->flags() & kExploreHintPreviewOutdated);
  }));
  const std::vector<ZRExploreServiceChange> all = takeChanges();
  EXPECT_EQ(find(all, kExploreMessageAdd, "A/a.jpg"), nullptr);
  EXPECT_EQ(find(all, kExploreMessageRemove, "A/a.jpg"), nullptr);
  for (const ZRExploreServiceChange& change : all)
    EXPECT_FALSE(change.flags() & kExploreHintSidecarConflict) << change.key().show().toStdString();
  EXPECT_EQ(guidOf("A/a.jpg"), guid);
  ZRExplorePhoto* photo = nullptr;
  ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(path("A/a.jpg")), photo), 0);
  ASSERT_NE(photo, nullptr);
  ZRExploreMetadataProperties* stored = photo->getMetadataProperties();
  ASSERT_NE(stored, nullptr);
  {
    ZRExploreMetadataLocker lock(stored);
    EXPECT_EQ(stored->title(), QStringLiteral("Pier")) << "the title the file newly holds is the later word";
    EXPECT_EQ(stored->userFlag(), 4) << "the like flag lives in the catalogue only";
    EXPECT_EQ(stored->rating(), 3) << "what the user never changed comes from the file";
  }
  stored->Release();
  photo->Release();
}

TEST_F(FollowTest, AnOverflowRescansTheFollowedFolders) {
  // The catalogue lost a file the disk still holds, as if its events had been dropped.
  ASSERT_EQ(service()->remove(ZRExploreKey(path("A/a.jpg")), true), 0);
  takeChanges();
  ASSERT_NE(service()->dataSourceWatcher(), nullptr);
  service()->dataSourceWatcher()->simulateOverflow();
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/a.jpg"));
}

}  // namespace
}  // namespace exploretest

namespace exploretest {
namespace {

// A root catalogued after the catalogue began to follow its roots is followed at once,
// its sub-folders too, not only from the next start on.
TEST_F(FollowTest, ARootCataloguedLaterIsFollowedAtOnce) {
  const QString later = photos() + "/Later";
  writeFile(later + "/Sub/first.jpg", jpegBytes());
  markCataloguedRoot(later);
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(later)}, 0, nullptr), 0);
  ASSERT_TRUE(mLog.waitFor(kExploreMessageAdd, later + "/Sub/first.jpg"));
  for (const QString& name : {QStringLiteral("/copied.jpg"), QStringLiteral("/Sub/copied.jpg")}) {
    writeFile(later + name, jpegBytes());
    EXPECT_TRUE(mLog.waitFor(kExploreMessageAdd, later + name)) << name.toStdString();
  }
}

// Settings sidecars written beside catalogued photos: every photo of the sidecar's base name
// (twins share one) hears of it as a sidecar conflict, a sidecar arriving by a rename too;
// other files and a sidecar no photo is named after give none. Settling a conflict
// announces the photo's sidecar change; a key that is no photo has nothing to settle.
TEST_F(FollowTest, ASettingsSidecarWrittenBesideAPhotoIsASidecarConflictForEveryPhotoOfItsName) {
  writeFile(path("A/IMG_1.CR2"), jpegBytes());
  writeFile(path("A/IMG_1.jpg"), jpegBytes());
  writeFile(path("A/IMG_2.jpg"), jpegBytes());
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/IMG_2.jpg"));
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/IMG_1.jpg"));
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/IMG_1.CR2"));
  takeChanges();
  const auto conflicts = [&](const std::vector<ZRExploreServiceChange>& all) {
    QStringList names;
    for (const ZRExploreServiceChange& change : all)
      if (change.kind() == kExploreMessageUpdate && (change.flags() & kExploreHintSidecarConflict)) {
        EXPECT_EQ(change.itemType(), kExploreItemTypePhoto);
        EXPECT_EQ(change.guid(), guidOf(QStringLiteral("A/") + QFileInfo(change.key().show()).fileName()));
        names << QFileInfo(change.key().show()).fileName();
      }
    names.removeDuplicates();
    names.sort();
    return names;
  };
  {
    // Still being written, the sidecar is no conflict yet: the keeper would read it half
    // written. A photo made meanwhile is heard after the sidecar's creation was.
    QFile sidecar(path("A/IMG_1.corvane"));
    ASSERT_TRUE(sidecar.open(QIODevice::WriteOnly));
    ASSERT_EQ(sidecar.write("<pli", 4), 4);
    ASSERT_TRUE(sidecar.flush());
    writeFile(path("A/during.jpg"), jpegBytes());
    ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/during.jpg"));
    EXPECT_TRUE(conflicts(takeChanges()).isEmpty());
    ASSERT_EQ(sidecar.write("st/>", 4), 4);
  }
  // Written and closed: one conflict for each twin, and no second one heard later.
  ASSERT_TRUE(mLog.waitUntil([&](const std::vector<ZRExploreServiceChange>& all) { return conflicts(all).size() == 2; }));
  EXPECT_EQ(conflicts(takeChanges()), (QStringList{"IMG_1.CR2", "IMG_1.jpg"}));

  // A sidecar put in place by a rename, as a program writing through a temporary file does.
  writeFile(path("A/.IMG_2.tmp"), QByteArrayLiteral("<plist/>"));
  ASSERT_TRUE(QFile::rename(path("A/.IMG_2.tmp"), path("A/IMG_2.corvane")));
  ASSERT_TRUE(mLog.waitUntil([&](const std::vector<ZRExploreServiceChange>& all) { return !conflicts(all).isEmpty(); }));
  EXPECT_EQ(conflicts(takeChanges()), QStringList{"IMG_2.jpg"});

  // Neither a sidecar of no photo's name nor another kind of file is a conflict.
  writeFile(path("A/Other.corvane"), QByteArrayLiteral("<plist/>"));
  writeFile(path("A/IMG_2.txt"), QByteArrayLiteral("notes"));
  writeFile(path("A/marker.jpg"), jpegBytes());
  ASSERT_TRUE(waitFor(kExploreMessageAdd, "A/marker.jpg"));
  EXPECT_TRUE(conflicts(takeChanges()).isEmpty());

  bool changed = false;
  ASSERT_EQ(service()->resolveSidecarConflict(ZRExploreKey(path("A/IMG_1.jpg")), changed), 0);
  EXPECT_TRUE(changed);
  ASSERT_TRUE(waitFor(kExploreMessageSidecarChanged, "A/IMG_1.jpg"));
  for (const ZRExploreServiceChange& change : takeChanges())
    if (change.kind() == kExploreMessageSidecarChanged) {
      EXPECT_EQ(change.guid(), guidOf("A/IMG_1.jpg"));
      EXPECT_EQ(change.itemType(), kExploreItemTypePhoto);
    }
  for (const QString& none : {QStringLiteral("A/gone.jpg"), QStringLiteral("A")}) {
    changed = true;
    EXPECT_EQ(service()->resolveSidecarConflict(ZRExploreKey(path(none)), changed), 0) << none.toStdString();
    EXPECT_FALSE(changed) << none.toStdString();
  }
}

}  // namespace
}  // namespace exploretest
