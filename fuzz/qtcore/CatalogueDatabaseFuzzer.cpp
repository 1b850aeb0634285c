// A damaged catalogue database, opened and read by the catalogue service as the
// application does at start: a catalogue of a few photos, a folder, an album and a smart
// album is made once; each input then changes cells of its tables (which table, row and
// column, and the value: null, a whole number, a real, a text or bytes) and the service
// opens the result, reads every album, smart album, root and photo, its vocabularies and a
// search, and writes a photo. Whatever the cells hold, nothing crashes and nothing reads
// out of bounds; the service answers with codes.
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataModel.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSortParams.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstring>
#include <stddef.h>
#include <stdint.h>

namespace {

// The files of the undamaged catalogue, by name, and the photos it holds.
struct Template {
  // The photo folder has to outlive the template's construction, because `paths` names files
  // inside it and later runs read photos by those paths.
  QTemporaryDir photos;
  QMap<QString, QByteArray> files;
  QStringList paths;
};

// QCoreApplication keeps references to argc and argv for its whole life, so both are static rather
// than locals of this call.
void ensureApplication() {
  static int argc = 1;
  static char name[] = "fuzz_catalogue_db";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the real service over a temporary folder, fills it, then keeps the database files as bytes
// in memory, since that folder is deleted on return. If the service does not start, `files` stays
// empty, which the entry point treats as fatal.
Template* makeTemplate() {
  auto* made = new Template();
  QTemporaryDir database;
  if (ZRExploreService::startService(ZRQtPath(database.path(), true)) != 0) return made;
  ZRExploreService* service = ZRExploreService::sharedInstance();
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(qRgb(20, 160, 90));
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 80);
  const QString folder = QDir(made->photos.path()).filePath(QStringLiteral("Trip"));
  QDir().mkpath(folder);
  for (int i = 0; i < 4; ++i) {
    QFile file(QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i)));
    if (file.open(QIODevice::WriteOnly)) file.write(jpeg);
  }
  ZRExploreKey key;
  service->explore(ZRQtPath(folder, true), ZRExploreParams(), key, nullptr);
  QList<ZRExploreKey> photoKeys;
  for (int i = 0; i < 4; ++i) {
    const QString path = QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i));
    ZRExploreBaseItem* item = nullptr;
    bool isNew = false;
    // A photo that cannot be made is skipped, so `paths` and `photoKeys` list just the photos that
    // reached the catalogue.
    if (service->makePhoto(ZRQtPath(path), item, isNew) != 0 || item == nullptr) continue;
    if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) {
      auto* properties = new ZRExploreMetadataProperties();
      {
        // The inner block ends the lock before the properties are handed to the photo and
        // released.
        ZRExploreMetadataLocker lock(properties);
        // Ratings run from 1 to 4 and the label goes to photos 0 and 2, so rows differ. The smart
        // album below asks for at least 3, which photos 2 and 3 meet.
        properties->setRating(i + 1);
        properties->setKeywords({QStringLiteral("k%1").arg(i), QStringLiteral("shared")}, true);
        properties->setTitle(QStringLiteral("Title %1").arg(i), true);
        if (i % 2 == 0) properties->setLabel(QStringLiteral("Red"));
      }
      photo->setMetadataProperties(properties);
      properties->Release();
      service->update(photo, kExploreUpdateMetadata);
      photoKeys << photo->key();
      made->paths << path;
    }
    item->Release();
  }
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Best"));
  album->addItems(photoKeys.mid(0, 2));
  service->update(album);
  album->Release();
  auto* smart = new ZRExploreSearchParams();
  smart->setName(QStringLiteral("Three and up"));
  smart->setRating(3);
  smart->setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
  service->saveSmartAlbum(smart, false, nullptr);
  smart->Release();
  // The service is shut down before its files are read, so the copy is not taken while the
  // database is still in use.
  ZRExploreService::shutdownService();
  for (const QString& name : QDir(database.path()).entryList(QDir::Files)) {
    QFile file(QDir(database.path()).filePath(name));
    if (file.open(QIODevice::ReadOnly)) made->files.insert(name, file.readAll());
  }
  return made;
}

// Takes `count` bytes of the input; false when it has run out.
bool take(const uint8_t*& data, size_t& size, void* out, size_t count) {
  // A short input consumes nothing and leaves `out` untouched; callers rely on this to keep a
  // default they set beforehand.
  if (size < count) return false;
  std::memcpy(out, data, count);
  data += count;
  size -= count;
  return true;
}

// Ordering by name keeps a table's index stable, so the same input edits the same table on every
// run. If the prepare fails, the query is null, the list comes back empty and finalizing null does
// nothing.
QStringList tables(sqlite3* db) {
  QStringList names;
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &query, nullptr);
  while (query != nullptr && sqlite3_step(query) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
  sqlite3_finalize(query);
  return names;
}

QStringList columns(sqlite3* db, const QString& table) {
  QStringList names;
  sqlite3_stmt* query = nullptr;
  // A table name cannot be a bound parameter, so it is quoted into the text. Field 1 of each
  // result row is the column's name.
  const QByteArray sql = "PRAGMA table_info(\"" + table.toUtf8() + "\")";
  sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr);
  while (query != nullptr && sqlite3_step(query) == SQLITE_ROW)
    names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
  sqlite3_finalize(query);
  return names;
}

// Each edit: a table, a row and a column (indices taken round), and a value.
void applyEdits(sqlite3* db, const uint8_t* data, size_t size) {
  const QStringList names = tables(db);
  if (names.isEmpty()) return;
  // At most 64 edits are applied, each a four-byte head followed by the bytes its value takes; the
  // loop also stops once a full head is no longer left.
  for (int edits = 0; edits < 64; ++edits) {
    uint8_t head[4];
    if (!take(data, size, head, sizeof head)) return;
    // The remainder turns any byte into a valid index: with 5 tables, byte 7 picks index 2.
    const QString table = names.at(head[0] % names.size());
    const QStringList cells = columns(db, table);
    if (cells.isEmpty()) continue;
    const QString column = cells.at(head[2] % cells.size());
    // The subquery turns a row position into a rowid. A position past the last row yields null,
    // which equals no rowid, so the update then changes nothing.
    const QByteArray sql = "UPDATE \"" + table.toUtf8() + "\" SET \"" + column.toUtf8() +
                           "\" = ?1 WHERE rowid = (SELECT rowid FROM \"" + table.toUtf8() + "\" LIMIT 1 OFFSET ?2)";
    sqlite3_stmt* update = nullptr;
    // A statement SQLite refuses is skipped before its value is read, so the next head starts at
    // the bytes that value would have used.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &update, nullptr) != SQLITE_OK) {
      sqlite3_finalize(update);
      continue;
    }
    // Rows 0 to 15 can be reached; byte 18 gives offset 2, the third row.
    sqlite3_bind_int(update, 2, head[1] % 16);
    switch (head[3] % 5) {
      case 0:
        sqlite3_bind_null(update, 1);
        break;
      case 1: {
        int64_t value = 0;
        // With fewer than eight bytes left, the head byte itself becomes a small signed number:
        // 251 selects this case (251 % 5 is 1) and is stored as -5.
        if (!take(data, size, &value, sizeof value)) value = static_cast<int8_t>(head[3]);
        sqlite3_bind_int64(update, 1, value);
        break;
      }
      case 2: {
        double value = 0;
        if (!take(data, size, &value, sizeof value)) value = -1.5;
        sqlite3_bind_double(update, 1, value);
        break;
      }
      default: {
        uint8_t length = 0;
        // If no length byte is left, the length stays 0 and an empty value is bound. Otherwise it
        // is cut to what remains: a length of 200 with 12 bytes left binds 12. Text may therefore
        // be invalid UTF-8.
        take(data, size, &length, 1);
        const size_t count = std::min<size_t>(length, size);
        if (head[3] % 5 == 3)
          sqlite3_bind_text(update, 1, reinterpret_cast<const char*>(data), static_cast<int>(count), SQLITE_TRANSIENT);
        else
          sqlite3_bind_blob(update, 1, data, static_cast<int>(count), SQLITE_TRANSIENT);
        data += count;
        size -= count;
        break;
      }
    }
    // The result is ignored on purpose of coverage: an edit that breaks a constraint leaves the
    // row as it was, and the following edits still run.
    sqlite3_step(update);
    sqlite3_finalize(update);
  }
}

// Walks the service's read calls, then writes to each photo it can still read. Result codes are
// ignored because damaged cells may make a call fail; what matters is which objects came back, and
// each of those is released here.
void readEverything(ZRExploreService* service, const QStringList& paths) {
  QList<ZRExploreAlbum*> albums;
  service->getAllAlbums(albums);
  for (ZRExploreAlbum* album : albums) {
    QList<ZRExploreKey> members;
    album->getChildren(members);
    QList<ZRExploreBaseItem*> items;
    service->readCopy(members, kExploreReadDefault, items);
    for (ZRExploreBaseItem* item : items) item->Release();
    album->Release();
  }
  QList<ZRExploreSearchParams*> smart;
  service->getSmartAlbumsCopy(smart);
  for (ZRExploreSearchParams* params : smart) {
    ZRExploreResultView* view = nullptr;
    service->searchSync(*params, ZRExploreSortParams(), view);
    if (view != nullptr) view->Release();
    params->Release();
  }
  QList<ZRExploreKey> roots;
  service->getRootFavorites(roots);
  for (const ZRExploreKey& root : roots) {
    ZRExploreFolder* folder = nullptr;
    service->readFolderCopy(root, folder);
    if (folder != nullptr) folder->Release();
  }
  for (const QString& path : paths) {
    ZRExplorePhoto* photo = nullptr;
    service->readPhotoCopy(path, photo);
    // Damage can make a photo unreadable, so a null result is skipped and the remaining photos are
    // still tried.
    if (photo == nullptr) continue;
    if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
      {
        ZRExploreMetadataLocker lock(properties);
        properties->setRating(1);
      }
      properties->Release();
    }
    service->update(photo, kExploreUpdateMetadata);
    photo->Release();
  }
  if (ZRExploreMetadataModel* model = service->metadataModel()) model->Release();
  service->getApertureOptions();
  service->getIsoOptions();
  service->getShutterSpeedOptions();
  ZRExploreSearchParams everything;
  // Every template photo was given this keyword, so the search is aimed at all of them.
  everything.setKeywords({QStringLiteral("shared")});
  ZRExploreResultView* view = nullptr;
  service->searchSync(everything, ZRExploreSortParams(), view);
  if (view != nullptr) view->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ensureApplication();
  // The template is built on the first input and reused, after the application object exists.
  static Template* original = makeTemplate();
  if (original->files.isEmpty()) __builtin_trap();
  if (size < 1) return 0;
  // The lowest bit of the first byte chooses whether the service starts with its consistency
  // check; the edits begin at the second byte.
  const bool checkConsistency = (data[0] & 1) != 0;
  QTemporaryDir folder;
  // Each input gets fresh files, so edits never carry over from one run to the next. Each file
  // closes at the end of its iteration, before SQLite opens the database.
  for (auto it = original->files.constBegin(); it != original->files.constEnd(); ++it) {
    QFile file(QDir(folder.path()).filePath(it.key()));
    if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size()) return 0;
  }
  sqlite3* db = nullptr;
  const QByteArray file = QFile::encodeName(QDir(folder.path()).filePath(ZRExploreService::kDatabaseFileName));
  if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite can return a handle even when opening fails, so it is closed on this path too.
    sqlite3_close_v2(db);
    __builtin_trap();
  }
  applyEdits(db, data + 1, size - 1);
  // The editing connection is closed before the service opens the same database.
  sqlite3_close_v2(db);
  // Refusing the damaged catalogue is an accepted outcome. After a successful start the service is
  // shut down again, so the next input can start it on another folder.
  if (ZRExploreService::startService(ZRQtPath(folder.path(), true), checkConsistency) == 0) {
    readEverything(ZRExploreService::sharedInstance(), original->paths);
    ZRExploreService::shutdownService();
  }
  return 0;
}
