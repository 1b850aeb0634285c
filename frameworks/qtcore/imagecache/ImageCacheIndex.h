// The index of a disk cache: one row per stored picture (path, kind, variant, level,
// size, file name, bytes, when written and when last used) in an SQLite database through
// Qt Sql (WAL mode, so another process reads while this one writes). Every value is a
// bound parameter.
//
// One object per cache, used only on the cache's index thread (ImageCacheThread).
// Results are 0 or the codes of ExploreSql (1006 damaged, errno for I/O, 1001 other).
#pragma once

#include "ImageCacheFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdint.h>

namespace explore {
class ExploreSql;
}

namespace imagecache {

class ImageCacheIndex {
 public:
  ImageCacheIndex();
  ~ImageCacheIndex();
  ImageCacheIndex(const ImageCacheIndex&) = delete;
  ImageCacheIndex& operator=(const ImageCacheIndex&) = delete;

  // Opens (or makes) the database. 1025 for an index of a newer version.
  int32_t open(const QString& databaseFile);
  // Closes the connection (on the thread that opened it).
  void close();

  // The row of path, kind and variant.
  int32_t find(const QString& path, int32_t kind, const QString& variant, PictureRow& row, bool& found);
  // The row of the kind at the level, any variant, written last.
  int32_t findAtLevel(const QString& path, int32_t kind, int32_t level, PictureRow& row, bool& found);
  // The row of the kind written last, any level and variant.
  int32_t findLatest(const QString& path, int32_t kind, PictureRow& row, bool& found);
  // Every row of the path, or (empty path) of the cache.
  int32_t rows(const QString& path, QList<PictureRow>& rows);
  // Stores the row in place of the one of its path, kind and variant; `replacedFile` gets
  // the file name the old row held (empty when none).
  int32_t put(const PictureRow& row, QString& replacedFile);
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
  int32_t select(const QString& sql, const QVariantList& values, QList<PictureRow>& rows);
  std::unique_ptr<explore::ExploreSql> mSql;
};

}  // namespace imagecache
