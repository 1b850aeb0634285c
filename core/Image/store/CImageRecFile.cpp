// The tiled record's life, geometry and grid. Pixel access is in CImageRecFileAccess.cpp,
// the diagnostics in CImageRecFileDebug.cpp.
#include "CImageRecFile.h"
#include "CImageSaveFormat.h"

#include "CImageRecMemory.h"
#include "CImageRecMgr.h"
#include "CImageTile.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <cstdlib>
#include <mutex>
#include <new>

CImageRecFile::CImageRecFile() { CImageRecMgr::GetSharedInstance()->AddImage(this); }

// The inner block ends the lock before RemoveImage is called. mGridLock is not taken here, so no
// other thread may still be using the image when its last reference goes.
CImageRecFile::~CImageRecFile() {
  {
    StMutexLocker lock(mMutex);
    DetachGrid();
  }
  CImageRecMgr::GetSharedInstance()->RemoveImage(this);
  if (mTilePad) mTilePad->Release();
  mTilePad = nullptr;
}

// Nothing is taken over from this record: the new one starts with the default tile size even if
// SetTileSize changed it here. On failure the half-made image is released and `out` stays null.
int32_t CImageRecFile::CreateInstance(const ZRRect& newBounds, int32_t newDepth, int32_t planes,
                                      ZRColorSpaceType space, int32_t transparent, bool allocate, CImageRec*& out) {
  out = nullptr;
  auto* image = new (std::nothrow) CImageRecFile();
  if (!image) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result =
      image->Initialize(newBounds, newDepth, planes, space, transparent, kZRImageDataSourceTiled, allocate);
  if (result != 0) {
    image->Release();
    return result;
  }
  out = image;
  return 0;
}

// The base runs first, so a refused size returns with the old geometry and grid untouched. The old
// grid must be gone before SetupTiles, which overwrites mTiles without freeing it.
int32_t CImageRecFile::Initialize(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                                  int32_t transparent, ZRImageDataSourceType source, bool allocate) {
  StMutexLocker lock(mMutex);
  std::unique_lock<std::shared_mutex> grid(mGridLock);
  const int32_t result = CImageRec::Initialize(newBounds, newDepth, planes, space, transparent, source, allocate);
  if (result != 0) return result;
  DetachGrid();
  return SetupTiles(mBounds);
}

// Builds the grid in a local array and stores it in the members only when every tile exists, so a
// failure leaves the record without a grid rather than with a partial one. The tiles get their
// positions and parent here but no pixel memory.
int32_t CImageRecFile::SetupTiles(const ZRRect& gridBounds) {
  if (mTileSize < 1) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t rows = 0, cols = 0;
  ZRUtilsCalcTileDimensions(gridBounds, mTileSize, rows, cols);
  // Multiplied in 64 bits and refused above INT32_MAX, because mTileCount is 32 bits wide. calloc
  // leaves unfilled slots null, which is how the cleanup below tells them from tiles already made.
  const int64_t count = static_cast<int64_t>(rows) * cols;
  CImageTile** grid = count > 0 && count <= INT32_MAX
                          ? static_cast<CImageTile**>(std::calloc(static_cast<size_t>(count), sizeof(CImageTile*)))
                          : nullptr;
  if (!grid) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  const int32_t planes = GetNumPlanes();
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      auto* tile = new (std::nothrow) CImageTile(gridBounds.x + col * mTileSize, gridBounds.y + row * mTileSize,
                                                 mTileSize, mTileSize, planes, mDepth);
      if (!tile) {
        for (int64_t index = 0; index < count; ++index)
          if (grid[index]) grid[index]->Release();
        std::free(grid);
        ZR_LOG_EVENT(kZRNoMemoryErr);
        return kZRNoMemoryErr;
      }
      tile->SetMemKind(CImageTile::kMemoryHeap);
      tile->SetParent(this);
      tile->SetGridPlace(row, col);
      grid[row * cols + col] = tile;
    }
  }
  mTiles = grid;
  mTileRows = rows;
  mTileCols = cols;
  mTileCount = static_cast<int32_t>(count);
  return 0;
}

// The manager has to drop its references to these tiles while they still exist, so
// ForgetImageTiles comes before FreeTiles. Without a grid, as on the first Initialize, there is
// nothing to do.
void CImageRecFile::DetachGrid() {
  if (!mTiles) return;
  CImageRecMgr::GetSharedInstance()->ForgetImageTiles(this, mTiles, mTileCount);
  FreeTiles();
}

void CImageRecFile::FreeTiles() {
  StMutexLocker lock(mMutex);
  CImageRecMgr* manager = CImageRecMgr::GetSharedInstance();
  for (int32_t index = 0; index < mTileCount; ++index) {
    CImageTile* tile = mTiles[index];
    if (!tile) continue;
    // Sent before Release, so that receivers are handed a tile that still exists.
    ZRImageMsg message{kZRImageMsgTileFreed, this, tile, nullptr};
    manager->SendMsg(message);
    tile->Release();
  }
  std::free(mTiles);
  mTiles = nullptr;
  // With the counts at 0, loops over the grid do nothing and GetNativeTile refuses every place.
  mTileCount = mTileRows = mTileCols = 0;
}

// Does not check the place or clip to the bounds: with bounds 1000 wide from x 0 and 512-pixel
// tiles, column 1 covers 512..1024.
void CImageRecFile::GetRectForTile(int32_t row, int32_t col, ZRRect& rect) const {
  rect = ZRRect{mBounds.x + col * mTileSize, mBounds.y + row * mTileSize, mTileSize, mTileSize};
}

void CImageRecFile::GetTileRange(const ZRRect& rect, int32_t& firstRow, int32_t& firstCol, int32_t& lastRow,
                                 int32_t& lastCol) const {
  // In grid coordinates the rectangle starts at or after 0, where the tile arithmetic of
  // the utilities holds.
  const ZRRect range =
      ZRUtilsCalcTileRange(ZRRect{rect.x - mBounds.x, rect.y - mBounds.y, rect.width, rect.height}, mTileSize);
  // The utility returns a first tile and a count, turned here into an inclusive last index. With
  // 512-pixel tiles, a rectangle at grid x 500 and 100 wide touches columns 0 and 1: range.x is 0,
  // range.width 2 and lastCol 0 + 2 - 1 = 1.
  firstCol = range.x;
  firstRow = range.y;
  lastCol = range.x + range.width - 1;
  lastRow = range.y + range.height - 1;
}

void CImageRecFile::ResetTileParents() {
  std::shared_lock<std::shared_mutex> grid(mGridLock);
  for (int32_t index = 0; index < mTileCount; ++index) mTiles[index]->SetParent(this);
}

// The caller must hold mGridLock exclusively, because pixel accesses compute their addresses from
// these rectangles.
void CImageRecFile::AdjustTileRects() {
  for (int32_t row = 0; row < mTileRows; ++row)
    for (int32_t col = 0; col < mTileCols; ++col)
      mTiles[GetIndex(row, col)]->SetBounds(mBounds.x + col * mTileSize, mBounds.y + row * mTileSize, mTileSize, mTileSize);
}

void CImageRecFile::AdjustOrigin(ZRPoint origin) {
  StMutexLocker lock(mMutex);
  std::unique_lock<std::shared_mutex> grid(mGridLock);
  mBounds.x = origin.x;
  mBounds.y = origin.y;
  AdjustTileRects();
}

int32_t CImageRecFile::AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi) {
  StMutexLocker lock(mMutex);
  std::unique_lock<std::shared_mutex> grid(mGridLock);
  // Compared before the base call, which overwrites the old values. Going from 1000 to 1001 pixels
  // wide rebuilds the grid even if the number of tiles stays the same; a pure move keeps the
  // pixels.
  const bool rebuild =
      lo != mLoPlane || hi != mHiPlane || newBounds.width != mBounds.width || newBounds.height != mBounds.height;
  const int32_t result = CImageRec::AdjustBounds(newBounds, lo, hi);
  if (result != 0) return result;
  if (!rebuild) {
    AdjustTileRects();
    return 0;
  }
  DetachGrid();
  return SetupTiles(mBounds);
}

int32_t CImageRecFile::GetTilePad(CImageRec*& out) {
  StMutexLocker lock(mMutex);
  out = nullptr;
  if (!mTilePad) {
    auto* pad = new (std::nothrow) CImageRecMemory();
    if (!pad) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    const int32_t result = pad->Initialize(ZRRect{0, 0, mTileSize, mTileSize}, mDepth, GetNumPlanes(), mColorSpace,
                                           mTransparency, kZRImageDataSourceMemory, true);
    if (result != 0) {
      pad->Release();
      return result;
    }
    // Stored only once Initialize has succeeded, so after a failure the next request starts again
    // instead of lending an unusable pad.
    mTilePad = pad;
  }
  out = mTilePad;
  return 0;
}

int32_t CImageRecFile::Initialize(__ZRStream* stream) { return CImageSaveFormat::Load(*this, stream); }

int32_t CImageRecFile::Save(__ZRStream* stream) { return CImageSaveFormat::Save(*this, stream); }
