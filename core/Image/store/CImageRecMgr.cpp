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

CImageRecMgr::CImageRecMgr() : mutex(ZRMutexCreate()), purgeDone(ZRConditionCreate()) {
  physicalMemory = std::max<int64_t>(ZRProcessGetPhysicalMem(), 0);
  cacheMem = static_cast<int64_t>(static_cast<double>(physicalMemory) * 0.5);
}

int32_t CImageRecMgr::GetNextInternalID() { return nextInternalID.fetch_add(1) + 1; }

void CImageRecMgr::SetCacheMemPercent(double percent) {
  StMutexLocker lock(mutex);
  cacheMem = static_cast<int64_t>(percent / 100.0 * static_cast<double>(physicalMemory));
}

void CImageRecMgr::SetCacheMemAbsolute(int64_t bytes) {
  StMutexLocker lock(mutex);
  cacheMem = bytes;
}

int64_t CImageRecMgr::GetCacheMem() {
  StMutexLocker lock(mutex);
  return cacheMem;
}

int64_t CImageRecMgr::GetCacheMemUsed() {
  StMutexLocker lock(mutex);
  return cacheMemUsed;
}

int64_t CImageRecMgr::GetStoreCapacity() {
  const int64_t memory = GetCacheMem();
  const int64_t disk = GetStore()->GetFreeBytes();
  return memory > INT64_MAX - disk ? INT64_MAX : memory + disk;
}

CTileStore* CImageRecMgr::GetStore() {
  CTileStore* current = store.load(std::memory_order_acquire);
  if (current) return current;
  StMutexLocker lock(mutex);
  current = store.load(std::memory_order_relaxed);
  if (!current) {
    // Both store types get the cache-file store: with "no store" a purge would have
    // nowhere to put dirty pixels and would lose them.
    current = new CTileStoreFile();
    store.store(current, std::memory_order_release);
  }
  return current;
}

void CImageRecMgr::SetStoreType(int32_t type) {
  StMutexLocker lock(mutex);
  storeType = type;
}

int32_t CImageRecMgr::GetStoreType() {
  StMutexLocker lock(mutex);
  return storeType;
}

void CImageRecMgr::SetDumpPurgeInfo(int32_t flag) {
  StMutexLocker lock(mutex);
  dumpPurgeInfo = flag;
}

int32_t CImageRecMgr::GetDumpPurgeInfo() {
  StMutexLocker lock(mutex);
  return dumpPurgeInfo;
}

void CImageRecMgr::SetCacheFolderPath(CFURLRef folder) {
  GetStore()->SetCachePath(folder);
  StMutexLocker lock(mutex);
  if (tempCacheFile >= 0) ::close(tempCacheFile);
  tempCacheFile = CTileStoreFolders::OpenMarkerFile(folder);
}

void CImageRecMgr::AddImage(CImageRec* image) {
  StMutexLocker lock(mutex);
  images.push_back(image);
}

void CImageRecMgr::RemoveImage(CImageRec* image) {
  bool idle;
  {
    StMutexLocker lock(mutex);
    images.erase(std::remove(images.begin(), images.end(), image), images.end());
    idle = loadedTiles.GetCount() == 0;
  }
  // No tile holds memory any more: the blocks kept for reloads are not needed.
  if (idle) CImageTileHeap::Trim();
}

int32_t CImageRecMgr::GetImageCount() {
  StMutexLocker lock(mutex);
  return static_cast<int32_t>(images.size());
}

int32_t CImageRecMgr::RegisterMsgListener(ZRImageMsgListener listener, void* value) {
  StMutexLocker lock(mutex);
  const int32_t count = listenerCount.load(std::memory_order_relaxed);
  // The table is fixed: an entry beyond it would overwrite the manager's own fields.
  if (count >= kMaxListeners) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  listeners[count] = Listener{listener, value};
  listenerCount.store(count + 1, std::memory_order_relaxed);
  return 0;
}

int32_t CImageRecMgr::UnregisterMsgListener(ZRImageMsgListener listener) {
  StMutexLocker lock(mutex);
  const int32_t count = listenerCount.load(std::memory_order_relaxed);
  int32_t kept = 0;
  for (int32_t index = 0; index < count; ++index)
    if (listeners[index].callback != listener) listeners[kept++] = listeners[index];
  for (int32_t index = kept; index < count; ++index) listeners[index] = Listener{nullptr, nullptr};
  listenerCount.store(kept, std::memory_order_relaxed);
  return 0;
}

void CImageRecMgr::SendMsg(ZRImageMsg& message) {
  StMutexLocker lock(mutex);
  const int32_t count = listenerCount.load(std::memory_order_relaxed);
  for (int32_t index = 0; index < count; ++index) {
    message.value = listeners[index].value;
    if (listeners[index].callback) listeners[index].callback(&message);
  }
}

int32_t CImageRecMgr::Shutdown() {
  const int32_t result = GetStore()->Shutdown();
  CImageTileHeap::Trim();
  CImageRecMemory::TrimBufferPool();
  StMutexLocker lock(mutex);
  if (tempCacheFile >= 0) ::close(tempCacheFile);
  tempCacheFile = -1;
  return result;
}

int64_t CImageRecMgr::CalcCacheSize() {
  StMutexLocker lock(mutex);
  int64_t total = 0;
  for (CBaseNode* node = loadedTiles.GetFront(); node; node = node->GetNext())
    total += static_cast<CImageTile*>(node)->GetLoadedSize();
  return total;
}

int32_t CImageRecMgr::GetLoadedTileCount() {
  StMutexLocker lock(mutex);
  return loadedTiles.GetCount();
}

void CImageRecMgr::DumpInfo() {
  StMutexLocker lock(mutex);
  std::printf("---------- Begin Dump -----------\n");
  int64_t total = 0;
  for (CBaseNode* node = loadedTiles.GetFront(); node; node = node->GetNext()) {
    auto* tile = static_cast<CImageTile*>(node);
    const CImageRec* image = tile->GetParent();
    const int64_t tileSize = tile->GetLoadedSize();
    total += tileSize;
    std::printf("imageid - %d tileid - %d tilesize %d width %d height %d\n", image ? image->GetInternalID() : 0,
                tile->GetStoreSlot(), static_cast<int>(tileSize), image ? image->GetWidth() : 0,
                image ? image->GetHeight() : 0);
  }
  char budget[32], used[32], sum[32], count[32];
  std::printf("mCacheMem %s mCacheMemUsed %s newCacheMem %s numtiles %s\n", PrintComma(cacheMem, budget, sizeof budget),
              PrintComma(cacheMemUsed, used, sizeof used), PrintComma(total, sum, sizeof sum),
              PrintComma(loadedTiles.GetCount(), count, sizeof count));
  std::printf("---------- End Dump -----------\n");
  std::fflush(stdout);
}

int64_t CImageRecMgr::AtomicAdd(int64_t* target, int32_t delta) {
  return std::atomic_ref<int64_t>(*target).fetch_add(delta) + delta;
}

char* CImageRecMgr::PrintComma(int64_t value, char* buffer, size_t bufferSize) {
  if (!buffer || bufferSize == 0) return buffer;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRId64, value);
  const char* first = digits[0] == '-' ? digits + 1 : digits;
  const size_t length = std::char_traits<char>::length(first);
  size_t out = 0;
  auto put = [&](char c) {
    if (out + 1 < bufferSize) buffer[out++] = c;
  };
  if (first != digits) put('-');
  for (size_t index = 0; index < length; ++index) {
    if (index > 0 && (length - index) % 3 == 0) put(',');
    put(first[index]);
  }
  buffer[out] = '\0';
  return buffer;
}
