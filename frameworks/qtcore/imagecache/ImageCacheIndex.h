// The index of a disk cache: one row per stored picture (path, kind, variant, level,
// size, file name, bytes, when written and when last used) in an SQLite database on a
// connection of its own (ZRQtSqlite; WAL mode, so another process reads while this one
// writes). Every value is a bound parameter. Failures are logged once, under the name
// "Image cache index" with the index's file: a process holds several caches.
//
// One object per cache, used only on the cache's index thread (ImageCacheThread).
// Results are 0 or the codes of ZRQtSqlite (1006 damaged, errno for I/O, 1005 a broken
// constraint, 1001 other).
#pragma once

#include "ImageCacheFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>
#include <stdint.h>

class ZRQtSqlite;
class ZRQtSqliteStatement;

namespace imagecache {

class ImageCacheIndex {
 public:
  ImageCacheIndex();
  ~ImageCacheIndex();
  ImageCacheIndex(const ImageCacheIndex&) = delete;
  ImageCacheIndex& operator=(const ImageCacheIndex&) = delete;

  // Opens (or makes) the database. 1025 for an index of a newer version.
  int32_t open(const QString& databaseFile);
  // Finalizes the statements and closes the connection.
  void close();

  // The row of path, kind and variant.
  int32_t find(const QString& path, int32_t kind, const QString& variant, PictureRow& row, bool& found);
  // The row of the kind at the level, any variant, written last.
  int32_t findAtLevel(const QString& path, int32_t kind, int32_t level, PictureRow& row, bool& found);
  // The row of the kind written last, any level and variant.
  int32_t findLatest(const QString& path, int32_t kind, PictureRow& row, bool& found);
  // Every row of the path, or (empty path) of the cache.
  int32_t rows(const QString& path, QList<PictureRow>& rows);
  // Stores the rows, each in place of the one of its path, kind and variant, in one
  // transaction (all or none); `replacedFiles` gets the file names the old rows held.
  int32_t put(const QList<PictureRow>& rows, QStringList& replacedFiles);
  int32_t touch(const PictureRow& row, int64_t used);
  // Removes the row when it still names `file` (another process may have replaced it).
  int32_t removeRow(const PictureRow& row);
  // Removes the rows of the path (only the non-empty variants with `userOnly`); `files`
  // receives their file names.
  int32_t removePath(const QString& path, bool userOnly, QStringList& files);
  // The rows of `from` become rows of `to`; rows `to` held before are removed (`files`).
  int32_t rename(const QString& from, const QString& to, QStringList& files);
  int32_t totalBytes(int64_t& bytes);
  // Up to `count` rows used least recently first.
  int32_t leastRecentlyUsed(int32_t count, QList<PictureRow>& rows);
  // Removes every row; `files` receives their file names.
  int32_t removeAll(QStringList& files);

 private:
  // The prepared statement of the text (prepared once), bound with the values; null and
  // the failure in `result` otherwise. The caller steps it and resets it.
  ZRQtSqliteStatement* statement(const QString& sql, const QVariantList& values, int32_t& result);
  // Runs a statement that returns no rows.
  int32_t exec(const QString& sql, const QVariantList& values);
  int32_t select(const QString& sql, const QVariantList& values, QList<PictureRow>& rows);
  // BEGIN IMMEDIATE, the work, then COMMIT; ROLLBACK when either fails.
  template <class Work>
  int32_t inTransaction(Work work);

  std::unique_ptr<ZRQtSqlite> mConnection;
  // By their text; finalized before the connection closes.
  std::map<QString, std::unique_ptr<ZRQtSqliteStatement>> mStatements;
};

}  // namespace imagecache
