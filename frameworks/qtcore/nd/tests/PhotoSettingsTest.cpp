// Photo settings: stored by guid and type for photos the catalogue knows, found by guid
// and by path, with and without a type, removed, copied, kept across restarts, announced.
#include "NDTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <thread>
#include <vector>

using ndtest::ServiceTest;

namespace {

// A message reduced to plain values, so expected and received messages can be compared without
// holding records.
struct Shown {
  int32_t kind;
  QString type;
  QString context;
  QByteArray archive;  // of the record; "<none>" without one
};

std::vector<Shown> shown(const QList<ZRNDServiceMsg>& messages) {
  std::vector<Shown> out;
  for (const ZRNDServiceMsg& message : messages)
    out.push_back({message.kind(), message.type(), message.context(),
                   message.record() ? ndtest::archiveOf(message.record()) : QByteArray("<none>")});
  return out;
}

}  // namespace

class PhotoSettingsTest : public ServiceTest {};

TEST_F(PhotoSettingsTest, OneRecordIsFoundEveryWayAndRemoved) {
  const QString guid = makePhoto(QStringLiteral("trip/IMG_7.DNG"));
  ASSERT_EQ(0, store(guid, "develop settings"));
  ASSERT_EQ(0, store(guid, "layers settings", QStringLiteral("com.example.layers")));

  // One way of reading a photo's settings; a null `expected` means that any record will do.
  struct Way {
    const char* name;
    std::function<int32_t(ZRNDPresetWrapper*&)> read;
    QByteArray expected;
  };
  const ZRQtPath photo(path(QStringLiteral("trip/IMG_7.DNG")));
  // The flag picks the type where none is named: true asks for the develop settings, false for the
  // newest record of any type. The last row checks only that a record comes back, not which one.
  const std::vector<Way> ways = {
      {"guid and type", [&](ZRNDPresetWrapper*& r) { return service->getSettingForPhotoCopy(guid, ndtest::developType(), r); },
       "develop settings"},
      {"guid, develop", [&](ZRNDPresetWrapper*& r) { return service->getSettingForPhotoCopy(guid, r, true); },
       "develop settings"},
      {"path and type", [&](ZRNDPresetWrapper*& r) { return service->getSettingForPhotoCopy(photo, QStringLiteral("com.example.layers"), r); },
       "layers settings"},
      {"path, develop", [&](ZRNDPresetWrapper*& r) { return service->getSettingForPhotoCopy(photo, r, true); },
       "develop settings"},
      {"guid, newest of any type", [&](ZRNDPresetWrapper*& r) { return service->getSettingForPhotoCopy(guid, r, false); },
       nullptr},
  };
  for (const Way& way : ways) {
    ZRNDPresetWrapper* record = nullptr;
    EXPECT_EQ(0, way.read(record)) << way.name;
    ASSERT_NE(nullptr, record) << way.name;
    if (!way.expected.isNull()) {
      EXPECT_EQ(way.expected, ndtest::archiveOf(record)) << way.name;
    }
    EXPECT_EQ(kZRNDUsagePhotoSettings, record->usage()) << way.name;
    // The record was stored without a uuid or checksum from the test, so the service has to have
    // filled both in.
    EXPECT_FALSE(record->uuid().isEmpty()) << way.name;
    EXPECT_EQ(record->checksum().size(), 64) << way.name;
    record->Release();
  }

  QList<QString> types;
  ASSERT_EQ(0, service->getSettingTypesForPhoto(guid, types));
  // The types come back in ascending order, not in the order they were stored: the develop
  // settings were stored first and are listed last.
  EXPECT_EQ((QList<QString>{QStringLiteral("com.example.layers"), ndtest::developType()}), types);

  ASSERT_EQ(0, service->removeSettingForPhoto(guid, ndtest::developType()));
  // Removing one type leaves the photo's other types alone.
  EXPECT_TRUE(stored(guid).isNull());
  EXPECT_EQ("layers settings", stored(guid, QStringLiteral("com.example.layers")));
  EXPECT_EQ(0, service->removeSettingForPhoto(guid, ndtest::developType())) << "removing what is not there";

  // A path the catalogue has no photo for has no settings, and is no failure.
  ZRNDPresetWrapper* none = nullptr;
  // Success with a null record is the answer for "no settings", so a caller has to test the
  // pointer as well as the result.
  EXPECT_EQ(0, service->getSettingForPhotoCopy(ZRQtPath(path(QStringLiteral("elsewhere.jpg"))), none, true));
  EXPECT_EQ(nullptr, none);
}

TEST_F(PhotoSettingsTest, APhotoTheCatalogueDoesNotKnowGetsNothingStored) {
  const QString known = makePhoto(QStringLiteral("a.jpg"));
  // A proper record, so each refusal below comes from the one argument that its row spoils.
  ZRNDPresetWrapper* record = ndtest::makeRecord("settings");
  struct Case {
    const char* name;
    QString guid;
    QString type;
    ZRNDPresetWrapper* record;
    int32_t expected;
  };
  // An unknown but well-formed guid is "not found"; an empty or missing argument is a bad
  // argument.
  const std::vector<Case> cases = {
      {"guid the catalogue never gave", QStringLiteral("0b7c1c9e-unknown"), ndtest::developType(), record, kZRNotFoundErr},
      {"empty guid", QString(), ndtest::developType(), record, kZRBadArgumentErr},
      {"empty type", known, QString(), record, kZRBadArgumentErr},
      {"no record", known, ndtest::developType(), nullptr, kZRBadArgumentErr},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.expected, service->setSettingForPhoto(test.guid, test.type, test.record, false, QString())) << test.name;
    QList<QString> types;
    // An empty guid names nothing to look up, so that row checks the known photo instead.
    service->getSettingTypesForPhoto(test.guid.isEmpty() ? known : test.guid, types);
    EXPECT_TRUE(types.isEmpty()) << test.name;
  }
  // A folder's guid is not a photo's.
  ZRExploreBaseItem* folder = nullptr;
  bool made = false;
  // The catalogue does know this guid, but as a folder; being known is not enough to have
  // settings.
  ASSERT_EQ(0, mCatalogue->makeFolder(ZRQtPath(photos(), true), folder, made, true, nullptr));
  EXPECT_EQ(kZRNotFoundErr, service->setSettingForPhoto(folder->guid(), ndtest::developType(), record, false, QString()));
  folder->Release();
  EXPECT_TRUE(log.take().isEmpty()) << "nothing stored, nothing announced";

  // Without a catalogue no photo can be known.
  ZRExploreService::setSharedInstance(nullptr);
  // Having no catalogue gives another error than a photo the catalogue lacks, although this photo
  // was known a moment ago.
  EXPECT_EQ(1063, service->setSettingForPhoto(known, ndtest::developType(), record, false, QString()));
  // Put back before the fixture's teardown, which stops the service first and takes the catalogue
  // away after that.
  ZRExploreService::setSharedInstance(mCatalogue);
  record->Release();
}

TEST_F(PhotoSettingsTest, EveryChangeIsAnnouncedWithTheFormerRecordFirst) {
  const QString guid = makePhoto(QStringLiteral("b.jpg"));
  const QString type = ndtest::developType();
  // Nothing to replace yet, so the first store gives one message; the second gives two, the same
  // again gives none, and the removal gives two: 1 + 2 + 0 + 2 = 5.
  ASSERT_EQ(0, store(guid, "first", type, QStringLiteral("PluginSwitch")));
  ASSERT_EQ(0, store(guid, "second", type, QStringLiteral("CloseDoc")));
  ASSERT_EQ(0, store(guid, "second", type, QStringLiteral("CloseDoc")));  // the same again: no change
  ASSERT_EQ(0, service->removeSettingForPhoto(guid, type));
  const std::vector<Shown> messages = shown(log.take());
  // A removal ends with a changed message that has no record, which is how a listener learns that
  // the settings are gone. It names no context.
  const std::vector<std::tuple<int32_t, QString, QByteArray>> expected = {
      {kZRNDMsgSettingsChanged, QStringLiteral("PluginSwitch"), "first"},
      {kZRNDMsgSettingsReplaced, QStringLiteral("CloseDoc"), "first"},
      {kZRNDMsgSettingsChanged, QStringLiteral("CloseDoc"), "second"},
      {kZRNDMsgSettingsReplaced, QString(), "second"},
      {kZRNDMsgSettingsChanged, QString(), "<none>"},
  };
  // Must be fatal: the loop indexes `messages` by the length of `expected`.
  ASSERT_EQ(expected.size(), messages.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::get<0>(expected[i]), messages[i].kind) << i;
    EXPECT_EQ(std::get<1>(expected[i]), messages[i].context) << i;
    EXPECT_EQ(std::get<2>(expected[i]), messages[i].archive) << i;
    EXPECT_EQ(type, messages[i].type) << i;
  }
}

TEST_F(PhotoSettingsTest, AStoreGivesANewUUIDUnlessTheRecordKeepsItsOwn) {
  const QString guid = makePhoto(QStringLiteral("c.jpg"));
  ASSERT_EQ(0, store(guid, "before rotation"));
  ZRNDPresetWrapper* record = nullptr;
  ASSERT_EQ(0, service->getSettingForPhotoCopy(guid, record, true));
  const QString before = record->uuid();

  // A rotation writes new settings under the same identity: its previews stay valid.
  CFDataRef rotated = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("rotated"), 7);
  // The record fetched from the service carries the stored uuid; only its archive is exchanged
  // here.
  record->setData(rotated);
  CFRelease(rotated);
  // The fourth argument, true, makes the store keep the record's own uuid even though the archive
  // differs from the stored one.
  ASSERT_EQ(0, service->setSettingForPhoto(guid, ndtest::developType(), record, true, QStringLiteral("user_rotate")));
  ZRNDPresetWrapper* after = nullptr;
  ASSERT_EQ(0, service->getSettingForPhotoCopy(guid, after, true));
  EXPECT_EQ(before, after->uuid());
  EXPECT_EQ("rotated", ndtest::archiveOf(after));
  after->Release();

  // This time the flag does not ask to keep the uuid, but the archive equals the stored one, so
  // the store changes nothing and the identity stays.
  ASSERT_EQ(0, service->setSettingForPhoto(guid, ndtest::developType(), record, false, QString()));
  ASSERT_EQ(0, service->getSettingForPhotoCopy(guid, after, true));
  EXPECT_EQ("rotated", ndtest::archiveOf(after)) << "same settings";
  EXPECT_EQ(before, after->uuid()) << "the same settings stored again keep their identity";
  after->Release();
  record->Release();
}

TEST_F(PhotoSettingsTest, CopiesDeletionAndRestartKeepWhatTheyShould) {
  const QString source = makePhoto(QStringLiteral("d.jpg"));
  const QString target = makePhoto(QStringLiteral("d copy.jpg"));
  ASSERT_EQ(0, store(source, "look"));
  ASSERT_EQ(0, service->copySettingsForPhotos(source, target));
  ZRNDPresetWrapper* original = nullptr;
  ZRNDPresetWrapper* copy = nullptr;
  ASSERT_EQ(0, service->getSettingForPhotoCopy(source, original, true));
  ASSERT_EQ(0, service->getSettingForPhotoCopy(target, copy, true));
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ("look", ndtest::archiveOf(copy));
  // The copy is a record of its own with a new uuid, and points back to its source through
  // original().
  EXPECT_NE(original->uuid(), copy->uuid());
  EXPECT_EQ(original->uuid(), copy->original());
  EXPECT_EQ(kZRNotFoundErr, service->copySettingsForPhotos(source, QStringLiteral("nobody")));

  // The same folders are used again, so the new service opens the database that the old one left.
  // The records fetched above are still held, which lets their uuids be compared with what comes
  // back.
  stop();
  ASSERT_EQ(0, start());
  EXPECT_EQ("look", stored(target));
  ZRNDPresetWrapper* again = nullptr;
  ASSERT_EQ(0, service->getSettingForPhotoCopy(source, again, true));
  EXPECT_EQ(original->uuid(), again->uuid()) << "kept across a restart";
  again->Release();
  original->Release();
  copy->Release();

  // Gives the source a second type, so the deletion has two types to announce: 2 types times 2
  // messages make the 4 below.
  ASSERT_EQ(0, store(source, "other", QStringLiteral("com.example.layers")));
  // Drops the messages of the stores so far, so that only the deletion's are counted.
  log.take();
  ASSERT_EQ(0, service->deletePhoto(source));
  QList<QString> types;
  ASSERT_EQ(0, service->getSettingTypesForPhoto(source, types));
  EXPECT_TRUE(types.isEmpty());
  EXPECT_EQ(4, log.take().size()) << "a replaced and a changed message per type";
  EXPECT_EQ("look", stored(target)) << "the copy is its own";
}

// A copy takes every type of setting the source has, as records of its own; a record it
// replaces is announced first; its rows are stored together or not at all; a copy the
// catalogue does not know gets nothing. The same with and without sidecars, whose copy's
// sidecar then holds what the store holds.
TEST_F(PhotoSettingsTest, ACopyStoresEveryTypeAnnouncesWhatItReplacesAndIsWholeOrNothing) {
  const QString develop = ndtest::developType();
  const QString layers = QStringLiteral("com.example.layers");  // ordered before the develop type
  // Opened on the service's own database file. It cannot see a transaction that is still open, so
  // its row counts prove a commit where reading through the service would not.
  ndtest::OutsideConnection outside(mFolder.filePath(QStringLiteral("NDService/")) + ZRNDService::kDatabaseFileName);
  for (const bool sidecars : {false, true}) {
    SCOPED_TRACE(sidecars ? "with sidecars" : "store only");
    service->setWriteSidecars(sidecars);
    // Both rounds run against one catalogue and one database; the prefix keeps their photos apart.
    const QString mode = sidecars ? QStringLiteral("on ") : QStringLiteral("off ");
    const QString source = makePhoto(mode + QStringLiteral("source.CR2"));
    ASSERT_EQ(0, store(source, "look"));
    ASSERT_EQ(0, store(source, "layered", layers));
    const QString taken = makePhoto(mode + QStringLiteral("taken.CR2"));
    ASSERT_EQ(0, store(taken, "old"));
    // The second row of this copy cannot be written: its first must not stay either.
    const QString refused = makePhoto(mode + QStringLiteral("refused.CR2"));
    // Rows are written in type order, so the layers row is already in when the trigger refuses the
    // develop row. A trigger belongs to the database and not to the connection that made it, so
    // the service's inserts run into it. Its name carries 0 or 1 because the first round's trigger
    // is still there in the second.
    ASSERT_EQ(SQLITE_OK, outside.exec(QStringLiteral("CREATE TRIGGER refuse%1 BEFORE INSERT ON settings WHEN NEW.guid = "
                                                     "'%2' AND NEW.type = '%3' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                          .arg(sidecars ? 1 : 0)
                                          .arg(refused, develop)));
    // Develop at index 0 and layers at index 1, the same order as `types` below, which shares the
    // index.
    ZRNDPresetWrapper* original[2] = {};
    ASSERT_EQ(0, service->getSettingForPhotoCopy(source, develop, original[0]));
    ASSERT_EQ(0, service->getSettingForPhotoCopy(source, layers, original[1]));
    log.take();

    struct Case {
      const char* what;
      QString target;
      QString file;  // the copy's
      int32_t result;
      std::vector<std::tuple<int32_t, QString, QByteArray>> messages;
    };
    // The layers record is announced first, as its type sorts first. The taken photo had develop
    // settings only, so only that type has a replaced message. The two failing copies announce
    // nothing, not even the row that had gone in before the refusal.
    const std::vector<Case> cases = {
        {"a new copy", makePhoto(mode + QStringLiteral("fresh.CR2")), mode + QStringLiteral("fresh.CR2"), 0,
         {{kZRNDMsgSettingsChanged, layers, "layered"}, {kZRNDMsgSettingsChanged, develop, "look"}}},
        {"a copy onto settings", taken, mode + QStringLiteral("taken.CR2"), 0,
         {{kZRNDMsgSettingsChanged, layers, "layered"},
          {kZRNDMsgSettingsReplaced, develop, "old"},
          {kZRNDMsgSettingsChanged, develop, "look"}}},
        {"a copy whose second row fails", refused, mode + QStringLiteral("refused.CR2"), kZRBadArgumentErr, {}},
        {"a copy the catalogue does not know", QStringLiteral("0b7c1c9e-unknown"), mode + QStringLiteral("unknown.CR2"),
         kZRNotFoundErr, {}},
    };
    for (const Case& test : cases) {
      SCOPED_TRACE(test.what);
      const QString& target = test.target;
      const QString& file = test.file;
      EXPECT_EQ(test.result, service->copySettingsForPhotos(source, target));
      const std::vector<Shown> messages = shown(log.take());
      // Also stops the loop below from reading past the expected messages.
      ASSERT_EQ(test.messages.size(), messages.size());
      for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(std::get<0>(test.messages[i]), messages[i].kind) << i;
        EXPECT_EQ(std::get<1>(test.messages[i]), messages[i].type) << i;
        EXPECT_EQ(std::get<2>(test.messages[i]), messages[i].archive) << i;
        EXPECT_EQ(QStringLiteral("CopySettings"), messages[i].context) << i;
      }
      const QString sidecar = ZRNDService::sidecarPathForImage(ZRQtPath(path(file))).text();
      if (test.result != 0) {
        // For the refused copy this shows that the layers row was rolled back along with the
        // develop row.
        EXPECT_EQ(0, outside.rows(target)) << "nothing committed";
        EXPECT_FALSE(QFile::exists(sidecar));
        // A failed copy has no records to compare.
        continue;
      }
      // Asked directly after the call, so the copy has to be committed by the time it returns.
      EXPECT_EQ(2, outside.rows(target)) << "committed";
      nd::SidecarContents contents;
      if (sidecars) {
        // Read without waiting as well: the copy's sidecar has to be written by then.
        ASSERT_EQ(0, readSidecar(sidecar, contents));
        ASSERT_TRUE(contents.photos.contains(target));
      }
      const QList<QString> types = {develop, layers};
      for (int t = 0; t < types.size(); ++t) {
        ZRNDPresetWrapper* copy = nullptr;
        ASSERT_EQ(0, service->getSettingForPhotoCopy(target, types[t], copy));
        ASSERT_NE(nullptr, copy);
        const QByteArray archive = ndtest::archiveOf(original[t]);
        EXPECT_EQ(archive, ndtest::archiveOf(copy));
        EXPECT_NE(original[t]->uuid(), copy->uuid());
        EXPECT_EQ(original[t]->uuid(), copy->original());
        EXPECT_EQ(nd::checksumOf(archive), copy->checksum()) << "the archive's, as every stored record's";
        EXPECT_FALSE(copy->machine().isEmpty());
        if (sidecars) {
          // value() gives default fields for a missing type, so a type absent from the sidecar
          // shows up as a wrong uuid.
          const nd::RecordFields inSidecar = contents.photos.value(target).settings.value(types[t]);
          EXPECT_EQ(copy->uuid(), inSidecar.uuid);
          EXPECT_EQ(archive, inSidecar.data);
        }
        copy->Release();
      }
    }
    // Each round fetches its own pair, so each round releases it.
    original[0]->Release();
    original[1]->Release();
  }
}

TEST_F(PhotoSettingsTest, ADamagedDatabaseIsKeptAsideAndTheServiceStarts) {
  const QString guid = makePhoto(QStringLiteral("e.jpg"));
  ASSERT_EQ(0, store(guid, "lost"));
  // The service has to let go of the database before the file is overwritten.
  stop();
  const QString database = mFolder.filePath(QStringLiteral("NDService/NDService.db"));
  // SQLite keeps these two beside a database in WAL mode. A log left behind could bring good pages
  // back into the file that is about to be spoiled.
  QFile::remove(database + QStringLiteral("-wal"));
  QFile::remove(database + QStringLiteral("-shm"));
  QFile file(database);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // These bytes lack the header that every SQLite database begins with. The length serves again
  // below, to recognise the file that was set aside.
  file.write(QByteArray(8192, 'x'));
  file.close();
  // Starting succeeds in spite of the file; the old settings are gone, and the store that follows
  // shows the new database takes writes.
  ASSERT_EQ(0, start());
  EXPECT_TRUE(stored(guid).isNull());
  ASSERT_EQ(0, store(guid, "new"));
  const QStringList aside = QDir(mFolder.filePath(QStringLiteral("NDService")))
                                .entryList(QStringList{QStringLiteral("NDService.db.damaged-*")}, QDir::Files);
  ASSERT_EQ(1, aside.size());
  // The full size shows that the damaged file was moved aside as it was, not cut or emptied.
  EXPECT_EQ(QFileInfo(QDir(mFolder.filePath(QStringLiteral("NDService"))).filePath(aside.first())).size(), 8192);
  EXPECT_EQ(kZRNotSupportedErr, start()) << "a second service is refused";
}

TEST_F(PhotoSettingsTest, ThreadsStoringAndReadingLoseNothing) {
  std::vector<QString> guids;
  // All photos are made here, before any thread starts, so the threads only read `guids`.
  for (int i = 0; i < 6; ++i) guids.push_back(makePhoto(QStringLiteral("t%1.jpg").arg(i)));
  std::vector<std::thread> threads;
  for (size_t t = 0; t < guids.size(); ++t) {
    // The index is captured by value because the loop goes on changing it while the threads run;
    // the rest is shared by reference and outlives them through the joins below.
    threads.emplace_back([&, t]() {
      for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(0, store(guids[t], QByteArray::number(round)));
        // Each thread has a photo to itself, so it has to read back exactly what it just wrote,
        // whatever the other five do in the meantime.
        EXPECT_EQ(QByteArray::number(round), stored(guids[t]));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Rounds run from 0 to 19, so the last store of each photo is "19".
  for (const QString& guid : guids) EXPECT_EQ("19", stored(guid));
}
