// CTileStoreFile: the tile store kept in cache files, one per image, in this process's
// store folder. Tiles are written and read uncompressed as single blocks at their slot's
// offset (pwrite/pread on the image's descriptor); no index exists on disk. At most
// kMaxOpenFiles files stay open: opening another closes the earliest-made open one that
// no I/O is using.
//
// Locking: `mMutex` (the base's) guards the entries, their slots and their descriptors'
// opening and closing; it is released during the reads and writes themselves, so tiles
// of different images, or different tiles of one image, move in parallel.
#pragma once

#include "CTileStore.h"

#include <unordered_map>
#include <vector>

class CTileStoreItemInfo;

class CTileStoreFile : public CTileStore {
 public:
  static constexpr int32_t kMaxOpenFiles = 100;

  CTileStoreFile() = default;
  ~CTileStoreFile() override;  // releases every entry (closing and deleting its file)

  int32_t Open() override;
  int32_t SaveTiles(CImageTile* const* tiles, int32_t count) override;
  using CTileStore::SaveTiles;
  int32_t LoadTile(CImageTile* tile) override;
  int32_t Close() override;  // 0; files are closed when their entries go
  int32_t Remove(CImageRec* image) override;

  // For reports and tests: entries, open files, and an image's file and next slot (an
  // empty path and -1 for an image without an entry).
  int32_t GetEntryCount();
  int32_t GetOpenFileCount();
  std::string GetFilePath(CImageRec* image);
  int32_t GetNextSlot(CImageRec* image);
  bool IsFileOpen(CImageRec* image);

 private:
  // Under `mMutex`: the image's entry, made when missing, with its file open; +1 for the
  // caller's I/O (BeginIO called), or null with the failure in `result`.
  CTileStoreItemInfo* BeginIOLocked(CImageRec* image, int32_t& result);
  void EndIO(CTileStoreItemInfo* info);
  void CloseOldestLocked();

  std::unordered_map<CImageRec*, CTileStoreItemInfo*> mItems;  // lent from openOrder
  std::vector<CTileStoreItemInfo*> mOpenOrder;                  // retained, in order made
  int32_t mOpenFiles = 0;
};
