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

CImageRecFile::~CImageRecFile() {
  {
    StMutexLocker lock(mutex);
    DetachGrid();
  }
  CImageRecMgr::GetSharedInstance()->RemoveImage(this);
  if (tilePad) tilePad->Release();
  tilePad = nullptr;
}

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

int32_t CImageRecFile::Initialize(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                                  int32_t transparent, ZRImageDataSourceType source, bool allocate) {
  StMutexLocker lock(mutex);
  std::unique_lock<std::shared_mutex> grid(gridLock);
  const int32_t result = CImageRec::Initialize(newBounds, newDepth, planes, space, transparent, source, allocate);
  if (result != 0) return result;
  DetachGrid();
  return SetupTiles(bounds);
}

int32_t CImageRecFile::SetupTiles(const ZRRect& gridBounds) {
  if (tileSize < 1) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t rows = 0, cols = 0;
  ZRUtilsCalcTileDimensions(gridBounds, tileSize, rows, cols);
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
      auto* tile = new (std::nothrow) CImageTile(gridBounds.x + col * tileSize, gridBounds.y + row * tileSize,
                                                 tileSize, tileSize, planes, depth);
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
  tiles = grid;
  tileRows = rows;
  tileCols = cols;
  tileCount = static_cast<int32_t>(count);
  return 0;
}

void CImageRecFile::DetachGrid() {
  if (!tiles) return;
  CImageRecMgr::GetSharedInstance()->ForgetImageTiles(this, tiles, tileCount);
  FreeTiles();
}

void CImageRecFile::FreeTiles() {
  StMutexLocker lock(mutex);
  CImageRecMgr* manager = CImageRecMgr::GetSharedInstance();
  for (int32_t index = 0; index < tileCount; ++index) {
    CImageTile* tile = tiles[index];
    if (!tile) continue;
    ZRImageMsg message{kZRImageMsgTileFreed, this, tile, nullptr};
    manager->SendMsg(message);
    tile->Release();
  }
  std::free(tiles);
  tiles = nullptr;
  tileCount = tileRows = tileCols = 0;
}

void CImageRecFile::GetRectForTile(int32_t row, int32_t col, ZRRect& rect) const {
  rect = ZRRect{bounds.x + col * tileSize, bounds.y + row * tileSize, tileSize, tileSize};
}

void CImageRecFile::GetTileRange(const ZRRect& rect, int32_t& firstRow, int32_t& firstCol, int32_t& lastRow,
                                 int32_t& lastCol) const {
  // In grid coordinates the rectangle starts at or after 0, where the tile arithmetic of
  // the utilities holds.
  const ZRRect range =
      ZRUtilsCalcTileRange(ZRRect{rect.x - bounds.x, rect.y - bounds.y, rect.width, rect.height}, tileSize);
  firstCol = range.x;
  firstRow = range.y;
  lastCol = range.x + range.width - 1;
  lastRow = range.y + range.height - 1;
}

void CImageRecFile::ResetTileParents() {
  std::shared_lock<std::shared_mutex> grid(gridLock);
  for (int32_t index = 0; index < tileCount; ++index) tiles[index]->SetParent(this);
}

void CImageRecFile::AdjustTileRects() {
  for (int32_t row = 0; row < tileRows; ++row)
    for (int32_t col = 0; col < tileCols; ++col)
      tiles[GetIndex(row, col)]->SetBounds(bounds.x + col * tileSize, bounds.y + row * tileSize, tileSize, tileSize);
}

void CImageRecFile::AdjustOrigin(ZRPoint origin) {
  StMutexLocker lock(mutex);
  std::unique_lock<std::shared_mutex> grid(gridLock);
  bounds.x = origin.x;
  bounds.y = origin.y;
  AdjustTileRects();
}

int32_t CImageRecFile::AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi) {
  StMutexLocker lock(mutex);
  std::unique_lock<std::shared_mutex> grid(gridLock);
  const bool rebuild =
      lo != loPlane || hi != hiPlane || newBounds.width != bounds.width || newBounds.height != bounds.height;
  const int32_t result = CImageRec::AdjustBounds(newBounds, lo, hi);
  if (result != 0) return result;
  if (!rebuild) {
    AdjustTileRects();
    return 0;
  }
  DetachGrid();
  return SetupTiles(bounds);
}

int32_t CImageRecFile::GetTilePad(CImageRec*& out) {
  StMutexLocker lock(mutex);
  out = nullptr;
  if (!tilePad) {
    auto* pad = new (std::nothrow) CImageRecMemory();
    if (!pad) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    const int32_t result = pad->Initialize(ZRRect{0, 0, tileSize, tileSize}, depth, GetNumPlanes(), colorSpace,
                                           transparency, kZRImageDataSourceMemory, true);
    if (result != 0) {
      pad->Release();
      return result;
    }
    tilePad = pad;
  }
  out = tilePad;
  return 0;
}

int32_t CImageRecFile::Initialize(__ZRStream* stream) { return CImageSaveFormat::Load(*this, stream); }

int32_t CImageRecFile::Save(__ZRStream* stream) { return CImageSaveFormat::Save(*this, stream); }
