// The database file: a file that cannot be read as a catalogue is kept aside and reported,
// a readable one whose check fails is reported and kept in use, a catalogue of a newer
// version is left alone.
#include "ExploreTestSupport.h"

#include "ExploreRoots.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExplorePhoto.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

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
         {"DROP TABLE smart_members", "DROP INDEX items_parent", "DROP INDEX items_roots", "DROP INDEX items_watched_roots", "DROP INDEX items_folders", "ALTER TABLE items DROP COLUMN meta_text",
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
  EXPECT_EQ(storedVersion(), QStringLiteral("4"));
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
  EXPECT_EQ(storedVersion(), QStringLiteral("4"));
}

// A catalogue of the third version knows nothing of what its photos' files said when read:
// brought up to date it gains the table, and a file read again there keeps every mark the
// user changed (nothing tells which of them the file changed meanwhile), while it takes
// what the user never changed. The pixel size that version marked as a user's change when
// it took it from the file's frame is read again too, unless the user turned the photo.
TEST_F(DatabaseFile, AThirdVersionCatalogueKeepsTheUsersMarksOverAFileReadAgain) {
  using Props = ZRExploreMetadataProperties;
  const QString photo = photos() + "/a.jpg";
  const QString turned = photos() + "/turned.jpg";
  writeFile(photo, jpegBytes(16, 12));
  writeFile(turned, jpegBytes(16, 12));
  editMetadata(photo, [](ZRExploreMetadataProperties& p) {
    p.setRating(4);
    p.setTitle(QStringLiteral("Dawn"), true);
    p.setDimensions(16, 12);
  });
  editMetadata(turned, [](ZRExploreMetadataProperties& p) {
    p.setOrientation(6);
    p.setDimensions(12, 16);
  });
  QString guid;
  ASSERT_EQ(service()->guidFromPath(ZRQtPath(photo), guid), 0);
  stop();
  runSql(QStringLiteral("DROP TABLE file_values"));
  runSql(QStringLiteral("UPDATE meta SET value = '3' WHERE name = 'schema_version'"));
  start();
  for (const QString& path : {photo, turned}) writeFile(path, jpegBytes(30, 20));
  ZRExploreBaseItem* again = nullptr;
  ASSERT_EQ(service()->discoverPhoto(ZRQtPath(turned), again, true), 0);
  ASSERT_NE(again, nullptr);
  if (ZRExploreMetadataProperties* properties = static_cast<ZRExplorePhoto*>(again)->getMetadataProperties()) {
    ZRExploreMetadataLocker lock(properties);
    EXPECT_EQ(properties->orientation(), 6);
    EXPECT_EQ(properties->width(), 12) << "the size of a photo the user turned stays the user's";
    EXPECT_TRUE(properties->isUserChanged(Props::kWidth));
    properties->Release();
  }
  again->Release();
  stop();
  QVariant version, table;
  runSql(QStringLiteral("SELECT value FROM meta WHERE name = 'schema_version'"), &version);
  runSql(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'file_values'"), &table);
  EXPECT_EQ(version.toString(), QStringLiteral("4"));
  EXPECT_EQ(table.toInt(), 1);
  start();
  ZRExploreBaseItem* item = nullptr;
  ASSERT_EQ(service()->discoverPhoto(ZRQtPath(photo), item, true), 0);
  auto* read = dynamic_cast<ZRExplorePhoto*>(item);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->guid(), guid);
  ZRExploreMetadataProperties* properties = read->getMetadataProperties();
  ASSERT_NE(properties, nullptr);
  {
    ZRExploreMetadataLocker lock(properties);
    EXPECT_EQ(properties->rating(), 4);
    EXPECT_EQ(properties->title(), QStringLiteral("Dawn"));
    EXPECT_EQ(properties->width(), 30) << "the file's new size is read";
  }
  properties->Release();
  item->Release();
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

namespace exploretest {
namespace {

// The statement that found the catalogued folders before the folder and root indexes: what
// the indexed one answers must not differ from it.
const char kUnindexedFollowStatement[] =
    "SELECT f.path FROM items f WHERE f.type = ? AND f.path <> '' AND EXISTS (SELECT 1 FROM items r "
    "WHERE r.favorite_root = 1 AND r.path <> '' AND (f.path = r.path OR r.path = '/' OR "
    "substr(f.path, 1, length(r.path) + 1) = r.path || '/')) AND (? OR f.path = ? OR "
    "substr(f.path, 1, length(?) + 1) = ? || '/') ORDER BY f.path";

class FollowedFolders : public DatabaseFile {
 protected:
  // Runs the statements on the file while no service has it open; each answer is one line
  // of its columns joined by '|'.
  QStringList rows(const QString& statement, const QVariantList& values = {}) {
    QStringList out;
    {
      QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
      database.setDatabaseName(databasePath());
      EXPECT_TRUE(database.open());
      QSqlQuery query(database);
      EXPECT_TRUE(query.prepare(statement)) << statement.toStdString();
      for (const QVariant& value : values) query.addBindValue(value);
      EXPECT_TRUE(query.exec()) << statement.toStdString();
      while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i) columns << query.value(i).toString();
        out << columns.join('|');
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return out;
  }
  void addItem(const QString& path, int type, bool root) {
    static int serial = 0;
    ++serial;
    rows(QStringLiteral("INSERT INTO items (key, type, path, guid, favorite_root) VALUES (?, ?, ?, ?, ?)"),
         {QStringLiteral("k%1").arg(serial), type, path, QStringLiteral("g%1").arg(serial), root ? 1 : 0});
  }
  QStringList indexes() {
    return rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name IN "
                               "('items_roots', 'items_watched_roots', 'items_folders') ORDER BY name"));
  }
  // What SQLite's planner does with the statement, one step a line.
  QString plan(const QString& statement) {
    return rows(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, {1, QString(), QString(), QString()})
        .join('\n');
  }
};

TEST_F(FollowedFolders, ASecondVersionCatalogueGainsTheIndexesThatTheFollowStatementWalks) {
  stop();
  for (const char* statement : {"DROP INDEX items_roots", "DROP INDEX items_watched_roots", "DROP INDEX items_folders",
                                "UPDATE meta SET value = '2' WHERE name = 'schema_version'"})
    runSql(QString::fromLatin1(statement));
  ASSERT_TRUE(indexes().isEmpty());
  // Before: every folder, and for each one every item, is read.
  const QString before = plan(explore::cataloguedFoldersStatement());
  EXPECT_FALSE(before.contains("items_folders")) << before.toStdString();

  // Opened for a deferred upgrade, as the program opens it, and converted.
  ASSERT_EQ(ZRExploreService::startService(ZRQtPath(databaseFolder(), true), false, true), 0);
  ASSERT_TRUE(service()->needsUpgrade());
  ASSERT_EQ(service()->upgrade(), 0);
  ZRExploreService::shutdownService();
  EXPECT_EQ((rows(QStringLiteral("SELECT value FROM meta WHERE name = 'schema_version'"))), QStringList{"4"});
  EXPECT_EQ(indexes(), (QStringList{"items_folders", "items_roots", "items_watched_roots"}));
  const QString after = plan(explore::cataloguedFoldersStatement());
  EXPECT_TRUE(after.contains("USING INDEX items_folders")) << after.toStdString();
  EXPECT_TRUE(after.contains("USING INDEX items_roots")) << after.toStdString();
  EXPECT_FALSE(after.contains("TEMP B-TREE")) << after.toStdString();  // the index gives the order
  // A search over the catalogued or the watched folders asks the same of every photo.
  for (const char* flag : {"favorite_root", "watched_root"}) {
    const QString search = rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT i.key FROM items i WHERE i.rating >= 4 AND ") +
                                explore::insideRoots("i", flag))
                               .join('\n');
    EXPECT_TRUE(search.contains(flag == QLatin1String("favorite_root") ? "USING INDEX items_roots"
                                                                        : "USING INDEX items_watched_roots"))
        << flag << "\n" << search.toStdString();
  }
  start();
  EXPECT_FALSE(service()->needsUpgrade());
}

TEST_F(FollowedFolders, TheIndexedStatementFindsWhatTheUnindexedOneFound) {
  stop();
  const int folder = kExploreItemTypeFolder, photo = kExploreItemTypePhoto;
  struct Row {
    const char* path;
    int type;
    bool root;
  };
  // Roots nested and apart; a folder whose name only begins like a root's; a photo inside a
  // root; a name past '/' in UTF-16 whose low byte is that of '/' (U+012F) and one of '0';
  // folders in no root; an empty path.
  const Row fixture[] = {
      {"/p/a", folder, true},      {"/p/a/b", folder, false},   {"/p/a/b/c", folder, false},
      {"/p/ab", folder, false},    {"/p/a/x.jpg", photo, false}, {"/p/a\u012F", folder, false},
      {"/p/a0", folder, false},    {"/p/a/b", folder, false},   {"/q", folder, false},
      {"/r", folder, true},        {"/r/s", folder, true},      {"/r/s/t", folder, false},
      {"", folder, true},          {"/p", folder, false},
  };
  for (const Row& row : fixture) addItem(QString::fromUtf8(row.path), row.type, row.root);
  struct Case {
    const char* below;
    QStringList expected;
  };
  const Case cases[] = {
      {"", {"/p/a", "/p/a/b", "/p/a/b", "/p/a/b/c", "/r", "/r/s", "/r/s/t"}},
      {"/", {"/p/a", "/p/a/b", "/p/a/b", "/p/a/b/c", "/r", "/r/s", "/r/s/t"}},
      {"/p/a/b", {"/p/a/b", "/p/a/b", "/p/a/b/c"}},
      {"/p", {"/p/a", "/p/a/b", "/p/a/b", "/p/a/b/c"}},
      {"/r/s", {"/r/s", "/r/s/t"}},
      {"/q", {}},
      {"/p/a\u012F", {}},
  };
  const QString indexed = explore::cataloguedFoldersStatement();
  for (const Case& c : cases) {
    const QString below = QString::fromUtf8(c.below);
    const bool all = below.isEmpty() || below == QLatin1String("/");
    const QStringList found = rows(indexed, {all ? 1 : 0, below, below, below});
    EXPECT_EQ(found, c.expected) << c.below;
    EXPECT_EQ(found, rows(QString::fromLatin1(kUnindexedFollowStatement), {folder, all ? 1 : 0, below, below, below}))
        << c.below;
  }
  // A root at the top of the disk holds every folder.
  addItem(QStringLiteral("/"), folder, true);
  const QStringList everything = rows(indexed, {1, QString(), QString(), QString()});
  EXPECT_EQ(everything, rows(QString::fromLatin1(kUnindexedFollowStatement), {folder, 1, QString(), QString(), QString()}));
  EXPECT_EQ(everything.size(), 13);
}

}  // namespace
}  // namespace exploretest
