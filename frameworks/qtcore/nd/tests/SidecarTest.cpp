// Settings sidecars: written beside the photo only while sidecar writing is on, read back
// when they changed, shared by twins without mixing their records, replaced safely, and
// refused when damaged.
#include "NDTestSupport.h"

#include "FileSizeLimit.h"
#include "NDPlist.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

using ndtest::ServiceTest;

class SidecarTest : public ServiceTest {
 protected:
  QString sidecarOf(const QString& photo) const { return ZRNDService::sidecarPathForImage(ZRQtPath(path(photo))).text(); }
  static void writeFile(const QString& file, const QByteArray& bytes) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(bytes.size(), out.write(bytes));
  }

  // The archive of the photo's record of the type in the sidecar; null when there is none.
  static QByteArray inSidecar(const QString& file, const QString& guid, const QString& type = ndtest::developType()) {
    nd::SidecarContents contents;
    if (readSidecar(file, contents) != 0) return QByteArray();
    const auto photo = contents.photos.constFind(guid);
    if (photo == contents.photos.constEnd() || !photo->settings.contains(type)) return QByteArray();
    return photo->settings.value(type).data;
  }

  // Puts a record into the sidecar file as another installation would: modified `when`.
  static void writeIntoSidecar(const QString& file, const QString& guid, const QByteArray& archive,
                               const QDateTime& when, const QString& type = ndtest::developType()) {
    nd::SidecarContents contents;
    if (QFile::exists(file)) {
      ASSERT_EQ(0, readSidecar(file, contents));
    }
    nd::RecordFields record;
    record.uuid = QStringLiteral("from-another-machine-%1").arg(QString::fromLatin1(archive.toHex()));
    record.usage = kZRNDUsagePhotoSettings;
    record.hasData = true;
    record.data = archive;
    record.created = when;
    record.modified = when;
    record.checksum = nd::checksumOf(archive);
    contents.photos[guid].settings.insert(type, record);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(nd::serializeSidecar(contents));
  }
};

TEST_F(SidecarTest, WrittenOnlyWhileSidecarsAreOn) {
  const QString guid = makePhoto(QStringLiteral("IMG_3.DNG"));
  ASSERT_EQ(0, store(guid, "quiet"));
  EXPECT_FALSE(QFile::exists(sidecarOf(QStringLiteral("IMG_3.DNG"))));
  EXPECT_EQ(0, service->updateSidecar(guid, true, false));
  EXPECT_FALSE(QFile::exists(sidecarOf(QStringLiteral("IMG_3.DNG")))) << "not even when forced";

  service->setWriteSidecars(true);
  ASSERT_EQ(0, store(guid, "written"));
  EXPECT_EQ(QFileInfo(sidecarOf(QStringLiteral("IMG_3.DNG"))).fileName(), QStringLiteral("IMG_3.corvane"));
  EXPECT_EQ("written", inSidecar(sidecarOf(QStringLiteral("IMG_3.DNG")), guid));

  ASSERT_EQ(0, service->removeSettingForPhoto(guid, ndtest::developType()));
  EXPECT_FALSE(QFile::exists(sidecarOf(QStringLiteral("IMG_3.DNG")))) << "a sidecar left without records goes";
}

TEST_F(SidecarTest, TwinsShareOneSidecarAndKeepTheirOwnRecords) {
  mWriteSidecars = true;
  stop();
  ASSERT_EQ(0, start());
  const QString raw = makePhoto(QStringLiteral("IMG_1.CR2"));
  const QString jpeg = makePhoto(QStringLiteral("IMG_1.JPG"));
  const QString sidecar = sidecarOf(QStringLiteral("IMG_1.CR2"));
  ASSERT_EQ(sidecar, sidecarOf(QStringLiteral("IMG_1.JPG")));

  ASSERT_EQ(0, store(raw, "raw look"));
  ASSERT_EQ(0, store(jpeg, "jpeg look"));
  ASSERT_EQ(0, store(raw, "raw look, later"));
  EXPECT_EQ("raw look, later", inSidecar(sidecar, raw));
  EXPECT_EQ("jpeg look", inSidecar(sidecar, jpeg));

  ASSERT_EQ(0, service->deletePhoto(raw));
  EXPECT_TRUE(inSidecar(sidecar, raw).isNull());
  EXPECT_EQ("jpeg look", inSidecar(sidecar, jpeg));
  ASSERT_EQ(0, service->deletePhoto(jpeg));
  EXPECT_FALSE(QFile::exists(sidecar));
}

TEST_F(SidecarTest, AMovedPhotoTakesItsRecordAlongAndLeavesItsTwinsBehind) {
  service->setWriteSidecars(true);
  const QString raw = makePhoto(QStringLiteral("IMG_2.CR2"));
  const QString jpeg = makePhoto(QStringLiteral("IMG_2.JPG"));
  ASSERT_EQ(0, store(raw, "raw"));
  ASSERT_EQ(0, store(jpeg, "jpeg"));
  // The catalogue moves first, then the settings follow.
  QDir().mkpath(path(QStringLiteral("moved")));
  ASSERT_EQ(0, mCatalogue->updatePath(ZRQtPath(path(QStringLiteral("IMG_2.CR2"))),
                                      ZRQtPath(path(QStringLiteral("moved/Trip.CR2"))), nullptr));
  ASSERT_EQ(0, service->updatePath(raw, ZRQtPath(path(QStringLiteral("IMG_2.CR2"))),
                                   ZRQtPath(path(QStringLiteral("moved/Trip.CR2")))));
  EXPECT_EQ("raw", inSidecar(sidecarOf(QStringLiteral("moved/Trip.CR2")), raw));
  EXPECT_TRUE(inSidecar(sidecarOf(QStringLiteral("IMG_2.JPG")), raw).isNull());
  EXPECT_EQ("jpeg", inSidecar(sidecarOf(QStringLiteral("IMG_2.JPG")), jpeg));
  // Later changes go to the new place only.
  ASSERT_EQ(0, store(raw, "raw again"));
  EXPECT_EQ("raw again", inSidecar(sidecarOf(QStringLiteral("moved/Trip.CR2")), raw));
  EXPECT_TRUE(inSidecar(sidecarOf(QStringLiteral("IMG_2.JPG")), raw).isNull());
}

TEST_F(SidecarTest, NewerRecordsOfASidecarAreTakenAndReportedOnce) {
  const QString guid = makePhoto(QStringLiteral("IMG_4.JPG"));
  const QString fresh = makePhoto(QStringLiteral("IMG_5.JPG"));
  const QString sidecar = sidecarOf(QStringLiteral("IMG_4.JPG"));
  ASSERT_EQ(0, store(guid, "here"));
  log.take();

  bool changed = true;
  EXPECT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_4.JPG"))), changed));
  EXPECT_FALSE(changed) << "no sidecar at all";

  const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
  writeIntoSidecar(sidecar, guid, "edited elsewhere", later);
  ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_4.JPG"))), changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ("edited elsewhere", stored(guid));
  const QList<ZRNDServiceMsg> messages = log.take();
  ASSERT_EQ(2, messages.size());
  EXPECT_EQ(kZRNDMsgSettingsChanged, messages.at(1).kind());
  EXPECT_EQ(QStringLiteral("Sidecar"), messages.at(1).context());

  ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_4.JPG"))), changed));
  EXPECT_FALSE(changed) << "read again, nothing new";

  // An older record does not overwrite newer settings here.
  writeIntoSidecar(sidecar, guid, "stale", later.addDays(-2));
  ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_4.JPG"))), changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ("edited elsewhere", stored(guid));

  // A photo without settings takes what its sidecar holds.
  writeIntoSidecar(sidecarOf(QStringLiteral("IMG_5.JPG")), fresh, "came with the file", later.addDays(-30));
  ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_5.JPG"))), changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ("came with the file", stored(fresh));
}

TEST_F(SidecarTest, AWriteCutShortLeavesTheOldSidecarWhole) {
  service->setWriteSidecars(true);
  const QString guid = makePhoto(QStringLiteral("IMG_6.JPG"));
  const QString sidecar = sidecarOf(QStringLiteral("IMG_6.JPG"));
  ASSERT_EQ(0, store(guid, "small"));
  QFile before(sidecar);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray oldBytes = before.readAll();
  before.close();

  // The new record is stored while sidecars are off, then the sidecar is written with a
  // file-size limit that lets the temporary file start and stops it part way.
  service->setWriteSidecars(false);
  ASSERT_EQ(0, store(guid, QByteArray(2 * 1024 * 1024, 'x')));
  service->setWriteSidecars(true);
  int32_t result = 0;
  {
    zrtest::ScopedFileSizeLimit limit(256 * 1024);
    ASSERT_TRUE(limit.Active());
    result = service->updateSidecar(guid, true, false);
  }
  EXPECT_EQ(EFBIG, result);
  QFile after(sidecar);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(oldBytes, after.readAll());
  EXPECT_EQ("small", inSidecar(sidecar, guid));
  EXPECT_EQ(QStringList{QFileInfo(sidecar).fileName()},
            QDir(photos()).entryList(QDir::Files | QDir::Hidden)) << "no temporary file is left";

  EXPECT_EQ(0, service->updateSidecar(guid, true, false)) << "the next write, with room, goes through";
  EXPECT_EQ(QByteArray(2 * 1024 * 1024, 'x'), inSidecar(sidecar, guid));
}

TEST_F(SidecarTest, DamagedAndNewerSidecarsAreRefused) {
  const QString guid = makePhoto(QStringLiteral("IMG_8.JPG"));
  const QString sidecar = sidecarOf(QStringLiteral("IMG_8.JPG"));
  ASSERT_EQ(0, store(guid, "kept"));
  nd::RecordFields record;
  record.uuid = QStringLiteral("x");
  record.hasData = true;
  record.data = "tampered";
  record.checksum = nd::checksumOf("original");
  const QVariantMap badRecord = nd::recordToMap(record);
  auto sidecarWith = [&](const QVariant& settings, qint64 version = 1, const QVariant& kind = QVariant()) {
    QVariantMap photo{{QStringLiteral("Settings"), settings}};
    if (kind.isValid()) photo.insert(QStringLiteral("Kind"), kind);
    return nd::writePlist(QVariantMap{{QStringLiteral("Version"), version},
                                      {QStringLiteral("Photos"), QVariantMap{{guid, photo}}}});
  };
  QByteArray deep = "<plist version=\"1.0\">";
  for (int i = 0; i < 200; ++i) deep += "<array>";
  for (int i = 0; i < 200; ++i) deep += "</array>";
  deep += "</plist>";
  struct Case {
    const char* name;
    QByteArray bytes;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"not a property list", "this is not a sidecar", kZRInvalidDataErr},
      {"a list, not a dictionary", nd::writePlist(QVariantList{1, 2}), kZRInvalidDataErr},
      {"no version", nd::writePlist(QVariantMap{{QStringLiteral("Photos"), QVariantMap()}}), kZRInvalidDataErr},
      {"archive changed behind its checksum", sidecarWith(QVariantMap{{ndtest::developType(), badRecord}}),
       kZRInvalidDataErr},
      {"a record that is not a dictionary", sidecarWith(QVariantMap{{ndtest::developType(), QStringLiteral("x")}}),
       kZRInvalidDataErr},
      {"nested past any record", deep, kZRInvalidDataErr},
      // An entry's kind is a plain extension and nothing else.
      {"a kind that is no text", sidecarWith(QVariantMap(), 1, QVariant(7)), kZRInvalidDataErr},
      {"an empty kind", sidecarWith(QVariantMap(), 1, QString()), kZRInvalidDataErr},
      {"a kind that is a path", sidecarWith(QVariantMap(), 1, QStringLiteral("../jpg")), kZRInvalidDataErr},
      {"a kind with a dot", sidecarWith(QVariantMap(), 1, QStringLiteral("tar.gz")), kZRInvalidDataErr},
      {"a kind longer than any", sidecarWith(QVariantMap(), 1, QString(33, QLatin1Char('j'))), kZRInvalidDataErr},
      {"a kind outside ASCII", sidecarWith(QVariantMap(), 1, QStringLiteral("j\u00e9g")), kZRInvalidDataErr},
      {"a newer version", sidecarWith(QVariantMap(), 2), kZRNotSupportedErr},
  };
  for (const Case& test : cases) {
    QFile file(sidecar);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(test.bytes);
    file.close();
    bool changed = true;
    EXPECT_EQ(test.expected, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_8.JPG"))), changed))
        << test.name;
    EXPECT_FALSE(changed) << test.name;
    EXPECT_EQ("kept", stored(guid)) << test.name;
  }
  // A newer version's sidecar is not overwritten by this one; a damaged one is.
  service->setWriteSidecars(true);
  EXPECT_EQ(kZRNotSupportedErr, store(guid, "mine"));
  EXPECT_EQ(sidecarWith(QVariantMap(), 2), [&]() {
    QFile file(sidecar);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }());
  QFile damaged(sidecar);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
  damaged.write("garbage");
  damaged.close();
  EXPECT_EQ(0, store(guid, "mine again"));
  EXPECT_EQ("mine again", inSidecar(sidecar, guid));

  // A pipe in the sidecar's place is refused at once, never waited on for a writer.
  ASSERT_TRUE(QFile::remove(sidecar));
  ASSERT_EQ(0, ::mkfifo(QFile::encodeName(sidecar).constData(), 0600));
  bool changed = true;
  EXPECT_EQ(EINVAL, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_8.JPG"))), changed));
  EXPECT_FALSE(changed);
  QFile::remove(sidecar);
  EXPECT_EQ("mine again", stored(guid));
}

TEST_F(SidecarTest, ASidecarChangedElsewhereIsSettledByTheDecision) {
  struct Case {
    const char* name;
    bool answers;  // false: not now
    bool useLocal;
    bool fromSidecar;
    QByteArray storedAfter;
    QByteArray sidecarAfter;
  };
  const std::vector<Case> cases = {
      {"not now", false, false, false, "local", "elsewhere"},
      {"use local settings", true, true, false, "local", "local"},
      {"update from sidecar", true, false, true, "elsewhere", "elsewhere"},
  };
  int n = 0;
  for (const Case& test : cases) {
    stop();
    int asked = 0;
    ASSERT_EQ(0, start([&](ZRNDServiceInitParams& params) {
      params.writeSidecars = true;
      params.sidecarDecision = [&](const ZRQtPath& photo, bool& useLocal, bool& fromSidecar) {
        ++asked;
        EXPECT_TRUE(photo.text().endsWith(QStringLiteral(".JPG")));
        useLocal = test.useLocal;
        fromSidecar = test.fromSidecar;
        return test.answers;
      };
    }));
    const QString name = QStringLiteral("IMG_9%1.JPG").arg(n++);
    const QString guid = makePhoto(name);
    ASSERT_EQ(0, store(guid, "local"));
    // A sidecar the service wrote itself is no question.
    EXPECT_EQ(0, service->updateSidecar(guid, false, true));
    EXPECT_EQ(0, asked) << test.name;
    writeIntoSidecar(sidecarOf(name), guid, "elsewhere", QDateTime::currentDateTimeUtc().addDays(-1));
    EXPECT_EQ(0, service->updateSidecar(guid, false, true)) << test.name;
    EXPECT_EQ(1, asked) << test.name;
    EXPECT_EQ(test.storedAfter, stored(guid)) << test.name;
    EXPECT_EQ(test.sidecarAfter, inSidecar(sidecarOf(name), guid)) << test.name;
  }
}

// A batch holds its thread's sidecar writes and writes each sidecar once at its last end,
// with the records of every photo held for it; what reads or writes a held sidecar
// meanwhile (from any thread) has it written first, in the order the calls came.
TEST_F(SidecarTest, ABatchWritesItsSidecarsAtItsEnd) {
  service->setWriteSidecars(true);
  const QString raw = makePhoto(QStringLiteral("IMG_1.CR2"));
  const QString jpeg = makePhoto(QStringLiteral("IMG_1.JPG"));
  const QString other = makePhoto(QStringLiteral("IMG_2.CR2"));
  const QString twins = sidecarOf(QStringLiteral("IMG_1.CR2"));
  const QString single = sidecarOf(QStringLiteral("IMG_2.CR2"));

  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(raw, "raw"));
  ASSERT_EQ(0, store(jpeg, "jpeg"));
  ASSERT_EQ(0, store(raw, "raw, later"));
  ASSERT_EQ(0, store(other, "other"));
  ASSERT_EQ(0, service->endSidecarBatch());
  EXPECT_FALSE(QFile::exists(twins));
  EXPECT_FALSE(QFile::exists(single));
  // Another thread neither joins the batch nor waits for it; reading a held sidecar there
  // writes it first.
  int32_t begun = -1, stored = -1, read = -1, ended = -1;
  bool changed = true;
  const QString loner = makePhoto(QStringLiteral("IMG_3.CR2"));
  std::thread elsewhere([&]() {
    begun = service->beginSidecarBatch();
    stored = store(loner, "loner");
    ended = service->endSidecarBatch();
    read = service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_2.CR2"))), changed);
  });
  elsewhere.join();
  EXPECT_EQ(begun, 0);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(read, 0);
  EXPECT_FALSE(changed);
  EXPECT_EQ("loner", inSidecar(sidecarOf(QStringLiteral("IMG_3.CR2")), loner));
  EXPECT_EQ("other", inSidecar(single, other));
  EXPECT_FALSE(QFile::exists(twins));

  ASSERT_EQ(0, service->endSidecarBatch());
  EXPECT_EQ("raw, later", inSidecar(twins, raw));
  EXPECT_EQ("jpeg", inSidecar(twins, jpeg));
  // Once ended, writes go out at once again.
  ASSERT_EQ(0, store(jpeg, "jpeg, later"));
  EXPECT_EQ("jpeg, later", inSidecar(twins, jpeg));
}

// A held photo that moves or goes within the batch: its sidecar ends as it would have
// without the batch.
TEST_F(SidecarTest, ABatchKeepsTheOrderOfMovesAndDeletes) {
  service->setWriteSidecars(true);
  const QString raw = makePhoto(QStringLiteral("IMG_4.CR2"));
  const QString jpeg = makePhoto(QStringLiteral("IMG_4.JPG"));
  const QString gone = makePhoto(QStringLiteral("IMG_5.CR2"));
  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(raw, "raw"));
  ASSERT_EQ(0, store(jpeg, "jpeg"));
  ASSERT_EQ(0, store(gone, "gone"));
  QDir().mkpath(path(QStringLiteral("moved")));
  ASSERT_EQ(0, mCatalogue->updatePath(ZRQtPath(path(QStringLiteral("IMG_4.CR2"))),
                                      ZRQtPath(path(QStringLiteral("moved/IMG_4.CR2"))), nullptr));
  ASSERT_EQ(0, service->updatePath(raw, ZRQtPath(path(QStringLiteral("IMG_4.CR2"))),
                                   ZRQtPath(path(QStringLiteral("moved/IMG_4.CR2")))));
  ASSERT_EQ(0, service->deletePhoto(gone));
  ASSERT_EQ(0, service->endSidecarBatch());
  EXPECT_EQ("raw", inSidecar(sidecarOf(QStringLiteral("moved/IMG_4.CR2")), raw));
  EXPECT_TRUE(inSidecar(sidecarOf(QStringLiteral("IMG_4.JPG")), raw).isNull());
  EXPECT_EQ("jpeg", inSidecar(sidecarOf(QStringLiteral("IMG_4.JPG")), jpeg));
  EXPECT_FALSE(QFile::exists(sidecarOf(QStringLiteral("IMG_5.CR2"))));
}

// A held write that fails is the end's answer; the other sidecars, in its folder's turn
// and in the other folders (written side by side), are written all the same.
TEST_F(SidecarTest, ABatchReportsAFailedWriteAndWritesTheRest) {
  service->setWriteSidecars(true);
  const QString lost = makePhoto(QStringLiteral("no such folder/IMG_6.CR2"));
  const QString kept = makePhoto(QStringLiteral("IMG_7.CR2"));
  QMap<QString, QString> others;  // photo -> guid
  for (const char* folder : {"a", "b", "c"}) {
    ASSERT_TRUE(QDir().mkpath(path(QLatin1String(folder))));
    for (int i = 0; i < 4; ++i) {
      const QString photo = QStringLiteral("%1/IMG_%2.CR2").arg(QLatin1String(folder)).arg(i);
      others.insert(photo, makePhoto(photo));
    }
  }
  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(lost, "lost"));
  ASSERT_EQ(0, store(kept, "kept"));
  for (auto it = others.constBegin(); it != others.constEnd(); ++it) ASSERT_EQ(0, store(it.value(), it.key().toUtf8()));
  EXPECT_NE(0, service->endSidecarBatch());
  EXPECT_EQ("kept", inSidecar(sidecarOf(QStringLiteral("IMG_7.CR2")), kept));
  for (auto it = others.constBegin(); it != others.constEnd(); ++it)
    EXPECT_EQ(it.key().toUtf8(), inSidecar(sidecarOf(it.key()), it.value())) << it.key().toStdString();
  EXPECT_EQ("lost", stored(lost));  // the settings themselves are stored
  // The next batch starts without the old failure.
  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(kept, "kept again"));
  EXPECT_EQ(0, service->endSidecarBatch());
}

// The end of a batch composes and flushes many sidecars at once: each gets its own
// photos' records, and what is recorded of each is what it holds. So a sidecar left as the
// batch wrote it, while the store has moved on (settings changed with sidecars off), is
// no question: the store's settings are written over it.
TEST_F(SidecarTest, ABatchOfManySidecarsWritesEachAsItsOwn) {
  int asked = 0;
  stop();
  ASSERT_EQ(0, start([&](ZRNDServiceInitParams& params) {
    params.writeSidecars = true;
    params.sidecarDecision = [&](const ZRQtPath&, bool& useLocal, bool& fromSidecar) {
      ++asked;
      useLocal = false;
      fromSidecar = true;
      return true;
    };
  }));
  QStringList guids;
  ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("many"))));
  ASSERT_EQ(0, service->beginSidecarBatch());
  for (int i = 0; i < 24; ++i) {
    guids << makePhoto(QStringLiteral("many/IMG_%1.CR2").arg(i));
    ASSERT_EQ(0, store(guids.last(), QByteArray("setting ") + QByteArray::number(i)));
  }
  ASSERT_EQ(0, service->endSidecarBatch());
  for (int i = 0; i < guids.size(); ++i) {
    SCOPED_TRACE(i);
    const QString sidecar = sidecarOf(QStringLiteral("many/IMG_%1.CR2").arg(i));
    EXPECT_EQ(QByteArray("setting ") + QByteArray::number(i), inSidecar(sidecar, guids.at(i)));
    service->setWriteSidecars(false);
    ASSERT_EQ(0, store(guids.at(i), "later"));
    service->setWriteSidecars(true);
    EXPECT_EQ(0, service->updateSidecar(guids.at(i), false, true));
    EXPECT_EQ(0, asked);
    EXPECT_EQ("later", inSidecar(sidecar, guids.at(i)));
    EXPECT_EQ("later", stored(guids.at(i)));
  }
}

using ndtest::OutsideConnection;

// A batch's settings writes share one transaction: nothing of them is committed until the
// batch ends, or until another thread writes (which commits them first, then its own); its
// own reads see them meanwhile; a write that fails inside it takes back only itself.
TEST_F(SidecarTest, ABatchCommitsItsSettingsOnceAndAFailedWriteRollsBackAlone) {
  const QString first = makePhoto(QStringLiteral("IMG_20.CR2"));
  const QString refused = makePhoto(QStringLiteral("IMG_21.CR2"));
  const QString second = makePhoto(QStringLiteral("IMG_22.CR2"));
  const QString loner = makePhoto(QStringLiteral("IMG_23.CR2"));
  const QString third = makePhoto(QStringLiteral("IMG_24.CR2"));
  OutsideConnection outside(mFolder.filePath(QStringLiteral("NDService/")) + ZRNDService::kDatabaseFileName);
  // The refused photo's rows cannot be written: its write fails half-way, after the store
  // read what the photo had.
  ASSERT_EQ(SQLITE_OK, outside.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.guid = "
                                                   "'%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                        .arg(refused)));

  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(first, "first"));
  EXPECT_NE(0, store(refused, "refused"));
  ASSERT_EQ(0, store(second, "second"));
  EXPECT_EQ("first", stored(first));
  EXPECT_EQ("second", stored(second));
  EXPECT_TRUE(stored(refused).isNull());
  EXPECT_EQ(0, outside.rows(first));
  EXPECT_EQ(0, outside.rows(second));

  int32_t storedElsewhere = -1;
  std::thread elsewhere([&]() { storedElsewhere = store(loner, "loner"); });
  elsewhere.join();
  EXPECT_EQ(0, storedElsewhere);
  EXPECT_EQ(1, outside.rows(first));
  EXPECT_EQ(1, outside.rows(second));
  EXPECT_EQ(1, outside.rows(loner));

  // The batch goes on in a transaction of its own.
  ASSERT_EQ(0, store(third, "third"));
  EXPECT_EQ(0, outside.rows(third));
  ASSERT_EQ(0, service->endSidecarBatch());
  EXPECT_EQ(1, outside.rows(third));
  EXPECT_EQ(0, outside.rows(refused));

  stop();
  ASSERT_EQ(0, start());
  EXPECT_EQ("first", stored(first));
  EXPECT_EQ("second", stored(second));
  EXPECT_EQ("loner", stored(loner));
  EXPECT_EQ("third", stored(third));
  EXPECT_TRUE(stored(refused).isNull());
}

// Writing what a batch holds so far writes those sidecars as its end would, and leaves the
// batch open: later writes are held again (a sidecar written already takes them in at the
// end, its earlier photos kept), the settings stay uncommitted until the end, a failure
// is answered there as well, and another thread has nothing of the batch to write.
TEST_F(SidecarTest, ABatchWrittenSoFarStaysOpen) {
  service->setWriteSidecars(true);
  const QString raw = makePhoto(QStringLiteral("IMG_40.CR2"));
  const QString jpeg = makePhoto(QStringLiteral("IMG_40.JPG"));
  const QString lost = makePhoto(QStringLiteral("no such folder/IMG_41.CR2"));
  const QString later = makePhoto(QStringLiteral("IMG_42.CR2"));
  const QString twins = sidecarOf(QStringLiteral("IMG_40.CR2"));
  OutsideConnection outside(mFolder.filePath(QStringLiteral("NDService/")) + ZRNDService::kDatabaseFileName);

  EXPECT_EQ(0, service->writeSidecarBatchSoFar());  // no batch: nothing to write
  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(raw, "raw"));
  ASSERT_EQ(0, store(lost, "lost"));
  int32_t elsewhere = -1;
  std::thread other([&]() { elsewhere = service->writeSidecarBatchSoFar(); });
  other.join();
  EXPECT_EQ(0, elsewhere);
  EXPECT_FALSE(QFile::exists(twins));

  EXPECT_NE(0, service->writeSidecarBatchSoFar());
  EXPECT_EQ("raw", inSidecar(twins, raw));
  EXPECT_EQ(0, outside.rows(raw));
  EXPECT_EQ(0, service->writeSidecarBatchSoFar());  // nothing held any more

  ASSERT_EQ(0, store(jpeg, "jpeg"));
  ASSERT_EQ(0, store(later, "later"));
  EXPECT_TRUE(inSidecar(twins, jpeg).isNull());
  EXPECT_FALSE(QFile::exists(sidecarOf(QStringLiteral("IMG_42.CR2"))));
  EXPECT_NE(0, service->endSidecarBatch());  // the failure written so far
  EXPECT_EQ("raw", inSidecar(twins, raw));
  EXPECT_EQ("jpeg", inSidecar(twins, jpeg));
  EXPECT_EQ("later", inSidecar(sidecarOf(QStringLiteral("IMG_42.CR2")), later));
  EXPECT_EQ(1, outside.rows(raw));
  EXPECT_EQ(1, outside.rows(later));
}

// A sidecar the service read before is read again once anything changed the file, even a
// rewrite in place of the same size with its old modification time put back.
TEST_F(SidecarTest, ASidecarRewrittenInPlaceIsReadAgain) {
  const QString guid = makePhoto(QStringLiteral("IMG_30.JPG"));
  const QString sidecar = sidecarOf(QStringLiteral("IMG_30.JPG"));
  const ZRQtPath photo(path(QStringLiteral("IMG_30.JPG")));
  const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
  writeIntoSidecar(sidecar, guid, "version 1", later);
  bool changed = false;
  ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(photo, changed));
  ASSERT_EQ("version 1", stored(guid));

  struct stat before;
  ASSERT_EQ(0, ::stat(QFile::encodeName(sidecar).constData(), &before));
  writeIntoSidecar(sidecar, guid, "version 2", later.addSecs(60));
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, QFile::encodeName(sidecar).constData(), times, 0));
  struct stat after;
  ASSERT_EQ(0, ::stat(QFile::encodeName(sidecar).constData(), &after));
  ASSERT_EQ(before.st_ino, after.st_ino);
  ASSERT_EQ(before.st_size, after.st_size);

  ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(photo, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ("version 2", stored(guid));
}

// A sidecar just as the service last wrote it holds nothing newer than the store: a setting
// removed since, while sidecars were off, does not come back from it.
TEST_F(SidecarTest, ASidecarAsLastWrittenNeverBringsBackWhatWasRemovedSince) {
  service->setWriteSidecars(true);
  const QString guid = makePhoto(QStringLiteral("IMG_31.JPG"));
  const QString other = QStringLiteral("com.mavrelsoftware.hbx.otherplugin");
  ASSERT_EQ(0, store(guid, "develop"));
  ASSERT_EQ(0, store(guid, "other", other));
  ASSERT_EQ("other", inSidecar(sidecarOf(QStringLiteral("IMG_31.JPG")), guid, other));
  service->setWriteSidecars(false);
  ASSERT_EQ(0, service->removeSettingForPhoto(guid, other));
  bool changed = true;
  ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(QStringLiteral("IMG_31.JPG"))), changed));
  EXPECT_FALSE(changed);
  EXPECT_TRUE(stored(guid, other).isNull());
  EXPECT_EQ("develop", stored(guid));
}

// A photo whose stored row is not a record at the end of a batch: its sidecar is left as
// it was and the batch answers 1006; the other sidecars are written all the same.
TEST_F(SidecarTest, ABatchLeavesTheSidecarOfADamagedRowAndWritesTheRest) {
  service->setWriteSidecars(true);
  const QString damaged = makePhoto(QStringLiteral("IMG_40.CR2"));
  const QString kept = makePhoto(QStringLiteral("IMG_41.CR2"));
  {
    OutsideConnection outside(mFolder.filePath(QStringLiteral("NDService/")) + ZRNDService::kDatabaseFileName);
    ASSERT_EQ(SQLITE_OK, outside.exec(QStringLiteral("INSERT INTO settings (guid, type, record) VALUES ('%1', "
                                                     "'other', x'00')")
                                          .arg(damaged)));
  }
  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(damaged, "damaged"));
  ASSERT_EQ(0, store(kept, "kept"));
  EXPECT_EQ(kZRInvalidDataErr, service->endSidecarBatch());
  EXPECT_FALSE(QFile::exists(sidecarOf(QStringLiteral("IMG_40.CR2"))));
  EXPECT_EQ("kept", inSidecar(sidecarOf(QStringLiteral("IMG_41.CR2")), kept));
  EXPECT_EQ("damaged", stored(damaged));
}

// A file operation's copy asks for all a copied photo needs at once, with both photos'
// records in hand: the copy ends as the three separate questions leave it (the source
// brought up to date from its sidecar first, the copy's records, its sidecar held by the
// batch), without asking the resolver about either photo.
TEST_F(SidecarTest, ACopiedPhotoGetsWhatTheSeparateQuestionsGiveIt) {
  service->setWriteSidecars(true);
  struct Case {
    const char* what;
    const char* stored;    // the source's settings in the store, null: none
    const char* sidecar;   // a newer record in the source's sidecar, null: none
    bool metadata;         // the sidecar's entry carries metadata too
  };
  const Case cases[] = {
      {"settings", "look", nullptr, false},
      {"newer in the sidecar", "look", "edited elsewhere", false},
      {"only in the sidecar, with metadata", nullptr, "came with the file", true},
      {"nothing", nullptr, nullptr, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QStringLiteral("S%1.JPG").arg(n++);
    const QString source = makePhoto(name);
    if (c.stored) {
      ASSERT_EQ(0, store(source, c.stored));
    }
    if (c.sidecar) {
      writeIntoSidecar(sidecarOf(name), source, c.sidecar, QDateTime::currentDateTimeUtc().addSecs(3600));
      if (c.metadata) {
        nd::SidecarContents contents;
        ASSERT_EQ(0, readSidecar(sidecarOf(name), contents));
        contents.photos[source].metadata.insert(QStringLiteral("caption"), QStringLiteral("harbour"));
        QFile out(sidecarOf(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(nd::serializeSidecar(contents));
      }
    }
    // The same source copied both ways, each copy in a folder of its own.
    QByteArray sidecars[2];
    QByteArray settings[2];
    for (int way = 0; way < 2; ++way) {
      const QString copyName = QStringLiteral("%1/%2").arg(way == 0 ? "Separate" : "AtOnce", name);
      QDir().mkpath(QFileInfo(path(copyName)).path());
      const QString copy = makePhoto(copyName);
      const ZRQtPath from(path(name)), to(path(copyName));
      ASSERT_EQ(0, service->beginSidecarBatch());
      if (way == 0) {
        ASSERT_EQ(0, service->ZRNDService::copySettingsForCopiedPhoto(from, source, to, copy));
      } else {
        const int asked = mResolver->calls;
        ASSERT_EQ(0, service->copySettingsForCopiedPhoto(from, source, to, copy));
        EXPECT_EQ(mResolver->calls, asked) << "nothing asked about the photos";
      }
      EXPECT_FALSE(QFile::exists(sidecarOf(copyName))) << "held by the batch";
      ASSERT_EQ(0, service->endSidecarBatch());
      settings[way] = stored(copy);
      nd::SidecarContents contents;
      if (QFile::exists(sidecarOf(copyName))) {
        ASSERT_EQ(0, readSidecar(sidecarOf(copyName), contents));
        const auto entry = contents.photos.constFind(copy);
        ASSERT_NE(entry, contents.photos.constEnd());
        sidecars[way] = entry->settings.value(ndtest::developType()).data + "|" +
                        entry->metadata.value(QStringLiteral("caption")).toString().toUtf8();
      }
    }
    const QByteArray expected = c.sidecar ? QByteArray(c.sidecar) : c.stored ? QByteArray(c.stored) : QByteArray();
    EXPECT_EQ(settings[1], expected);
    EXPECT_EQ(settings[1], settings[0]);
    EXPECT_EQ(sidecars[1], sidecars[0]);
    EXPECT_EQ(sidecars[1].isEmpty(), expected.isEmpty());
    if (c.metadata) {
      EXPECT_TRUE(sidecars[1].endsWith("|harbour"));
    }
  }
  const ZRQtPath photo(path(QStringLiteral("S0.JPG")));
  EXPECT_EQ(kZRBadArgumentErr, service->copySettingsForCopiedPhoto(photo, QString(), photo, QStringLiteral("x")));
  EXPECT_EQ(kZRBadArgumentErr, service->copySettingsForCopiedPhoto(ZRQtPath(), makePhoto(QStringLiteral("T.JPG")), photo,
                                                                   makePhoto(QStringLiteral("U.JPG"))));
}

namespace {

// The file's identity and time: a sidecar written anew (through a temporary file) changes
// both.
QString stampOf(const QString& file) {
  struct stat info;
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return QString();
  return QStringLiteral("%1:%2.%3").arg(info.st_ino).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec);
}

}  // namespace

// Settling a sidecar that holds just what the service last wrote there leaves the file
// alone, so whoever watches the folder hears of no change (a watcher that settles each
// change it hears would otherwise go round for ever); forced, it is written again.
TEST_F(SidecarTest, SettlingASidecarThatHoldsTheStoredSettingsDoesNotWriteIt) {
  service->setWriteSidecars(true);
  const QString guid = makePhoto(QStringLiteral("IMG_5.JPG"));
  const QString sidecar = sidecarOf(QStringLiteral("IMG_5.JPG"));
  ASSERT_EQ(0, store(guid, "mine"));
  const QString written = stampOf(sidecar);
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(0, service->updateSidecar(guid, false, true));
  EXPECT_EQ(written, stampOf(sidecar));
  EXPECT_EQ("mine", inSidecar(sidecar, guid));
  EXPECT_EQ(0, service->updateSidecar(guid, true, false));
  EXPECT_NE(written, stampOf(sidecar));
  EXPECT_EQ("mine", inSidecar(sidecar, guid));
}

namespace {

// Holds whoever logs a line with `marker` in it until let go (or, when the one who should
// let go was stuck waiting for that thread, until it gives up): a sidecar write that logs
// while it works on its file stands still there, as one waiting for a slow disk does.
class StallingLog {
 public:
  explicit StallingLog(const char* marker) : mMarker(marker) {
    mLogger = ZRLoggerCreate();
    static const ZRLoggerProcs procs{&StallingLog::Line, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~StallingLog() {
    letGo();
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  bool waitUntilStalled() {
    std::unique_lock<std::mutex> guard(mLock);
    return mChanged.wait_for(guard, std::chrono::seconds(30), [this] { return mStalled; });
  }
  // True when the stalled thread had to give up for the caller to get here.
  bool letGo() {
    std::lock_guard<std::mutex> guard(mLock);
    mLetGo = true;
    mChanged.notify_all();
    return mGaveUp;
  }

 private:
  static void Line(void* refcon, CFStringRef line) {
    auto* self = static_cast<StallingLog*>(refcon);
    char text[1024] = {};
    if (!CFStringGetCString(line, text, sizeof text, kCFStringEncodingUTF8) || !std::strstr(text, self->mMarker)) return;
    std::unique_lock<std::mutex> guard(self->mLock);
    if (self->mStalled) return;
    self->mStalled = true;
    self->mChanged.notify_all();
    self->mGaveUp = !self->mChanged.wait_for(guard, std::chrono::seconds(5), [self] { return self->mLetGo; });
  }
  const char* mMarker;
  __ZRLogger* mLogger = nullptr;
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mStalled = false, mLetGo = false, mGaveUp = false;
};

}  // namespace

// While one photo's sidecar is being written (its file read, composed and flushed) the
// service answers what it holds of other photos, and its presets, without waiting for that
// file; the write then ends with the photo's settings in the sidecar.
TEST_F(SidecarTest, QuestionsAreAnsweredWhileASidecarIsWritten) {
  service->setWriteSidecars(true);
  const QString slow = makePhoto(QStringLiteral("IMG_8.JPG"));
  const QString other = makePhoto(QStringLiteral("IMG_9.JPG"));
  ASSERT_EQ(0, store(other, "other's"));
  // A damaged sidecar is written anew, and says so in the log while its file is worked on.
  const QString sidecar = sidecarOf(QStringLiteral("IMG_8.JPG"));
  {
    QFile damaged(sidecar);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a sidecar at all");
  }
  const struct {
    const char* name;
    std::function<void()> ask;
  } questions[] = {
      {"the setting types", [&] {
         QList<QString> types;
         EXPECT_EQ(0, service->getSettingTypesForPhoto(other, types));
         EXPECT_EQ(types, QList<QString>{ndtest::developType()});
       }},
      {"a setting", [&] { EXPECT_EQ("other's", stored(other)); }},
      {"the newest setting", [&] {
         ZRNDPresetWrapper* record = nullptr;
         EXPECT_EQ(0, service->getSettingForPhotoCopy(other, record, false));
         EXPECT_EQ("other's", ndtest::archiveOf(record));
         if (record) record->Release();
       }},
      {"the presets' categories", [&] {
         QList<ZRNDPresetCategory*> categories;
         EXPECT_EQ(0, service->categoriesByUsageCopy(kZRNDUsagePhotoSettings, categories));
         for (ZRNDPresetCategory* category : categories) category->Release();
       }},
  };
  int round = 0;
  for (const auto& q : questions) {
    {
      QFile damaged(sidecar);
      ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
      damaged.write("not a sidecar at all");
    }
    const QByteArray look = "slow look " + QByteArray::number(++round);
    StallingLog stall("a damaged sidecar is written anew");
    int32_t written = -1;
    std::thread writer([&] { written = store(slow, look); });
    ASSERT_TRUE(stall.waitUntilStalled()) << q.name;
    q.ask();
    EXPECT_FALSE(stall.letGo()) << q.name << ": the question waited for the sidecar's file";
    writer.join();
    EXPECT_EQ(0, written) << q.name;
    EXPECT_EQ(look, inSidecar(sidecar, slow)) << q.name;
  }
}

// Writes of one sidecar from several threads, some in batches, never lose one another: the
// twins' shared file ends with each one's last settings, as the store holds them.
TEST_F(SidecarTest, RacingWritesOfOneSidecarKeepEveryPhotosLastSettings) {
  service->setWriteSidecars(true);
  const QString raw = makePhoto(QStringLiteral("IMG_7.CR2"));
  const QString jpeg = makePhoto(QStringLiteral("IMG_7.JPG"));
  const QString tiff = makePhoto(QStringLiteral("IMG_7.TIF"));
  const QString sidecar = sidecarOf(QStringLiteral("IMG_7.CR2"));
  ASSERT_EQ(sidecar, sidecarOf(QStringLiteral("IMG_7.TIF")));
  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  auto plain = [&](const QString& guid, const char* name) {
    for (int i = 0; i < kRounds; ++i)
      if (store(guid, QByteArray(name) + " " + QByteArray::number(i)) != 0) ++failures;
  };
  auto batched = [&](const QString& guid, const char* name) {
    for (int i = 0; i < kRounds; i += 4) {
      if (service->beginSidecarBatch() != 0) ++failures;
      for (int j = i; j < i + 4 && j < kRounds; ++j)
        if (store(guid, QByteArray(name) + " " + QByteArray::number(j)) != 0) ++failures;
      if (service->endSidecarBatch() != 0) ++failures;
    }
  };
  std::thread a([&] { plain(raw, "raw"); });
  std::thread b([&] { plain(jpeg, "jpeg"); });
  std::thread c([&] { batched(tiff, "tiff"); });
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(0, failures.load());
  const QByteArray last = " " + QByteArray::number(kRounds - 1);
  EXPECT_EQ("raw" + last, inSidecar(sidecar, raw));
  EXPECT_EQ("jpeg" + last, inSidecar(sidecar, jpeg));
  EXPECT_EQ("tiff" + last, inSidecar(sidecar, tiff));
  // What the service recorded as written is the file: settling it changes nothing.
  for (const QString& guid : {raw, jpeg, tiff}) {
    bool changed = true;
    EXPECT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(guid == raw    ? QStringLiteral("IMG_7.CR2")
                                                                     : guid == jpeg ? QStringLiteral("IMG_7.JPG")
                                                                                    : QStringLiteral("IMG_7.TIF"))),
                                                        changed));
    EXPECT_FALSE(changed);
  }
}

// A sidecar that came with its photos from another catalogue (a folder copied to another
// home, opened there): its entries stand under that catalogue's guids. A photo that has
// nothing stored here takes the entry of its kind from the sidecar of its name, keeps it
// under that entry's key (so the sidecar never holds it twice), and twins stay apart.
TEST_F(SidecarTest, AnotherCataloguesEntryIsTakenByThePhotoOfItsKindAndNeverHeldTwice) {
  service->setWriteSidecars(true);
  const QDateTime then = QDateTime::currentDateTimeUtc().addDays(-3);
  struct Entry {
    const char* guid;
    const char* kind;  // empty: an older sidecar's, naming none
    const char* archive;
    bool metadataOnly;
  };
  struct Case {
    const char* what;
    QStringList photos;    // the files beside the sidecar; the first is the one asked about
    QList<Entry> entries;  // what the sidecar holds
    bool ownSettings;      // the photo has settings of its own here
    const char* taken;     // what the photo then holds (null: nothing from the sidecar)
  };
  const Case cases[] = {
      {"an entry of its kind", {"T_2.jpg"}, {{"0A1B2C3D-0000-4000-8000-000000000001", "jpg", "exposure 1.0", false}}, false,
       "exposure 1.0"},
      {"twins, the jpeg", {"T_1.jpg", "T_1.dng"},
       {{"0A1B2C3D-0000-4000-8000-000000000002", "jpg", "jpeg look", false},
        {"0A1B2C3D-0000-4000-8000-000000000003", "dng", "raw look", false}},
       false, "jpeg look"},
      {"twins, the raw", {"T_5.dng", "T_5.jpg"},
       {{"0A1B2C3D-0000-4000-8000-000000000004", "jpg", "jpeg look", false},
        {"0A1B2C3D-0000-4000-8000-000000000005", "dng", "raw look", false}},
       false, "raw look"},
      {"its kind written in capitals", {"T_6.JPG"}, {{"0A1B2C3D-0000-4000-8000-000000000006", "jpg", "caps", false}}, false,
       "caps"},
      {"an older sidecar's lone entry", {"T_3.jpg"}, {{"0A1B2C3D-0000-4000-8000-000000000007", "", "older", false}}, false,
       "older"},
      {"an older sidecar's lone entry beside a twin", {"T_4.jpg", "T_4.dng"},
       {{"0A1B2C3D-0000-4000-8000-000000000008", "", "whose?", false}}, false, nullptr},
      {"an older sidecar's entry of metadata alone", {"T_7.jpg"},
       {{"0A1B2C3D-0000-4000-8000-000000000009", "", "", true}}, false, nullptr},
      {"two entries of its kind", {"T_8.jpg"},
       {{"0A1B2C3D-0000-4000-8000-00000000000A", "jpg", "one", false},
        {"0A1B2C3D-0000-4000-8000-00000000000B", "jpg", "other", false}},
       false, nullptr},
      {"an entry of another kind", {"T_9.jpg"}, {{"0A1B2C3D-0000-4000-8000-00000000000C", "tif", "tiff", false}}, false,
       nullptr},
      {"a photo with settings of its own", {"T_10.jpg"}, {{"0A1B2C3D-0000-4000-8000-00000000000D", "jpg", "theirs", false}},
       true, "mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList guids;
    for (const QString& name : c.photos) {
      writeFile(path(name), "pixels");
      guids << makePhoto(name);
    }
    const QString sidecar = sidecarOf(c.photos.first());
    if (c.ownSettings) {
      ASSERT_EQ(0, store(guids.first(), "mine"));
    }
    {
      nd::SidecarContents contents;
      if (QFile::exists(sidecar)) {
        ASSERT_EQ(0, readSidecar(sidecar, contents));
      }
      for (const Entry& entry : c.entries) {
        nd::SidecarPhoto photo;
        photo.kind = QString::fromLatin1(entry.kind);
        if (entry.metadataOnly) {
          photo.metadata.insert(QStringLiteral("Rating"), 4);
        } else {
          nd::RecordFields record;
          record.uuid = QStringLiteral("record-of-%1").arg(QString::fromLatin1(entry.guid));
          record.usage = kZRNDUsagePhotoSettings;
          record.hasData = true;
          record.data = entry.archive;
          record.created = record.modified = then;
          record.checksum = nd::checksumOf(record.data);
          photo.settings.insert(ndtest::developType(), record);
        }
        contents.photos.insert(QString::fromLatin1(entry.guid), photo);
      }
      writeFile(sidecar, nd::serializeSidecar(contents));
    }
    bool changed = false;
    ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(c.photos.first())), changed));
    EXPECT_EQ(c.taken != nullptr && !c.ownSettings, changed);
    EXPECT_EQ(c.taken != nullptr ? QByteArray(c.taken) : QByteArray(), stored(guids.first()));
    if (c.taken == nullptr || c.ownSettings) continue;
    // Changed here and written: into the entry it took, which names its kind; nothing of
    // the photo's own guid beside it.
    ASSERT_EQ(0, store(guids.first(), "changed here"));
    nd::SidecarContents after;
    ASSERT_EQ(0, readSidecar(sidecar, after));
    EXPECT_EQ(c.entries.size(), after.photos.size());
    EXPECT_FALSE(after.photos.contains(guids.first()));
    const Entry* taken = nullptr;
    for (const Entry& entry : c.entries)
      if (QByteArray(entry.archive) == c.taken) taken = &entry;
    ASSERT_NE(nullptr, taken);
    const nd::SidecarPhoto written = after.photos.value(QString::fromLatin1(taken->guid));
    EXPECT_EQ("changed here", written.settings.value(ndtest::developType()).data);
    EXPECT_EQ(nd::photoKind(c.photos.first()), written.kind);
    // Read again, nothing is taken a second time.
    ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(c.photos.first())), changed));
    EXPECT_FALSE(changed);
  }
}

// Photos whose entries came from another catalogue's sidecar, written from several threads
// at once (plain writes, forced ones, a batch whose held writes other threads' writes send
// out and whose end writes the rest): the entries stay under the keys they came with and
// name their photos' kinds, and each ends with its photo's last settings. When the photos
// move, those entries leave the old sidecar, a twin's staying there.
TEST_F(SidecarTest, RacingWritesOfEntriesFromAnotherCatalogueKeepTheirKeysAndKinds) {
  service->setWriteSidecars(true);
  const QString jpeg = makePhoto(QStringLiteral("T_20.jpg"));
  const QString raw = makePhoto(QStringLiteral("T_20.dng"));
  const QString tiff = makePhoto(QStringLiteral("T_20.tif"));
  const QString sidecar = sidecarOf(QStringLiteral("T_20.jpg"));
  const QString jpegKey = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000020");
  const QString rawKey = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000021");
  {
    const QDateTime then = QDateTime::currentDateTimeUtc().addDays(-3);
    nd::SidecarContents contents;
    for (const auto& [key, kind] : {std::pair{jpegKey, "jpg"}, std::pair{rawKey, "dng"}}) {
      nd::RecordFields record;
      record.uuid = QStringLiteral("record-of-%1").arg(key);
      record.usage = kZRNDUsagePhotoSettings;
      record.hasData = true;
      record.data = QByteArray("theirs, ") + kind;
      record.created = record.modified = then;
      record.checksum = nd::checksumOf(record.data);
      nd::SidecarPhoto photo;
      photo.kind = QString::fromLatin1(kind);
      photo.settings.insert(ndtest::developType(), record);
      contents.photos.insert(key, photo);
    }
    writeFile(sidecar, nd::serializeSidecar(contents));
  }
  for (const QString& name : {QStringLiteral("T_20.jpg"), QStringLiteral("T_20.dng")}) {
    bool changed = false;
    ASSERT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(name)), changed));
    ASSERT_TRUE(changed) << qPrintable(name);
  }
  ASSERT_EQ("theirs, jpg", stored(jpeg));
  ASSERT_EQ("theirs, dng", stored(raw));

  constexpr int kRounds = 40;
  std::atomic<int> failures{0};
  const auto look = [](const char* name, int phase, int round) {
    return QByteArray(name) + " " + QByteArray::number(phase) + "." + QByteArray::number(round);
  };
  const auto race = [&](int phase) {
    std::thread a([&] {
      for (int i = 0; i < kRounds; ++i) {
        if (store(jpeg, look("jpeg", phase, i)) != 0) ++failures;
        if (i % 8 == 3 && service->updateSidecar(jpeg, true, false) != 0) ++failures;
      }
    });
    std::thread b([&] {
      for (int i = 0; i < kRounds; i += 4) {
        if (service->beginSidecarBatch() != 0) ++failures;
        for (int j = i; j < i + 4; ++j) {
          if (store(raw, look("raw", phase, j)) != 0) ++failures;
          if (j == i + 1 && service->writeSidecarBatchSoFar() != 0) ++failures;
        }
        if (service->endSidecarBatch() != 0) ++failures;
      }
    });
    std::thread c([&] {
      for (int i = 0; i < kRounds; ++i)
        if (store(tiff, look("tiff", phase, i)) != 0) ++failures;
    });
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(0, failures.load()) << "phase " << phase;
  };
  const auto keysOf = [&](const QString& file) {
    nd::SidecarContents contents;
    EXPECT_EQ(0, readSidecar(file, contents));
    QStringList keys = contents.photos.keys();
    keys.sort();
    return keys;
  };
  const auto kindIn = [&](const QString& file, const QString& key) {
    nd::SidecarContents contents;
    EXPECT_EQ(0, readSidecar(file, contents));
    return contents.photos.value(key).kind;
  };
  const auto settles = [&](const QString& name) {
    bool changed = true;
    EXPECT_EQ(0, service->updateFromSidecarByPhotoPath(ZRQtPath(path(name)), changed));
    EXPECT_FALSE(changed) << qPrintable(name);
  };

  race(1);
  const QByteArray last = "." + QByteArray::number(kRounds - 1);
  QStringList expected{jpegKey, rawKey, tiff};
  expected.sort();
  EXPECT_EQ(expected, keysOf(sidecar));
  EXPECT_EQ("jpeg 1" + last, inSidecar(sidecar, jpegKey));
  EXPECT_EQ("raw 1" + last, inSidecar(sidecar, rawKey));
  EXPECT_EQ("tiff 1" + last, inSidecar(sidecar, tiff));
  EXPECT_EQ("jpg", kindIn(sidecar, jpegKey));
  EXPECT_EQ("dng", kindIn(sidecar, rawKey));
  EXPECT_EQ("tif", kindIn(sidecar, tiff));
  for (const QString& name : {QStringLiteral("T_20.jpg"), QStringLiteral("T_20.dng"), QStringLiteral("T_20.tif")})
    settles(name);

  // The jpeg and the raw move; their next writes find them at their new place.
  QDir().mkpath(path(QStringLiteral("moved")));
  for (const QString& name : {QStringLiteral("T_20.jpg"), QStringLiteral("T_20.dng")})
    ASSERT_EQ(0, mCatalogue->updatePath(ZRQtPath(path(name)), ZRQtPath(path(QStringLiteral("moved/") + name)), nullptr));
  const QString moved = sidecarOf(QStringLiteral("moved/T_20.jpg"));
  race(2);
  EXPECT_EQ(QStringList{tiff}, keysOf(sidecar));
  EXPECT_EQ("tiff 2" + last, inSidecar(sidecar, tiff));
  expected = QStringList{jpegKey, rawKey};
  expected.sort();
  EXPECT_EQ(expected, keysOf(moved));
  EXPECT_EQ("jpeg 2" + last, inSidecar(moved, jpegKey));
  EXPECT_EQ("raw 2" + last, inSidecar(moved, rawKey));
  EXPECT_EQ("jpg", kindIn(moved, jpegKey));
  EXPECT_EQ("dng", kindIn(moved, rawKey));
  for (const QString& name : {QStringLiteral("moved/T_20.jpg"), QStringLiteral("moved/T_20.dng"), QStringLiteral("T_20.tif")})
    settles(name);
}

// A batch begun on one thread while another thread's batch is ending (writing its
// sidecars) is a batch of its own: it holds its writes until its end, and the batches
// after it hold theirs, too.
TEST_F(SidecarTest, ABatchBegunWhileAnotherEndsHoldsItsWrites) {
  service->setWriteSidecars(true);
  const QString first = makePhoto(QStringLiteral("IMG_30.JPG"));
  const QString second = makePhoto(QStringLiteral("IMG_31.JPG"));
  const QString third = makePhoto(QStringLiteral("IMG_32.JPG"));
  // The first batch's sidecar is damaged: its end says so while it writes the file anew,
  // and stands still there.
  writeFile(sidecarOf(QStringLiteral("IMG_30.JPG")), "not a sidecar at all");
  StallingLog stall("a damaged sidecar is written anew");
  int32_t firstBegun = -1, firstStored = -1, firstEnded = -1;
  std::thread ending([&] {
    firstBegun = service->beginSidecarBatch();
    firstStored = store(first, "first");
    firstEnded = service->endSidecarBatch();
  });
  ASSERT_TRUE(stall.waitUntilStalled());
  int32_t begun = -1, stored = -1, ended = -1;
  bool held = false;
  std::thread beginning([&] {
    begun = service->beginSidecarBatch();
    stored = store(second, "second");
    held = !QFile::exists(sidecarOf(QStringLiteral("IMG_31.JPG")));
    ended = service->endSidecarBatch();
  });
  // Long enough for the second batch to begin, were it let in while the first one ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(stall.letGo());
  ending.join();
  beginning.join();
  EXPECT_EQ(0, firstBegun);
  EXPECT_EQ(0, firstStored);
  EXPECT_EQ(0, firstEnded);
  EXPECT_EQ(0, begun);
  EXPECT_EQ(0, stored);
  EXPECT_EQ(0, ended);
  EXPECT_TRUE(held) << "the second batch wrote its sidecar before its end";
  EXPECT_EQ("first", inSidecar(sidecarOf(QStringLiteral("IMG_30.JPG")), first));
  EXPECT_EQ("second", inSidecar(sidecarOf(QStringLiteral("IMG_31.JPG")), second));
  ASSERT_EQ(0, service->beginSidecarBatch());
  ASSERT_EQ(0, store(third, "third"));
  EXPECT_FALSE(QFile::exists(sidecarOf(QStringLiteral("IMG_32.JPG")))) << "a later batch no longer holds its writes";
  ASSERT_EQ(0, service->endSidecarBatch());
  EXPECT_EQ("third", inSidecar(sidecarOf(QStringLiteral("IMG_32.JPG")), third));
}

// While a batch's end takes a moved photo's entry out of the sidecar of its old place, the
// service answers what it holds without waiting for that file.
TEST_F(SidecarTest, QuestionsAreAnsweredWhileABatchTakesAMovedPhotosEntryOut) {
  service->setWriteSidecars(true);
  const QString moving = makePhoto(QStringLiteral("IMG_40.JPG"));
  const QString other = makePhoto(QStringLiteral("IMG_41.JPG"));
  ASSERT_EQ(0, store(moving, "before the move"));
  ASSERT_EQ(0, store(other, "other's"));
  const QString old = sidecarOf(QStringLiteral("IMG_40.JPG"));
  ASSERT_EQ("before the move", inSidecar(old, moving));
  // A later version has rewritten the old sidecar: it is left alone, and the log says so
  // while the file is looked at.
  writeFile(old, nd::writePlist(QVariantMap{
                     {QStringLiteral("Version"), 2},
                     {QStringLiteral("Photos"),
                      QVariantMap{{moving, QVariantMap{{QStringLiteral("Settings"), QVariantMap()}}}}}}));
  QDir().mkpath(path(QStringLiteral("moved")));
  ASSERT_EQ(0, mCatalogue->updatePath(ZRQtPath(path(QStringLiteral("IMG_40.JPG"))),
                                      ZRQtPath(path(QStringLiteral("moved/IMG_40.JPG"))), nullptr));
  StallingLog stall("a sidecar of a newer version is left alone");
  int32_t begun = -1, stored = -1, ended = -1;
  std::thread batch([&] {
    begun = service->beginSidecarBatch();
    stored = store(moving, "after the move");
    ended = service->endSidecarBatch();
  });
  ASSERT_TRUE(stall.waitUntilStalled());
  EXPECT_EQ("other's", this->stored(other));
  EXPECT_FALSE(stall.letGo()) << "the question waited for the old sidecar";
  batch.join();
  EXPECT_EQ(0, begun);
  EXPECT_EQ(0, stored);
  EXPECT_EQ(0, ended);
  EXPECT_EQ("after the move", inSidecar(sidecarOf(QStringLiteral("moved/IMG_40.JPG")), moving));
}
