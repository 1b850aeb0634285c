// ZRCoreStackCachedItem: results a stack node keeps on disk between sessions (retouch
// and refined mask pixels), stored per photo under a cache key.
//
// Files live in the per-user cache folder ($XDG_CACHE_HOME/Corvane/StackCache) and are
// named by a SHA-256 hash of the model id and the item's key: no text from an archive or
// a photo ever becomes part of a path. Writes go through the core's safe replacement (a
// temporary file, flushed, then renamed), so a reader sees a whole file or none.
//
// Reference counted. The files of different keys are independent; one item is used on one
// thread at a time.
#pragma once

#include <ZRQtCore/ZRQtCoreExport.h>

#include <ZRCore/CBaseCore.h>

#include <QByteArray>
#include <QString>

#include <stdint.h>

class ZRQTCORE_EXPORT ZRCoreStackCachedItem : public CBaseCore {
 public:
  // The largest result a cached item stores: a 100-megapixel 16-bit photo with alpha
  // fits, and a byte array can hold it.
  static constexpr int64_t kMaxBytes = int64_t(1) * 1024 * 1024 * 1024;

  explicit ZRCoreStackCachedItem(const QString& key);

  const QString& key() const { return mKey; }

  // The folder of all cached items.
  static QString cacheFolder();
  // The file of the item with this key for the model id.
  static QString filePath(const QString& modelID, const QString& key);
  QString filePath(const QString& modelID) const { return filePath(modelID, mKey); }

  // Stores the bytes for the model id: 0; 1005 for more than kMaxBytes; the platform's
  // errno (logged) when the folder or the file cannot be written.
  int32_t save(const QString& modelID, const QByteArray& bytes) const;
  // Reads them back: 0; 1016 when nothing is stored; 1027 when the file is larger than
  // kMaxBytes; the platform's errno (logged) when it cannot be read.
  int32_t load(const QString& modelID, QByteArray& bytes) const;
  // Deletes what is stored for the model id: 0 (also when nothing was).
  int32_t remove(const QString& modelID) const;

 protected:
  ~ZRCoreStackCachedItem() override;

 private:
  QString mKey;
};
