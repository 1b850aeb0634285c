// The image manager's loaded-tile list, the budget's purge, and tile loads and saves.
#include "CImageRecMgr.h"

#include "CImageRec.h"
#include "CImageTile.h"
#include "CTileStore.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstring>

void CImageRecMgr::AddTile(CImageTile* tile) {
  // The caller holds the tile's use lock, and the tile's list membership only changes in
  // the hands of that lock's holder (a purge takes the lock before unlisting a tile), so
  // a listed tile is seen as listed here without the mutex: reloads of resident tiles
  // never touch the manager's lock.
  if (tile->IsInList()) return;
  CImageTile* victims[kVictimsPerRound];
  int32_t count;
  {
    StMutexLocker lock(mMutex);
    mCacheMemUsed += tile->GetLoadedSize();
    // At the front, and in use by the caller: the walk from the back passes over it.
    mLoadedTiles.PushFront(tile);
    count = SelectVictims(victims);
  }
  while (count > 0) {
    PurgeVictims(victims, count);
    StMutexLocker lock(mMutex);
    count = SelectVictims(victims);
  }
}

int32_t CImageRecMgr::SelectVictims(CImageTile** victims) {
  int32_t count = 0;
  CBaseNode* node = mLoadedTiles.GetBack();
  while (node && mCacheMemUsed > mCacheMem && count < kVictimsPerRound) {
    CBaseNode* newer = node->GetPrevious();
    auto* candidate = static_cast<CImageTile*>(node);
    const CImageRec* parent = candidate->GetParent();
    // A listed tile's image is alive: it unlists its tiles (under this mutex) before it
    // frees them. Resident images keep their tiles; tiles in use are passed over rather
    // than waited for.
    if (!(parent && parent->GetKeepResident()) && candidate->TryAcquireUse()) {
      if (mDumpPurgeInfo) LogPurge(candidate);
      mLoadedTiles.Remove(candidate);
      mCacheMemUsed -= candidate->GetLoadedSize();
      candidate->SetPurgeInFlight(true);
      victims[count++] = candidate;
    }
    node = newer;
  }
  return count;
}

void CImageRecMgr::PurgeVictims(CImageTile** victims, int32_t count) {
  for (int32_t index = 0; index < count; ++index) {
    CImageTile* tile = victims[index];
    // A failed save leaves the tile with its memory, out of the list and the count; it
    // rejoins the list at its next access. The failure was logged where it happened.
    PurgeHeldTile(tile);
    tile->ReleaseUse();
    StMutexLocker lock(mMutex);
    tile->SetPurgeInFlight(false);
    mPurgeDone->Signal();
  }
}

void CImageRecMgr::LogPurge(CImageTile* tile) {
  char used[32];
  PrintComma(mCacheMemUsed, used, sizeof used);
  ZRLogWithParams(2, CFSTR("ZRCore"), 0, CFSTR("Purging Tile (parent:%p r:%d c:%d time:%d) Cache Used:%s"),
                  static_cast<void*>(tile->GetParent()), tile->GetRow(), tile->GetCol(), tile->GetTime(), used);
}

int32_t CImageRecMgr::PurgeHeldTile(CImageTile* tile) {
  if (tile->GetDirty()) {
    const int32_t result = SaveTile(tile);
    if (result != 0) return result;
  }
  if (mListenerCount.load(std::memory_order_relaxed) > 0) {
    ZRImageMsg message{kZRImageMsgTilePurged, tile->GetParent(), tile, nullptr};
    SendMsg(message);
  }
  tile->Free();
  return 0;
}

void CImageRecMgr::RemoveTile(CImageTile* tile) {
  StMutexLocker lock(mMutex);
  if (!tile->IsInList()) return;
  mLoadedTiles.Remove(tile);
  mCacheMemUsed -= tile->GetLoadedSize();
}

void CImageRecMgr::RemoveTiles(CImageTile* const* tiles, int32_t count) {
  StMutexLocker lock(mMutex);
  for (int32_t index = 0; index < count; ++index) {
    CImageTile* tile = tiles[index];
    if (!tile || !tile->IsInList()) continue;
    mLoadedTiles.Remove(tile);
    mCacheMemUsed -= tile->GetLoadedSize();
  }
}

void CImageRecMgr::ForgetImageTiles(CImageRec* image, CImageTile* const* tiles, int32_t count) {
  {
    StMutexLocker lock(mMutex);
    for (int32_t index = 0; index < count; ++index) {
      CImageTile* tile = tiles[index];
      if (!tile || !tile->IsInList()) continue;
      mLoadedTiles.Remove(tile);
      mCacheMemUsed -= tile->GetLoadedSize();
    }
    // No tile of the image can be chosen again; wait for the purges already under way.
    for (;;) {
      bool busy = false;
      for (int32_t index = 0; index < count && !busy; ++index) busy = tiles[index] && tiles[index]->GetPurgeInFlight();
      if (!busy) break;
      mPurgeDone->Wait(mMutex, CBaseCondition::kWaitForever);
    }
  }
  if (CTileStore* current = mStore.load(std::memory_order_acquire)) current->Remove(image);
}

int32_t CImageRecMgr::LoadTile(CImageTile* tile) {
  // Never saved: its pixels were never written (or it was purged clean before its first
  // save), which reads as a new tile does: zeros, or its one colour.
  if (tile->GetStoreSlot() < 0) return tile->ReallocInitial();
  int32_t result = tile->Realloc();
  if (result != 0) return result;
  result = GetStore()->LoadTile(tile);
  // Memory holding a failed read must not pass for the tile's pixels at the next access.
  if (result != 0) tile->Free();
  return result;
}

int32_t CImageRecMgr::SaveTile(CImageTile* tile) {
  const int32_t result = GetStore()->SaveTile(tile);
  if (result == 0) tile->SetDirty(false);
  return result;
}
