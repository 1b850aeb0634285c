#include "ImageCacheIndex.h"

#include "ZRQtSqlite.h"
#include "ZRQtSqliteStatement.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QVariant>

namespace imagecache {

namespace {

constexpr int kSchemaVersion = 1;
// Another process (a second copy of the application, a reader) may hold the write lock
// for one commit: waiting for it beats failing a read or a write.
constexpr int kBusyTimeoutMs = 10000;

const char kColumns[] = "path, kind, variant, level, width, height, file, bytes, used";

PictureRow rowOf(const ZRQtSqliteStatement& query) {
  PictureRow row;
  row.path = query.text(0);
  row.kind = query.int32(1);
  row.variant = query.text(2);
  row.level = query.int32(3);
  row.width = query.int32(4);
  row.height = query.int32(5);
  row.file = query.text(6);
  row.bytes = query.int64(7);
  row.used = query.int64(8);
  return row;
}

QString columnsSelect(const char* rest) {
  return QStringLiteral("SELECT %1 FROM pictures %2").arg(QLatin1String(kColumns), QLatin1String(rest));
}

}  // namespace

ImageCacheIndex::ImageCacheIndex() = default;
ImageCacheIndex::~ImageCacheIndex() { close(); }

int32_t ImageCacheIndex::open(const QString& databaseFile) {
  close();
  mConnection = std::make_unique<ZRQtSqlite>("Image cache index " + databaseFile.left(300).toUtf8());
  int32_t result = mConnection->open(databaseFile, kBusyTimeoutMs);
  if (result != 0) return result;
  for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
    result = mConnection->exec(pragma);
    if (result != 0) return result;
  }
  result = mConnection->exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  if (result == 0) {
    result = mConnection->exec(
        "CREATE TABLE IF NOT EXISTS pictures (path TEXT NOT NULL, kind INTEGER NOT NULL, variant TEXT NOT NULL, "
        "level INTEGER NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, file TEXT NOT NULL, "
        "bytes INTEGER NOT NULL, written INTEGER NOT NULL, used INTEGER NOT NULL, PRIMARY KEY (path, kind, variant))");
  }
  if (result == 0) result = mConnection->exec("CREATE INDEX IF NOT EXISTS pictures_used ON pictures (used)");
  if (result != 0) return result;
  ZRQtSqliteStatement* query =
      statement(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'"), {}, result);
  if (!query) return result;
  int version = 0;
  if (query->step(result)) version = query->int32(0);
  query->reset();
  if (result != 0) return result;
  if (version > kSchemaVersion) {
    ZRLogUTF8("Image cache: the index %s was written by a newer version (%d).\n", databaseFile.toUtf8().constData(),
              version);
    return kZRNotSupportedErr;
  }
  if (version < kSchemaVersion) {
    result = exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('schema_version', ?)"),
                  {QString::number(kSchemaVersion)});
  }
  return result;
}

void ImageCacheIndex::close() {
  mStatements.clear();
  mConnection.reset();
}

ZRQtSqliteStatement* ImageCacheIndex::statement(const QString& sql, const QVariantList& values, int32_t& result) {
  result = 0;
  if (!mConnection || !mConnection->isOpen()) {
    result = kZRObjectNotObtainedErr;
    return nullptr;
  }
  auto found = mStatements.find(sql);
  if (found == mStatements.end()) {
    std::unique_ptr<ZRQtSqliteStatement> prepared;
    result = mConnection->prepare(sql, true, prepared);
    if (result != 0) return nullptr;
    found = mStatements.emplace(sql, std::move(prepared)).first;
  }
  ZRQtSqliteStatement* query = found->second.get();
  result = query->bindAll(values);
  return result == 0 ? query : nullptr;
}

int32_t ImageCacheIndex::exec(const QString& sql, const QVariantList& values) {
  int32_t result = 0;
  ZRQtSqliteStatement* query = statement(sql, values, result);
  if (!query) return result;
  while (query->step(result)) {
  }
  query->reset();
  return result;
}

int32_t ImageCacheIndex::select(const QString& sql, const QVariantList& values, QList<PictureRow>& rows) {
  int32_t result = 0;
  ZRQtSqliteStatement* query = statement(sql, values, result);
  if (!query) return result;
  while (query->step(result)) rows.append(rowOf(*query));
  query->reset();
  return result;
}

template <class Work>
int32_t ImageCacheIndex::inTransaction(Work work) {
  int32_t result = mConnection ? mConnection->exec("BEGIN IMMEDIATE") : kZRObjectNotObtainedErr;
  if (result != 0) return result;
  result = work();
  if (result == 0) result = mConnection->exec("COMMIT");
  // The failure is logged already; a failed COMMIT may leave the transaction open.
  if (result != 0) mConnection->tryExec("ROLLBACK");
  return result;
}

int32_t ImageCacheIndex::find(const QString& path, int32_t kind, const QString& variant, PictureRow& row, bool& found) {
  QList<PictureRow> rows;
  const int32_t result = select(columnsSelect("WHERE path = ? AND kind = ? AND variant = ?"), {path, kind, variant}, rows);
  found = result == 0 && !rows.isEmpty();
  if (found) row = rows.first();
  return result;
}

int32_t ImageCacheIndex::findAtLevel(const QString& path, int32_t kind, int32_t level, PictureRow& row, bool& found) {
  QList<PictureRow> rows;
  const int32_t result = select(columnsSelect("WHERE path = ? AND kind = ? AND level = ? ORDER BY written DESC LIMIT 1"),
                                {path, kind, level}, rows);
  found = result == 0 && !rows.isEmpty();
  if (found) row = rows.first();
  return result;
}

int32_t ImageCacheIndex::findLatest(const QString& path, int32_t kind, PictureRow& row, bool& found) {
  QList<PictureRow> rows;
  const int32_t result =
      select(columnsSelect("WHERE path = ? AND kind = ? ORDER BY written DESC LIMIT 1"), {path, kind}, rows);
  found = result == 0 && !rows.isEmpty();
  if (found) row = rows.first();
  return result;
}

int32_t ImageCacheIndex::rows(const QString& path, QList<PictureRow>& rows) {
  if (path.isEmpty()) return select(columnsSelect("ORDER BY path, kind, variant"), {}, rows);
  return select(columnsSelect("WHERE path = ? ORDER BY kind, variant"), {path}, rows);
}

int32_t ImageCacheIndex::put(const QList<PictureRow>& rows, QStringList& replacedFiles) {
  replacedFiles.clear();
  QStringList replaced;
  const int32_t result = inTransaction([&]() {
    for (const PictureRow& row : rows) {
      PictureRow old;
      bool found = false;
      int32_t code = find(row.path, row.kind, row.variant, old, found);
      if (code == 0) {
        code = exec(QStringLiteral("INSERT OR REPLACE INTO pictures (path, kind, variant, level, width, height, "
                                   "file, bytes, written, used) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {row.path, row.kind, row.variant, row.level, row.width, row.height, row.file,
                     qlonglong(row.bytes), qlonglong(row.used), qlonglong(row.used)});
      }
      if (code != 0) return code;
      if (found && old.file != row.file) replaced.append(old.file);
    }
    return 0;
  });
  if (result == 0) replacedFiles = replaced;
  return result;
}

int32_t ImageCacheIndex::touch(const PictureRow& row, int64_t used) {
  return exec(QStringLiteral("UPDATE pictures SET used = ? WHERE path = ? AND kind = ? AND variant = ? AND file = ?"),
              {qlonglong(used), row.path, row.kind, row.variant, row.file});
}

int32_t ImageCacheIndex::removeRow(const PictureRow& row) {
  return exec(QStringLiteral("DELETE FROM pictures WHERE path = ? AND kind = ? AND variant = ? AND file = ?"),
              {row.path, row.kind, row.variant, row.file});
}

int32_t ImageCacheIndex::removePath(const QString& path, bool userOnly, QStringList& files) {
  QList<PictureRow> found;
  const int32_t result = inTransaction([&]() {
    int32_t code = rows(path, found);
    if (code == 0) {
      code = userOnly ? exec(QStringLiteral("DELETE FROM pictures WHERE path = ? AND variant <> ''"), {path})
                      : exec(QStringLiteral("DELETE FROM pictures WHERE path = ?"), {path});
    }
    return code;
  });
  if (result != 0) return result;
  for (const PictureRow& row : found)
    if (!userOnly || !row.variant.isEmpty()) files.append(row.file);
  return 0;
}

int32_t ImageCacheIndex::rename(const QString& from, const QString& to, QStringList& files) {
  if (from == to) return 0;
  QList<PictureRow> displaced;
  const int32_t result = inTransaction([&]() {
    int32_t code = rows(to, displaced);
    if (code == 0) code = exec(QStringLiteral("DELETE FROM pictures WHERE path = ?"), {to});
    if (code == 0) code = exec(QStringLiteral("UPDATE pictures SET path = ? WHERE path = ?"), {to, from});
    return code;
  });
  if (result != 0) return result;
  for (const PictureRow& row : displaced) files.append(row.file);
  return 0;
}

int32_t ImageCacheIndex::totalBytes(int64_t& bytes) {
  bytes = 0;
  int32_t result = 0;
  ZRQtSqliteStatement* query = statement(QStringLiteral("SELECT COALESCE(SUM(bytes), 0) FROM pictures"), {}, result);
  if (!query) return result;
  if (query->step(result)) bytes = query->int64(0);
  query->reset();
  return result;
}

int32_t ImageCacheIndex::leastRecentlyUsed(int32_t count, QList<PictureRow>& rows) {
  return select(columnsSelect("ORDER BY used ASC LIMIT ?"), {count}, rows);
}

int32_t ImageCacheIndex::removeAll(QStringList& files) {
  QList<PictureRow> all;
  const int32_t result = inTransaction([&]() {
    int32_t code = rows(QString(), all);
    if (code == 0) code = exec(QStringLiteral("DELETE FROM pictures"), {});
    return code;
  });
  if (result != 0) return result;
  for (const PictureRow& row : all) files.append(row.file);
  return 0;
}

}  // namespace imagecache
