// Every undoable file operation over a photo tree on the real catalogue and settings
// service, undone: afterwards the files, the catalogue records (with their guids) and the
// photos' settings are what they were, and a settings sidecar that was at the destination
// before survives.
#include "FileOpTestSupport.h"
#include "AppServicesForTests.h"

#include "KLFileOpDelete.h"

#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>

namespace fileoptest {
namespace {

class fileop_undo : public FileOpTree {
 protected:
  void SetUp() override {
    FileOpTree::SetUp();
    // A raw photo with its XMP file and a JPEG twin sharing its settings sidecar, a lone JPEG
    // with its own, and a folder to copy and move to whose TIFF has the sidecar of the lone
    // JPEG's name.
    write("Trip/IMG_1.CR2", "raw one");
    write("Trip/IMG_1.xmp", "<x:xmpmeta/>");
    write("Trip/IMG_1.JPG", "jpeg one");
    write("Trip/IMG_2.JPG", "jpeg two");
    write("Other/IMG_2.TIF", "tiff two");
    catalogueFolder("Trip");
    catalogueFolder("Other");
    storeSettings("Trip/IMG_1.CR2", "exposure=1");
    storeSettings("Trip/IMG_1.JPG", "exposure=2");
    storeSettings("Trip/IMG_2.JPG", "exposure=3");
    storeSettings("Other/IMG_2.TIF", "exposure=5");
    ASSERT_TRUE(QFile::exists(at("Other/IMG_2.corvane")));
    ASSERT_TRUE(QFile::exists(at("Trip/IMG_1.corvane")));
    ASSERT_TRUE(QFile::exists(at("Trip/IMG_2.corvane")));
  }
  QList<ZRQtPath> selection() const { return {file("Trip/IMG_1.CR2"), file("Trip/IMG_2.JPG")}; }
  // Renames the file through the rename dialog, as a user types the new name.
  int32_t renameTo(const QString& relative, const QString& name) {
    Answers answers([name](const ZRAlertRequest& request) {
      if (request.kind == "dialog") typeInto("KLRenameDialog", "mNameLE", name);
      return 0;
    });
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation({file(relative)}, ZRQtPath());
    const int32_t result = service()->rename(groups, kFileOpContextBrowser);
    groups->Release();
    return result;
  }
  KLFileOpItemGroups* groupsTo(const QString& destination) const {
    return KLFileUtils::createFileOperation(selection(), destination.isEmpty() ? ZRQtPath() : folder(destination));
  }
};

TEST_F(fileop_undo, EveryOperationUndoneLeavesTheTreeAsItWas) {
  struct Case {
    const char* what;
    std::function<int32_t()> run;
    std::function<void()> check;  // what the operation did
  };
  const Case cases[] = {
      {"copy",
       [&] {
         KLFileOpItemGroups* groups = groupsTo("Other");
         const int32_t result = service()->copySelection(groups);
         groups->Release();
         return result;
       },
       [&] {
         EXPECT_TRUE(QFile::exists(at("Other/IMG_1.CR2")));
         EXPECT_TRUE(QFile::exists(at("Other/IMG_1.xmp")));
         EXPECT_FALSE(QFile::exists(at("Other/IMG_1.JPG")));
         EXPECT_EQ(settingsOf("Other/IMG_1.CR2"), "exposure=1");
         EXPECT_EQ(settingsOf("Other/IMG_2.JPG"), "exposure=3");
         EXPECT_NE(guidOf("Other/IMG_1.CR2"), guidOf("Trip/IMG_1.CR2"));
         EXPECT_TRUE(QFile::exists(at("Other/IMG_1.corvane")));
       }},
      {"move",
       [&] {
         KLFileOpItemGroups* groups = groupsTo("Other");
         const int32_t result = service()->moveSelection(groups);
         groups->Release();
         return result;
       },
       [&] {
         EXPECT_FALSE(QFile::exists(at("Trip/IMG_1.CR2")));
         EXPECT_FALSE(QFile::exists(at("Trip/IMG_1.xmp")));
         // The twin stays, and with it the sidecar it shares.
         EXPECT_TRUE(QFile::exists(at("Trip/IMG_1.corvane")));
         EXPECT_FALSE(QFile::exists(at("Trip/IMG_2.corvane")));
         EXPECT_EQ(settingsOf("Other/IMG_1.CR2"), "exposure=1");
         EXPECT_TRUE(QFile::exists(at("Other/IMG_1.corvane")));
       }},
      {"trash",
       [&] {
         Answers answers([](const ZRAlertRequest& request) { return Answers::button(request, "Delete"); });
         KLFileOpItemGroups* groups = groupsTo(QString());
         const int32_t result = service()->recycleSelection(groups);
         groups->Release();
         return result;
       },
       [&] {
         EXPECT_FALSE(QFile::exists(at("Trip/IMG_1.CR2")));
         EXPECT_FALSE(QFile::exists(at("Trip/IMG_2.JPG")));
         EXPECT_FALSE(QFile::exists(at("Trip/IMG_2.corvane")));
         EXPECT_TRUE(guidOf("Trip/IMG_1.CR2").isEmpty());
         // In the trash of the test's own data folder.
         EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/IMG_1.CR2"));
       }},
      {"new folder",
       [&] {
         Answers answers([](const ZRAlertRequest&) { return 0; });
         return service()->createDir(folder("Trip"));
       },
       [&] { EXPECT_TRUE(QFileInfo(at("Trip/untitled folder")).isDir()); }},
      {"rename",
       [&] {
         return renameTo("Trip/IMG_1.CR2", "Beach");
       },
       [&] {
         EXPECT_TRUE(QFile::exists(at("Trip/Beach.CR2")));
         EXPECT_TRUE(QFile::exists(at("Trip/Beach.xmp")));
         EXPECT_TRUE(QFile::exists(at("Trip/Beach.corvane")));
         EXPECT_TRUE(QFile::exists(at("Trip/IMG_1.corvane")));  // still the twin's
         EXPECT_EQ(settingsOf("Trip/Beach.CR2"), "exposure=1");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TreePicture before = picture();
    ASSERT_EQ(before.settings.size(), 4) << ::testing::PrintToString(before);
    ASSERT_EQ(0, c.run());
    c.check();
    EXPECT_NE(before, picture());
    ASSERT_TRUE(service()->canUndo());
    service()->undo();
    EXPECT_EQ(before, picture());
    EXPECT_TRUE(temporariesBelow(QString()).isEmpty());
    // The sidecar that was in "Other" before any copy or move survives their undo.
    EXPECT_TRUE(QFile::exists(at("Other/IMG_2.corvane")));
  }
}

// A settings sidecar holds more than the settings the service keeps for its photo: the
// entries of photos another machine or an earlier install catalogued, and keys this
// version does not know. It goes with its photo as the file it is and comes back with it
// on undo, byte for byte: one whose photo the service holds nothing for, one it cannot
// read at all, and one that holds this photo's settings beside another machine's.
TEST_F(fileop_undo, SidecarsTravelWithTheirPhotosAndComeBackByteForByte) {
  const QByteArray foreign =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>Later</key>\n\t<string>a key of a later version</string>\n"
      "\t<key>Photos</key>\n\t<dict>\n\t\t<key>2F1C7A35-6D2E-4B89-9C1F-0A8E5B3D7C61</key>\n\t\t<dict>\n"
      "\t\t\t<key>Metadata</key>\n\t\t\t<dict>\n\t\t\t\t<key>Rating</key>\n\t\t\t\t<integer>4</integer>\n\t\t\t</dict>\n"
      "\t\t\t<key>Seen</key>\n\t\t\t<string>elsewhere</string>\n\t\t</dict>\n\t</dict>\n"
      "\t<key>Version</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n";
  const QByteArray unreadable = QByteArray("sidecar of another program\n").repeated(80);
  write("Trip/IMG_3.JPG", "jpeg three");
  write("Trip/IMG_4.JPG", "jpeg four");
  write("Trip/IMG_5.JPG", "jpeg five");
  write("Trip/IMG_3.corvane", foreign);
  write("Trip/IMG_4.corvane", unreadable);
  catalogueFolder("Trip");
  storeSettings("Trip/IMG_5.JPG", "exposure=7");
  // This photo's settings beside another machine's photo and a key of a later version.
  QByteArray mixed = readBytes(at("Trip/IMG_5.corvane"));
  ASSERT_TRUE(mixed.contains("<key>Photos</key>\n\t<dict>\n"));
  const int photosAt = mixed.indexOf("<key>Photos</key>\n\t<dict>\n");
  mixed.insert(photosAt + 26, "\t\t<key>2F1C7A35-6D2E-4B89-9C1F-0A8E5B3D7C61</key>\n\t\t<dict>\n"
                              "\t\t\t<key>Seen</key>\n\t\t\t<string>elsewhere</string>\n\t\t</dict>\n");
  const int top = mixed.indexOf("<dict>\n");
  ASSERT_GE(top, 0);
  mixed.insert(top + 7, "\t<key>Later</key>\n\t<string>a key of a later version</string>\n");
  write("Trip/IMG_5.corvane", mixed);
  const QList<ZRQtPath> photos = {file("Trip/IMG_3.JPG"), file("Trip/IMG_4.JPG"), file("Trip/IMG_5.JPG")};
  // Byte for byte where the service has nothing to write; beside this photo's settings,
  // which the service writes again, whatever else the file held.
  const QMap<QString, QByteArray> sidecars = {{"IMG_3.corvane", foreign}, {"IMG_4.corvane", unreadable}};
  const auto holdsTheOthers = [](const QByteArray& bytes) {
    return bytes.contains("2F1C7A35-6D2E-4B89-9C1F-0A8E5B3D7C61") && bytes.contains("elsewhere") &&
           bytes.contains("a key of a later version");
  };

  struct Case {
    const char* what;
    std::function<int32_t()> run;
    QString folder;  // where the sidecars are then, under their names
    QMap<QString, QString> names;  // a sidecar's name there, when it changed
  };
  const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files";
  const Case cases[] = {
      {"move",
       [&] {
         KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(photos, folder("Other"));
         const int32_t result = service()->moveSelection(groups);
         groups->Release();
         return result;
       },
       at("Other"), {}},
      {"trash",
       [&] {
         Answers answers([](const ZRAlertRequest& request) { return Answers::button(request, "Delete"); });
         KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(photos, ZRQtPath());
         const int32_t result = service()->recycleSelection(groups);
         groups->Release();
         return result;
       },
       trash, {}},
      {"rename",
       [&] {
         return renameTo("Trip/IMG_3.JPG", "Sea");
       },
       at("Trip"), {{"IMG_3.corvane", "Sea.corvane"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, c.run());
    for (auto it = sidecars.constBegin(); it != sidecars.constEnd(); ++it) {
      const QString there = c.folder + "/" + c.names.value(it.key(), it.key());
      if (c.names.isEmpty() || c.names.contains(it.key())) {
        EXPECT_EQ(it.value(), readBytes(there)) << there.toStdString();
        EXPECT_FALSE(QFile::exists(at("Trip/" + it.key()))) << it.key().toStdString();
      }
    }
    if (c.names.isEmpty()) {
      EXPECT_TRUE(holdsTheOthers(readBytes(c.folder + "/IMG_5.corvane")));
    }
    ASSERT_TRUE(service()->canUndo());
    service()->undo();
    for (auto it = sidecars.constBegin(); it != sidecars.constEnd(); ++it)
      EXPECT_EQ(it.value(), readBytes(at("Trip/" + it.key()))) << it.key().toStdString();
    EXPECT_TRUE(holdsTheOthers(readBytes(at("Trip/IMG_5.corvane"))));
    EXPECT_EQ(settingsOf("Trip/IMG_5.JPG"), "exposure=7");
  }
}

// A sidecar goes where its photo goes as the file it is, and comes back on undo byte for
// byte: a copy carries one the settings service holds nothing of; a move or rename onto
// the name of a sidecar that a photo left behind (no file there is its photo) takes the
// photo's own along and puts the one in the way back on undo; the trash gives the program's
// own sidecar back as it was, with the photo's settings.
TEST_F(fileop_undo, ASidecarGoesWhereItsPhotoGoesAsTheFileItIs) {
  const QByteArray foreign =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>Photos</key>\n\t<dict>\n\t\t<key>2F1C7A35-6D2E-4B89-9C1F-0A8E5B3D7C61</key>\n\t\t<dict>\n"
      "\t\t\t<key>Seen</key>\n\t\t\t<string>elsewhere</string>\n\t\t</dict>\n\t</dict>\n"
      "\t<key>Version</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n";
  const QByteArray orphan = QByteArray("left behind by a photo that went\n").repeated(20);
  write("Trip/IMG_3.JPG", "jpeg three");
  write("Trip/IMG_3.corvane", foreign);
  write("Trip/IMG_5.JPG", "jpeg five");
  write("Copies/keep.txt", "a folder to copy to");
  write("Orphans/IMG_3.corvane", orphan);
  write("Orphans/IMG_5.corvane", orphan);
  write("Orphans/keep.txt", "a folder to move to");
  write("Trip/Sea.corvane", orphan);
  catalogueFolder("Trip");
  catalogueFolder("Copies");
  catalogueFolder("Orphans");
  storeSettings("Trip/IMG_5.JPG", "exposure=7");
  const QByteArray own = readBytes(at("Trip/IMG_5.corvane"));
  ASSERT_TRUE(own.contains("<key>Photos</key>")) << own.toStdString();
  // The sidecars under their names, and the ones that must not be there.
  using Files = QMap<QString, QByteArray>;
  const auto expectFiles = [&](const Files& files, const QStringList& absent) {
    for (auto it = files.constBegin(); it != files.constEnd(); ++it)
      EXPECT_EQ(it.value(), readBytes(at(it.key()))) << it.key().toStdString();
    for (const QString& name : absent) EXPECT_FALSE(QFile::exists(at(name))) << name.toStdString();
  };
  const Files before = {{"Trip/IMG_3.corvane", foreign},   {"Trip/IMG_5.corvane", own},
                        {"Orphans/IMG_3.corvane", orphan}, {"Orphans/IMG_5.corvane", orphan},
                        {"Trip/Sea.corvane", orphan}};
  const auto run = [&](KLFileOpItemGroups* groups, int32_t (KLFileOpService::*operation)(KLFileOpItemGroups*)) {
    const int32_t result = (service()->*operation)(groups);
    groups->Release();
    return result;
  };

  struct Case {
    const char* what;
    std::function<int32_t()> run;
    Files after;
    QStringList absent;
  };
  const Case cases[] = {
      {"a copy carries the sidecar the service holds nothing of",
       [&] {
         return run(KLFileUtils::createFileOperation({file("Trip/IMG_3.JPG")}, folder("Copies")),
                    &KLFileOpService::copySelection);
       },
       {{"Copies/IMG_3.corvane", foreign}, {"Trip/IMG_3.corvane", foreign}},
       {}},
      {"a copied folder carries it too",
       [&] {
         const int32_t result =
             run(KLFileUtils::createFileOperation({folder("Trip")}, folder("Copies")), &KLFileOpService::copySelection);
         // The sidecar the service holds settings of is the service's to write for the copy,
         // never the source's file copied with the source photo's entry in it.
         const QString source = guidOf("Trip/IMG_5.JPG");
         EXPECT_FALSE(source.isEmpty());
         EXPECT_FALSE(readBytes(at("Copies/Trip/IMG_5.corvane")).contains(source.toUtf8()));
         return result;
       },
       {{"Copies/Trip/IMG_3.corvane", foreign}, {"Copies/Trip/IMG_3.JPG", "jpeg three"}, {"Copies/Trip/Sea.corvane", orphan}},
       {}},
      {"a move onto the names of sidecars left behind",
       [&] {
         return run(KLFileUtils::createFileOperation({file("Trip/IMG_3.JPG"), file("Trip/IMG_5.JPG")}, folder("Orphans")),
                    &KLFileOpService::moveSelection);
       },
       {{"Orphans/IMG_3.corvane", foreign}, {"Orphans/IMG_5.corvane", own}},
       {"Trip/IMG_3.corvane", "Trip/IMG_5.corvane"}},
      {"a rename onto the name of a sidecar left behind",
       [&] {
         return renameTo("Trip/IMG_3.JPG", "Sea");
       },
       {{"Trip/Sea.corvane", foreign}},
       {"Trip/IMG_3.corvane"}},
      {"the trash",
       [&] {
         Answers answers([](const ZRAlertRequest& request) { return Answers::button(request, "Delete"); });
         return run(KLFileUtils::createFileOperation({file("Trip/IMG_3.JPG"), file("Trip/IMG_5.JPG")}, ZRQtPath()),
                    &KLFileOpService::recycleSelection);
       },
       {},
       {"Trip/IMG_3.corvane", "Trip/IMG_5.corvane"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, c.run());
    expectFiles(c.after, c.absent);
    ASSERT_TRUE(service()->canUndo());
    service()->undo();
    expectFiles(before, {"Copies/IMG_3.corvane", "Copies/IMG_3.JPG", "Copies/Trip"});
    EXPECT_EQ(settingsOf("Trip/IMG_5.JPG"), "exposure=7");
  }
}

TEST_F(fileop_undo, RedoRunsTheOperationAgainAndTheLimitIsOne) {
  KLFileOpItemGroups* groups = groupsTo("Other");
  ASSERT_EQ(0, service()->copySelection(groups));
  groups->Release();
  service()->undo();
  ASSERT_TRUE(service()->canRedo());
  service()->redo();
  EXPECT_TRUE(QFile::exists(at("Other/IMG_1.CR2")));
  // A second operation: only it can be undone.
  Answers answers([](const ZRAlertRequest&) { return 0; });
  ASSERT_EQ(0, service()->createDir(folder("Trip")));
  service()->undo();
  EXPECT_FALSE(QFile::exists(at("Trip/untitled folder")));
  EXPECT_FALSE(service()->canUndo());
  EXPECT_TRUE(QFile::exists(at("Other/IMG_1.CR2")));
}

// A move or copy that replaced a photo of the same name, undone and redone: each file comes
// back with its own record, guid, marks and settings, the one the Replace sent to the trash
// as well.
TEST_F(fileop_undo, UndoAndRedoOfAReplaceGiveEachPhotoItsOwnRecord) {
  struct Case {
    const char* what;
    bool move;
  };
  for (const Case c : {Case{"move", true}, Case{"copy", false}}) {
    SCOPED_TRACE(c.what);
    const QString a = QStringLiteral("%1A/OpC.jpg").arg(c.what), b = QStringLiteral("%1B/OpC.jpg").arg(c.what);
    write(a, "the mover");
    write(b, "the resident");
    catalogueFolder(QStringLiteral("%1A").arg(c.what));
    catalogueFolder(QStringLiteral("%1B").arg(c.what));
    const auto mark = [&](const QString& relative, int rating, const QString& keyword) {
      ZRExploreKey key;
      ASSERT_EQ(0, catalogue()->keyFromPath(file(relative), key));
      ZRExploreBaseItem* item = nullptr;
      ASSERT_EQ(0, catalogue()->readCopy(key, kExploreReadDefault, item));
      auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
      ASSERT_NE(photo, nullptr);
      auto* properties = new ZRExploreMetadataProperties();
      properties->setRating(rating);
      properties->setKeywords({keyword}, true);
      photo->setMetadataProperties(properties);
      properties->Release();
      QString errorText;
      ASSERT_EQ(0, catalogue()->update(photo, kExploreUpdateMetadata, nullptr, errorText));
      item->Release();
    };
    mark(a, 1, QStringLiteral("mover"));
    mark(b, 5, QStringLiteral("resident"));
    storeSettings(a, "exposure=1");
    storeSettings(b, "exposure=5");
    const auto marks = [&](const QString& relative) {
      ZRExploreKey key;
      catalogue()->keyFromPath(file(relative), key);
      ZRExploreBaseItem* item = nullptr;
      catalogue()->readCopy(key, kExploreReadDefault, item);
      QString out = QStringLiteral("<none>");
      if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) {
        out = photo->guid();
        if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
          out += QStringLiteral(" %1 %2").arg(properties->rating()).arg(properties->keywords().join(','));
          properties->Release();
        }
        out += QLatin1Char(' ') + QString::fromUtf8(settingsOf(relative));
        out += QLatin1Char(' ') + QString::fromUtf8(apptest::readFile(at(relative)));
      }
      if (item) item->Release();
      return out.toStdString();
    };
    const std::string moverBefore = marks(a), residentBefore = marks(b);
    Answers replace([](const ZRAlertRequest& request) { return Answers::button(request, "Replace"); });
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation({file(a)}, folder(QStringLiteral("%1B").arg(c.what)));
    ASSERT_EQ(0, c.move ? service()->moveSelection(groups) : service()->copySelection(groups));
    groups->Release();
    const std::string replaced = marks(b);
    EXPECT_EQ(apptest::readFile(at(b)), "the mover");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "undone" : "undone again after a redo");
      ASSERT_TRUE(service()->canUndo());
      service()->undo();
      EXPECT_EQ(marks(a), moverBefore);
      EXPECT_EQ(marks(b), residentBefore);
      ASSERT_TRUE(service()->canRedo());
      service()->redo();
      EXPECT_EQ(apptest::readFile(at(b)), "the mover");
      if (c.move) {
        EXPECT_FALSE(QFile::exists(at(a)));
        EXPECT_EQ(marks(b), moverBefore);
      } else {
        // The copy made again is a new photo, with the marks and settings of its source.
        EXPECT_EQ(marks(a), moverBefore);
        const auto withoutGuid = [](const std::string& text) { return text.substr(text.find(' ')); };
        EXPECT_EQ(withoutGuid(marks(b)), withoutGuid(replaced));
      }
    }
  }
}

TEST_F(fileop_undo, APermanentDeleteTakesRecordsAndSettingsBelowAFolderAndSkipsEmptyItems) {
  write("Trip/Day2/IMG_3.JPG", "jpeg three");
  catalogueFolder("Trip/Day2");
  storeSettings("Trip/Day2/IMG_3.JPG", "exposure=4");
  const QString guid = guidOf("Trip/Day2/IMG_3.JPG");
  ASSERT_FALSE(guid.isEmpty());
  // A group whose first item has no source (an item never put anywhere) stops nothing.
  KLFileOpItemGroups* groups = KLFileOpItemGroups::loadFromPaths({ZRQtPath(), folder("Trip/Day2")});
  groups->itemAt(0)->loadPath(file("Trip/IMG_2.JPG"), kFileOpRolePrimary, ZRQtPath(), false);
  EXPECT_EQ(0, apptest::services().fileOps().deleteSelection(groups));
  groups->Release();
  EXPECT_FALSE(QFile::exists(at("Trip/IMG_2.JPG")));
  EXPECT_FALSE(QFile::exists(at("Trip/Day2")));
  EXPECT_TRUE(guidOf("Trip/Day2/IMG_3.JPG").isEmpty());
  QList<QString> types;
  EXPECT_EQ(0, settings()->getSettingTypesForPhoto(guid, types));
  EXPECT_TRUE(types.isEmpty());
  EXPECT_FALSE(service()->canUndo());
}

}  // namespace
}  // namespace fileoptest

namespace fileoptest {
namespace {

// What a copy gives each photo's copy: the catalogue metadata of its source, its settings,
// and a record for a source the catalogue did not know yet (which gets one too).
TEST_F(fileop_undo, ACopyGivesEachCopyItsSourcesMetadataAndSettings) {
  write("Trip/Day/noted.jpg", "noted");
  write("Trip/Day/plain.jpg", "plain");
  catalogueFolder("Trip/Day");
  write("Trip/Day/unknown.jpg", "unknown");
  storeSettings("Trip/Day/noted.jpg", "exposure=7");
  {
    ZRExploreBaseItem* item = nullptr;
    ZRExploreKey key;
    ASSERT_EQ(0, catalogue()->keyFromPath(file("Trip/Day/noted.jpg"), key));
    ASSERT_EQ(0, catalogue()->readCopy(key, kExploreReadDefault, item));
    auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
    ASSERT_NE(photo, nullptr);
    auto* properties = new ZRExploreMetadataProperties();
    properties->setText(ZRExploreMetadataProperties::kTitle, QStringLiteral("Harbour at dawn"), true);
    photo->setMetadataProperties(properties);
    properties->Release();
    QString errorText;
    ASSERT_EQ(0, catalogue()->update(photo, kExploreUpdateMetadata, nullptr, errorText));
    item->Release();
  }
  const auto titleOf = [&](const QString& relative) {
    ZRExploreKey key;
    catalogue()->keyFromPath(file(relative), key);
    ZRExploreBaseItem* item = nullptr;
    catalogue()->readCopy(key, kExploreReadDefault, item);
    QString title;
    if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) {
      if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
        title = properties->text(ZRExploreMetadataProperties::kTitle);
        properties->Release();
      }
    }
    if (item) item->Release();
    return title;
  };
  ASSERT_TRUE(guidOf("Trip/Day/unknown.jpg").isEmpty());
  // The photos picked one by one, then their folder (whose files are copied ahead on helper
  // threads that read the sources' records beside them).
  for (const bool wholeFolder : {false, true}) {
    SCOPED_TRACE(wholeFolder ? "folder" : "files");
    const QString into = wholeFolder ? QStringLiteral("Whole") : QStringLiteral("Other");
    const QString copied = wholeFolder ? into + QStringLiteral("/Day") : into;
    KLFileOpItemGroups* groups =
        wholeFolder ? KLFileUtils::createFileOperation({folder("Trip/Day")}, folder(into))
                    : KLFileUtils::createFileOperation(
                          {file("Trip/Day/noted.jpg"), file("Trip/Day/plain.jpg"), file("Trip/Day/unknown.jpg")},
                          folder(into));
    ASSERT_EQ(0, service()->copySelection(groups));
    groups->Release();

    EXPECT_EQ(titleOf(copied + "/noted.jpg"), "Harbour at dawn");
    EXPECT_EQ(settingsOf(copied + "/noted.jpg"), "exposure=7");
    EXPECT_TRUE(QFile::exists(at(copied + "/noted.corvane")));
    EXPECT_TRUE(titleOf(copied + "/plain.jpg").isEmpty());
    EXPECT_TRUE(settingsOf(copied + "/plain.jpg").isEmpty());
    for (const QString& relative : {copied + "/noted.jpg", copied + "/plain.jpg", copied + "/unknown.jpg",
                                    QStringLiteral("Trip/Day/unknown.jpg")})
      EXPECT_FALSE(guidOf(relative).isEmpty()) << relative.toStdString();
    EXPECT_NE(guidOf(copied + "/noted.jpg"), guidOf("Trip/Day/noted.jpg"));
  }
}

}  // namespace
}  // namespace fileoptest
