// The preview service's memory cache: the records of the files it works on, by path,
// bounded by the bytes of the pictures they hold. When it holds more, the records used
// least recently go first, those shown (cache priority above 0) only after all others, and
// a record with a job queued or running never.
//
// Thread-safe: one mutex guards the map and the order of use. It is taken after no other
// lock of the service (the service never calls in while holding its own mutex), and a
// record's mutex is only taken inside it for one accessor call.
#pragma once

#include <ZRQtCore/ZRExploreKey.h>
#include <ZRQtCore/ZRPreviewSvcEntry.h>
#include <ZRQtCore/ZRQtPath.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <mutex>
#include <stdint.h>

namespace preview {

class PreviewMemoryCache {
 public:
  explicit PreviewMemoryCache(int64_t maxBytes);
  ~PreviewMemoryCache();

  void setMaxBytes(int64_t bytes);
  int64_t maxBytes() const;
  // +1: the record of the path, or null.
  ZRPreviewSvcEntry* find(const ZRQtPath& path);
  // +1: the record of the path, made with the key when missing (a missing key is filled in).
  ZRPreviewSvcEntry* findOrMake(const ZRQtPath& path, const ZRExploreKey& key);
  bool remove(const ZRQtPath& path);
  void clear();
  bool rename(const ZRQtPath& from, const ZRQtPath& to);
  int32_t count() const;
  // +1 each: every record.
  QList<ZRPreviewSvcEntry*> entriesCopy() const;
  // Drops records until the pictures fit the budget; the `busy` ones (with jobs) stay.
  void enforce(const QSet<const ZRPreviewSvcEntry*>& busy);

 private:
  void touchLocked(const QString& path);

  mutable std::mutex mMutex;  // guards everything below
  QHash<QString, ZRPreviewSvcEntry*> mEntries;  // retained
  QHash<QString, int64_t> mUsed;                // path: when last used
  int64_t mClock = 0;
  int64_t mMaxBytes;
};

}  // namespace preview
