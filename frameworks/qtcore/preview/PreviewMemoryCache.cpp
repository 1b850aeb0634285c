#include "PreviewMemoryCache.h"

#include <algorithm>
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

void PreviewMemoryCache::touchLocked(const QString& path) { mUsed[path] = ++mClock; }

ZRPreviewSvcEntry* PreviewMemoryCache::find(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRPreviewSvcEntry* entry = mEntries.value(path.text());
  if (!entry) return nullptr;
  touchLocked(path.text());
  entry->AddRef();
  return entry;
}

ZRPreviewSvcEntry* PreviewMemoryCache::findOrMake(const ZRQtPath& path, const ZRExploreKey& key) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRPreviewSvcEntry*& entry = mEntries[path.text()];
  if (!entry) entry = new ZRPreviewSvcEntry(path, key);
  else if (!entry->key().isValid() && key.isValid()) entry->setKey(key);
  touchLocked(path.text());
  entry->AddRef();
  return entry;
}

bool PreviewMemoryCache::remove(const ZRQtPath& path) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRPreviewSvcEntry* entry = mEntries.take(path.text());
  mUsed.remove(path.text());
  if (entry) entry->Release();
  return entry != nullptr;
}

void PreviewMemoryCache::clear() {
  std::lock_guard<std::mutex> lock(mMutex);
  for (ZRPreviewSvcEntry* entry : mEntries) entry->Release();
  mEntries.clear();
  mUsed.clear();
}

bool PreviewMemoryCache::rename(const ZRQtPath& from, const ZRQtPath& to) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRPreviewSvcEntry* entry = mEntries.take(from.text());
  mUsed.remove(from.text());
  if (!entry) return false;
  if (ZRPreviewSvcEntry* displaced = mEntries.take(to.text())) displaced->Release();
  entry->setPath(to);
  mEntries.insert(to.text(), entry);
  touchLocked(to.text());
  return true;
}

int32_t PreviewMemoryCache::count() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mEntries.size();
}

QList<ZRPreviewSvcEntry*> PreviewMemoryCache::entriesCopy() const {
  std::lock_guard<std::mutex> lock(mMutex);
  QList<ZRPreviewSvcEntry*> all;
  for (ZRPreviewSvcEntry* entry : mEntries) {
    entry->AddRef();
    all.append(entry);
  }
  return all;
}

void PreviewMemoryCache::enforce(const QSet<const ZRPreviewSvcEntry*>& busy) {
  std::lock_guard<std::mutex> lock(mMutex);
  int64_t total = 0;
  struct Candidate {
    QString path;
    bool shown;
    int64_t used;
    int64_t bytes;
  };
  std::vector<Candidate> candidates;
  for (auto it = mEntries.constBegin(); it != mEntries.constEnd(); ++it) {
    const int64_t bytes = it.value()->byteCount();
    total += bytes;
    if (!busy.contains(it.value())) candidates.push_back({it.key(), it.value()->cachePriority() > 0, mUsed.value(it.key()), bytes});
  }
  if (total <= mMaxBytes) return;
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.shown != b.shown ? !a.shown : a.used < b.used;
  });
  for (const Candidate& candidate : candidates) {
    if (total <= mMaxBytes) break;
    if (ZRPreviewSvcEntry* entry = mEntries.take(candidate.path)) entry->Release();
    mUsed.remove(candidate.path);
    total -= candidate.bytes;
  }
}

}  // namespace preview
