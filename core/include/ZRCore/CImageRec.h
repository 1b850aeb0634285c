// CImageRec: the image record behind the handle __ZRImage (the object itself). The
// abstract base of the three kinds that differ in where the pixels live:
// CImageRecMemory (one buffer), CImageRecFile (tiles the image manager may purge to
// cache files) and CImageRecSolidFill (no pixels). It holds the geometry and pixel
// layout, the virtual operations with their base behaviour, and a class-wide registry
// that callers may fill.
//
// Coordinates: pixel (x, y) of an image is addressed in its owner's coordinates, so the
// first pixel is (bounds.x, bounds.y); it lies at (x - bounds.x, y - bounds.y) of the
// storage. Pixels are interleaved, planes in index order, rows `mRowBytes` apart; with a
// transparency plane alpha is the last one.
//
// Reads and writes by rectangle (Read, Write) follow one contract for every kind:
//  - the rectangle must lie inside the bounds: anything else is refused with 1005 (the
//    flat interface clips where it promises to); planes lo..hi (hi -1: the last plane)
//    are moved;
//  - rowBytes <= 0 means a packed buffer: rect width * planes moved * buffer sample size;
//  - sample rules: see CImagePixelTransfer.h.
//
// Locking: `mMutex` (recursive) guards the record's geometry: operations that change the
// bounds, the plane range or the storage take it, and callers that need the geometry to
// stay put (a blit's source) hold it. How each kind guards its pixels is said in its
// header. The registry has a lock of its own, taken by its statics only.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "CBaseStream.h"
#include "CColorProfileTypes.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <atomic>
#include <stdint.h>

class CImageTile;

class ZRCORE_EXPORT CImageRec : public CBaseCore {
 public:
  // Count 1; padding -2; a fresh internalID from the image manager; the mutex made.
  CImageRec();
  ~CImageRec() override;  // releases the name and the mutex

  // --- Virtual operations (the kinds override as their headers say) ---

  // Base: 0, nothing done.
  virtual int32_t Purge();
  virtual int32_t PurgeTile(CImageTile* tile);  // tile borrowed
  // Base: moves the origin; the pixels stay where they are in the storage.
  virtual void AdjustOrigin(ZRPoint origin);
  // Base: under the mutex, sets bounds, loPlane = lo, hiPlane = hi, colBytes, rowBytes,
  // then AllocateBuffer(). 1005 for an empty or negative size (nothing changed).
  virtual int32_t AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi);
  // A new record of the same kind (+1 in `out`, null on failure), initialised.
  virtual int32_t CreateInstance(const ZRRect& newBounds, int32_t newDepth, int32_t planes,
                                 ZRColorSpaceType space, int32_t transparent, bool allocate, CImageRec*& out) = 0;
  // The contiguous pixel buffer (lent; memory kind only) or null.
  virtual void* LockBuffer() const = 0;
  virtual void UnlockBuffer() const = 0;
  // Sets every byte of every row to `value`; the first failure.
  virtual int32_t Fill(uint8_t value);
  // The read and write contract above; `buffer` is borrowed for the call.
  virtual int32_t Read(const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* buffer, int64_t bufferRowBytes,
                       ZRImageIOFlags flags) = 0;
  virtual int32_t Write(const ZRRect& rect, int32_t lo, int32_t hi, const uint8_t* buffer, int64_t bufferRowBytes,
                        ZRImageIOFlags flags) = 0;
  // Writes the raw pixels of the part of the bounds at non-negative coordinates to
  // "<name>-<colour word><w>x<h>x<depth>bit.raw" in `folder` (both borrowed). Diagnostics:
  // nothing is reported; the dump stops at the first failure.
  virtual void Dump(CFStringRef dumpName, CFURLRef folder);
  virtual void DumpCoherenceStateTileMap();
  // Gives the record its geometry: bounds (width and height must be at least 1, else 1005
  // logged), depth (bits per sample; below 2 a bitmap), planes, colour space,
  // transparency and data-source kind; with `allocate`, AllocateBuffer().
  virtual int32_t Initialize(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                             int32_t transparent, ZRImageDataSourceType source, bool allocate);
  // Base: 1025 (the save format belongs to the tiled kind).
  virtual int32_t Initialize(__ZRStream* stream);
  // Base: `out` null, 1025.
  virtual int32_t GetNativeTile(int32_t row, int32_t col, ZRImageNativeTileFlags flags, CImageTile*& out);
  virtual bool GetTileLoaded(int32_t row, int32_t col);  // base: true
  virtual bool TileInUse();                                // base: false
  // Base: takes and drops the mutex, 0; the flag is not stored.
  virtual int32_t SetKeepResident(int32_t flag);
  virtual int32_t Save(__ZRStream* stream);  // base: 1025
  virtual int32_t AllocateBuffer() = 0;

  // --- Tiles as scratch rectangles ---

  // Reads the tile's rectangle, planes lo..hi, into the tile's memory packed. A tile
  // without a pixel stride first gets this image's colBytes and row bytes; its memory is
  // (re)allocated (the failure returned). 1005 when the tile's memory is smaller than the
  // packed rectangle.
  int32_t GetImageTile(CImageTile& tile, int32_t lo, int32_t hi, ZRImageIOFlags flags);
  // Writes the tile's packed memory to its rectangle. 1005 when the tile's memory is
  // smaller than the packed rectangle or missing.
  int32_t SetImageTile(CImageTile& tile, int32_t lo, int32_t hi, ZRImageIOFlags flags);
  // True when both have the same bounds, depth and plane count and every row reads the
  // same bytes; false on any read failure.
  bool Equal(CImageRec* other);
  static void MemCopy(void* to, const void* from, size_t count);

  // --- Fields ---
  void SetName(CFStringRef newName);  // retains the new name, releases the old
  CFStringRef GetName() const { return mName; }
  // The profile the samples are in (lent; null: none said, taken as sRGB). Set by the one
  // thread that makes the image, before others see it; retains the new, releases the old.
  void SetColorProfile(__ZRColorProfile* profile);
  __ZRColorProfile* GetColorProfile() const { return mColorProfile; }
  const ZRRect& GetBounds() const { return mBounds; }
  int32_t GetWidth() const { return mBounds.width; }
  int32_t GetHeight() const { return mBounds.height; }
  int32_t GetLoPlane() const { return mLoPlane; }
  int32_t GetHiPlane() const { return mHiPlane; }
  int32_t GetPlaneBytes() const { return mPlaneBytes; }
  // Sets the sample size and depth = 8 * bytes; nothing else is recomputed.
  void SetPlaneBytes(int32_t bytes) {
    mPlaneBytes = bytes;
    mDepth = 8 * bytes;
  }
  int64_t GetColBytes() const { return mColBytes; }
  int64_t GetRowBytes() const { return mRowBytes; }
  // Planes per pixel: colBytes / planeBytes, 0 for a bitmap.
  int32_t GetNumPlanes() const { return mPlaneBytes > 0 ? static_cast<int32_t>(mColBytes / mPlaneBytes) : 0; }
  int64_t GetSize() const { return mSize; }
  double GetRate() const { return mRate; }
  void SetRate(double value) { mRate = value; }
  int16_t GetPadding() const { return mPadding; }
  void SetPadding(int16_t value) { mPadding = value; }
  int32_t GetDepth() const { return mDepth; }
  int32_t GetID() const { return mId; }
  void SetID(int32_t value) { mId = value; }
  int32_t GetInternalID() const { return mInternalID; }
  void* GetRefCon() const { return mRefCon; }
  void SetRefCon(void* value) { mRefCon = value; }
  int32_t GetRefCon2() const { return mRefCon2; }
  void SetRefCon2(int32_t value) { mRefCon2 = value; }
  int32_t GetMipLevel() const { return mMipLevel; }
  void SetMipLevel(int32_t value) { mMipLevel = value; }
  ZRImageType GetType() const { return mType; }
  void SetType(ZRImageType value) { mType = value; }
  ZRColorSpaceType GetColorSpaceType() const { return mColorSpace; }
  void SetColorSpaceType(ZRColorSpaceType value) { mColorSpace = value; }
  int32_t GetTransparency() const { return mTransparency; }
  void SetTransparency(int32_t value) { mTransparency = value; }
  ZRImageDataSourceType GetDataSourceType() const { return mDataSourceType; }
  __ZRMutex* GetMutex() const { return mMutex; }
  bool GetKeepResident() const { return mKeepResident.load(std::memory_order_relaxed) != 0; }

  // True when `rect` is not empty and lies inside the bounds (computed without overflow).
  bool ContainsRect(const ZRRect& rect) const;

  // --- Registry (callers add and remove; records never register themselves) ---
  static void AddImage(CImageRec* image);     // borrowed, not retained
  static void RemoveImage(CImageRec* image);  // borrowed
  static int32_t GetTotalImages();
  // Prints (CFShow) the name of every registered image that has one, in pointer order.
  static void DumpImageReport();

 protected:
  // The colour word of dump file names.
  const char* GetDumpColourWord() const;

  ZRRect mBounds{0, 0, 0, 0};
  int32_t mLoPlane = 0;
  int32_t mHiPlane = 0;
  int32_t mPlaneBytes = 0;
  int64_t mColBytes = 0;
  int64_t mRowBytes = 0;
  int64_t mSize = 0;
  double mRate = 0;
  int16_t mPadding = -2;
  int32_t mDepth = 0;
  int32_t mId = 0;
  int32_t mInternalID = 0;
  void* mRefCon = nullptr;
  int32_t mRefCon2 = 0;
  int32_t mMipLevel = 0;
  ZRImageType mType = 0;
  ZRColorSpaceType mColorSpace = 0;
  int32_t mTransparency = 0;
  ZRImageDataSourceType mDataSourceType = 0;
  CFStringRef mName = nullptr;  // retained
  __ZRColorProfile* mColorProfile = nullptr;  // retained, or null
  __ZRMutex* mMutex = nullptr;  // owned
  // Tiled kind: all tiles held in memory and never purged. Read by the image manager's
  // purge without this record's mutex, hence atomic.
  std::atomic<int32_t> mKeepResident{0};
};
