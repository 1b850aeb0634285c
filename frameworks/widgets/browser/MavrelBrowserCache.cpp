/*
 * Keeps preview pictures scaled to the boxes asked for and makes them on one worker thread. A
 * queued preview passes from mQueue to mRunning to mInFlight and then, through a queued Qt call,
 * to deliver on the owner thread, which stores it and runs the callback. At each stage a record
 * under mLock lets rekey and remove still reach the job. Results come in only while the owner
 * thread's event loop runs. Entries beyond the capacity go by least recent use, except those of
 * protected keys.
 */
#include <ZRWidgets/MavrelBrowserCache.h>
#include "BrowserHashErase.h"

#include <ZRCore/ZRImage.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// One resize: the source (a Qt picture, or a core image retained until the job ends), the
// box it is to fit and the serial of the preview it was made from.
struct ResizeJob {
  ZRExploreKey key;
  QSize size;
  int32_t serial = 0;
  QImage picture;
  __ZRImage* image = nullptr;
  quint64 sequence = 0;  // order of queueing; results queued before a drop are dropped

  // Gives back the reference queue() took. No destructor does this, and a moved-from job still
  // holds the plain pointer, so whoever discards a job must call it on the surviving copy. The
  // null makes a second call harmless.
  void dropSource() {
    if (image) ZRImageRelease(image);
    image = nullptr;
    picture = QImage();
  }
};

// One scaled picture of a key. `size` is the box asked for, not the picture's own size: a 400x300
// preview for a 100x100 box is filed under 100x100, while its image is 100x75.
struct CacheEntry {
  QSize size;
  QImage image;
  int32_t serial = 0;
  bool stale = false;
  quint64 lastUse = 0;
};

// Fits the picture into the box with its proportions kept, enlarging small ones too: 50x50 becomes
// 100x100 in a 100x100 box. A null result tells run() that there is nothing to deliver.
QImage Resized(const QImage& source, const QSize& box) {
  if (source.isNull() || box.isEmpty()) return QImage();
  QImage scaled = source.size() == source.size().scaled(box, Qt::KeepAspectRatio)
                      ? source
                      : source.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// The cache's state. The entries, the callback and the protected keys belong to the owner
// thread; the job queue and the running job are shared with the worker under `mLock`.
class MavrelBrowserCacheState {
 public:
  // The thread starts in the body, once all members are initialised. mWorker is declared before
  // mLock and mQueue, so starting it in the initialiser list would let run() use them too early.
  MavrelBrowserCacheState() : mReceiver(new QObject()) { mWorker = std::thread([this] { run(); }); }

  ~MavrelBrowserCacheState() {
    {
      // Setting the flag under the lock keeps the worker from checking its wait condition, missing
      // the change and sleeping through the notify. A resize already running is finished before
      // join returns.
      std::lock_guard<std::mutex> lock(mLock);
      mStop = true;
      for (ResizeJob& job : mQueue) job.dropSource();
      mQueue.clear();
    }
    mWake.notify_all();
    mWorker.join();
    // Results the worker posted before it stopped are still in the event queue; deleting
    // their receiver drops them.
    delete mReceiver;
  }

  // ---- Shared with the worker -----------------------------------------------------------
  void run() {
    for (;;) {
      ResizeJob job;
      {
        std::unique_lock<std::mutex> lock(mLock);
        mWake.wait(lock, [this] { return mStop || !mQueue.empty(); });
        if (mStop) return;
        job = std::move(mQueue.front());
        mQueue.pop_front();
        // The job itself is now local to this thread, so this record is what rekey, remove and
        // clearQueue change while the resize runs.
        mRunning = RunningJob{job.key, job.size, job.serial, false, job.sequence};
      }
      // The pictures handed in are the preview service's, in the profile they carry (none:
      // sRGB): what the cache keeps is in the display's profile, converted once here.
      QImage source = job.image ? ZRQtDisplayPicture::fromImage(job.image, nullptr) : job.picture;
      const QImage result = Resized(source, job.size);
      source = QImage();
      job.dropSource();
      {
        // The step from mRunning to mInFlight is made under one lock. Otherwise newestSerialLocked
        // and queuedCount could look in between and find the job in neither place.
        std::lock_guard<std::mutex> lock(mLock);
        const bool cancelled = mRunning->cancelled || mStop;
        // rekey may have moved the job while it ran: the record takes the key it has now.
        if (!cancelled && !result.isNull())
          mInFlight.append(InFlight{mRunning->key, job.serial, job.sequence});
        mRunning.reset();
        if (cancelled || result.isNull()) continue;
      }
      const QSize size = job.size;
      const quint64 sequence = job.sequence;
      QMetaObject::invokeMethod(
          mReceiver, [this, size, sequence, result] { deliver(size, sequence, result); }, Qt::QueuedConnection);
    }
  }

  // ---- Owner thread ---------------------------------------------------------------------
  bool queue(ResizeJob&& job) {
    // Returns false for a job that can't give a picture or is older than what the key has. An
    // equal serial passes, as one preview may be wanted at several sizes: with 5 known, 4 is
    // refused and 5 accepted.
    if (!job.key.isValid() || job.size.isEmpty() || (job.image == nullptr && job.picture.isNull())) return false;
    std::lock_guard<std::mutex> lock(mLock);
    if (job.serial < newestSerialLocked(job.key)) return false;
    job.sequence = ++mSequence;
    // Taken only for an accepted job, and before dropSource below: the replaced job may hold the
    // same image, whose last reference must not go first.
    if (job.image) ZRImageRetain(job.image);
    // A job for the same key and box takes over the waiting one's place. A newer serial can thus
    // arrive before an older one: if 7 replaces 5 at the front, it is delivered ahead of a 6
    // queued behind it for another box, and deliver then drops the 6.
    for (ResizeJob& queued : mQueue) {
      if (queued.key == job.key && queued.size == job.size) {
        queued.dropSource();
        queued = std::move(job);
        return true;
      }
    }
    mQueue.push_back(std::move(job));
    mWake.notify_one();
    return true;
  }

  // The newest serial the cache holds or has queued for the key (lowest int without any).
  int32_t newestSerialLocked(const ZRExploreKey& key) const {
    // Needs mLock held and, because it reads mEntries, the owner thread. Cancelled work doesn't
    // count, so a removed key can start again with a lower serial.
    int32_t newest = std::numeric_limits<int32_t>::min();
    for (const CacheEntry& entry : mEntries.value(key)) newest = std::max(newest, entry.serial);
    for (const ResizeJob& job : mQueue)
      if (job.key == key) newest = std::max(newest, job.serial);
    if (mRunning && !mRunning->cancelled && mRunning->key == key) newest = std::max(newest, mRunning->serial);
    for (const InFlight& result : mInFlight)
      if (result.key == key) newest = std::max(newest, result.serial);
    return newest;
  }

  void deliver(const QSize& size, quint64 sequence, const QImage& image) {
    ZRExploreKey key;
    int32_t serial = 0;
    {
      // A result whose record is gone was dropped (its key removed, the queue cleared)
      // while it was on its way.
      std::lock_guard<std::mutex> lock(mLock);
      // Searched by sequence, because rekey may have changed the key on the way. The callback
      // further down runs without the lock: it may queue more work, and a std::mutex can't be
      // locked twice by one thread.
      auto found = std::find_if(mInFlight.begin(), mInFlight.end(),
                                [sequence](const InFlight& result) { return result.sequence == sequence; });
      if (found == mInFlight.end()) return;
      key = found->key;
      serial = found->serial;
      mInFlight.erase(found);
    }
    // A newer picture of the key arrived first: this one is stale.
    for (const CacheEntry& entry : mEntries.value(key))
      if (entry.serial > serial) return;
    QList<CacheEntry>& entries = mEntries[key];
    CacheEntry* target = nullptr;
    for (CacheEntry& entry : entries)
      if (entry.size == size) target = &entry;
    if (!target) {
      entries.append(CacheEntry());
      target = &entries.last();
      target->size = size;
    }
    target->image = image;
    target->serial = serial;
    target->stale = false;
    target->lastUse = ++mTick;
    evict();
    if (mCallback) {
      const ResizeReadyCallback callback = mCallback;  // the callback may replace itself
      callback(key, serial);
    }
  }

  // Removes single sizes, not whole keys. With capacity 2, ticks 4 and 9 under one key and 6 under
  // another, the entry with tick 4 goes. Protected entries count toward the total, so it can stay
  // above the capacity.
  void evict() {
    while (countEntries() > mCapacity) {
      ZRExploreKey oldestKey;
      int oldestIndex = -1;
      quint64 oldest = std::numeric_limits<quint64>::max();
      for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it) {
        if (mProtected.contains(it.key())) continue;
        for (int i = 0; i < it.value().size(); ++i) {
          if (it.value().at(i).lastUse < oldest) {
            oldest = it.value().at(i).lastUse;
            oldestKey = it.key();
            oldestIndex = i;
          }
        }
      }
      if (oldestIndex < 0) return;  // only kept keys are left
      QList<CacheEntry>& entries = mEntries[oldestKey];
      entries.removeAt(oldestIndex);
      if (entries.isEmpty()) EraseKey(mEntries, oldestKey);
    }
  }

  int32_t countEntries() const {
    int32_t count = 0;
    for (const QList<CacheEntry>& entries : mEntries) count += entries.size();
    return count;
  }

  typedef MavrelBrowserCache::ResizeReadyCallback ResizeReadyCallback;

  // A result posted to the owner thread and not yet delivered.
  struct InFlight {
    ZRExploreKey key;
    int32_t serial = 0;
    quint64 sequence = 0;
  };

  struct RunningJob {
    ZRExploreKey key;
    QSize size;
    int32_t serial = 0;
    bool cancelled = false;
    quint64 sequence = 0;
  };

  QObject* const mReceiver;
  std::thread mWorker;

  mutable std::mutex mLock;
  std::condition_variable mWake;
  std::deque<ResizeJob> mQueue;
  std::optional<RunningJob> mRunning;
  bool mStop = false;
  quint64 mSequence = 0;
  QList<InFlight> mInFlight;

  QHash<ZRExploreKey, QList<CacheEntry>> mEntries;
  QSet<ZRExploreKey> mProtected;
  ResizeReadyCallback mCallback;
  int32_t mCapacity = 100;
  quint64 mTick = 0;
};

MavrelBrowserCache::MavrelBrowserCache() : mState(std::make_unique<MavrelBrowserCacheState>()) {}

MavrelBrowserCache::~MavrelBrowserCache() = default;

void MavrelBrowserCache::setCallback(ResizeReadyCallback callback) { mState->mCallback = std::move(callback); }

void MavrelBrowserCache::setCapacity(int32_t capacity) {
  mState->mCapacity = std::max<int32_t>(1, capacity);
  mState->evict();
}

int32_t MavrelBrowserCache::capacity() const { return mState->mCapacity; }

bool MavrelBrowserCache::queuePreviewForResize(const ZRExploreKey& key, __ZRImage* preview, const QSize& size,
                                               int32_t serial) {
  ResizeJob job{key, size, serial, QImage(), preview};
  return mState->queue(std::move(job));
}

bool MavrelBrowserCache::queuePreviewForResize(const ZRExploreKey& key, const QImage& preview, const QSize& size,
                                               int32_t serial) {
  ResizeJob job{key, size, serial, preview, nullptr};
  return mState->queue(std::move(job));
}

// Picks the entry with the nearest box, width and height each within the tolerance. For 100x100
// with tolerance 10, a 95x95 entry has distance 10 and a 108x100 one 8, so the second is returned;
// 100x112 is out. A stale picture is returned too, with the flag set.
QImage MavrelBrowserCache::get(const ZRExploreKey& key, const QSize& size, int32_t& serial, bool& stale,
                               int32_t tolerance) {
  serial = 0;
  stale = false;
  auto found = mState->mEntries.find(key);
  if (found == mState->mEntries.end()) return QImage();
  CacheEntry* best = nullptr;
  int bestDistance = std::numeric_limits<int>::max();
  for (CacheEntry& entry : found.value()) {
    const int dw = std::abs(entry.size.width() - size.width());
    const int dh = std::abs(entry.size.height() - size.height());
    if (dw > tolerance || dh > tolerance) continue;
    if (dw + dh < bestDistance) {
      bestDistance = dw + dh;
      best = &entry;
    }
  }
  if (!best) return QImage();
  best->lastUse = ++mState->mTick;
  serial = best->serial;
  stale = best->stale;
  return best->image;
}

// Ignores the boxes and returns the entry with the most pixels, counted in 64 bits because the
// product can exceed an int.
QImage MavrelBrowserCache::get(const ZRExploreKey& key, int32_t& serial) {
  serial = 0;
  auto found = mState->mEntries.find(key);
  if (found == mState->mEntries.end()) return QImage();
  CacheEntry* best = nullptr;
  for (CacheEntry& entry : found.value()) {
    const qint64 area = qint64(entry.image.width()) * entry.image.height();
    if (!best || area > qint64(best->image.width()) * best->image.height()) best = &entry;
  }
  if (!best) return QImage();
  best->lastUse = ++mState->mTick;
  serial = best->serial;
  return best->image;
}

bool MavrelBrowserCache::waiting(const ZRExploreKey& key, const QSize& size, int32_t serial) const {
  std::lock_guard<std::mutex> lock(mState->mLock);
  for (const ResizeJob& job : mState->mQueue)
    if (job.key == key && job.size == size && job.serial >= serial) return true;
  const auto& running = mState->mRunning;
  return running && !running->cancelled && running->key == key && running->size == size && running->serial >= serial;
}

void MavrelBrowserCache::setStale(const ZRExploreKey& key) {
  auto found = mState->mEntries.find(key);
  if (found == mState->mEntries.end()) return;
  for (CacheEntry& entry : found.value()) entry.stale = true;
}

void MavrelBrowserCache::setPurgeable(const QList<ZRExploreKey>& keys, bool purgeable) {
  for (const ZRExploreKey& key : keys) {
    if (purgeable)
      EraseKey(mState->mProtected, key);
    else
      mState->mProtected.insert(key);
  }
  if (purgeable) mState->evict();
}

void MavrelBrowserCache::rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  if (oldKey == newKey || !newKey.isValid()) return;
  // The right side is evaluated first, so the old list has left the hash before the new key's slot
  // is made. Whatever the new key had is replaced.
  if (mState->mEntries.contains(oldKey)) mState->mEntries[newKey] = TakeKey(mState->mEntries, oldKey);
  if (EraseKey(mState->mProtected, oldKey)) mState->mProtected.insert(newKey);
  std::lock_guard<std::mutex> lock(mState->mLock);
  for (ResizeJob& job : mState->mQueue)
    if (job.key == oldKey) job.key = newKey;
  if (mState->mRunning && mState->mRunning->key == oldKey) mState->mRunning->key = newKey;
  for (MavrelBrowserCacheState::InFlight& result : mState->mInFlight)
    if (result.key == oldKey) result.key = newKey;
}

void MavrelBrowserCache::remove(const QList<ZRExploreKey>& keys) {
  const QSet<ZRExploreKey> gone(keys.begin(), keys.end());
  std::lock_guard<std::mutex> lock(mState->mLock);
  for (const ZRExploreKey& key : gone) {
    EraseKey(mState->mEntries, key);
    EraseKey(mState->mProtected, key);
  }
  QList<MavrelBrowserCacheState::InFlight>& inFlight = mState->mInFlight;
  inFlight.erase(std::remove_if(inFlight.begin(), inFlight.end(),
                                [&](const MavrelBrowserCacheState::InFlight& result) { return gone.contains(result.key); }),
                 inFlight.end());
  for (auto it = mState->mQueue.begin(); it != mState->mQueue.end();) {
    if (gone.contains(it->key)) {
      it->dropSource();
      it = mState->mQueue.erase(it);
    } else {
      ++it;
    }
  }
  // The resize can't be interrupted; the flag makes the worker throw its result away.
  if (mState->mRunning && gone.contains(mState->mRunning->key)) mState->mRunning->cancelled = true;
}

// Drops the entries alone: waiting jobs, posted results and protections stay, so pictures can
// still arrive afterwards.
void MavrelBrowserCache::clear() { mState->mEntries.clear(); }

void MavrelBrowserCache::clearQueue(bool includeRunning) {
  std::lock_guard<std::mutex> lock(mState->mLock);
  for (ResizeJob& job : mState->mQueue) job.dropSource();
  mState->mQueue.clear();
  // Without includeRunning, the running job and the posted results are still delivered. With it,
  // the missing records make deliver ignore calls already in the event queue.
  if (!includeRunning) return;
  if (mState->mRunning) mState->mRunning->cancelled = true;
  mState->mInFlight.clear();
}

int32_t MavrelBrowserCache::count() const { return mState->countEntries(); }

int32_t MavrelBrowserCache::queuedCount() const {
  std::lock_guard<std::mutex> lock(mState->mLock);
  return int32_t(mState->mQueue.size()) + (mState->mRunning ? 1 : 0) + int32_t(mState->mInFlight.size());
}
