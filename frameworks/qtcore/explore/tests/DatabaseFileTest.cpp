// The database file: a file that cannot be read as a catalogue is kept aside and reported,
// a readable one whose check fails is reported and kept in use, a catalogue of a newer
// version is left alone.
#include "ExploreTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <QSqlDatabase>
#include <QSqlQuery>

namespace exploretest {
namespace {

class DatabaseFile : public ExploreTest {
 protected:
  QString databasePath() const { return databaseFolder() + "/" + ZRExploreService::kDatabaseFileName; }
  QByteArray bytesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // Runs one statement on the database file while no service has it open.
  void runSql(const QString& statement, QVariant* answer = nullptr) {
    {
      QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
      database.setDatabaseName(databasePath());
      ASSERT_TRUE(database.open());
      QSqlQuery query(database);
      ASSERT_TRUE(query.exec(statement));
      if (answer && query.next()) *answer = query.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
  }
};

TEST_F(DatabaseFile, AFileThatIsNoCatalogueIsKeptAsideAndReported) {
  stop();
  QDir(databaseFolder()).removeRecursively();
  QDir().mkpath(databaseFolder());
  const QByteArray garbage(8192, 'x');
  writeFile(databasePath(), garbage);
  start();
  EXPECT_TRUE(service()->startedWithCorruptDatabase());
  // The old bytes are still there, under another name.
  const QStringList kept = QDir(databaseFolder()).entryList({ZRExploreService::kDatabaseFileName + ".damaged-*"});
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(bytesOf(databaseFolder() + "/" + kept.first()), garbage);
  // The new catalogue works.
  writeFile(photos() + "/a.jpg", jpegBytes());
  ZRExploreKey key;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), key, nullptr), 0);
  QString guid;
  ASSERT_EQ(service()->guidFromPath(ZRQtPath(photos() + "/a.jpg"), guid), 0);
  EXPECT_FALSE(guid.isEmpty());
}

TEST_F(DatabaseFile, AReadableCatalogueWhoseCheckFailsIsReportedAndKept) {
  writeFile(photos() + "/a.jpg", jpegBytes());
  ZRExploreKey key;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), key, nullptr), 0);
  const QString databaseGuid = service()->getDatabaseGuid();
  stop();
  // Damage the pages of one index; the tables themselves stay readable.
  QVariant root;
  runSql(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'items_path'"), &root);
  QVariant pageSize;
  runSql(QStringLiteral("PRAGMA page_size"), &pageSize);
  ASSERT_GT(root.toInt(), 1);
  {
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(root.toInt() - 1) * pageSize.toInt()));
    file.write(QByteArray(pageSize.toInt(), '\x5a'));
  }
  const QByteArray damaged = bytesOf(databasePath());

  start(false);  // without the check nothing looks wrong at start
  EXPECT_FALSE(service()->startedWithCorruptDatabase());
  stop();
  start(true);
  EXPECT_TRUE(service()->startedWithCorruptDatabase());
  EXPECT_EQ(service()->getDatabaseGuid(), databaseGuid);
  stop();
  EXPECT_EQ(bytesOf(databasePath()), damaged);  // not replaced
  EXPECT_TRUE(QDir(databaseFolder()).entryList({"*.damaged-*"}).isEmpty());
}

TEST_F(DatabaseFile, ACatalogueOfANewerVersionIsLeftAlone) {
  stop();
  runSql(QStringLiteral("UPDATE meta SET value = '99' WHERE name = 'schema_version'"));
  const QByteArray before = bytesOf(databasePath());
  EXPECT_EQ(ZRExploreService::startService(ZRQtPath(databaseFolder(), true)), kZRNotSupportedErr);
  EXPECT_EQ(ZRExploreService::sharedInstance(), nullptr);
  EXPECT_FALSE(ZRExploreService::sRunning);
  EXPECT_EQ(bytesOf(databasePath()), before);
}


}  // namespace
}  // namespace exploretest

namespace exploretest {
namespace {

class FirstVersionCatalogue : public DatabaseFile {
 protected:
  // A photo with metadata in a catalogue as the first version wrote it: no metadata text,
  // no smart albums, its listing index. `keepSmartAlbums` leaves a smart-album table in
  // place, which the conversion then cannot make.
  void writeFirstVersion(bool keepSmartAlbums = false) {
    writeFile(photos() + "/a.jpg", jpegBytes());
    editMetadata(photos() + "/a.jpg", [](ZRExploreMetadataProperties& p) {
      p.setKeywords({QStringLiteral("sea")}, true);
      p.setTitle(QStringLiteral("Dawn"), true);
    });
    stop();
    if (!keepSmartAlbums) runSql(QStringLiteral("DROP TABLE smart_albums"));
    for (const char* statement :
         {"DROP TABLE smart_members", "DROP INDEX items_parent", "ALTER TABLE items DROP COLUMN meta_text",
          "CREATE INDEX items_parent ON items (parent_key, name_key, key, type, name, modified, search_text, "
          "file_size, captured, rating, label)",
          "UPDATE meta SET value = '1' WHERE name = 'schema_version'"})
      runSql(QString::fromLatin1(statement));
  }
  QString storedVersion() {
    QVariant version;
    runSql(QStringLiteral("SELECT value FROM meta WHERE name = 'schema_version'"), &version);
    return version.toString();
  }
  // The text criterion finds what the stored metadata holds, and smart albums can be kept.
  void expectTheSecondVersionWorks() {
    for (const char* text : {"sea", "dawn"}) {
      ZRExploreSearchParams params;
      params.setText(QString::fromLatin1(text));
      ZRExploreResultView* view = nullptr;
      ASSERT_EQ(service()->searchSync(params, ZRExploreSortParams(), view), 0);
      EXPECT_EQ(namesOf(view), QStringList{QStringLiteral("a.jpg")}) << text;
      view->Release();
    }
    auto* album = new ZRExploreSearchParams();
    album->setName(QStringLiteral("Sea"));
    album->addKeyword(QStringLiteral("sea"));
    EXPECT_EQ(service()->saveSmartAlbum(album, false, nullptr), 0);
    album->Release();
  }
};

TEST_F(FirstVersionCatalogue, IsBroughtUpToDateWhenOpened) {
  writeFirstVersion();
  start();
  EXPECT_FALSE(service()->needsUpgrade());
  stop();
  EXPECT_EQ(storedVersion(), QStringLiteral("2"));
  start();
  expectTheSecondVersionWorks();
}

TEST_F(FirstVersionCatalogue, ADeferredUpgradeWaitsForItsCallAndAFailedOneChangesNothing) {
  writeFirstVersion(/*keepSmartAlbums=*/true);
  const QString folder = databaseFolder();
  ASSERT_EQ(ZRExploreService::startService(ZRQtPath(folder, true), false, true), 0);
  EXPECT_TRUE(service()->needsUpgrade());
  // Nothing reads or writes tables that are not yet what the statements expect.
  ZRExploreSearchParams params;
  ZRExploreResultView* view = nullptr;
  EXPECT_EQ(service()->searchSync(params, ZRExploreSortParams(), view), kZRNotSupportedErr);
  EXPECT_EQ(view, nullptr);
  QString guid;
  EXPECT_EQ(service()->guidFromPath(ZRQtPath(photos() + "/a.jpg"), guid), kZRNotSupportedErr);
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  EXPECT_EQ(service()->makeFolder(ZRQtPath(photos() + "/new", true), item, made, true), kZRNotSupportedErr);
  // A step that fails takes every step back: the file keeps its version and columns.
  EXPECT_EQ(service()->upgrade(), ZRExploreService::kDatabaseConversionErr);
  EXPECT_TRUE(service()->needsUpgrade());
  ZRExploreService::shutdownService();
  EXPECT_EQ(storedVersion(), QStringLiteral("1"));
  QVariant metaText;
  runSql(QStringLiteral("SELECT count(*) FROM pragma_table_info('items') WHERE name = 'meta_text'"), &metaText);
  EXPECT_EQ(metaText.toInt(), 0);

  runSql(QStringLiteral("DROP TABLE smart_albums"));
  ASSERT_EQ(ZRExploreService::startService(ZRQtPath(folder, true), false, true), 0);
  ASSERT_TRUE(service()->needsUpgrade());
  EXPECT_EQ(service()->upgrade(), 0);
  EXPECT_FALSE(service()->needsUpgrade());
  EXPECT_EQ(service()->upgrade(), 0);  // nothing left to do
  expectTheSecondVersionWorks();
  ZRExploreService::shutdownService();
  EXPECT_EQ(storedVersion(), QStringLiteral("2"));
}

TEST_F(DatabaseFile, TheDeveloperDumpListsEachTableWithItsRowsOnePerLine) {
  // A name with a tab and a line break must not break the dump's lines apart.
  const QString odd = photos() + "/tab\tand\nbreak.jpg";
  writeFile(odd, jpegBytes());
  ZRExploreKey key;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), key, nullptr), 0);
  const QString file = databaseFolder() + "/dump.txt";
  writeFile(file, QByteArray("an older dump"));
  ASSERT_EQ(service()->dumpDatabase(ZRQtPath(file)), 0);
  const QStringList lines = QString::fromUtf8(bytesOf(file)).split('\n');
  for (const char* table : {"items", "photos", "metadata", "meta"})
    EXPECT_TRUE(lines.contains(QStringLiteral("-- ") + table)) << table;
  bool found = false;
  for (const QString& line : lines) found = found || line.contains("tab\\tand\\nbreak.jpg");
  EXPECT_TRUE(found) << "the photo's path, escaped, on one line";
  // A dump that cannot be written leaves nothing behind and reports it.
  EXPECT_NE(service()->dumpDatabase(ZRQtPath(databaseFolder() + "/no such folder/dump.txt")), 0);
  EXPECT_FALSE(QFileInfo::exists(databaseFolder() + "/no such folder"));
}


// Counts come back from the file as they are stored, whatever a damaged or hostile file
// holds there: each in one step, held between 0 and the most a count can be, so a row
// that says two thousand million costs a read no more than one that says one.
TEST_F(DatabaseFile, CountsOfAStoredRowAreReadInOneStepAndHeldInRange) {
  writeFile(photos() + "/a.jpg", jpegBytes());
  writeFile(photos() + "/b.jpg", jpegBytes());
  ZRExploreKey key;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), key, nullptr), 0);
  stop();
  runSql(QStringLiteral("UPDATE items SET favorite_count = 2147483647, watch_count = 2147483647 WHERE path LIKE '%/a.jpg'"));
  runSql(QStringLiteral("UPDATE photos SET processing_errors = 2147483647 WHERE item = "
                        "(SELECT id FROM items WHERE path LIKE '%/a.jpg')"));
  runSql(QStringLiteral("UPDATE items SET favorite_count = -5, watch_count = -9223372036854775807 WHERE path LIKE '%/b.jpg'"));
  runSql(QStringLiteral("UPDATE photos SET processing_errors = 9223372036854775807 WHERE item = "
                        "(SELECT id FROM items WHERE path LIKE '%/b.jpg')"));
  start();

  struct Case {
    const char* name;
    int32_t favorites, watches, errors;
  };
  const Case cases[] = {
      {"a.jpg", ZRExploreBaseItem::kMaxCount, ZRExploreBaseItem::kMaxCount, ZRExploreBaseItem::kMaxCount},
      {"b.jpg", 0, 0, ZRExploreBaseItem::kMaxCount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(photos() + "/" + c.name, photo), 0);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->favoriteCount(), c.favorites);
    EXPECT_EQ(photo->watchCount(), c.watches);
    EXPECT_EQ(photo->processingErrors(), c.errors);
    // A count at its end stays there: one more mark or error never wraps it round.
    photo->incrementFavorite();
    photo->incrementWatchCount();
    photo->addProcessingError();
    EXPECT_EQ(photo->favoriteCount(), std::max(c.favorites, 1));
    EXPECT_EQ(photo->processingErrors(), ZRExploreBaseItem::kMaxCount);
    photo->Release();
  }
}

}  // namespace
}  // namespace exploretest
