// The ZRTile flat interface over CImageTile, and the check of transfer dictionaries that
// arrive from other processes (see ZRTile.h).
#include "ZRTile.h"

#include "CImageTile.h"
#include "ZRFileMgr.h"
#include "ZRImageInternal.h"
#include "ZRInterfaceExceptions.h"

#include <CoreFoundation/CFNumber.h>

#include <limits>
#include <new>

namespace {

// The most samples one pixel of a received tile may have: above the 56 channels the
// layered documents can carry, far below anything that could overflow a size.
constexpr int64_t kMaxTransferPlanes = 64;

// The tile of a transfer dictionary, as checked numbers.
struct TransferLayout {
  int64_t width, height, x, y, depth, rowBytes, colBytes;
};

// An integer number stored under `key`: false when the key is missing or its value is
// not an integer number (a real, a string, anything else).
bool ReadInteger(CFDictionaryRef info, CFStringRef key, int64_t& value) {
  CFTypeRef stored = CFDictionaryGetValue(info, key);
  if (!stored || CFGetTypeID(stored) != CFNumberGetTypeID()) return false;
  auto number = static_cast<CFNumberRef>(stored);
  if (CFNumberIsFloatType(number)) return false;
  return CFNumberGetValue(number, kCFNumberSInt64Type, &value);
}

bool InInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// Checks every field of a transfer dictionary before anything is allocated or copied:
// the numbers describe memory that the receiver will read and write, so a single wrong
// one would send a later write past the end of the received bytes. 0 or 1006.
int32_t CheckTransferInfo(CFDictionaryRef info) {
  TransferLayout tile{};
  if (CFGetTypeID(info) != CFDictionaryGetTypeID()) return kZRInvalidDataErr;
  if (!ReadInteger(info, CFSTR("tile_width"), tile.width) || !ReadInteger(info, CFSTR("tile_height"), tile.height) ||
      !ReadInteger(info, CFSTR("tile_x"), tile.x) || !ReadInteger(info, CFSTR("tile_y"), tile.y) ||
      !ReadInteger(info, CFSTR("depth"), tile.depth) || !ReadInteger(info, CFSTR("rowbytes"), tile.rowBytes) ||
      !ReadInteger(info, CFSTR("colbytes"), tile.colBytes))
    return kZRInvalidDataErr;
  // The rectangle: a real size, and both far edges still 32-bit coordinates.
  if (tile.width < 1 || tile.height < 1 || !InInt32(tile.width) || !InInt32(tile.height) || !InInt32(tile.x) ||
      !InInt32(tile.y) || !InInt32(tile.x + tile.width) || !InInt32(tile.y + tile.height))
    return kZRInvalidDataErr;
  if (tile.depth != 8 && tile.depth != 16 && tile.depth != 32) return kZRInvalidDataErr;
  // A pixel is a whole number of samples of that depth, between 1 and the plane limit.
  const int64_t sampleBytes = tile.depth / 8;
  if (tile.colBytes < sampleBytes || tile.colBytes % sampleBytes != 0 ||
      tile.colBytes / sampleBytes > kMaxTransferPlanes)
    return kZRInvalidDataErr;
  // Tiles are packed: rows of exactly width pixels. The whole memory must stay within the
  // 32-bit sizes a tile records (width and colBytes are bounded, so no product overflows).
  if (tile.rowBytes != tile.width * tile.colBytes) return kZRInvalidDataErr;
  if (tile.rowBytes > std::numeric_limits<int32_t>::max() / tile.height) return kZRInvalidDataErr;
  CFTypeRef raw = CFDictionaryGetValue(info, CFSTR("raw"));
  if (raw) {
    if (CFGetTypeID(raw) != CFDataGetTypeID()) return kZRInvalidDataErr;
    if (CFDataGetLength(static_cast<CFDataRef>(raw)) != tile.rowBytes * tile.height) return kZRInvalidDataErr;
  }
  return 0;
}

}  // namespace

__ZRTile* ZRTileCreate() try {
  const ZRLibraryCall call;
  __ZRTile* tile = new (std::nothrow) CImageTile();
  if (!tile) ZR_LOG_EVENT(kZRAllocationErr);
  return tile;
} ZR_CATCH_RETURN(nullptr)

__ZRTile* ZRTileCreateWithInfo(CFDictionaryRef info) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(info, nullptr);
  const int32_t check = CheckTransferInfo(info);
  if (check != 0) {
    ZR_LOG_EVENT(check);
    return nullptr;
  }
  __ZRTile* tile = new (std::nothrow) CImageTile(info);
  if (!tile) ZR_LOG_EVENT(kZRAllocationErr);
  return tile;
} ZR_CATCH_RETURN(nullptr)

__ZRTile* ZRTileCreateWithParams(int32_t x, int32_t y, int32_t width, int32_t height, int32_t planes, int32_t depth,
                                 bool allocate) try {
  const ZRLibraryCall call;
  auto* tile = new (std::nothrow) CImageTile(x, y, width, height, planes, depth);
  if (!tile) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  // Realloc logs its own failure.
  if (allocate && tile->Realloc() != 0) {
    tile->Release();
    return nullptr;
  }
  return tile;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRTileRealloc(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->Realloc();
} ZR_CATCH_RESULT

CFDictionaryRef ZRTileGetInfoCopy(__ZRTile* tile) try {
  const ZRLibraryCall call;
  CFMutableDictionaryRef info = tile->GetInfoCopy();
  if (!info) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, info);
  CFRelease(info);
  if (!copy) ZR_LOG_EVENT(kZRAllocationErr);
  return copy;
} ZR_CATCH_RETURN(nullptr)

CFDataRef ZRTileGetData(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetData();
} ZR_CATCH_RETURN(nullptr)
void ZRTileSetData(__ZRTile* tile, CFDataRef data) try {
  const ZRLibraryCall call;
  tile->SetData(data);
} ZR_CATCH_VOID
void* ZRTileGetDataPtr(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetDataPtr();
} ZR_CATCH_RETURN(nullptr)

void ZRTileSetBounds(__ZRTile* tile, int32_t x, int32_t y, int32_t width, int32_t height) try {
  const ZRLibraryCall call;
  tile->SetBounds(x, y, width, height);
} ZR_CATCH_VOID
ZRRect ZRTileGetBounds(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetBounds();
} ZR_CATCH_RETURN({})
int32_t ZRTileGetWidth(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetWidth();
} ZR_CATCH_RETURN(0)
int32_t ZRTileGetHeight(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetHeight();
} ZR_CATCH_RETURN(0)
int32_t ZRTileGetX(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetX();
} ZR_CATCH_RETURN(0)
void ZRTileSetX(__ZRTile* tile, int32_t x) try {
  const ZRLibraryCall call;
  tile->SetX(x);
} ZR_CATCH_VOID
int32_t ZRTileGetY(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetY();
} ZR_CATCH_RETURN(0)
void ZRTileSetY(__ZRTile* tile, int32_t y) try {
  const ZRLibraryCall call;
  tile->SetY(y);
} ZR_CATCH_VOID
int32_t ZRTileGetDepth(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetDepth();
} ZR_CATCH_RETURN(0)
void ZRTileSetDepth(__ZRTile* tile, int32_t depth) try {
  const ZRLibraryCall call;
  tile->SetDepth(depth);
} ZR_CATCH_VOID
int32_t ZRTileGetRowBytes(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetRowBytes();
} ZR_CATCH_RETURN(0)
void ZRTileSetRowBytes(__ZRTile* tile, int32_t rowBytes) try {
  const ZRLibraryCall call;
  tile->SetRowBytes(rowBytes);
} ZR_CATCH_VOID
int32_t ZRTileGetColBytes(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetColBytes();
} ZR_CATCH_RETURN(0)
void ZRTileSetColBytes(__ZRTile* tile, int32_t colBytes) try {
  const ZRLibraryCall call;
  tile->SetColBytes(colBytes);
} ZR_CATCH_VOID
int32_t ZRTileGetNumPlanes(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetNumPlanes();
} ZR_CATCH_RETURN(0)
void ZRTileSetNumPlanes(__ZRTile* tile, int32_t planes) try {
  const ZRLibraryCall call;
  tile->SetNumPlanes(planes);
} ZR_CATCH_VOID

int32_t ZRTileRetain(__ZRTile* tile) { return tile->AddRef(); }
int32_t ZRTileRelease(__ZRTile* tile) { return tile->Release(); }

void ZRTileAcquireUse(__ZRTile* tile) try {
  const ZRLibraryCall call;
  tile->AcquireUse();
} ZR_CATCH_VOID
void ZRTileReleaseUse(__ZRTile* tile) try {
  const ZRLibraryCall call;
  tile->ReleaseUse();
} ZR_CATCH_VOID
int32_t ZRTileGetLock(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetLockWord();
} ZR_CATCH_RETURN(0)

bool ZRTileGetDirty(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetDirty();
} ZR_CATCH_RETURN(false)
bool ZRTileSetDirty(__ZRTile* tile, bool dirty) try {
  const ZRLibraryCall call;
  tile->SetDirty(dirty);
  return dirty;
} ZR_CATCH_RETURN(false)
bool ZRTileIsTextureDirty(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->IsTextureDirty();
} ZR_CATCH_RETURN(false)
bool ZRTileSetTextureDirty(__ZRTile* tile, bool dirty) try {
  const ZRLibraryCall call;
  tile->SetTextureDirty(dirty);
  return dirty;
} ZR_CATCH_RETURN(false)
int32_t ZRTileGetTextureID(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetTextureID();
} ZR_CATCH_RETURN(0)
int32_t ZRTileSetTextureID(__ZRTile* tile, int32_t textureID) try {
  const ZRLibraryCall call;
  tile->SetTextureID(textureID);
  return textureID;
} ZR_CATCH_RESULT
uint32_t ZRTileGetCoherenceState(__ZRTile* tile) try {
  const ZRLibraryCall call;
  return tile->GetCoherenceState();
} ZR_CATCH_RETURN(0)
uint32_t ZRTileSetCoherenceState(__ZRTile* tile, uint32_t state) try {
  const ZRLibraryCall call;
  tile->SetCoherenceState(state);
  return state;
} ZR_CATCH_RETURN(0)

void ZRTileDump(__ZRTile* tile, CFStringRef name, CFURLRef folder) try {
  const ZRLibraryCall call;
  tile->Dump(name, folder);
} ZR_CATCH_VOID

void ZRTileDumpPath(__ZRTile* tile, CFStringRef name, CFStringRef folderPath) try {
  const ZRLibraryCall call;
  CFURLRef folder = folderPath ? ZRFileMgrCreateFileSystemRepresentation(folderPath, true) : nullptr;
  tile->Dump(name, folder);
  if (folder) CFRelease(folder);
} ZR_CATCH_VOID

void ZRTileDumpPathUTF8(__ZRTile* tile, const char* name, const char* folderPath) try {
  const ZRLibraryCall call;
  CFStringRef nameString = name ? CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8) : nullptr;
  CFStringRef pathString = folderPath ? CFStringCreateWithCString(nullptr, folderPath, kCFStringEncodingUTF8) : nullptr;
  ZRTileDumpPath(tile, nameString, pathString);
  if (nameString) CFRelease(nameString);
  if (pathString) CFRelease(pathString);
} ZR_CATCH_VOID
