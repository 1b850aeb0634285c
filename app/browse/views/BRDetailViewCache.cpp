/*
 * Caches decoded documents and stacks by photo key for several threads, bounded by an estimated
 * weight and an entry count. Readers share mLock and writers hold it alone; what a writer takes
 * out is collected in a Released list and let go after the lock is given back. Storing numbers the
 * entry and may trim the oldest at once, and also queues a reduce on the cache's own thread. A
 * one-shot timer can empty the whole cache later unless it is cancelled.
 */
#include "BRDetailViewCache.h"

#include "PCStackCtrlr.h"

#include <ZRDocument/ZRDoc.h>

#include <malloc.h>
#include <mutex>
#include <shared_mutex>

#include <algorithm>
#include <vector>

BRDetailViewCache::BRDetailViewCache(QObject* parent) : QObject(parent) {
  // Queued signals carry their arguments as meta types, and scheduleReduce carries a key.
  ZRExploreKey::registerMetaType();
  mClearTimer.setSingleShot(true);
  mClearTimer.setInterval(kClearIntervalMs);
  connect(&mClearTimer, &QTimer::timeout, this, &BRDetailViewCache::onClearTimer);
  // Queued, so the slot runs on the cache's thread whichever thread stored the photo.
  connect(this, &BRDetailViewCache::scheduleReduce, this, &BRDetailViewCache::onScheduleReduce, Qt::QueuedConnection);
  connect(this, &BRDetailViewCache::cancelClearTimerSignal, this, &BRDetailViewCache::onCancelClearTimer,
          Qt::QueuedConnection);
}

BRDetailViewCache::~BRDetailViewCache() { clear(); }

// Moves the entry's references into the list without changing any count, and nulls the pointers so
// they cannot be released twice. The caller holds mLock exclusively and passes the list to release
// afterwards. With docToo false the document stays in the entry.
void BRDetailViewCache::takeOut(DVCacheEntry& entry, Released& released, bool docToo) {
  if (docToo && entry.doc != nullptr) released.docs.append(entry.doc);
  if (docToo) entry.doc = nullptr;
  if (entry.stackCtrlr != nullptr) released.stacks.append(entry.stackCtrlr);
  entry.stackCtrlr = nullptr;
}

// Call without mLock: the release function is outside code, and one that came back to the cache
// would block on the lock.
void BRDetailViewCache::release(const Released& released) {
  for (__ZRDoc* doc : released.docs) ZRDocRelease(doc);
  for (PCStackCtrlr* stack : released.stacks) {
    if (mRelease)
      mRelease(stack);
    else
      stack->Release();
  }
}

void BRDetailViewCache::store(const ZRExploreKey& key, __ZRDoc* doc, bool settingsBurned, ImageType type,
                              PCStackCtrlr* stackCtrlr, bool fullSize, bool fromDiskCache) {
  if (doc != nullptr || stackCtrlr != nullptr) {
    Released released;
    {
      std::unique_lock<std::shared_mutex> lock(mLock);
      // Retained before takeOut hands over the old pointers, so storing the same document or stack
      // again does not free it.
      if (doc != nullptr) ZRDocRetain(doc);
      if (stackCtrlr != nullptr) stackCtrlr->AddRef();
      DVCacheEntry& entry = mEntries[key];
      // A replaced entry never keeps two documents or two stacks: the old ones go.
      takeOut(entry, released, true);
      // A replaced photo gets a new number too and so counts as the newest. Reading does not
      // renumber: if A is stored before B and then read, A is still trimmed first.
      entry.seq = ++mSeq;
      // Both pointers are replaced, even by null: storing only a stack drops the document the
      // entry had.
      entry.doc = doc;
      entry.stackCtrlr = stackCtrlr;
      entry.fullSize = fullSize;
      entry.settingsBurned = settingsBurned;
      entry.type = type;
      entry.fromDiskCache = fromDiskCache;
    }
    release(released);
  }
  // The count bound holds at once, on the storing thread: the preview service's threads
  // store faster than a busy main thread would take the queued reduce.
  if (mMaxEntries.load() > 0 && count() > mMaxEntries.load()) reduce(key);
  emit scheduleReduce(key);
}

void BRDetailViewCache::store(const ZRExploreKey& key, __ZRDoc* doc, bool settingsBurned, PCStackCtrlr* stackCtrlr,
                              bool fullSize) {
  store(key, doc, settingsBurned, fullSize ? kFullSize : kNone, stackCtrlr, fullSize, false);
}

// On a hit the caller owns one reference to each object that is not null and must release it. On a
// miss only settingsBurned is written, so the other outputs keep what the caller put there.
bool BRDetailViewCache::get(const ZRExploreKey& key, __ZRDoc*& doc, bool& settingsBurned, PCStackCtrlr*& stackCtrlr,
                            ImageType& type, bool& fromDiskCache) const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  const auto found = mEntries.constFind(key);
  if (found == mEntries.constEnd()) {
    settingsBurned = false;
    return false;
  }
  doc = found->doc;
  // Taken while the lock is held; otherwise another thread could remove the entry and free the
  // document first.
  if (doc != nullptr) ZRDocRetain(doc);
  stackCtrlr = found->stackCtrlr;
  if (stackCtrlr != nullptr) stackCtrlr->AddRef();
  settingsBurned = found->settingsBurned;
  type = found->type;
  fromDiskCache = found->fromDiskCache;
  return true;
}

bool BRDetailViewCache::get(const ZRExploreKey& key, __ZRDoc*& doc, bool& settingsBurned, PCStackCtrlr*& stackCtrlr,
                            bool& isFullSize) const {
  ImageType type = kNone;
  bool fromDiskCache = false;
  const bool found = get(key, doc, settingsBurned, stackCtrlr, type, fromDiskCache);
  // Derived from the image type, whereas getMetadata reads the entry's separate fullSize flag. On
  // a miss isFullSize is left as it was.
  if (found) isFullSize = type == kFullSize;
  return found;
}

bool BRDetailViewCache::getMetadata(const ZRExploreKey& key, bool& settingsBurned, bool& fullSize) const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  const auto found = mEntries.constFind(key);
  if (found == mEntries.constEnd()) return false;
  settingsBurned = found->settingsBurned;
  fullSize = found->fullSize;
  return true;
}

bool BRDetailViewCache::contains(const ZRExploreKey& key) const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mEntries.contains(key);
}

// kNone alone does not mean a miss, since an entry can be stored with that type; the return value
// tells them apart.
bool BRDetailViewCache::contains(const ZRExploreKey& key, ImageType& type) const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  const auto found = mEntries.constFind(key);
  type = found == mEntries.constEnd() ? kNone : found->type;
  return found != mEntries.constEnd();
}

bool BRDetailViewCache::contains(const ZRExploreKey& key, bool& isFullSize) const {
  ImageType type = kNone;
  const bool found = contains(key, type);
  isFullSize = type == kFullSize;
  return found;
}

int32_t BRDetailViewCache::count() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mEntries.size();
}

void BRDetailViewCache::remove(const ZRExploreKey& key) {
  Released released;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    auto found = mEntries.find(key);
    if (found == mEntries.end()) return;
    takeOut(*found, released, true);
    mEntries.erase(found);
  }
  release(released);
}

// The entry stays with its document, flags and age, so get still finds the photo but returns a
// null stack.
void BRDetailViewCache::clearStackCtrlr(const ZRExploreKey& key) {
  Released released;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    auto found = mEntries.find(key);
    if (found == mEntries.end()) return;
    takeOut(*found, released, false);
  }
  release(released);
}

void BRDetailViewCache::clear() {
  Released released;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    for (DVCacheEntry& entry : mEntries) takeOut(entry, released, true);
    mEntries.clear();
  }
  release(released);
}

// Whole megabytes, rounded down: 1500000000 bytes become 1430. Negative values become 0, and the
// upper clamp keeps the cast within 32 bits. Entries are trimmed only at the next reduce.
void BRDetailViewCache::setLimit(int64_t bytes) {
  const int64_t megabytes = bytes / 1048576;
  mLimitMB.store(static_cast<int32_t>(std::clamp<int64_t>(megabytes, 0, INT32_MAX)));
}

// Trims the oldest entries until both bounds hold, sparing the given key. The total is a fixed
// weight for each entry, not measured memory. With at most 3 entries allowed, the weight within
// its limit, and numbers 4 to 8 present with 8 as the key, 4 and 5 go and 6, 7, 8 stay.
void BRDetailViewCache::reduce(const ZRExploreKey& key) {
  Released released;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    if (mEntries.isEmpty()) return;
    int64_t total = 0;
    std::vector<std::pair<int32_t, ZRExploreKey>> bySeq;
    bySeq.reserve(static_cast<size_t>(mEntries.size()));
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it) {
      total += it->fullSize ? kFullSizeWeightMB : kEntryWeightMB;
      bySeq.emplace_back(it->seq, it.key());
    }
    // Newest first; the oldest are taken off the end.
    std::sort(bySeq.begin(), bySeq.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const int64_t limit = mLimitMB.load();
    const int32_t most = mMaxEntries.load();
    while ((total > limit || (most > 0 && mEntries.size() > most)) && !bySeq.empty()) {
      const ZRExploreKey oldest = bySeq.back().second;
      bySeq.pop_back();
      // The spared key still counts towards both bounds, so the loop can run out of candidates
      // with a bound still exceeded.
      if (oldest == key) continue;
      auto found = mEntries.find(oldest);
      if (found == mEntries.end()) continue;
      total -= found->fullSize ? kFullSizeWeightMB : kEntryWeightMB;
      takeOut(*found, released, true);
      mEntries.erase(found);
    }
  }
  release(released);
}

// Call on the cache's thread, as a QTimer can be started only from its own. Calling again while it
// runs restarts the full interval.
void BRDetailViewCache::startClearTimer() {
  mClearArmed.store(true);
  mClearTimer.start();
}

void BRDetailViewCache::cancelClearTimer() {
  // The flag makes a firing that races with this cancel harmless; the timer itself is
  // stopped on the cache's thread.
  mClearArmed.store(false);
  emit cancelClearTimerSignal();
}

void BRDetailViewCache::onClearTimer() {
  // Reads and disarms in one step, so each arming clears at most once. A cancel that comes after
  // this line no longer stops the clear.
  if (!mClearArmed.exchange(false)) return;
  // Comes before the trim, which can return only memory that has already been freed.
  clear();
  // The view was left: what its documents held goes back to the system, not only to the
  // allocator, which would keep it for the process's life.
  malloc_trim(0);
}
