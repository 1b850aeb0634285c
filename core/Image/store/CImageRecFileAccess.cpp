// The tiled record's pixel access: native tiles, rectangle reads and writes, fills,
// purges and residency.
#include "CImageRecFile.h"

#include "CImagePixelTransfer.h"
#include "CImageRecMgr.h"
#include "CImageTile.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>
#include <cstring>
#include <mutex>

// The grid lock ends with this call, while the tile's use lock goes on to the caller.
int32_t CImageRecFile::GetNativeTile(int32_t row, int32_t col, ZRImageNativeTileFlags flags, CImageTile*& out) {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  return GetNativeTileLocked(row, col, flags, out);
}

// The caller must hold mGridLock. A tile is in one of three states: with memory, purged
// (materialised but without memory, so its pixels come back through LoadTile), or never touched,
// when it gets its initial pixels.
int32_t CImageRecFile::GetNativeTileLocked(int32_t row, int32_t col, ZRImageNativeTileFlags flags,
                                           CImageTile*& out, bool covered) {
  out = nullptr;
  if (row < 0 || col < 0 || row >= mTileRows || col >= mTileCols) {
    ZR_LOG_EVENT(kZRNoTileErr);
    return kZRNoTileErr;
  }
  CImageTile* tile = mTiles[GetIndex(row, col)];
  // Taken before the tile's state is looked at, so that no other holder can load or purge it
  // between the test and the use.
  tile->AcquireUse();
  if (!(flags & kZRNativeTileDoNotLoad)) {
    CImageRecMgr* manager = CImageRecMgr::GetSharedInstance();
    if (!tile->HasMemory()) {
      int32_t result;
      if (tile->IsMaterialised()) {
        result = manager->LoadTile(tile);
      } else {
        // First touch: the tile's pixels start as zeros (or as its one colour), so that
        // unwritten parts (and the parts of edge tiles beyond the bounds) read the same
        // every time.
        result = covered ? tile->ReallocCovered(mBounds) : tile->ReallocInitial();
        // From now on, missing memory means that the pixels were purged and must be loaded, not
        // zeroed again. After a failed allocation the flag stays clear, and the next access counts
        // as a first touch.
        if (result == 0) tile->SetMaterialised(true);
      }
      if (result != 0) {
        // The caller gets a null tile and could not give the lock back itself.
        tile->ReleaseUse();
        return result;
      }
    }
    manager->AddTile(tile);
  }
  out = tile;
  return 0;
}

// For a 512-pixel tile written in 256-pixel parts, a red part at the top-left corner sets the
// colour and a red part beside it returns 0. A blue part then gets kZRNotSupportedErr; when the
// caller writes it, the first touch lays down red before the blue pixels go in.
int32_t CImageRecFile::AbsorbSolidPart(const ZRRect& part, const uint8_t* pixel, int32_t bytes) {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  if (!pixel || bytes != mColBytes || !ContainsRect(part)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t firstRow, firstCol, lastRow, lastCol;
  GetTileRange(part, firstRow, firstCol, lastRow, lastCol);
  if (firstRow != lastRow || firstCol != lastCol) return kZRNotSupportedErr;
  CImageTile* tile = mTiles[GetIndex(firstRow, firstCol)];
  tile->AcquireUse();
  int32_t result = kZRNotSupportedErr;
  // Only a tile that never had pixels can stand for a colour without memory.
  if (!tile->HasMemory() && !tile->IsMaterialised()) {
    if (tile->HasSolidPixel()) {
      if (tile->SolidPixelEquals(pixel, bytes)) result = 0;
    } else if (part.x == tile->GetX() && part.y == tile->GetY()) {
      result = tile->SetSolidPixel(pixel, bytes);
    }
  }
  tile->ReleaseUse();
  return result;
}

// Waiting for the use lock lets a load or purge in progress finish first. A place outside the grid
// gives false without a log entry.
bool CImageRecFile::GetTileLoaded(int32_t row, int32_t col) {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  if (row < 0 || col < 0 || row >= mTileRows || col >= mTileCols) return false;
  CImageTile* tile = mTiles[GetIndex(row, col)];
  tile->AcquireUse();
  const bool loaded = tile->HasMemory();
  tile->ReleaseUse();
  return loaded;
}

// Only looks at the lock words and takes none of them, so it does not wait for a tile's holder,
// and the answer may be out of date once returned.
bool CImageRecFile::TileInUse() {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  for (int32_t index = 0; index < mTileCount; ++index)
    if (mTiles[index]->GetLockWord() != 0) return true;
  return false;
}

// Tiles are locked one after another, so the sum is not a snapshot if other threads load or purge
// meanwhile.
int64_t CImageRecFile::GetLoadedTileBytes() {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  int64_t bytes = 0;
  for (int32_t index = 0; index < mTileCount; ++index) {
    CImageTile* tile = mTiles[index];
    tile->AcquireUse();
    if (tile->HasMemory()) bytes += tile->GetAllocSize();
    tile->ReleaseUse();
  }
  return bytes;
}

// Splits the rectangle along tile borders and lets one plan move each part. Only one tile's use
// lock is held at a time, so calls that overlap cannot block each other in a circle, but another
// thread may see a write half done.
int32_t CImageRecFile::ReadWrite(bool read, const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* buffer,
                                 int64_t bufferRowBytes, ZRImageIOFlags flags) {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  // Rectangles often come from files: one outside the bounds would address tiles that do
  // not exist or memory beyond a tile, so it is refused rather than trusted.
  if (!buffer || !ContainsRect(rect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CImagePixelTransfer plan;
  int32_t result = plan.Plan(read, mDepth, mPlaneBytes, mColBytes, mHiPlane, lo, hi, flags);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  const int64_t pixelBytes = plan.GetBufferPixelBytes();
  // Zero or less means packed rows: 100 pixels of 3 buffer bytes each are 300 bytes apart.
  if (bufferRowBytes <= 0) bufferRowBytes = rect.width * pixelBytes;
  // Only a writer of whole pixels can keep the promise for every byte of them.
  const bool covered = !read && (flags & kZRImageIOWriteCoversTiles) && lo == 0 &&
                       int64_t{(hi == -1 ? mHiPlane : hi) + 1} * mPlaneBytes == mColBytes;
  int32_t firstRow, firstCol, lastRow, lastCol;
  GetTileRange(rect, firstRow, firstCol, lastRow, lastCol);
  const int64_t rectRight = static_cast<int64_t>(rect.x) + rect.width;
  const int64_t rectBottom = static_cast<int64_t>(rect.y) + rect.height;
  for (int32_t row = firstRow; row <= lastRow; ++row) {
    for (int32_t col = firstCol; col <= lastCol; ++col) {
      CImageTile* tile = nullptr;
      result = GetNativeTileLocked(row, col, 0, tile, covered);
      if (result != 0) return result;
      // The part of the rectangle inside this tile.
      const int32_t left = std::max(rect.x, tile->GetX());
      const int32_t top = std::max(rect.y, tile->GetY());
      const auto right = static_cast<int32_t>(std::min<int64_t>(rectRight, static_cast<int64_t>(tile->GetX()) + tile->GetWidth()));
      const auto bottom = static_cast<int32_t>(std::min<int64_t>(rectBottom, static_cast<int64_t>(tile->GetY()) + tile->GetHeight()));
      const int64_t tileRowBytes = tile->GetRowBytes();
      // Take a rectangle at (500, 10), 100 by 20, with the bounds at the origin and 512-pixel
      // tiles. Tile 0 supplies x 500..512, 12 pixels wide, and tile 1 supplies 512..600, 88 wide.
      // In tile 1 the part starts at row 10, column 0.
      uint8_t* inTile = tile->GetDataPtr() + static_cast<int64_t>(top - tile->GetY()) * tileRowBytes +
                        static_cast<int64_t>(left - tile->GetX()) * mColBytes;
      // The buffer is addressed from the rectangle's corner, with the buffer's own pixel size,
      // which differs from mColBytes when samples are converted or planes left out. In the
      // example, tile 1 starts 512 - 500 = 12 pixels into each buffer row.
      uint8_t* inBuffer = buffer + static_cast<int64_t>(top - rect.y) * bufferRowBytes +
                          static_cast<int64_t>(left - rect.x) * pixelBytes;
      plan.Apply(inTile, tileRowBytes, inBuffer, bufferRowBytes, right - left, bottom - top);
      // Marked while the use lock is still held, so a purge that follows knows the tile has to be
      // saved.
      if (!read) tile->SetDirty(true);
      tile->ReleaseUse();
    }
  }
  return 0;
}

int32_t CImageRecFile::Read(const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* out, int64_t bufferRowBytes,
                            ZRImageIOFlags flags) {
  return ReadWrite(true, rect, lo, hi, out, bufferRowBytes, flags);
}

// The const_cast is sound because a write plan only reads from the buffer.
int32_t CImageRecFile::Write(const ZRRect& rect, int32_t lo, int32_t hi, const uint8_t* in, int64_t bufferRowBytes,
                             ZRImageIOFlags flags) {
  return ReadWrite(false, rect, lo, hi, const_cast<uint8_t*>(in), bufferRowBytes, flags);
}

// Covers whole tiles, including the parts of edge tiles beyond the bounds. Tiles are loaded or
// initialised first even though their old pixels are then overwritten.
int32_t CImageRecFile::Fill(uint8_t value) {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  for (int32_t row = 0; row < mTileRows; ++row) {
    for (int32_t col = 0; col < mTileCols; ++col) {
      CImageTile* tile = nullptr;
      const int32_t result = GetNativeTileLocked(row, col, 0, tile);
      if (result != 0) return result;
      if (uint8_t* pixels = tile->GetDataPtr())
        std::memset(pixels, value, static_cast<size_t>(tile->GetLoadedSize()));
      tile->SetDirty(true);
      tile->ReleaseUse();
    }
  }
  return 0;
}

// Waits for the tile's holder, then takes the tile off the manager's list before its memory goes.
// A tile without memory counts as purged.
int32_t CImageRecFile::PurgeTile(CImageTile* tile) {
  if (!tile) return kZRBadArgumentErr;
  CImageRecMgr* manager = CImageRecMgr::GetSharedInstance();
  tile->AcquireUse();
  manager->RemoveTile(tile);
  const int32_t result = tile->HasMemory() ? manager->PurgeHeldTile(tile) : 0;
  tile->ReleaseUse();
  return result;
}

int32_t CImageRecFile::Purge() {
  StMutexLocker lock(mMutex);
  // Shared is enough: the tiles lose memory, but the grid itself does not change.
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  for (int32_t index = 0; index < mTileCount; ++index) {
    const int32_t result = PurgeTile(mTiles[index]);
    if (result != 0) return result;
  }
  return 0;
}

int32_t CImageRecFile::SetKeepResident(int32_t flag) {
  StMutexLocker lock(mMutex);
  // Set before the loop, so that the manager does not purge the first tiles again while later ones
  // are being loaded.
  mKeepResident.store(flag, std::memory_order_relaxed);
  if (!flag) return 0;
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  for (int32_t index = 0; index < mTileCount; ++index) {
    CImageTile* tile = nullptr;
    // Turns the flat index back into a place: with 2 columns, index 3 is row 1, column 1. Without
    // a grid the loop does not run, so there is no division by zero.
    const int32_t result = GetNativeTileLocked(index / mTileCols, index % mTileCols, 0, tile);
    if (result != 0) return result;
    tile->ReleaseUse();
  }
  return 0;
}
