// A rectangle of pixels with memory of its own. It serves as a tile of a tiled image
// (owned by the image, counted by the image manager, purged to the tile store and loaded
// back) and as a free-standing scratch rectangle that pixel operations use to move rows
// and strips, and that the __ZRTile handle carries between files and processes.
//
// Locking: a tile of a tiled image is used only under its use lock (AcquireUse /
// ReleaseUse): the memory, `mDirty`, `mMaterialised` and `mStoreSlot` are read and written
// only by the lock's holder. The manager's list links (the CBaseNode part) are guarded by
// the image manager's mutex. Rectangle and layout fields of grid tiles change only while
// their image's grid is locked exclusively. Free-standing tiles belong to one thread.
#pragma once

#include "CBaseCore.h"
#include "CBaseList.h"
#include "CImageTileUseLock.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <atomic>
#include <stdint.h>

class CImageTile : public CBaseCore, public CBaseNode {
 public:
  // Where the pixels live.
  enum : int32_t {
    kMemoryData = 0,     // a mutable data object
    kMemoryHeap = 1,     // a heap block (the tiles of tiled images)
    kMemoryVirtual = 2,  // page-aligned virtual memory
    kMemoryPool = 3,     // a block of the process's memory pool
  };

  // Count 1, no memory, memory kind 0, storeSlot/row/col -1.
  CImageTile();
  // The rectangle and layout: colBytes = depth / 8 * planes, rowBytes = colBytes * width.
  // No memory is allocated.
  CImageTile(int32_t x, int32_t y, int32_t width, int32_t height, int32_t planes, int32_t depth);
  // From a transfer dictionary (borrowed): "tile_width", "tile_height", "tile_x", "tile_y",
  // "depth", "rowbytes", "colbytes"; the "--content--" object is retained; the "raw" data
  // object becomes the memory (shared, not copied; allocSize stays 0). Planes stay 0.
  explicit CImageTile(CFDictionaryRef info);
  ~CImageTile() override;  // Free(), parent cleared

  // Gives the tile rowBytes * height bytes of memory of its kind (heap blocks through
  // CImageTileHeap); nothing when that size is already allocated. -108 (logged) when no memory could be had: the tile is then
  // left without memory. The contents of new memory are undefined (heap, pool) or zero
  // (data object, virtual memory).
  int32_t Realloc();
  // Realloc() with the memory zeroed: fresh heap memory is taken zeroed from the
  // allocator (no second pass over pages the system already cleared).
  int32_t ReallocZeroed();
  // A tile of a tiled image that stands for one colour until it is used: `bytes` (one
  // pixel, at most 64) repeated over the whole tile. It holds no pixel memory; when it
  // first gets memory, and whenever it is loaded again without ever having been saved,
  // the memory is filled with the pixel instead of zeros. 0 bytes clears it. -108 when the
  // pixel cannot be kept.
  int32_t SetSolidPixel(const uint8_t* pixel, int32_t bytes);
  bool HasSolidPixel() const { return mSolidBytes > 0; }
  bool SolidPixelEquals(const uint8_t* pixel, int32_t bytes) const;
  // Realloc() with the memory filled with the solid pixel, or zeroed without one.
  int32_t ReallocInitial();
  // ReallocInitial() for a writer that writes every pixel of `covered` (the part of the
  // tile inside its image's bounds) before anything reads it: without a solid pixel only
  // the bytes outside `covered` are zeroed, so the tile is not cleared only to be
  // overwritten. The contents inside stay undefined until written.
  int32_t ReallocCovered(const ZRRect& covered);
  // Every field back to the default constructor's values without giving anything back:
  // only for a tile that holds no memory and no objects. 0.
  int32_t Init();
  // Gives the memory back by kind, releases `mContent`; coherence state 0.
  void Free();

  // The data object of kind 0 (lent), or null.
  CFDataRef GetData() const { return mData; }
  // Retains the new data object (may be null), releases the old; the next GetDataPtr
  // points into the new one.
  void SetData(CFDataRef newData);
  // The pixels, or null. For a data object received immutable the pointer is only to be
  // read from.
  uint8_t* GetDataPtr();
  // Bytes that GetDataPtr() may address: allocSize, or the data object's length for
  // received memory of kind 0.
  int64_t GetMemorySize() const;
  bool HasMemory() const { return mPixels != nullptr || mData != nullptr; }

  void SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight);
  void SetBounds(const ZRRect& rect) { SetBounds(rect.x, rect.y, rect.width, rect.height); }
  ZRRect GetBounds() const { return ZRRect{mX, mY, mWidth, mHeight}; }
  void SetX(int32_t value) { mX = value; }
  void SetY(int32_t value) { mY = value; }
  void SetWidth(int32_t value) { mWidth = value; }
  void SetHeight(int32_t value) { mHeight = value; }
  int32_t GetX() const { return mX; }
  int32_t GetY() const { return mY; }
  int32_t GetWidth() const { return mWidth; }
  int32_t GetHeight() const { return mHeight; }
  void SetDepth(int32_t value) { mDepth = value; }
  int32_t GetDepth() const { return mDepth; }
  void SetRowBytes(int32_t value) { mRowBytes = value; }
  int32_t GetRowBytes() const { return mRowBytes; }
  void SetColBytes(int32_t value) { mColBytes = value; }
  int32_t GetColBytes() const { return mColBytes; }
  void SetNumPlanes(int32_t value) { mNumPlanes = value; }
  int32_t GetNumPlanes() const { return mNumPlanes; }
  int32_t GetAllocSize() const { return mAllocSize; }
  // The memory a grid tile occupies when loaded: rowBytes * height.
  int64_t GetLoadedSize() const { return static_cast<int64_t>(mRowBytes) * mHeight; }

  // Setting true also sets the coherence state ('dbMr' and 'tiMr'); clearing leaves it.
  void SetDirty(bool flag);
  bool GetDirty() const { return mDirty; }
  void SetTextureDirty(bool flag);
  bool IsTextureDirty() const { return mTextureDirty; }
  uint32_t GetCoherenceState() const { return mCoherenceState.load(std::memory_order_relaxed); }
  void SetCoherenceState(uint32_t state) { mCoherenceState.store(state, std::memory_order_relaxed); }
  int32_t GetTextureID() const { return mTextureID; }
  void SetTextureID(int32_t value) { mTextureID = value; }
  int32_t GetTime() const { return mTime; }

  // The use lock (see CImageTileUseLock): AcquireUse waits, TryAcquireUse does not.
  void AcquireUse() { mUseLock.Acquire(); }
  bool TryAcquireUse() { return mUseLock.TryAcquire(); }
  void ReleaseUse() { mUseLock.Release(); }
  int32_t GetLockWord() const { return mUseLock.GetWord(); }

  // A new mutable dictionary (+1) with the transfer keys; "raw" (not copied) only when
  // the memory is a data object.
  CFMutableDictionaryRef GetInfoCopy() const;
  // Writes allocSize bytes of the pixels to "<name>-<GRAY|RGB|CMYK><w>x<h>x<depth>bit.raw"
  // in the folder (both borrowed; the name may be null and must be one path component).
  // Diagnostics: nothing is reported.
  void Dump(CFStringRef name, CFURLRef folder);

  // --- Bookkeeping of grid tiles (used by the tiled image and the image manager) ---
  int32_t GetMemKind() const { return mMemKind; }
  void SetMemKind(int32_t kind) { mMemKind = kind; }
  CImageRec* GetParent() const { return mParent; }  // not retained
  void SetParent(CImageRec* image) { mParent = image; }
  int32_t GetRow() const { return mRow; }
  int32_t GetCol() const { return mCol; }
  void SetGridPlace(int32_t gridRow, int32_t gridCol) {
    mRow = gridRow;
    mCol = gridCol;
  }
  int32_t GetStoreSlot() const { return mStoreSlot; }
  void SetStoreSlot(int32_t slot) { mStoreSlot = slot; }
  bool IsMaterialised() const { return mMaterialised; }
  void SetMaterialised(bool flag) { mMaterialised = flag; }
  // Set while the image manager purges the tile on some thread; guarded by the manager's
  // mutex. An image waits for it to clear before it frees its grid.
  bool GetPurgeInFlight() const { return mPurgeInFlight; }
  void SetPurgeInFlight(bool flag) { mPurgeInFlight = flag; }

 private:
  void GiveBackMemory();

  CFDataRef mData = nullptr;        // kind 0 memory (retained); mutable unless received
  CFTypeRef mContent = nullptr;     // carried from a transfer dictionary (retained)
  uint8_t* mPixels = nullptr;       // kinds 1-3, or a cached pointer into `mData`
  int32_t mAllocSize = 0;
  int32_t mNumPlanes = 0;
  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mDepth = 0;
  int32_t mRowBytes = 0;
  int32_t mColBytes = 0;
  int32_t mStoreSlot = -1;
  uint8_t* mSolid = nullptr;  // the solid pixel (new[]), or null
  int32_t mSolidBytes = 0;
  bool mTextureDirty = false;
  bool mDirty = false;
  bool mMaterialised = false;
  bool mPurgeInFlight = false;
  CImageTileUseLock mUseLock;
  CImageRec* mParent = nullptr;
  int32_t mMemKind = kMemoryData;
  int32_t mRow = -1;
  int32_t mCol = -1;
  int32_t mTime = 0;
  int32_t mTextureID = 0;
  // Atomic so the coherence map may be drawn while tiles are in use.
  std::atomic<uint32_t> mCoherenceState{kZRCoherenceNotAccessed};
};
