#include "ImageCacheIndex.h"

#include "ExploreSql.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QAtomicInteger>
#include <QVariant>

namespace imagecache {

namespace {

constexpr int kSchemaVersion = 1;

const char kColumns[] = "path, kind, variant, level, width, height, file, bytes, used";

PictureRow rowOf(const explore::ExploreStatement& query) {
  PictureRow row;
  row.path = query.value(0).toString();
  row.kind = query.value(1).toInt();
  row.variant = query.value(2).toString();
  row.level = query.value(3).toInt();
  row.width = query.value(4).toInt();
  row.height = query.value(5).toInt();
  row.file = query.value(6).toString();
  row.bytes = query.value(7).toLongLong();
  row.used = query.value(8).toLongLong();
  return row;
}

QString columnsSelect(const char* rest) {
  return QStringLiteral("SELECT %1 FROM pictures %2").arg(QLatin1String(kColumns), QLatin1String(rest));
}

}  // namespace

ImageCacheIndex::ImageCacheIndex() = default;
ImageCacheIndex::~ImageCacheIndex() = default;

int32_t ImageCacheIndex::open(const QString& databaseFile) {
  // Each index has its own connection name: several caches, in any thread, never share one.
  static QAtomicInteger<int> sCount;
  const QString name = QStringLiteral("ZRImageCache-%1").arg(sCount.fetchAndAddRelaxed(1));
  int32_t result = explore::ExploreSql::open(databaseFile, name, false, mSql);
  if (result != 0) return result;
  for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
    result = mSql->execDirect(QString::fromLatin1(pragma));
    if (result != 0) return result;
  }
  result = mSql->execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
  if (result == 0) {
    result = mSql->execDirect(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS pictures (path TEXT NOT NULL, kind INTEGER NOT NULL, variant TEXT NOT NULL, "
        "level INTEGER NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL, file TEXT NOT NULL, "
        "bytes INTEGER NOT NULL, written INTEGER NOT NULL, used INTEGER NOT NULL, PRIMARY KEY (path, kind, variant))"));
  }
  if (result == 0) result = mSql->execDirect(QStringLiteral("CREATE INDEX IF NOT EXISTS pictures_used ON pictures (used)"));
  if (result != 0) return result;
  explore::ExploreStatement* query = mSql->statement(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'"), result);
  if (!query) return result;
  int version = 0;
  {
    explore::StatementDone done(query);
    result = mSql->run(*query, {});
    if (result != 0) return result;
    if (query->next()) version = query->value(0).toInt();
  }
  if (version > kSchemaVersion) {
    ZRLogUTF8("Image cache: the index %s was written by a newer version (%d).\n", databaseFile.toUtf8().constData(),
              version);
    return kZRNotSupportedErr;
  }
  if (version < kSchemaVersion) {
    result = mSql->exec(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES ('schema_version', ?)"),
                        {QString::number(kSchemaVersion)});
  }
  return result;
}

void ImageCacheIndex::close() { mSql.reset(); }

int32_t ImageCacheIndex::select(const QString& sql, const QVariantList& values, QList<PictureRow>& rows) {
  int32_t result = 0;
  explore::ExploreStatement* query = mSql->statement(sql, result);
  if (!query) return result;
  explore::StatementDone done(query);
  result = mSql->run(*query, values);
  while (result == 0 && query->next()) rows.append(rowOf(*query));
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

int32_t ImageCacheIndex::put(const PictureRow& row, QString& replacedFile) {
  replacedFile.clear();
  int32_t result = mSql->execDirect(QStringLiteral("BEGIN IMMEDIATE"));
  if (result != 0) return result;
  PictureRow old;
  bool found = false;
  result = find(row.path, row.kind, row.variant, old, found);
  if (result == 0) {
    result = mSql->exec(QStringLiteral("INSERT OR REPLACE INTO pictures (path, kind, variant, level, width, height, "
                                       "file, bytes, written, used) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {row.path, row.kind, row.variant, row.level, row.width, row.height, row.file,
                         qlonglong(row.bytes), qlonglong(row.used), qlonglong(row.used)});
  }
  if (result == 0) result = mSql->execDirect(QStringLiteral("COMMIT"));
  if (result != 0) {
    mSql->execDirect(QStringLiteral("ROLLBACK"));
    return result;
  }
  if (found && old.file != row.file) replacedFile = old.file;
  return 0;
}

int32_t ImageCacheIndex::touch(const PictureRow& row, int64_t used) {
  return mSql->exec(QStringLiteral("UPDATE pictures SET used = ? WHERE path = ? AND kind = ? AND variant = ? AND file = ?"),
                    {qlonglong(used), row.path, row.kind, row.variant, row.file});
}

int32_t ImageCacheIndex::removeRow(const PictureRow& row) {
  return mSql->exec(QStringLiteral("DELETE FROM pictures WHERE path = ? AND kind = ? AND variant = ? AND file = ?"),
                    {row.path, row.kind, row.variant, row.file});
}

int32_t ImageCacheIndex::removePath(const QString& path, bool userOnly, QStringList& files) {
  QList<PictureRow> found;
  int32_t result = mSql->execDirect(QStringLiteral("BEGIN IMMEDIATE"));
  if (result != 0) return result;
  result = rows(path, found);
  if (result == 0) {
    result = userOnly ? mSql->exec(QStringLiteral("DELETE FROM pictures WHERE path = ? AND variant <> ''"), {path})
                      : mSql->exec(QStringLiteral("DELETE FROM pictures WHERE path = ?"), {path});
  }
  if (result == 0) result = mSql->execDirect(QStringLiteral("COMMIT"));
  if (result != 0) {
    mSql->execDirect(QStringLiteral("ROLLBACK"));
    return result;
  }
  for (const PictureRow& row : found)
    if (!userOnly || !row.variant.isEmpty()) files.append(row.file);
  return 0;
}

int32_t ImageCacheIndex::rename(const QString& from, const QString& to, QStringList& files) {
  if (from == to) return 0;
  QList<PictureRow> displaced;
  int32_t result = mSql->execDirect(QStringLiteral("BEGIN IMMEDIATE"));
  if (result != 0) return result;
  result = rows(to, displaced);
  if (result == 0) result = mSql->exec(QStringLiteral("DELETE FROM pictures WHERE path = ?"), {to});
  if (result == 0) result = mSql->exec(QStringLiteral("UPDATE pictures SET path = ? WHERE path = ?"), {to, from});
  if (result == 0) result = mSql->execDirect(QStringLiteral("COMMIT"));
  if (result != 0) {
    mSql->execDirect(QStringLiteral("ROLLBACK"));
    return result;
  }
  for (const PictureRow& row : displaced) files.append(row.file);
  return 0;
}

int32_t ImageCacheIndex::totalBytes(int64_t& bytes) {
  bytes = 0;
  int32_t result = 0;
  explore::ExploreStatement* query = mSql->statement(QStringLiteral("SELECT COALESCE(SUM(bytes), 0) FROM pictures"), result);
  if (!query) return result;
  explore::StatementDone done(query);
  result = mSql->run(*query, {});
  if (result == 0 && query->next()) bytes = query->value(0).toLongLong();
  return result;
}

int32_t ImageCacheIndex::leastRecentlyUsed(int32_t count, QList<PictureRow>& rows) {
  return select(columnsSelect("ORDER BY used ASC LIMIT ?"), {count}, rows);
}

int32_t ImageCacheIndex::removeAll(QStringList& files) {
  QList<PictureRow> all;
  int32_t result = mSql->execDirect(QStringLiteral("BEGIN IMMEDIATE"));
  if (result != 0) return result;
  result = rows(QString(), all);
  if (result == 0) result = mSql->execDirect(QStringLiteral("DELETE FROM pictures"));
  if (result == 0) result = mSql->execDirect(QStringLiteral("COMMIT"));
  if (result != 0) {
    mSql->execDirect(QStringLiteral("ROLLBACK"));
    return result;
  }
  for (const PictureRow& row : all) files.append(row.file);
  return 0;
}

}  // namespace imagecache
