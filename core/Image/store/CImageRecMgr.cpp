// The image manager's settings, image list, listeners and reports. The tile list and the
// purge are in CImageRecMgrTiles.cpp.
#include "CImageRecMgr.h"

#include "CImageRec.h"
#include "CImageRecMemory.h"
#include "CImageTile.h"
#include "CImageTileHeap.h"
#include "CTileStoreFile.h"
#include "CTileStoreFolders.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"
#include "ZRProcess.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

CImageRecMgr* CImageRecMgr::GetSharedInstance() {
  // Deliberately never destroyed: images released by other static destructors at exit
  // still find their manager.
  static CImageRecMgr* const instance = new CImageRecMgr();
  return instance;
}

CImageRecMgr::CImageRecMgr() : mMutex(ZRMutexCreate()), mPurgeDone(ZRConditionCreate()) {
  // A negative answer is treated as no known memory, which makes the default budget and each
  // percentage budget 0.
  mPhysicalMemory = std::max<int64_t>(ZRProcessGetPhysicalMem(), 0);
  // The default budget is half the physical memory: 8 GiB on a 16 GiB machine.
  mCacheMem = static_cast<int64_t>(static_cast<double>(mPhysicalMemory) * 0.5);
}

// fetch_add returns the value before the addition, hence the + 1: the counter starts at 0 and the
// first caller gets 1.
int32_t CImageRecMgr::GetNextInternalID() { return mNextInternalID.fetch_add(1) + 1; }

void CImageRecMgr::SetCacheMemPercent(double percent) {
  StMutexLocker lock(mMutex);
  mCacheMem = static_cast<int64_t>(percent / 100.0 * static_cast<double>(mPhysicalMemory));
}

void CImageRecMgr::SetCacheMemAbsolute(int64_t bytes) {
  StMutexLocker lock(mMutex);
  mCacheMem = bytes;
}

int64_t CImageRecMgr::GetCacheMem() {
  StMutexLocker lock(mMutex);
  return mCacheMem;
}

int64_t CImageRecMgr::GetCacheMemUsed() {
  StMutexLocker lock(mMutex);
  return mCacheMemUsed;
}

int64_t CImageRecMgr::GetStoreCapacity() {
  const int64_t memory = GetCacheMem();
  const int64_t disk = GetStore()->GetFreeBytes();
  // The sum is tested by subtraction before it is formed, so a huge budget gives INT64_MAX instead
  // of overflowing.
  return memory > INT64_MAX - disk ? INT64_MAX : memory + disk;
}

CTileStore* CImageRecMgr::GetStore() {
  // The usual path takes no lock. This acquire pairs with the release store below, so a thread
  // that sees the pointer also sees the finished store object.
  CTileStore* current = mStore.load(std::memory_order_acquire);
  if (current) return current;
  StMutexLocker lock(mMutex);
  // Read again under the mutex, because another thread may have made the store since the first
  // look; without this, two stores could be created.
  current = mStore.load(std::memory_order_relaxed);
  if (!current) {
    // Both store types get the cache-file store: with "no store" a purge would have
    // nowhere to put dirty pixels and would lose them.
    current = new CTileStoreFile();
    mStore.store(current, std::memory_order_release);
  }
  return current;
}

void CImageRecMgr::SetStoreType(int32_t type) {
  StMutexLocker lock(mMutex);
  // Only recorded for GetStoreType; GetStore does not consult it when it makes the store.
  mStoreType = type;
}

int32_t CImageRecMgr::GetStoreType() {
  StMutexLocker lock(mMutex);
  return mStoreType;
}

void CImageRecMgr::SetDumpPurgeInfo(int32_t flag) {
  StMutexLocker lock(mMutex);
  mDumpPurgeInfo = flag;
}

int32_t CImageRecMgr::GetDumpPurgeInfo() {
  StMutexLocker lock(mMutex);
  return mDumpPurgeInfo;
}

void CImageRecMgr::SetCacheFolderPath(CFURLRef folder) {
  // Done before the mutex is taken, since GetStore locks it itself when the store does not exist
  // yet.
  GetStore()->SetCachePath(folder);
  StMutexLocker lock(mMutex);
  // A second call replaces the marker file, so the earlier descriptor is closed first or it would
  // leak.
  if (mTempCacheFile >= 0) ::close(mTempCacheFile);
  mTempCacheFile = CTileStoreFolders::OpenMarkerFile(folder);
}

void CImageRecMgr::AddImage(CImageRec* image) {
  StMutexLocker lock(mMutex);
  mImages.push_back(image);
}

void CImageRecMgr::RemoveImage(CImageRec* image) {
  bool idle;
  {
    StMutexLocker lock(mMutex);
    mImages.erase(std::remove(mImages.begin(), mImages.end(), image), mImages.end());
    // Read inside the lock but acted on after it, so the heap is trimmed without holding up other
    // users of the manager.
    idle = mLoadedTiles.GetCount() == 0;
  }
  // No tile holds memory any more: the blocks kept for reloads are not needed.
  if (idle) CImageTileHeap::Trim();
}

int32_t CImageRecMgr::GetImageCount() {
  StMutexLocker lock(mMutex);
  return static_cast<int32_t>(mImages.size());
}

int32_t CImageRecMgr::RegisterMsgListener(ZRImageMsgListener listener, void* value) {
  StMutexLocker lock(mMutex);
  const int32_t count = mListenerCount.load(std::memory_order_relaxed);
  // The table is fixed: an entry beyond it would overwrite the manager's own fields.
  if (count >= kMaxListeners) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // The same listener may be registered more than once; each entry keeps its own value and is
  // called separately.
  mListeners[count] = Listener{listener, value};
  mListenerCount.store(count + 1, std::memory_order_relaxed);
  return 0;
}

int32_t CImageRecMgr::UnregisterMsgListener(ZRImageMsgListener listener) {
  StMutexLocker lock(mMutex);
  const int32_t count = mListenerCount.load(std::memory_order_relaxed);
  int32_t kept = 0;
  // Closes the gaps in place and keeps the calling order: removing A from A, B, A, C leaves B, C,
  // and the two slots freed at the end are cleared.
  for (int32_t index = 0; index < count; ++index)
    if (mListeners[index].callback != listener) mListeners[kept++] = mListeners[index];
  for (int32_t index = kept; index < count; ++index) mListeners[index] = Listener{nullptr, nullptr};
  mListenerCount.store(kept, std::memory_order_relaxed);
  return 0;
}

void CImageRecMgr::SendMsg(ZRImageMsg& message) {
  StMutexLocker lock(mMutex);
  const int32_t count = mListenerCount.load(std::memory_order_relaxed);
  for (int32_t index = 0; index < count; ++index) {
    // Each listener gets its own registered value, so whatever the caller put in this field is
    // overwritten.
    message.value = mListeners[index].value;
    if (mListeners[index].callback) mListeners[index].callback(&message);
  }
}

int32_t CImageRecMgr::Shutdown() {
  // Runs before the mutex is taken, as GetStore may need it; if no store exists yet, one is made
  // here just to be shut down.
  const int32_t result = GetStore()->Shutdown();
  CImageTileHeap::Trim();
  CImageRecMemory::TrimBufferPool();
  StMutexLocker lock(mMutex);
  if (mTempCacheFile >= 0) ::close(mTempCacheFile);
  // Marks the descriptor as closed, so a later call cannot close a number the system has since
  // given to another file.
  mTempCacheFile = -1;
  return result;
}

int64_t CImageRecMgr::CalcCacheSize() {
  StMutexLocker lock(mMutex);
  int64_t total = 0;
  // Adds up the sizes tile by tile, independently of the running counter mCacheMemUsed, so the two
  // can be compared.
  for (CBaseNode* node = mLoadedTiles.GetFront(); node; node = node->GetNext())
    total += static_cast<CImageTile*>(node)->GetLoadedSize();
  return total;
}

int32_t CImageRecMgr::GetLoadedTileCount() {
  StMutexLocker lock(mMutex);
  return mLoadedTiles.GetCount();
}

void CImageRecMgr::DumpInfo() {
  StMutexLocker lock(mMutex);
  std::printf("---------- Begin Dump -----------\n");
  int64_t total = 0;
  for (CBaseNode* node = mLoadedTiles.GetFront(); node; node = node->GetNext()) {
    auto* tile = static_cast<CImageTile*>(node);
    const CImageRec* image = tile->GetParent();
    const int64_t tileSize = tile->GetLoadedSize();
    total += tileSize;
    // A tile without a parent image is still listed, with 0 for the image's number, width and
    // height.
    std::printf("imageid - %d tileid - %d tilesize %d width %d height %d\n", image ? image->GetInternalID() : 0,
                tile->GetStoreSlot(), static_cast<int>(tileSize), image ? image->GetWidth() : 0,
                image ? image->GetHeight() : 0);
  }
  // The longest 64-bit value takes 26 characters with sign and commas, so 32 bytes hold each
  // number. Each needs its own buffer because printf reads them all at once.
  char budget[32], used[32], sum[32], count[32];
  std::printf("mCacheMem %s mCacheMemUsed %s newCacheMem %s numtiles %s\n", PrintComma(mCacheMem, budget, sizeof budget),
              PrintComma(mCacheMemUsed, used, sizeof used), PrintComma(total, sum, sizeof sum),
              PrintComma(mLoadedTiles.GetCount(), count, sizeof count));
  std::printf("---------- End Dump -----------\n");
  std::fflush(stdout);
}

int64_t CImageRecMgr::AtomicAdd(int64_t* target, int32_t delta) {
  // Returns the new total, not the old one. The target is a plain integer, so other threads using
  // it at the same time must also go through atomic access.
  return std::atomic_ref<int64_t>(*target).fetch_add(delta) + delta;
}

char* CImageRecMgr::PrintComma(int64_t value, char* buffer, size_t bufferSize) {
  if (!buffer || bufferSize == 0) return buffer;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRId64, value);
  // The sign is set aside so that it does not count as a digit; otherwise -123 would come out as
  // "-,123".
  const char* first = digits[0] == '-' ? digits + 1 : digits;
  const size_t length = std::char_traits<char>::length(first);
  size_t out = 0;
  auto put = [&](char c) {
    // Keeps one byte free for the terminator and drops what does not fit: -1234 in a 4-byte buffer
    // becomes "-1,".
    if (out + 1 < bufferSize) buffer[out++] = c;
  };
  if (first != digits) put('-');
  for (size_t index = 0; index < length; ++index) {
    // A comma goes in wherever the digits left are a multiple of three. For 1234567 that is before
    // index 1 (six left) and index 4 (three left), giving "1,234,567"; the index > 0 test prevents
    // a leading comma in 123456.
    if (index > 0 && (length - index) % 3 == 0) put(',');
    put(first[index]);
  }
  buffer[out] = '\0';
  return buffer;
}
