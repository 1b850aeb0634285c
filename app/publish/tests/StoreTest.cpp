// The publish store: keys and encodings, opening and binding to a catalogue, local ids,
// scans, reset and the dump.
#include "PublishTestSupport.h"

#include "YSBinaryJson.h"
#include "YSDeleteJob.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <leveldb/db.h>
#include <leveldb/write_batch.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lookup's result is dropped, so a failed read is not reported here. Callers that care compare
// the bytes, and the reset test takes an empty string to mean that the key is absent.
std::string raw(YSDatabase& store, const QString& key) {
  std::string value;
  store.stringValueFromKey(key.toStdString(), value);
  return value;
}

// The null batch makes the write immediate, so the camera can be read back on the next line. A
// failed ASSERT in this helper returns only from the helper: the test is marked failed but carries
// on.
void addCamera(YSDatabase& store, const QString& name, const QString& id) {
  YSCamera camera;
  camera.setName(name, QDateTime::currentDateTimeUtc());
  camera.setId(id);
  ASSERT_EQ(store.addCamera(nullptr, camera, true), 0);
}

}  // namespace

TEST(publish_store, KeysAndValueEncodings) {
  EXPECT_EQ(YSDatabase::createKey("camera.name", "EOS 5D"), QStringLiteral("camera.name.EOS 5D"));
  EXPECT_EQ(YSDatabase::createKey("photo.id", "a.b/c"), QStringLiteral("photo.id.a.b/c"));
  EXPECT_EQ(YSDatabase::makeExploreToGlobalID("photo.id", "e1"), QStringLiteral("etog.photo.id.e1"));

  StoreFixture f;
  ASSERT_EQ(f.open(), 0);
  ASSERT_EQ(f.store->addUInt32("number", 1), 0);
  // Numbers are stored as four bytes, lowest first. The explicit length is needed because the
  // literal holds zero bytes; without it std::string would stop after the first byte.
  EXPECT_EQ(raw(*f.store, "number"), std::string("\x01\x00\x00\x00", 4));
  ASSERT_EQ(f.store->addUInt32("big", 0x01020304u), 0);
  EXPECT_EQ(raw(*f.store, "big"), std::string("\x04\x03\x02\x01", 4));
  unsigned value = 7;
  EXPECT_TRUE(f.store->getUInt32("big", value));
  EXPECT_EQ(value, 0x01020304u);

  // Only four bytes make a number.
  struct Case {
    const char* bytes;
    int length;
  };
  const Case shortOrLong[] = {{"abc", 3}, {"", 0}, {"abcde", 5}};
  for (const Case& c : shortOrLong) {
    // The characters are ASCII, so each becomes one byte in UTF-8 and the stored value is exactly
    // 3, 0 or 5 bytes long.
    ASSERT_EQ(f.store->putString(nullptr, "odd", QString::fromLatin1(c.bytes, c.length)), 0);
    // Set again on each round so the check below shows that a refused read leaves the caller's
    // variable alone.
    value = 7;
    EXPECT_FALSE(f.store->getUInt32("odd", value)) << c.length;
    EXPECT_EQ(value, 7u);
  }
  EXPECT_FALSE(f.store->getUInt32("missing", value));

  // Texts are UTF-8 without a terminator.
  ASSERT_EQ(f.store->putString(nullptr, "text", QStringLiteral("Zürich")), 0);
  // The ü becomes the two bytes C3 BC, which makes seven bytes for six characters. The hex escape
  // ends at the r, since r is not a hex digit.
  EXPECT_EQ(raw(*f.store, "text"), std::string("Z\xc3\xbcrich"));
  QString text;
  EXPECT_TRUE(f.store->getString("text", text));
  EXPECT_EQ(text, QStringLiteral("Zürich"));
}

TEST(publish_store, OpenBindsToOneCatalogue) {
  StoreFixture f;
  int version = -1;
  // Starting from -1 shows that open itself writes the version: a new store reports 0.
  ASSERT_EQ(f.store->open("catalogue-A", version), 0);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("1"));
  // Photos and collections count separately, so both start at 1.
  EXPECT_EQ(f.store->nextLocalPubCollectionID(), QStringLiteral("1"));
  addCamera(*f.store, "EOS 5D", "cam-1");
  YSCamera camera;

  // The same catalogue: nothing changes and the counters come back.
  ASSERT_EQ(f.store->open("catalogue-A", version), 0);
  EXPECT_TRUE(f.store->cameraWithName("EOS 5D", camera));
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("2"));

  // No identity: refused, and nothing is deleted.
  EXPECT_EQ(f.store->open(QString(), version), -1);
  EXPECT_FALSE(f.store->isOpen());
  ASSERT_EQ(f.store->open("catalogue-A", version), 0);
  // The camera survives the refused open, so the identity has to be checked before anything is
  // cleared.
  EXPECT_TRUE(f.store->cameraWithName("EOS 5D", camera));

  // Another catalogue: the store starts again, and the counters carry on.
  ASSERT_EQ(f.store->open("catalogue-B", version), 0);
  EXPECT_FALSE(f.store->cameraWithName("EOS 5D", camera));
  EXPECT_EQ(f.store->catalogueIdentity(), QStringLiteral("catalogue-B"));
  // The last photo id handed out was 2. Although the camera went with the old catalogue, the next
  // id is 3, so an id from before the change is not handed out again.
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("3"));

  // Globals without an identity adopt the given one and keep everything else.
  addCamera(*f.store, "X100", "cam-2");
  // This replaces the whole globals record and so drops the stored identity. The counter holds the
  // last id handed out, not the next one: 9 here makes the next id 10.
  ASSERT_EQ(f.store->saveJsonRecord(nullptr, kDatabaseKey, kDatabaseKeyGlobals, QJsonObject{{"next_local_photo_id", 9}}), 0);
  ASSERT_EQ(f.store->open("catalogue-C", version), 0);
  EXPECT_TRUE(f.store->cameraWithName("X100", camera));
  EXPECT_EQ(f.store->catalogueIdentity(), QStringLiteral("catalogue-C"));
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("10"));

  // A stored version is reported.
  ASSERT_EQ(f.store->saveJsonRecord(nullptr, kDatabaseKey, kDatabaseKeyGlobals,
                                    QJsonObject{{"explore_service_guid", "catalogue-C"}, {"db_version", 4}}),
            0);
  ASSERT_EQ(f.store->open("catalogue-C", version), 0);
  EXPECT_EQ(version, 4);
}

// Globals that cannot be decoded do not say which catalogue the store belongs to. Open must then
// fail and leave every record in place, rather than treat the store as another catalogue's and
// start it again.
TEST(publish_store, UnreadableGlobalsAreNeverOverwritten) {
  StoreFixture f;
  ASSERT_EQ(f.open(), 0);
  const std::string garbage = "not binary json";
  ASSERT_EQ(f.store->putString(nullptr, YSDatabase::createKey(kDatabaseKey, kDatabaseKeyGlobals), QString::fromStdString(garbage)), 0);
  addCamera(*f.store, "EOS 5D", "cam-1");
  int version = 0;
  EXPECT_EQ(f.store->open("catalogue-B", version), -1);
  EXPECT_FALSE(f.store->isOpen());

  leveldb::DB* db = nullptr;
  // LevelDB locks an open database, so this succeeds only because the failed open let go of its
  // handle. The default options do not create a missing database, so it also proves that the files
  // are still there.
  ASSERT_TRUE(leveldb::DB::Open(leveldb::Options(), f.path.toStdString(), &db).ok());
  std::string value;
  EXPECT_TRUE(db->Get(leveldb::ReadOptions(), "database.globals", &value).ok());
  EXPECT_EQ(value, garbage);
  EXPECT_TRUE(db->Get(leveldb::ReadOptions(), "camera.name.EOS 5D", &value).ok());
  // DB::Open hands ownership to the caller, and deleting the handle closes the database and frees
  // its lock.
  delete db;
}

TEST(publish_store, UndecodableRecordIsAFailureNotAnEmptyRecord) {
  StoreFixture f;
  ASSERT_EQ(f.open(), 0);
  YSCamera camera;
  camera.setName("EOS 5D", QDateTime::currentDateTimeUtc());
  camera.setId("cam-1");
  camera.ysAddRef();
  camera.ysAddRef();
  ASSERT_EQ(f.store->addCamera(nullptr, camera, true), 0);
  const QString key = YSDatabase::createKey(kCameraNameKey, "EOS 5D");
  const std::string good = raw(*f.store, key);
  // A root size near 4 GiB once wrapped around Qt's own bound check and read past the value.
  std::string wrapped = good;
  // In Qt's binary JSON the tag takes bytes 0 to 3 and the version bytes 4 to 7, so the root's
  // size starts at offset 8. Four bytes replace four, which leaves the length of the value
  // unchanged.
  wrapped.replace(8, 4, "\xff\xff\xff\xff", 4);
  // In order: a record cut in half, a header with no root, JSON as text, the oversized root, and
  // an intact record whose version byte is 2 instead of 1. The last keeps everything from byte 5
  // on, so only byte 4 differs.
  const std::string bad[] = {good.substr(0, good.size() / 2), std::string("qbjs\x01\x00\x00\x00", 8), "{}", wrapped,
                             std::string("qbjs\x02") + good.substr(5)};
  for (const std::string& bytes : bad) {
    leveldb::WriteBatch batch;
    // The bytes go in through a batch because putString takes a QString and would encode them as
    // UTF-8, turning a byte such as FF into something else.
    batch.Put(key.toStdString(), bytes);
    ASSERT_EQ(f.store->commit(&batch), 0);
    QJsonObject out;
    EXPECT_EQ(f.store->loadJsonRecord(kCameraNameKey, "EOS 5D", out), -1);
    YSCamera read;
    EXPECT_FALSE(f.store->cameraWithName("EOS 5D", read));
    // Only the record under the name was damaged, yet the lookup by id has to fail as well.
    EXPECT_FALSE(f.store->cameraWithID("cam-1", read));
  }
  QJsonObject out;
  // A missing record gives 1016 and an undecodable one -1, so a caller can tell nothing stored
  // from something unreadable.
  EXPECT_EQ(f.store->loadJsonRecord(kCameraNameKey, "missing", out), 1016);
}

TEST(publish_store, FolderIsPrivateAndNeverALink) {
  StoreFixture f;
  ASSERT_EQ(f.open(), 0);
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(f.path).constData(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: everything for the owner,
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  f.store->close();

  // A link in the store's place is refused: a rebuild would delete what it points at.
  QTemporaryDir other;
  const QString target = other.path() + "/elsewhere";
  QDir().mkpath(target);
  QFile keep(target + "/keep.txt");
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  const QString linked = other.path() + "/Fotrel.db";
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linked).constData()), 0);
  // This store needs a path of its own, so it is made without the fixture. It is reference counted
  // and goes with Release, not delete.
  YSDatabase* store = new YSDatabase();
  store->setPath(linked);
  int version = 0;
  EXPECT_EQ(store->open("catalogue-B", version), -1);
  // The file behind the link is the witness: it would be gone if open had followed the link and
  // cleared the folder.
  EXPECT_TRUE(QFileInfo::exists(target + "/keep.txt"));
  store->Release();
}

TEST(publish_store, LocalIdsAreStoredBeforeUse) {
  StoreFixture f;
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("1"));
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("2"));
  // Opening again makes the counter come from disk. It gives 3 only if 2 was written by the time
  // it was handed out.
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("3"));
  // When the counter cannot be stored no id is handed out, and none is skipped.
  f.store->close();
  EXPECT_TRUE(f.store->nextLocalPhotoID().isEmpty());
  EXPECT_TRUE(f.store->nextLocalPubCollectionID().isEmpty());
  ASSERT_EQ(f.open(), 0);
  // The request made while the store was closed did not advance the counter in memory either, so
  // this is 4 and not 5.
  EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("4"));
  EXPECT_EQ(f.store->nextLocalPubCollectionID(), QStringLiteral("1"));
}

TEST(publish_store, RecordsIndexesAndScans) {
  StoreFixture f;
  ASSERT_EQ(f.open(), 0);
  // A keyword written as not new has no id index entry.
  YSKeyword keyword;
  keyword.setName("sea", QDateTime::currentDateTimeUtc());
  keyword.setId("kw-1");
  ASSERT_EQ(f.store->addKeyword(nullptr, keyword, false), 0);
  YSKeyword read;
  EXPECT_TRUE(f.store->keywordWithName("sea", read));
  // The record under the name exists, but the lookup by id goes through the index entry, which was
  // not written.
  EXPECT_FALSE(f.store->keywordWithID("kw-1", read));
  ASSERT_EQ(f.store->addKeyword(nullptr, keyword, true), 0);
  EXPECT_TRUE(f.store->keywordWithID("kw-1", read));
  EXPECT_EQ(read.name(), QStringLiteral("sea"));
  ASSERT_EQ(f.store->removeKeyword(nullptr, keyword), 0);
  EXPECT_FALSE(f.store->keywordWithName("sea", read));

  // Batched writes appear only with the commit.
  leveldb::WriteBatch batch;
  for (int i = 1; i <= 3; ++i) {
    YSPhoto photo;
    photo.mGlobalId = QString::number(i);
    photo.mExploreGlobalId = QStringLiteral("e%1").arg(i);
    photo.mId = YSPhoto::makeID("cat", photo.mGlobalId);
    ASSERT_EQ(f.store->addPhoto(&batch, photo), 0);
    // Photo 2 gets a record but is not attached. That is why it is found by its id below but not
    // by e2, even though its explore id is set.
    if (i != 2) {
      ASSERT_EQ(f.store->attachPhoto(&batch, photo), 0);
    }
  }
  YSPhoto probe;
  EXPECT_FALSE(f.store->photoWithID("1", probe));
  ASSERT_EQ(f.store->commit(&batch), 0);
  YSPhoto one, two;
  EXPECT_TRUE(f.store->photoWithExploreGlobalID("e1", one));
  EXPECT_EQ(one.mId, QStringLiteral("cat/1"));
  EXPECT_TRUE(f.store->photoWithID("2", two));
  EXPECT_FALSE(f.store->photoWithExploreGlobalID("e2", two));

  int calls = 0;
  // Returning false from the callback ends the scan, so one call is made for three photos.
  f.store->iterateAllPhotos([&calls](YSPhoto*) {
    ++calls;
    return false;
  });
  EXPECT_EQ(calls, 1);
  QStringList seen;
  f.store->iterateAllPhotos([&seen](YSPhoto* photo) {
    seen << photo->mGlobalId;
    return true;
  });
  // The order is that of the keys as bytes, not of the numbers: an id of 10 would come before 2.
  EXPECT_EQ(seen, QStringList({"1", "2", "3"}));

  // Transactions split by owner count, in key order; none leaves the lists alone.
  QStringList publish{"kept"}, remove{"kept"};
  ASSERT_EQ(f.store->photosNeedPublishing(publish, remove), 0);
  EXPECT_EQ(publish, QStringList{"kept"});
  EXPECT_EQ(remove, QStringList{"kept"});
  // This batch is never committed, yet the scan below finds all three transactions.
  leveldb::WriteBatch unused;
  // The entries are added out of key order, so the sorted result comes from the scan. An owner
  // count above 0 (p1 with 2, p3 with 1) means publish, and 0 (p2) means remove.
  for (const auto& entry : std::vector<std::pair<QString, int>>{{"p2", 0}, {"p1", 2}, {"p3", 1}}) {
    YSTransaction transaction;
    transaction.mId = entry.first;
    transaction.mOwnerCount = entry.second;
    transaction.mTimestamp = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(f.store->addTransaction(&unused, transaction), 0);  // written at once
  }
  publish.clear();
  remove.clear();
  ASSERT_EQ(f.store->photosNeedPublishing(publish, remove), 0);
  EXPECT_EQ(publish, QStringList({"p1", "p3"}));
  EXPECT_EQ(remove, QStringList{"p2"});

  // Collections by id prefix: the first in key order.
  for (const char* id : {"fold-b/1", "albm-a/1", "albm-a/2"}) {
    YSPubCollection collection;
    collection.setId(id);
    ASSERT_EQ(f.store->addPubCollection(nullptr, collection), 0);
  }
  YSPubCollection first;
  // An empty prefix matches every collection, so this gives the lowest key, although fold-b/1 was
  // added first.
  EXPECT_TRUE(f.store->pubCollectionStartsWithID(QString(), first));
  EXPECT_EQ(first.id(), QStringLiteral("albm-a/1"));
  YSPubCollection none;
  // The match is made at the start of the id: two ids begin with albm, but none with salbm.
  EXPECT_FALSE(f.store->pubCollectionStartsWithID("salbm", none));

  // Published items of an unknown kind are passed over.
  ASSERT_EQ(f.store->saveJsonRecord(nullptr, kPublishedItemExploreIDKey, "x", QJsonObject{{"type", 4}, {"explore_id", "x"}}), 0);
  ASSERT_EQ(f.store->saveJsonRecord(nullptr, kPublishedItemExploreIDKey, "y", QJsonObject{{"type", 1}, {"explore_id", "y"}}), 0);
  YSPublishedItems* items = nullptr;
  ASSERT_EQ(f.store->publishedItems(items), 0);
  ASSERT_EQ(items->count(), 1);
  EXPECT_EQ(items->itemAtIndex(0)->exploreId(), QStringLiteral("y"));
  // The list comes with a reference that the caller has to release.
  items->Release();
}

TEST(publish_store, ResetKeepsWhatItMust) {
  struct Case {
    bool keepAuthorization;
    bool keepPublishedItems;
  };
  // Each case starts from a fresh store, because a reset removes records the next case needs. The
  // third case sets the two flags apart, which shows that each one governs its own records.
  for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}}) {
    StoreFixture f;
    ASSERT_EQ(f.open(), 0);
    YSCatalogInfo info;
    info.setId("cat-1");
    info.setName("Mine", QDateTime::currentDateTimeUtc());
    ASSERT_EQ(f.store->addCatalogInfo(info), 0);
    ASSERT_EQ(f.store->putString(nullptr, kYSCurrentAuthorization, "auth-1"), 0);
    ASSERT_EQ(f.store->putString(nullptr, kYSSwitchServiceComplete, "TRUE"), 0);
    ASSERT_EQ(f.store->putString(nullptr, kYSSwitchServiceAuthorization, "auth-2"), 0);
    ASSERT_EQ(f.store->setRemoteDatabaseID(nullptr, "db-1"), 0);
    ASSERT_EQ(f.store->addPause(1), 0);
    ASSERT_EQ(f.store->setLastDiffCheck(QDateTime::currentDateTimeUtc()), 0);
    ASSERT_EQ(f.store->saveJsonRecord(nullptr, kAuthorizeKey, "auth-1", QJsonObject{{"id", "auth-1"}}), 0);
    ASSERT_EQ(f.store->saveJsonRecord(nullptr, kPublishedItemExploreIDKey, "a", QJsonObject{{"type", 1}}), 0);
    YSDeleteJob job;
    job.mFileId = "file-1";
    ASSERT_EQ(f.store->addDeleteJob(nullptr, job), 0);
    YSPhoto photo;
    photo.mGlobalId = "1";
    ASSERT_EQ(f.store->addPhoto(nullptr, photo), 0);
    addCamera(*f.store, "EOS", "cam-1");

    ASSERT_EQ(f.store->reset(c.keepAuthorization, c.keepPublishedItems), 0);
    // An empty value counts as absent, so every record written above needs a value that is not
    // empty.
    auto has = [&](const QString& key) { return !raw(*f.store, key).empty(); };
    // Always kept: sign-ins, pending deletes, the pause, a finished switch.
    EXPECT_TRUE(has("authorize.auth-1"));
    EXPECT_TRUE(has("del_job.file-1"));
    EXPECT_TRUE(has("pause"));
    EXPECT_TRUE(has("switch_service_complete"));
    // Always gone.
    for (const char* key : {"photo.id.1", "camera.name.EOS", "camera.id.cam-1", "database.globals", "remote_db_uuid",
                            "lastdiffcheck", "switch_service_authorization"}) {
      EXPECT_FALSE(has(key)) << key;
    }
    EXPECT_EQ(has("current_authorization"), c.keepAuthorization);
    // This record follows the authorization flag, not the one for published items: with {true,
    // false} it stays while the published item goes.
    EXPECT_EQ(has("ctfo.ctfo"), c.keepAuthorization);
    EXPECT_EQ(has("published_item.exploreid.a"), c.keepPublishedItems);
    // The next id writes the globals again.
    EXPECT_EQ(f.store->nextLocalPhotoID(), QStringLiteral("1"));
    EXPECT_TRUE(has("database.globals"));
  }
}

TEST(publish_store, TimesAndDump) {
  StoreFixture f;
  ASSERT_EQ(f.open(), 0);
  QString dump;
  QTextStream stream(&dump);
  f.store->dumpDB(stream);
  // The stream buffers its output, so the string is complete only after a flush.
  stream.flush();
  EXPECT_TRUE(dump.startsWith("Key: database.globals\r\nValue: {"));
  // Opening a new store writes the globals and nothing else, so the dump holds a single record.
  EXPECT_EQ(dump.count("Key: "), 1);

  // A sign-in record is named in the dump, never shown.
  ASSERT_EQ(f.store->saveJsonRecord(nullptr, kAuthorizeKey, "auth-1", QJsonObject{{"account_name", "someone@example"}}), 0);
  dump.clear();
  f.store->dumpDB(stream);
  stream.flush();
  EXPECT_TRUE(dump.contains("Key: authorize.auth-1\r\nValue: \r\n"));
  EXPECT_FALSE(dump.contains("someone@example"));

  QDateTime read;
  ASSERT_EQ(f.store->setLastDiffCheck(QDateTime::fromMSecsSinceEpoch(1000000000123LL, Qt::UTC)), 0);
  ASSERT_TRUE(f.store->lastDiffCheck(read));
  // Times are kept in whole seconds, so the 123 milliseconds are lost on the way through the
  // store.
  EXPECT_EQ(read.toMSecsSinceEpoch(), 1000000000000LL);
  ASSERT_EQ(f.store->setLastDiffCheck(QDateTime()), 0);
  EXPECT_EQ(raw(*f.store, "lastdiffcheck"), "-1");
  ASSERT_TRUE(f.store->lastDiffCheck(read));
  // An invalid time is stored as -1 but read back as the epoch, and the read still counts as a
  // success.
  EXPECT_EQ(read.toSecsSinceEpoch(), 0);
}
