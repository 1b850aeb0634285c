// The preview service's memory cache: the records of the files it works on, by path,
// bounded by the memory their pictures hold (as allocated, see ZRPreviewSvcEntry::byteCount).
// When they hold more, the records used least recently give way first, those shown (cache
// priority above 0) only after all others. Records no view shows keep their pictures only
// while they are among the kRecentUnshownRecords used last or, beyond those, within
// kRecentUnshownBytes: what cataloguing and batches make for the disk caches does not fill
// the memory. A record giving way without work goes; a record with a job queued or running
// stays (its jobs report to it, and it knows where its state machines stand) but lets its
// pictures go.
//
// Each record's bytes are measured when its pictures change (enforce) and kept, so keeping
// the budget looks only at the records that hold pictures, oldest first, never at all of
// them: a catalogue queues a record for every photo it holds.
//
// Thread-safe: one mutex guards the map and the order of use. It is taken after no other
// lock of the service (the service never calls in while holding its own mutex), and a
// record's mutex is only taken inside it for one accessor call.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <mutex>
#include <stdint.h>

namespace preview {

class PreviewMemoryCache {
 public:
  // Enough for the listeners of every job ending at once to find their pictures, and for
  // a few screens of a folder being looked through.
  static constexpr int32_t kRecentUnshownRecords = 32;
  static constexpr int64_t kRecentUnshownBytes = 8 * 1024 * 1024;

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
  // The record's pictures changed (a job ended, they were dropped): its bytes are measured
  // again and it counts as used now; then the records give way until the budget holds.
  void enforce(ZRPreviewSvcEntry* changed);
  // As enforce, every record measured again (after the budget changed).
  void enforceAll();
  // What the records' pictures hold, as last measured.
  int64_t heldBytes() const;

 private:
  struct Slot {
    ZRPreviewSvcEntry* entry = nullptr;  // retained
    int64_t used = 0;   // when last used
    int64_t bytes = 0;  // its pictures, as last measured
  };
  void touchLocked(const QString& path, Slot& slot);
  void measureLocked(const QString& path, Slot& slot);
  void forgetLocked(const QString& path, const Slot& slot);
  void enforceLocked();
  // The record lets its pictures go (it has work) or leaves the cache.
  void giveWayLocked(const QString& path);

  mutable std::mutex mMutex;  // guards everything below
  QHash<QString, Slot> mEntries;
  std::map<int64_t, QString> mHolding;  // when used: path, of the records holding bytes
  int64_t mHeld = 0;
  int64_t mClock = 0;
  int64_t mMaxBytes;
};

}  // namespace preview
