/*
 * Keeps one counted record per path, plus an index from time of use to path that lists just the
 * records with measured bytes. A lookup renews a record's time, and a finished change is reported
 * through enforce(), which measures the record and then makes others give way. The index, the
 * slots' byte counts and the running total have to change together under the mutex, which the
 * helpers ending in Locked expect to be held already.
 */
#include "PreviewMemoryCache.h"

#include <vector>

namespace preview {

PreviewMemoryCache::PreviewMemoryCache(int64_t maxBytes) : mMaxBytes(maxBytes) {}

PreviewMemoryCache::~PreviewMemoryCache() { clear(); }

void PreviewMemoryCache::setMaxBytes(int64_t bytes) {
  std::lock_guard<std::mutex> lock(mMutex);
  mMaxBytes = bytes;
}

int64_t PreviewMemoryCache::maxBytes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMaxBytes;
}

// The time of use is the index key, so a record holding bytes is taken out under its old time and
// put back under the new one. The clock goes up by one at each use, so no two records share a key.
void PreviewMemoryCache::touchLocked(const QString& path, Slot& slot) {
  if (slot.bytes > 0) mHolding.erase(slot.used);
  slot.used = ++mClock;
  if (slot.bytes > 0) mHolding.emplace(slot.used, path);
}

// The total moves by the difference: a record going from 300 to 500 bytes adds 200. The index
// changes only when the bytes go from none to some or back.
void PreviewMemoryCache::measureLocked(const QString& path, Slot& slot) {
  const int64_t bytes = slot.entry->byteCount();
  if (slot.bytes > 0 && bytes <= 0) mHolding.erase(slot.used);
  if (slot.bytes <= 0 && bytes > 0) mHolding.emplace(slot.used, path);
  mHeld += bytes - slot.bytes;
  slot.bytes = bytes;
}

// Gives up the cache's reference but leaves the slot in the map; the caller has to erase it next,
// as its pointer may no longer be valid.
void PreviewMemoryCache::forgetLocked(const QString&, const Slot& slot) {
  if (slot.bytes > 0) mHolding.erase(slot.used);
  mHeld -= slot.bytes;
  slot.entry->Release();
}

ZRPreviewSvcEntry* PreviewMemoryCache::find(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mEntries.find(path.text());
  if (found == mEntries.end()) return nullptr;
  touchLocked(path.text(), *found);
  found->entry->AddRef();
  return found->entry;
}

ZRPreviewSvcEntry* PreviewMemoryCache::findOrMake(const ZRQtPath& path, const ZRExploreKey& key) {
  std::lock_guard<std::mutex> lock(mMutex);
  Slot& slot = mEntries[path.text()];
  if (!slot.entry) slot.entry = new ZRPreviewSvcEntry(path, key);
  else if (!slot.entry->key().isValid() && key.isValid()) slot.entry->setKey(key);
  touchLocked(path.text(), slot);
  slot.entry->AddRef();
  return slot.entry;
}

bool PreviewMemoryCache::remove(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mEntries.find(path.text());
  if (found == mEntries.end()) return false;
  forgetLocked(found.key(), *found);
  mEntries.erase(found);
  return true;
}

void PreviewMemoryCache::clear() {
  std::lock_guard<std::mutex> lock(mMutex);
  for (const Slot& slot : mEntries) slot.entry->Release();
  mEntries.clear();
  mHolding.clear();
  mHeld = 0;
}

bool PreviewMemoryCache::rename(const ZRQtPath& from, const ZRQtPath& to) {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mEntries.find(from.text());
  if (found == mEntries.end()) return false;
  // Copied, since the slot is erased before the new one is made.
  Slot slot = *found;
  if (slot.bytes > 0) mHolding.erase(slot.used);
  mEntries.erase(found);
  // Searched after the old slot is gone, so renaming a path to itself does not displace its own
  // record.
  const auto displaced = mEntries.find(to.text());
  if (displaced != mEntries.end()) {
    forgetLocked(displaced.key(), *displaced);
    mEntries.erase(displaced);
  }
  slot.entry->setPath(to);
  if (slot.bytes > 0) mHolding.emplace(slot.used, to.text());
  Slot& placed = mEntries[to.text()];
  placed = slot;
  touchLocked(to.text(), placed);
  return true;
}

int32_t PreviewMemoryCache::count() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mEntries.size();
}

// The references let the caller walk the list without the mutex, even if the cache drops a record
// meanwhile; the caller releases each one.
QList<ZRPreviewSvcEntry*> PreviewMemoryCache::entriesCopy() const {
  std::lock_guard<std::mutex> lock(mMutex);
  QList<ZRPreviewSvcEntry*> all;
  for (const Slot& slot : mEntries) {
    slot.entry->AddRef();
    all.append(slot.entry);
  }
  return all;
}

int64_t PreviewMemoryCache::heldBytes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mHeld;
}

void PreviewMemoryCache::enforce(ZRPreviewSvcEntry* changed) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (changed) {
    const auto found = mEntries.find(changed->path().text());
    // A record let go while its job ran is the job's alone now.
    if (found != mEntries.end() && found->entry == changed) {
      touchLocked(found.key(), *found);
      measureLocked(found.key(), *found);
    }
  }
  enforceLocked();
}

void PreviewMemoryCache::enforceAll() {
  std::lock_guard<std::mutex> lock(mMutex);
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) measureLocked(it.key(), *it);
  enforceLocked();
}

void PreviewMemoryCache::giveWayLocked(const QString& path) {
  const auto found = mEntries.find(path);
  if (found == mEntries.end()) return;
  if (found->entry->hasWork()) {
    found->entry->releasePictures();
    measureLocked(path, *found);
  } else {
    forgetLocked(path, *found);
    mEntries.erase(found);
  }
}

void PreviewMemoryCache::enforceLocked() {
  // Records no view shows keep their pictures only among the ones used last. Cataloguing
  // and batches make a picture of every photo for a disk cache, which answers a later
  // request quickly; kept in memory up to the budget (a tenth of the memory) they would
  // hold gigabytes that no one looks at, and never give them back.
  std::vector<QString> beyond;
  int32_t kept = 0;
  int64_t keptBytes = 0;
  for (auto at = mHolding.rbegin(); at != mHolding.rend(); ++at) {
    const auto found = mEntries.find(at->second);
    if (found == mEntries.end() || found->entry->cachePriority() > 0) continue;
    // Either limit is enough to stay. With 32 newer records of 1 MB each, the next one goes; with
    // records of 100 KB, 81 fit within the 8 MB. A record too big for what is left does not end
    // the walk, so a smaller, older one can still stay.
    if (kept < kRecentUnshownRecords || keptBytes + found->bytes <= kRecentUnshownBytes) {
      ++kept;
      keptBytes += found->bytes;
    } else {
      beyond.push_back(at->second);
    }
  }
  for (const QString& path : beyond) giveWayLocked(path);
  // Then the budget: the records not shown give way first, then the shown ones; each pass
  // oldest first.
  for (const bool shownToo : {false, true}) {
    // The total is checked before each record, so a pass stops as soon as the budget holds. In the
    // second pass even the record just changed can give way, if it alone exceeds the budget.
    for (auto at = mHolding.begin(); at != mHolding.end() && mHeld > mMaxBytes;) {
      // The path is copied and the iterator moved on first, because giving way can erase this
      // index entry.
      const QString path = at->second;
      ++at;
      const auto found = mEntries.find(path);
      if (found == mEntries.end()) continue;
      if (!shownToo && found->entry->cachePriority() > 0) continue;
      giveWayLocked(path);
    }
  }
}

}  // namespace preview
