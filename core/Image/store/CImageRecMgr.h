// CImageRecMgr: the one manager behind every tiled image. It hands out the images'
// serial numbers, keeps the list of tiles that have memory (newest loaded at the front),
// holds their total size within a budget by purging the tiles loaded longest ago into
// the tile store, and tells registered listeners when a tile loses its memory.
//
// Locks, in the store's order (an image's mutex, an image's grid lock, a tile's use lock,
// this manager's mutex, the tile store's mutex):
//  - `mMutex` guards the loaded-tile list, the counters, the store pointer's creation, the
//    listener table, the temporary cache file and each tile's purge-in-flight flag. It is
//    held for list work and listener calls only, never during tile I/O or pixel copies.
//  - The purge runs inline on the thread whose tile load crossed the budget: victims are
//    chosen under the mutex, taking each victim's use lock with a try-lock only (a tile in
//    use is passed over, so holding tiles while asking for others cannot deadlock), and
//    are saved and freed after the mutex is dropped, each under its own use lock.
//  - An image about to free its grid waits (on `mPurgeDone`) until none of its tiles is
//    being purged, so a purge never outlives the image it works for.
#pragma once

#include "CBaseList.h"
#include "CBaseMutex.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFURL.h>

#include <atomic>
#include <stddef.h>
#include <stdint.h>
#include <vector>

class CImageRec;
class CImageTile;
class CTileStore;

class CImageRecMgr {
 public:
  static constexpr int32_t kMaxListeners = 10;
  // Which store purged tiles go to. 1 ("no store") is served by the cache-file store as
  // well: a purge must never drop pixels that exist nowhere else.
  enum : int32_t { kStoreTypeFile = 0, kStoreTypeNone = 1 };

  // The process's manager, created on the first call (safe against concurrent first
  // callers) and kept to the end of the process.
  static CImageRecMgr* GetSharedInstance();

  // The next serial number for an image record; the first is 1. Lock-free.
  int32_t GetNextInternalID();

  // The budget: percent of the physical memory, truncated, or an absolute byte count. It
  // applies from the next tile load on; nothing is purged at once.
  void SetCacheMemPercent(double percent);
  void SetCacheMemAbsolute(int64_t bytes);
  int64_t GetCacheMem();
  int64_t GetCacheMemUsed();
  // The most pixel bytes the store can hold at all: the memory budget plus the free space
  // of the cache folder, where purged tiles go.
  int64_t GetStoreCapacity();
  int64_t GetPhysicalMemory() const { return mPhysicalMemory; }

  // The folder under which the store makes its per-process folder (borrowed, retained by
  // the store). "ZRTempCacheFile.txt" is created in it and kept open until Shutdown.
  void SetCacheFolderPath(CFURLRef folder);
  // The tile store, made on first use (lent).
  CTileStore* GetStore();
  void SetStoreType(int32_t storeType);  // takes effect when the store is first made
  int32_t GetStoreType();
  void SetDumpPurgeInfo(int32_t flag);
  int32_t GetDumpPurgeInfo();

  // The tiled images alive (borrowed, not retained).
  void AddImage(CImageRec* image);
  void RemoveImage(CImageRec* image);
  int32_t GetImageCount();

  // Called by a tiled image before it frees or rebuilds its grid (the tiles borrowed):
  // its listed tiles leave the list, the call waits until none of its tiles is being
  // purged by another thread, and the store drops the image's cache file. The caller
  // holds no tile's use lock and keeps every other thread away from the grid.
  void ForgetImageTiles(CImageRec* image, CImageTile* const* tiles, int32_t count);

  // Counts a tile that just got memory (its use lock held by the caller) and purges the
  // oldest loaded tiles while the total is over budget. A listed tile stays where it is:
  // the purge order is the order of first loading. Tiles of images kept resident and
  // tiles in use are passed over; the budget is a soft limit.
  void AddTile(CImageTile* tile);
  // The tiles leave the list and the count (their use locks held by the caller).
  void RemoveTiles(CImageTile* const* tiles, int32_t count);
  void RemoveTile(CImageTile* tile);

  // Gives the tile (use lock held) memory and its pixels back from the store; a tile never
  // saved gets zeroed memory. On failure the tile is left without memory.
  int32_t LoadTile(CImageTile* tile);
  // Writes the tile (use lock held) to the store; success clears its dirty flag.
  int32_t SaveTile(CImageTile* tile);
  // Purges a tile whose use lock the caller holds: a dirty tile is saved first (its
  // failure returned, the tile keeping its memory), the listeners are told (kind 0), the
  // memory is freed.
  int32_t PurgeHeldTile(CImageTile* tile);

  // 0; 1002 (logged) when the table already holds kMaxListeners entries.
  int32_t RegisterMsgListener(ZRImageMsgListener listener, void* value);
  // Removes every entry of that listener; 0.
  int32_t UnregisterMsgListener(ZRImageMsgListener listener);
  // Calls each listener in order under the mutex, with its value in the message.
  // Listeners must not call back into the image store.
  void SendMsg(ZRImageMsg& message);

  // The store's Shutdown (sweeps dead processes' folders, deletes this process's folder),
  // then the temporary cache file is closed. Once, at exit.
  int32_t Shutdown();

  int64_t CalcCacheSize();
  int32_t GetLoadedTileCount();
  // Standard output: one line per listed tile, newest first, and the counters.
  void DumpInfo();

  static int64_t AtomicAdd(int64_t* target, int32_t delta);
  // The value in decimal with "," between groups of three digits ("1,234,567") in the
  // buffer (borrowed), which is returned.
  static char* PrintComma(int64_t value, char* buffer, size_t bufferSize);

 private:
  CImageRecMgr();
  ~CImageRecMgr() = delete;  // lives to the end of the process

  static constexpr int kVictimsPerRound = 16;
  struct Listener {
    ZRImageMsgListener callback;
    void* value;
  };

  // Under `mMutex`: picks up to kVictimsPerRound victims from the back of the list while
  // over budget; each leaves the list with its use lock held and its purge flag set.
  int32_t SelectVictims(CImageTile** victims);
  // Without `mMutex`: purges the victims and gives them back.
  void PurgeVictims(CImageTile** victims, int32_t count);
  void LogPurge(CImageTile* tile);

  __ZRMutex* mMutex;           // see the header comment
  __ZRCondition* mPurgeDone;   // signalled (with `mMutex` held) when a purge finishes
  std::atomic<int32_t> mNextInternalID{0};
  std::vector<CImageRec*> mImages;
  CBaseList mLoadedTiles;
  int64_t mPhysicalMemory = 0;
  int64_t mCacheMem = 0;
  int64_t mCacheMemUsed = 0;
  std::atomic<CTileStore*> mStore{nullptr};
  int32_t mStoreType = kStoreTypeFile;
  int32_t mDumpPurgeInfo = 0;
  Listener mListeners[kMaxListeners] = {};
  std::atomic<int32_t> mListenerCount{0};  // changed under `mMutex`; read alone as a hint
  int mTempCacheFile = -1;                 // descriptor of "ZRTempCacheFile.txt", or -1
};
