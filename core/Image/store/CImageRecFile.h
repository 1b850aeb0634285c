// CImageRecFile: the tiled image record (data-source kinds 0 and 2). Its pixels live in
// a grid of square tiles (512 pixels by default) that get memory only when first
// touched; the image manager may purge them to the tile store when the memory budget is
// exceeded and they are loaded back at the next access. Every tile is full size, also at
// the right and bottom edges, so edge tiles carry pixels beyond the bounds that belong to
// nobody (they read as zeros until written).
//
// Locks, in order:
//  - `mMutex` (the record's, recursive): held by the operations that change the geometry
//    (Initialize, AdjustBounds, AdjustOrigin), by SetKeepResident, Purge, GetTilePad and
//    FreeTiles, and by callers that need the geometry to stay put.
//  - `mGridLock`: shared by every pixel access (Read, Write, Fill, GetNativeTile,
//    GetTileLoaded, TileInUse) for the length of the call, so reads and writes of
//    different tiles of one image run in parallel; exclusive, under `mMutex`, while the
//    grid or the tile rectangles change. A grid is only freed or rebuilt while no thread
//    holds one of its tiles.
//  - each tile's use lock: taken per tile for every access; a native tile stays locked for
//    its caller until ReleaseUse. A thread that holds a native tile must give it back
//    before asking for that same tile again, and before re-bounding or purging the image.
//  - then the image manager's and the tile store's mutexes, never held during pixel copies
//    or file I/O.
#pragma once

#include "CImageRec.h"

#include <shared_mutex>

class CImageTile;

class CImageRecFile : public CImageRec {
 public:
  static constexpr int32_t kDefaultTileSize = 512;

  // Tile size 512, no grid; the image manager lists the image.
  CImageRecFile();
  // The manager forgets the image (its tiles leave the loaded list, purges under way are
  // waited for, its cache file goes), the grid is freed, the tile pad released.
  ~CImageRecFile() override;

  // A new tiled record (+1) initialised with data-source kind 2.
  int32_t CreateInstance(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                         int32_t transparent, bool allocate, CImageRec*& out) override;
  // The base's geometry, then the grid (whether or not `allocate` is set; no tile gets
  // memory here). -108 when the grid cannot be had.
  int32_t Initialize(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                     int32_t transparent, ZRImageDataSourceType source, bool allocate) override;
  using CImageRec::Initialize;
  // The image save format: a tiled image writes and reads itself through it.
  int32_t Initialize(__ZRStream* stream) override;
  int32_t Save(__ZRStream* stream) override;
  void* LockBuffer() const override { return nullptr; }
  void UnlockBuffer() const override {}
  int32_t AllocateBuffer() override { return 0; }  // memory comes per tile

  // The single way to a tile: (row, col) of the grid, handed out with its use lock held;
  // the caller gives it back with ReleaseUse. Unless `flags` has kZRNativeTileDoNotLoad
  // the tile gets memory (loaded back from the store, or zeroed on first use) and the
  // manager counts it. -1 and a null tile outside the grid; a load's failure likewise.
  int32_t GetNativeTile(int32_t row, int32_t col, ZRImageNativeTileFlags flags, CImageTile*& out) override;
  // Writes a part of one tile that is all one colour (`pixel`, the image's pixel size)
  // without giving the tile memory, when the tile never had pixels: the part that starts
  // at the tile's top-left corner makes the tile stand for that colour
  // (CImageTile::SetSolidPixel), and later parts of the same colour change nothing. For
  // the callers that write a tile's parts in order from its top-left corner and cover it
  // whole (the save format's reader). 0 when absorbed; 1025 when the caller must write
  // the pixels instead (a tile with pixels, another colour, a part that spans tiles);
  // 1005 (logged) for a part outside the bounds or a pixel of another size.
  int32_t AbsorbSolidPart(const ZRRect& part, const uint8_t* pixel, int32_t bytes);
  // Whether the tile has memory, looked at under its use lock (which it waits for).
  bool GetTileLoaded(int32_t row, int32_t col) override;
  // Whether any tile's use lock is held.
  bool TileInUse() override;
  // The bytes of the loaded tiles' blocks.
  int64_t GetLoadedTileBytes();

  // The read and write contract of CImageRec. 1005 (logged) for an empty rectangle, one
  // outside the bounds, a null buffer or planes out of range; 1020 for a depth other than
  // 8, 16 or 32; a tile's load failure as it comes (tiles already done keep what was
  // written). Writing marks each touched tile dirty; a write of all planes with
  // kZRImageIOWriteCoversTiles leaves the tiles it first touches uncleared inside the bounds.
  int32_t Read(const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* out, int64_t bufferRowBytes,
               ZRImageIOFlags flags) override;
  int32_t Write(const ZRRect& rect, int32_t lo, int32_t hi, const uint8_t* in, int64_t bufferRowBytes,
                ZRImageIOFlags flags) override;
  // Every tile's whole memory set to the byte, marked dirty; the first failure.
  int32_t Fill(uint8_t value) override;

  // Every tile with memory is purged (dirty ones saved first); the first failure ends it.
  int32_t Purge() override;
  // Purges one tile of this image, waiting for its use lock.
  int32_t PurgeTile(CImageTile* tile) override;
  // Stores the flag; when set, every tile is loaded (the first failure returned). While
  // set, the manager never purges the image's tiles.
  int32_t SetKeepResident(int32_t flag) override;

  // Moves every tile's rectangle with the origin; pixels stay in their tiles.
  void AdjustOrigin(ZRPoint origin) override;
  // The base's behaviour; a new plane range, width or height rebuilds the grid (all
  // pixels are lost), otherwise only the tile rectangles follow the new origin.
  int32_t AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi) override;

  // Logs the coherence state of every tile as a character map with its legend.
  void DumpCoherenceStateTileMap() override;
  // Formats into one shared buffer and logs it without new line or time stamp.
  static void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

  // --- Grid ---
  // The tile edge for the next Initialize (the save format's staging images use 256).
  void SetTileSize(int32_t edge) { mTileSize = edge; }
  int32_t GetTileSize() const { return mTileSize; }
  int32_t GetTileRows() const { return mTileRows; }
  int32_t GetTileCols() const { return mTileCols; }
  int32_t GetTileCount() const { return mTileCount; }
  int32_t GetIndex(int32_t row, int32_t col) const { return row * mTileCols + col; }
  void GetRectForTile(int32_t row, int32_t col, ZRRect& rect) const;
  // The tiles a rectangle inside the bounds touches, in grid rows and columns.
  void GetTileRange(const ZRRect& rect, int32_t& firstRow, int32_t& firstCol, int32_t& lastRow,
                    int32_t& lastCol) const;
  void ResetTileParents();
  // A memory image of one tile's size and this image's layout, made on first request
  // (lent: the image keeps it). The creation's failure is returned.
  int32_t GetTilePad(CImageRec*& out);

 private:
  int32_t SetupTiles(const ZRRect& gridBounds);  // `mMutex` and `mGridLock` held exclusively
  void FreeTiles();                                // likewise
  void DetachGrid();                               // the manager forgets the tiles, then FreeTiles
  void AdjustTileRects();
  // `covered`: the caller writes every pixel of the bounds in the tile before anything
  // reads it, so a tile touched for the first time is not zeroed inside them.
  int32_t GetNativeTileLocked(int32_t row, int32_t col, ZRImageNativeTileFlags flags, CImageTile*& out,
                              bool covered = false);
  int32_t ReadWrite(bool read, const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* buffer, int64_t bufferRowBytes,
                    ZRImageIOFlags flags);

  int32_t mTileCount = 0;
  int32_t mTileRows = 0;
  int32_t mTileCols = 0;
  int32_t mTileSize = kDefaultTileSize;
  CImageTile** mTiles = nullptr;  // row-major; one reference each
  CImageRec* mTilePad = nullptr;  // owned
  std::shared_mutex mGridLock;    // see the header comment
};
