/*
 * Keeps an image record's geometry, name and colour profile, and builds whole-image operations on
 * the pixel access of its subclasses. Initialize and AdjustBounds derive the pixel and row sizes
 * under the record's mutex and leave memory to AllocateBuffer, so Initialize has to come before
 * any pixel is touched. Fill, Dump and Equal walk the image with one-row heap tiles. They move
 * them through GetImageTile and SetImageTile, which check the tile's memory against the planes and
 * flags before calling Read or Write.
 */
#include "CImageRec.h"

#include "CImageDumpFile.h"
#include "CImageRecMgr.h"
#include "CImageTile.h"
#include "ZRColorProfile.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"
#include "ZRStream.h"

#include <algorithm>
#include <cstring>

CImageRec::CImageRec() : mInternalID(CImageRecMgr::GetSharedInstance()->GetNextInternalID()), mMutex(ZRMutexCreate()) {}

CImageRec::~CImageRec() {
  if (mName) CFRelease(mName);
  if (mColorProfile) ZRColorProfileRelease(mColorProfile);
  if (mMutex) ZRMutexRelease(mMutex);
}

int32_t CImageRec::Purge() { return 0; }

int32_t CImageRec::PurgeTile(CImageTile*) { return 0; }

void CImageRec::AdjustOrigin(ZRPoint origin) {
  StMutexLocker lock(mMutex);
  mBounds.x = origin.x;
  mBounds.y = origin.y;
}

// Depth and plane size stay as Initialize set them. Planes 0..2 of a 16-bit image 100 pixels wide
// give 3 * 2 = 6 bytes per pixel and 600 per row. A refused size returns before the lock and
// leaves the record as it was.
int32_t CImageRec::AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi) {
  if (newBounds.width < 1 || newBounds.height < 1) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  StMutexLocker lock(mMutex);
  mBounds = newBounds;
  mLoPlane = lo;
  mHiPlane = hi;
  mColBytes = static_cast<int64_t>(hi - lo + 1) * mPlaneBytes;
  // Below depth 2 a row is packed bits rounded up to whole bytes: a width of 10 takes (10 + 7) / 8
  // = 2.
  mRowBytes = mDepth < 2 ? (static_cast<int64_t>(mBounds.width) + 7) / 8 : mBounds.width * mColBytes;
  return AllocateBuffer();
}

// One row is filled once and written to each line, so the extra memory does not grow with the
// height. The value is a byte, not a sample: 128 in a 16-bit image gives samples of 128 * 257 =
// 32896.
int32_t CImageRec::Fill(uint8_t value) {
  CImageTile row(mBounds.x, mBounds.y, mBounds.width, 1, GetNumPlanes(), mDepth);
  row.SetMemKind(CImageTile::kMemoryHeap);
  int32_t result = row.Realloc();
  if (result != 0) return result;
  if (uint8_t* bytes = row.GetDataPtr()) std::memset(bytes, value, static_cast<size_t>(row.GetAllocSize()));
  for (int32_t y = mBounds.y; y < mBounds.y + mBounds.height; ++y) {
    row.SetY(y);
    result = SetImageTile(row, 0, -1, 0);
    if (result != 0) return result;
  }
  return 0;
}

// For RGB the plane count decides, so four planes yield CMYK; a colour space not listed yields an
// empty word.
const char* CImageRec::GetDumpColourWord() const {
  const int32_t planes = GetNumPlanes();
  switch (mColorSpace) {
    case kZRColorSpaceGray:
      return "GRAY";
    case kZRColorSpaceRGB:
      return planes <= 3 ? "RGB" : "CMYK";
    case kZRColorSpaceCMYK:
      return "CMYK";
    default:
      return "";
  }
}

// Returns no result: a missing stream or a failed read or write just ends the dump, and rows
// already written stay in it. Bounds at x -10 with width 100 give left 0, right 90 and a dump 90
// pixels wide.
void CImageRec::Dump(CFStringRef dumpName, CFURLRef folder) {
  // Only the part of the bounds at non-negative coordinates is dumped.
  const int64_t left = std::max<int64_t>(mBounds.x, 0);
  const int64_t top = std::max<int64_t>(mBounds.y, 0);
  const int64_t right = static_cast<int64_t>(mBounds.x) + mBounds.width;
  const int64_t bottom = static_cast<int64_t>(mBounds.y) + mBounds.height;
  if (right <= left || bottom <= top) return;
  const auto width = static_cast<int32_t>(right - left);
  const auto height = static_cast<int32_t>(bottom - top);
  CFURLRef url = CImageDumpCreateFileURL(dumpName, GetDumpColourWord(), width, height, mDepth, folder);
  __ZRStream* stream = CImageDumpOpenStream(url);
  if (url) CFRelease(url);
  if (!stream) return;
  CImageTile row(static_cast<int32_t>(left), static_cast<int32_t>(top), width, 1, GetNumPlanes(), mDepth);
  row.SetMemKind(CImageTile::kMemoryHeap);
  for (int32_t y = 0; y < height; ++y) {
    row.SetY(static_cast<int32_t>(top) + y);
    if (GetImageTile(row, 0, -1, 0) != 0) break;
    if (ZRStreamWrite(stream, row.GetDataPtr(), static_cast<size_t>(row.GetRowBytes())) != 0) break;
  }
  ZRStreamRelease(stream);
}

void CImageRec::DumpCoherenceStateTileMap() {}

// At 16 bits and 4 planes a pixel takes 2 * 4 = 8 bytes, and a width of 100 gives rows of 800.
// Below depth 2 pixels share bytes, so the plane and pixel sizes are 0 and only the row size is
// set. The geometry is stored before AllocateBuffer runs because that call has no arguments and
// can only find it in the members.
int32_t CImageRec::Initialize(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                              int32_t transparent, ZRImageDataSourceType source, bool allocate) {
  // Sizes are refused when not positive: a negative width would turn every size derived
  // from it (buffers, tile grids) into nonsense.
  if (newBounds.width < 1 || newBounds.height < 1) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  StMutexLocker lock(mMutex);
  mBounds = newBounds;
  if (newDepth >= 2) {
    mPlaneBytes = newDepth / 8;
    mColBytes = static_cast<int64_t>(mPlaneBytes) * planes;
    mRowBytes = mBounds.width * mColBytes;
  } else {
    mPlaneBytes = 0;
    mColBytes = 0;
    mRowBytes = (static_cast<int64_t>(mBounds.width) + 7) / 8;
  }
  mLoPlane = 0;
  mHiPlane = planes - 1;
  mDepth = newDepth;
  mColorSpace = space;
  mTransparency = transparent;
  mDataSourceType = source;
  // AllocateBuffer logs its own failure where it finds it.
  return allocate ? AllocateBuffer() : 0;
}

int32_t CImageRec::Initialize(__ZRStream*) { return kZRNotSupportedErr; }

int32_t CImageRec::GetNativeTile(int32_t, int32_t, ZRImageNativeTileFlags, CImageTile*& out) {
  out = nullptr;
  return kZRNotSupportedErr;
}

bool CImageRec::GetTileLoaded(int32_t, int32_t) { return true; }

bool CImageRec::TileInUse() { return false; }

int32_t CImageRec::SetKeepResident(int32_t) {
  StMutexLocker lock(mMutex);
  return 0;
}

int32_t CImageRec::Save(__ZRStream*) { return kZRNotSupportedErr; }

// The far edges are summed in 64 bits, since x + width may not fit in 32. They are exclusive: in
// bounds 0..100 a rectangle at x 90 may be 10 wide but not 11.
bool CImageRec::ContainsRect(const ZRRect& rect) const {
  if (rect.width < 1 || rect.height < 1) return false;
  const int64_t right = static_cast<int64_t>(rect.x) + rect.width;
  const int64_t bottom = static_cast<int64_t>(rect.y) + rect.height;
  return rect.x >= mBounds.x && rect.y >= mBounds.y && right <= static_cast<int64_t>(mBounds.x) + mBounds.width &&
         bottom <= static_cast<int64_t>(mBounds.y) + mBounds.height;
}

namespace {

// The bytes a tile's packed rectangle needs for planes lo..hi under the flags, or -1 when
// the plane range does not fit the image.
int64_t PackedTileBytes(const CImageRec& image, const CImageTile& tile, int32_t lo, int32_t hi, bool read,
                        ZRImageIOFlags flags) {
  if (hi == -1) hi = image.GetHiPlane();
  if (lo < 0 || hi < lo || hi > image.GetHiPlane()) return -1;
  int64_t sample = image.GetPlaneBytes();
  if (image.GetDepth() == 16 && ((read && (flags & kZRImageIORead16As8)) || (!read && (flags & kZRImageIOWrite8Into16))))
    sample = 1;
  // A 512 by 512 tile with 3 planes needs 1572864 bytes at 16 bits, and 786432 when the flags make
  // buffer samples one byte.
  return static_cast<int64_t>(tile.GetWidth()) * tile.GetHeight() * (hi - lo + 1) * sample;
}

}  // namespace

int32_t CImageRec::GetImageTile(CImageTile& tile, int32_t lo, int32_t hi, ZRImageIOFlags flags) {
  // A tile without a layout takes this image's. One that already has a layout keeps it, so its
  // memory may be smaller than the packed read needs, hence the size check after Realloc.
  if (tile.GetColBytes() == 0) {
    tile.SetColBytes(static_cast<int32_t>(mColBytes));
    tile.SetRowBytes(static_cast<int32_t>(mColBytes * tile.GetWidth()));
  }
  // A tile's size may come from another process: it must lie inside this image, with a
  // plane range the image has, before any memory is given to it.
  const int64_t needed = PackedTileBytes(*this, tile, lo, hi, true, flags);
  if (needed < 0 || !ContainsRect(tile.GetBounds())) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = tile.Realloc();
  if (result != 0) return result;
  // The read is packed, whatever the tile's own row bytes say: its memory must hold it.
  uint8_t* pixels = tile.GetDataPtr();
  if (!pixels || tile.GetMemorySize() < needed) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return Read(tile.GetBounds(), lo, hi, pixels, -1, flags);
}

// Never allocates: a tile without memory has nothing to store and is refused. The tile's position
// is not checked here but passed on to Write.
int32_t CImageRec::SetImageTile(CImageTile& tile, int32_t lo, int32_t hi, ZRImageIOFlags flags) {
  const int64_t needed = PackedTileBytes(*this, tile, lo, hi, false, flags);
  const uint8_t* pixels = tile.GetDataPtr();
  if (needed < 0 || !pixels || tile.GetMemorySize() < needed) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return Write(tile.GetBounds(), lo, hi, pixels, -1, flags);
}

// Colour space, transparency, profile and name are not compared. Both row tiles can share one
// rectangle because the bounds were found equal first. A row that cannot be read also gives false,
// so false does not prove that pixels differ.
bool CImageRec::Equal(CImageRec* other) {
  if (!other) return false;
  const ZRRect& theirs = other->GetBounds();
  if (mBounds.x != theirs.x || mBounds.y != theirs.y || mBounds.width != theirs.width || mBounds.height != theirs.height)
    return false;
  if (mDepth != other->GetDepth() || GetNumPlanes() != other->GetNumPlanes()) return false;
  CImageTile mine(mBounds.x, mBounds.y, mBounds.width, 1, GetNumPlanes(), mDepth);
  CImageTile yours(mBounds.x, mBounds.y, mBounds.width, 1, GetNumPlanes(), mDepth);
  mine.SetMemKind(CImageTile::kMemoryHeap);
  yours.SetMemKind(CImageTile::kMemoryHeap);
  for (int32_t y = mBounds.y; y < mBounds.y + mBounds.height; ++y) {
    mine.SetY(y);
    yours.SetY(y);
    if (GetImageTile(mine, 0, -1, 0) != 0 || other->GetImageTile(yours, 0, -1, 0) != 0) return false;
    if (std::memcmp(mine.GetDataPtr(), yours.GetDataPtr(), static_cast<size_t>(mine.GetRowBytes())) != 0) return false;
  }
  return true;
}

void CImageRec::MemCopy(void* to, const void* from, size_t count) { std::memcpy(to, from, count); }

// Retains the new profile before releasing the old one; in the reverse order, setting the same
// profile again could free it in between. Null clears it. SetName follows the same order.
void CImageRec::SetColorProfile(__ZRColorProfile* profile) {
  if (profile) ZRColorProfileRetain(profile);
  if (mColorProfile) ZRColorProfileRelease(mColorProfile);
  mColorProfile = profile;
}

void CImageRec::SetName(CFStringRef newName) {
  if (newName) CFRetain(newName);
  if (mName) CFRelease(mName);
  mName = newName;
}
