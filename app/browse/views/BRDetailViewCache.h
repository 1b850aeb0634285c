// BRDetailViewCache: the decoded documents of the photos around the one a view shows
// (the detail view's and, its own one, the compare view's), each with the adjustment stack
// built over it once there is one. Entries are weighed, not measured: 500 MB for a
// full-size document, 300 MB for any other; after every store the oldest entries go until
// the total fits the limit and the count its bound (when one is set), never the entry just
// stored. The weights say nothing of a small photo's real size, and the limit grows with
// the machine's memory: only the count keeps the cache to what its view shows and reads
// ahead. 15 seconds after the view was
// left (startClearTimer) the cache empties itself unless the view came back first.
//
// Stack controllers are never released here: every one the cache lets go of is handed to
// the release function, which the owner points at its own main-thread release list (a
// stack is released on the main thread only). Without a release function they are
// released directly.
//
// Threads: store, get, contains, remove and clear may be called from any thread (the
// preview service's callbacks store); the entries are guarded by mLock (taken for reading
// by get, getMetadata and contains, for writing by the rest). The clear timer runs on the
// cache object's thread (the main thread), and so does the reduce each store schedules
// through a queued signal; a store that takes the count past its bound reduces at once on
// its own thread. cancelClearTimer reaches the timer through a queued signal. Nothing is
// released, and no release function is called, while mLock is held.
//
// Reference counted (CBaseCore): the owner releases it.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CBaseCore.h>
#include <ZRDocument/ZRDocTypes.h>

#include <QMap>
#include <QObject>
#include <shared_mutex>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdint.h>

class PCStackCtrlr;

class BRDetailViewCache : public QObject, public CBaseCore {
  Q_OBJECT

 public:
  // The kind of an entry; below kEmbeddedJpeg a photo still needs its fit preview.
  enum ImageType : int32_t {
    kNone = 0,
    kEmbeddedJpeg = 2,         // a raw photo's fast preview, or a preview without raw data
    kRawProxy = 3,             // a raw photo's proxy carrying raw data
    kDownsizedComposite = 4,   // a non-raw photo's preview; an edited image
    kFullSize = 5,             // the whole photo
  };

  struct DVCacheEntry {
    int32_t seq = 0;
    __ZRDoc* doc = nullptr;               // one reference
    PCStackCtrlr* stackCtrlr = nullptr;   // one reference, or null
    bool fullSize = false;
    bool settingsBurned = false;
    ImageType type = kNone;
    bool fromDiskCache = false;
  };

  typedef std::function<void(PCStackCtrlr*)> ReleaseFunction;

  // The weights of an entry, in megabytes.
  static constexpr int32_t kFullSizeWeightMB = 500;
  static constexpr int32_t kEntryWeightMB = 300;
  static constexpr int kClearIntervalMs = 15000;

  explicit BRDetailViewCache(QObject* parent = nullptr);

  // Takes one reference to the document and the stack controller (either may be null;
  // with neither nothing is stored). An entry already stored for the key gives up its
  // document and stack controller first. Always schedules a reduce for the key.
  void store(const ZRExploreKey& key, __ZRDoc* doc, bool settingsBurned, ImageType type, PCStackCtrlr* stackCtrlr,
             bool fullSize, bool fromDiskCache);
  // Kind kFullSize when `fullSize`, else kNone; not from the disk cache.
  void store(const ZRExploreKey& key, __ZRDoc* doc, bool settingsBurned, PCStackCtrlr* stackCtrlr, bool fullSize);

  // The document and stack controller come with one new reference each (for the caller
  // to release); for a missing key only `settingsBurned` is set (false) and the answer is
  // false.
  bool get(const ZRExploreKey& key, __ZRDoc*& doc, bool& settingsBurned, PCStackCtrlr*& stackCtrlr, ImageType& type,
           bool& fromDiskCache) const;
  bool get(const ZRExploreKey& key, __ZRDoc*& doc, bool& settingsBurned, PCStackCtrlr*& stackCtrlr,
           bool& isFullSize) const;
  bool getMetadata(const ZRExploreKey& key, bool& settingsBurned, bool& fullSize) const;
  bool contains(const ZRExploreKey& key) const;
  // Kind kNone when absent.
  bool contains(const ZRExploreKey& key, ImageType& type) const;
  bool contains(const ZRExploreKey& key, bool& isFullSize) const;
  int32_t count() const;

  void remove(const ZRExploreKey& key);
  // Only the entry's stack controller goes; the document stays.
  void clearStackCtrlr(const ZRExploreKey& key);
  void clear();

  // The limit in bytes, kept in whole megabytes (truncated).
  void setLimit(int64_t bytes);
  int32_t limitMB() const { return mLimitMB.load(); }
  // At most this many entries (0: no bound but the limit's).
  void setMaxEntries(int32_t entries) { mMaxEntries.store(std::max(0, entries)); }
  int32_t maxEntries() const { return mMaxEntries.load(); }
  void setReleaseFunction(const ReleaseFunction& release) { mRelease = release; }

  void startClearTimer();
  void cancelClearTimer();
  bool isClearTimerArmed() const { return mClearArmed.load(); }
  // Tests: the clear timer's interval (15 s otherwise).
  void setClearInterval(int milliseconds) { mClearTimer.setInterval(milliseconds); }

  // Drops the oldest entries until the weights fit the limit and the count its bound, never
  // `key`. Any thread (nothing is released under the lock); the main thread runs the one
  // each store schedules, and a store beyond the count bound runs one itself.
  void reduce(const ZRExploreKey& key);

 signals:
  void scheduleReduce(ZRExploreKey inPhotoKey);
  void cancelClearTimerSignal();

 private slots:
  void onScheduleReduce(ZRExploreKey key) { reduce(key); }
  void onCancelClearTimer() { mClearTimer.stop(); }
  void onClearTimer();

 protected:
  ~BRDetailViewCache() override;

 private:
  // What an operation let go of, released once the lock is given back.
  struct Released {
    QList<__ZRDoc*> docs;
    QList<PCStackCtrlr*> stacks;
  };
  static void takeOut(DVCacheEntry& entry, Released& released, bool docToo);
  void release(const Released& released);

  mutable std::shared_mutex mLock;              // guards mEntries
  QMap<ZRExploreKey, DVCacheEntry> mEntries;
  std::atomic<int32_t> mLimitMB{2048};
  std::atomic<int32_t> mMaxEntries{0};
  std::atomic<int32_t> mSeq{0};
  std::atomic<bool> mClearArmed{false};
  QTimer mClearTimer;                        // the cache's thread only
  ReleaseFunction mRelease;                  // set once by the owner before use
};
