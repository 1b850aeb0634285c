/*
 * Holds one rectangle of an image's pixels in one of four kinds of memory, and can drop and regain
 * that memory while the tile object lives on. The layout fields give the size needed, mRowBytes *
 * mHeight; Realloc compares it with mAllocSize and takes fresh memory when they differ, while its
 * variants also settle the starting contents. GiveBackMemory returns memory by the route mMemKind
 * names, so the kind must not change while memory is held. Pixels are reached through GetDataPtr,
 * which caches their address in mPixels.
 */
#include "CImageTile.h"

#include "CImageDumpFile.h"
#include "CImageTileHeap.h"
#include "CMemPool.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProcess.h"
#include "ZRStream.h"
#include "ZRUtils.h"

#include <CoreFoundation/CFNumber.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The transfer dictionary's keys.
const CFStringRef kKeyWidth = CFSTR("tile_width");
const CFStringRef kKeyHeight = CFSTR("tile_height");
const CFStringRef kKeyX = CFSTR("tile_x");
const CFStringRef kKeyY = CFSTR("tile_y");
const CFStringRef kKeyDepth = CFSTR("depth");
const CFStringRef kKeyRowBytes = CFSTR("rowbytes");
const CFStringRef kKeyColBytes = CFSTR("colbytes");
const CFStringRef kKeyRaw = CFSTR("raw");
// Read by the dictionary constructor; GetInfoCopy does not write it.
const CFStringRef kKeyContent = CFSTR("--content--");

}  // namespace

CImageTile::CImageTile() = default;

// Only the layout is set; pixels come with the first Realloc. A 256-pixel-wide tile of 3 planes at
// depth 16 gets mColBytes 6 and mRowBytes 1536, with no row padding.
CImageTile::CImageTile(int32_t tileX, int32_t tileY, int32_t tileWidth, int32_t tileHeight, int32_t planes,
                       int32_t tileDepth)
    : mNumPlanes(planes), mX(tileX), mY(tileY), mWidth(tileWidth), mHeight(tileHeight), mDepth(tileDepth) {
  mColBytes = (mDepth / 8) * planes;
  mRowBytes = mColBytes * mWidth;
}

// Rebuilds a tile from a dictionary such as GetInfoCopy makes. Row and pixel sizes are taken as
// given, not derived, and the plane count is not carried.
CImageTile::CImageTile(CFDictionaryRef info) {
  mWidth = ZRUtilsCFDictionaryGetValueInt(info, kKeyWidth);
  mHeight = ZRUtilsCFDictionaryGetValueInt(info, kKeyHeight);
  mX = ZRUtilsCFDictionaryGetValueInt(info, kKeyX);
  mY = ZRUtilsCFDictionaryGetValueInt(info, kKeyY);
  mDepth = ZRUtilsCFDictionaryGetValueInt(info, kKeyDepth);
  mRowBytes = ZRUtilsCFDictionaryGetValueInt(info, kKeyRowBytes);
  mColBytes = ZRUtilsCFDictionaryGetValueInt(info, kKeyColBytes);
  if (!info) return;
  if (CFTypeRef carried = CFDictionaryGetValue(info, kKeyContent)) mContent = CFRetain(carried);
  CFTypeRef raw = CFDictionaryGetValue(info, kKeyRaw);
  // The type check comes before the cast because a dictionary value can be any CF object; other
  // types leave the tile without pixels.
  if (raw && CFGetTypeID(raw) == CFDataGetTypeID()) SetData(static_cast<CFDataRef>(raw));
}

// Free keeps the solid pixel so that a purged tile can be refilled from it, which is why it is
// deleted separately here. The parent is not released: the tile holds no reference to it.
CImageTile::~CImageTile() {
  Free();
  delete[] mSolid;
  mParent = nullptr;
}

// Keeps a private copy of one pixel that stands for the whole tile. A null pixel or a count of
// zero or less clears it. The old copy is deleted first, so the argument must not point into it,
// and a failed allocation leaves the tile with no solid pixel.
int32_t CImageTile::SetSolidPixel(const uint8_t* pixel, int32_t bytes) {
  delete[] mSolid;
  mSolid = nullptr;
  mSolidBytes = 0;
  if (!pixel || bytes <= 0) return 0;
  mSolid = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
  if (!mSolid) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  std::memcpy(mSolid, pixel, static_cast<size_t>(bytes));
  mSolidBytes = bytes;
  return 0;
}

bool CImageTile::SolidPixelEquals(const uint8_t* pixel, int32_t bytes) const {
  return mSolid && pixel && bytes == mSolidBytes && std::memcmp(mSolid, pixel, static_cast<size_t>(bytes)) == 0;
}

// Gives the tile its never-written contents: zeros, or the solid pixel repeated. Bytes already in
// memory are overwritten even when Realloc kept the block.
int32_t CImageTile::ReallocInitial() {
  if (!mSolid) return ReallocZeroed();
  const int32_t result = Realloc();
  if (result != 0) return result;
  uint8_t* pixels = GetDataPtr();
  const auto size = static_cast<size_t>(GetLoadedSize());
  // The bound stops before a partial pixel, so the copy cannot run past the end.
  for (size_t at = 0; pixels && at + static_cast<size_t>(mSolidBytes) <= size; at += static_cast<size_t>(mSolidBytes))
    std::memcpy(pixels + at, mSolid, static_cast<size_t>(mSolidBytes));
  return 0;
}

// Clears only what lies outside the covered part, to save filling pixels about to be replaced. The
// covered part is left undefined, so the caller must write all of it before anyone reads the tile.
// A solid tile is filled whole instead.
int32_t CImageTile::ReallocCovered(const ZRRect& covered) {
  if (mSolid) return ReallocInitial();
  const int32_t result = Realloc();
  if (result != 0) return result;
  uint8_t* pixels = GetDataPtr();
  if (!pixels) return 0;
  // The covered part in the tile's own rows and columns, clipped to the tile.
  const int64_t left = std::clamp<int64_t>(int64_t{covered.x} - mX, 0, mWidth);
  // Worked in 64 bits so that position plus size cannot overflow. For a 256-wide tile at x 256 and
  // a covered part at x 300, width 100, left is 44 and right is 144: columns 0 to 43 and 144 to
  // 255 are cleared.
  const int64_t top = std::clamp<int64_t>(int64_t{covered.y} - mY, 0, mHeight);
  const int64_t right = std::clamp<int64_t>(int64_t{covered.x} + covered.width - mX, left, mWidth);
  const int64_t bottom = std::clamp<int64_t>(int64_t{covered.y} + covered.height - mY, top, mHeight);
  const int64_t rowBytes = mRowBytes, colBytes = mColBytes;
  // A part that misses the tile clamps to an empty span, so everything is cleared.
  if (right == left || bottom == top) {
    std::memset(pixels, 0, static_cast<size_t>(GetLoadedSize()));
    return 0;
  }
  std::memset(pixels, 0, static_cast<size_t>(top * rowBytes));
  // Parts spanning the full width have no side strips, so the row loop is skipped.
  if (left > 0 || right < mWidth) {
    for (int64_t row = top; row < bottom; ++row) {
      uint8_t* line = pixels + row * rowBytes;
      std::memset(line, 0, static_cast<size_t>(left * colBytes));
      std::memset(line + right * colBytes, 0, static_cast<size_t>(rowBytes - right * colBytes));
    }
  }
  std::memset(pixels + bottom * rowBytes, 0, static_cast<size_t>((mHeight - bottom) * rowBytes));
  return 0;
}

// Heap and virtual memory are returned with the size they were taken with, so mAllocSize may be
// reset only after the switch. For the data kind mPixels points into mData and is never freed
// itself.
void CImageTile::GiveBackMemory() {
  switch (mMemKind) {
    case kMemoryData:
      break;  // the data object is released below
    case kMemoryHeap:
      CImageTileHeap::Give(mPixels, static_cast<size_t>(mAllocSize));
      break;
    case kMemoryVirtual:
      if (mPixels) ZRProcessFreeVirtualMemory(mPixels, static_cast<size_t>(mAllocSize));
      break;
    case kMemoryPool:
      if (mPixels) CMemPool::GetSharedInstance()->ReleaseBlock(mPixels);
      break;
    default:
      break;  // an unknown kind never got memory
  }
  if (mData) CFRelease(mData);
  mData = nullptr;
  mPixels = nullptr;
  mAllocSize = 0;
}

// Makes the memory match the layout without promising its contents. An equal size keeps the block
// and its bytes; any other size gives the old block back first, so old pixels are lost even if the
// new allocation fails.
int32_t CImageTile::Realloc() {
  const int64_t needed = static_cast<int64_t>(mRowBytes) * mHeight;
  if (needed == mAllocSize) return 0;
  if (needed < 0 || needed > INT32_MAX) {
    // The layout fields are 32-bit: a size beyond them cannot be described, let alone had.
    GiveBackMemory();
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  const size_t size = static_cast<size_t>(needed);
  switch (mMemKind) {
    case kMemoryData: {
      GiveBackMemory();
      CFMutableDataRef block = CFDataCreateMutable(nullptr, 0);
      CFDataSetLength(block, static_cast<CFIndex>(size));
      mData = block;
      break;
    }
    case kMemoryHeap:
      GiveBackMemory();
      if (size > 0) {
        mPixels = static_cast<uint8_t*>(CImageTileHeap::Take(size));
        if (!mPixels) {
          ZR_LOG_EVENT(kZRNoMemoryErr);
          // mAllocSize is 0 after GiveBackMemory, so a later call tries again instead of taking
          // the tile as loaded.
          return kZRNoMemoryErr;
        }
      }
      break;
    case kMemoryVirtual:
      GiveBackMemory();
      if (size > 0) {
        mPixels = static_cast<uint8_t*>(ZRProcessAllocateVirtualMemory(size));
        if (!mPixels) {
          ZR_LOG_EVENT(kZRNoMemoryErr);
          return kZRNoMemoryErr;
        }
      }
      break;
    case kMemoryPool:
      GiveBackMemory();
      if (size > 0) {
        mPixels = static_cast<uint8_t*>(CMemPool::GetSharedInstance()->GetBlock(static_cast<uint32_t>(size)));
        if (!mPixels) {
          ZR_LOG_EVENT(kZRNoMemoryErr);
          return kZRNoMemoryErr;
        }
      }
      break;
    default:
      break;  // an unknown kind only records the size
  }
  mAllocSize = static_cast<int32_t>(size);
  return 0;
}

int32_t CImageTile::ReallocZeroed() {
  const int64_t needed = static_cast<int64_t>(mRowBytes) * mHeight;
  // Fresh heap memory can be had already zeroed, which saves the memset below. An unchanged size
  // goes the other way, since the kept block holds old pixels that need clearing.
  if (mMemKind == kMemoryHeap && needed > 0 && needed <= INT32_MAX && needed != mAllocSize) {
    GiveBackMemory();
    mPixels = static_cast<uint8_t*>(CImageTileHeap::TakeZeroed(static_cast<size_t>(needed)));
    if (!mPixels) {
      ZR_LOG_EVENT(kZRNoMemoryErr);
      return kZRNoMemoryErr;
    }
    mAllocSize = static_cast<int32_t>(needed);
    return 0;
  }
  const int32_t result = Realloc();
  if (result == 0 && GetDataPtr() && mAllocSize > 0) std::memset(GetDataPtr(), 0, static_cast<size_t>(mAllocSize));
  return result;
}

// Resets every field by overwriting it. Nothing is released, so the tile must hold no memory,
// content or solid pixel when this is called.
int32_t CImageTile::Init() {
  mData = nullptr;
  mContent = nullptr;
  mPixels = nullptr;
  mAllocSize = mNumPlanes = mX = mY = mWidth = mHeight = mDepth = mRowBytes = mColBytes = 0;
  mStoreSlot = -1;
  mSolid = nullptr;
  mSolidBytes = 0;
  mTextureDirty = mDirty = mMaterialised = false;
  mParent = nullptr;
  mMemKind = kMemoryData;
  mRow = mCol = -1;
  mTime = mTextureID = 0;
  SetCoherenceState(kZRCoherenceNotAccessed);
  return 0;
}

// Drops the pixels and the content but keeps the layout, store slot and solid pixel, which is what
// lets the tile be loaded again.
void CImageTile::Free() {
  GiveBackMemory();
  if (mContent) CFRelease(mContent);
  mContent = nullptr;
  SetCoherenceState(kZRCoherenceNotAccessed);
}

void CImageTile::SetData(CFDataRef newData) {
  // The data object becomes the tile's memory: memory of another kind is given back first
  // so that it is neither leaked nor freed as the wrong kind later.
  if (mMemKind != kMemoryData) {
    GiveBackMemory();
    mMemKind = kMemoryData;
  }
  // Retained before the old object is released, so passing the object already held does not
  // destroy it.
  if (newData) CFRetain(newData);
  if (mData) CFRelease(mData);
  mData = newData;
  mPixels = nullptr;
  // Set memory is not the tile's own allocation: the next Realloc makes a fresh object of
  // the layout's size (a received object may be immutable or of another length).
  mAllocSize = 0;
}

uint8_t* CImageTile::GetDataPtr() {
  if (mPixels) return mPixels;
  if (!mData) return nullptr;
  // Received data may be immutable: its bytes are then only read (written into an image).
  uint8_t* bytes = CFDataGetMutableBytePtr(const_cast<CFMutableDataRef>(mData));
  if (!bytes) bytes = const_cast<uint8_t*>(CFDataGetBytePtr(mData));
  // The cached address is valid only while mData stays the same, so SetData and GiveBackMemory
  // both clear it.
  mPixels = bytes;
  return mPixels;
}

// Asks the data object for its length because mAllocSize is 0 for memory that came through
// SetData.
int64_t CImageTile::GetMemorySize() const {
  if (mData) return CFDataGetLength(mData);
  return mPixels ? mAllocSize : 0;
}

void CImageTile::SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight) {
  mX = newX;
  mY = newY;
  mWidth = newWidth;
  mHeight = newHeight;
}

// Clearing the flag leaves the coherence state as it was; only setting it marks the RAM copy
// newest.
void CImageTile::SetDirty(bool flag) {
  mDirty = flag;
  if (flag) SetCoherenceState(kZRCoherenceRAMNewest);
}

void CImageTile::SetTextureDirty(bool flag) {
  mTextureDirty = flag;
  if (flag) SetCoherenceState(kZRCoherenceVRAMNewest);
}

// The caller owns the returned dictionary, or gets null if it cannot be made.
CFMutableDictionaryRef CImageTile::GetInfoCopy() const {
  CFMutableDictionaryRef info =
      CFDictionaryCreateMutable(nullptr, 16, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (!info) return nullptr;
  ZRUtilsCFDictionarySetValueInt(info, kKeyWidth, mWidth);
  ZRUtilsCFDictionarySetValueInt(info, kKeyHeight, mHeight);
  ZRUtilsCFDictionarySetValueInt(info, kKeyX, mX);
  ZRUtilsCFDictionarySetValueInt(info, kKeyY, mY);
  ZRUtilsCFDictionarySetValueInt(info, kKeyDepth, mDepth);
  ZRUtilsCFDictionarySetValueInt(info, kKeyRowBytes, mRowBytes);
  ZRUtilsCFDictionarySetValueInt(info, kKeyColBytes, mColBytes);
  // The dictionary retains the tile's own data object, so no pixels are copied and later writes to
  // that object show through. Tiles of the other memory kinds send their layout only.
  if (mMemKind == kMemoryData && mData) CFDictionarySetValue(info, kKeyRaw, mData);
  return info;
}

void CImageTile::Dump(CFStringRef name, CFURLRef folder) {
  const char* colourWord = mNumPlanes == 4 ? "CMYK" : mNumPlanes == 3 ? "RGB" : mNumPlanes == 1 ? "GRAY" : "";
  CFURLRef url = CImageDumpCreateFileURL(name, colourWord, mWidth, mHeight, mDepth, folder);
  __ZRStream* stream = CImageDumpOpenStream(url);
  if (url) CFRelease(url);
  if (!stream) return;
  const uint8_t* bytes = GetDataPtr();
  // The smaller of the two sizes bounds the write, so it never reads past the memory held.
  const int64_t count = std::min<int64_t>(mAllocSize, GetMemorySize());
  if (bytes && count > 0) ZRStreamWrite(stream, bytes, static_cast<size_t>(count));
  ZRStreamRelease(stream);
}
