// The ZRTile flat interface over CImageTile, and the check of transfer dictionaries that
// arrive from other processes (see ZRTile.h).
#include "ZRTile.h"

#include "CImageTile.h"
#include "ZRFileMgr.h"
#include "ZRImageInternal.h"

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

__ZRTile* ZRTileCreate() {
  __ZRTile* tile = new (std::nothrow) CImageTile();
  if (!tile) ZR_LOG_EVENT(kZRAllocationErr);
  return tile;
}

__ZRTile* ZRTileCreateWithInfo(CFDictionaryRef info) {
  ZR_IMAGE_REQUIRE(info, nullptr);
  const int32_t check = CheckTransferInfo(info);
  if (check != 0) {
    ZR_LOG_EVENT(check);
    return nullptr;
  }
  __ZRTile* tile = new (std::nothrow) CImageTile(info);
  if (!tile) ZR_LOG_EVENT(kZRAllocationErr);
  return tile;
}

__ZRTile* ZRTileCreateWithParams(int32_t x, int32_t y, int32_t width, int32_t height, int32_t planes, int32_t depth,
                                 bool allocate) {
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
}

int32_t ZRTileRealloc(__ZRTile* tile) { return tile->Realloc(); }

CFDictionaryRef ZRTileGetInfoCopy(__ZRTile* tile) {
  CFMutableDictionaryRef info = tile->GetInfoCopy();
  if (!info) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, info);
  CFRelease(info);
  if (!copy) ZR_LOG_EVENT(kZRAllocationErr);
  return copy;
}

CFDataRef ZRTileGetData(__ZRTile* tile) { return tile->GetData(); }
void ZRTileSetData(__ZRTile* tile, CFDataRef data) { tile->SetData(data); }
void* ZRTileGetDataPtr(__ZRTile* tile) { return tile->GetDataPtr(); }

void ZRTileSetBounds(__ZRTile* tile, int32_t x, int32_t y, int32_t width, int32_t height) {
  tile->SetBounds(x, y, width, height);
}
ZRRect ZRTileGetBounds(__ZRTile* tile) { return tile->GetBounds(); }
int32_t ZRTileGetWidth(__ZRTile* tile) { return tile->GetWidth(); }
int32_t ZRTileGetHeight(__ZRTile* tile) { return tile->GetHeight(); }
int32_t ZRTileGetX(__ZRTile* tile) { return tile->GetX(); }
void ZRTileSetX(__ZRTile* tile, int32_t x) { tile->SetX(x); }
int32_t ZRTileGetY(__ZRTile* tile) { return tile->GetY(); }
void ZRTileSetY(__ZRTile* tile, int32_t y) { tile->SetY(y); }
int32_t ZRTileGetDepth(__ZRTile* tile) { return tile->GetDepth(); }
void ZRTileSetDepth(__ZRTile* tile, int32_t depth) { tile->SetDepth(depth); }
int32_t ZRTileGetRowBytes(__ZRTile* tile) { return tile->GetRowBytes(); }
void ZRTileSetRowBytes(__ZRTile* tile, int32_t rowBytes) { tile->SetRowBytes(rowBytes); }
int32_t ZRTileGetColBytes(__ZRTile* tile) { return tile->GetColBytes(); }
void ZRTileSetColBytes(__ZRTile* tile, int32_t colBytes) { tile->SetColBytes(colBytes); }
int32_t ZRTileGetNumPlanes(__ZRTile* tile) { return tile->GetNumPlanes(); }
void ZRTileSetNumPlanes(__ZRTile* tile, int32_t planes) { tile->SetNumPlanes(planes); }

int32_t ZRTileRetain(__ZRTile* tile) { return tile->AddRef(); }
int32_t ZRTileRelease(__ZRTile* tile) { return tile->Release(); }

void ZRTileAcquireUse(__ZRTile* tile) { tile->AcquireUse(); }
void ZRTileReleaseUse(__ZRTile* tile) { tile->ReleaseUse(); }
int32_t ZRTileGetLock(__ZRTile* tile) { return tile->GetLockWord(); }

bool ZRTileGetDirty(__ZRTile* tile) { return tile->GetDirty(); }
bool ZRTileSetDirty(__ZRTile* tile, bool dirty) {
  tile->SetDirty(dirty);
  return dirty;
}
bool ZRTileIsTextureDirty(__ZRTile* tile) { return tile->IsTextureDirty(); }
bool ZRTileSetTextureDirty(__ZRTile* tile, bool dirty) {
  tile->SetTextureDirty(dirty);
  return dirty;
}
int32_t ZRTileGetTextureID(__ZRTile* tile) { return tile->GetTextureID(); }
int32_t ZRTileSetTextureID(__ZRTile* tile, int32_t textureID) {
  tile->SetTextureID(textureID);
  return textureID;
}
uint32_t ZRTileGetCoherenceState(__ZRTile* tile) { return tile->GetCoherenceState(); }
uint32_t ZRTileSetCoherenceState(__ZRTile* tile, uint32_t state) {
  tile->SetCoherenceState(state);
  return state;
}

void ZRTileDump(__ZRTile* tile, CFStringRef name, CFURLRef folder) { tile->Dump(name, folder); }

void ZRTileDumpPath(__ZRTile* tile, CFStringRef name, CFStringRef folderPath) {
  CFURLRef folder = folderPath ? ZRFileMgrCreateFileSystemRepresentation(folderPath, true) : nullptr;
  tile->Dump(name, folder);
  if (folder) CFRelease(folder);
}

void ZRTileDumpPathUTF8(__ZRTile* tile, const char* name, const char* folderPath) {
  CFStringRef nameString = name ? CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8) : nullptr;
  CFStringRef pathString = folderPath ? CFStringCreateWithCString(nullptr, folderPath, kCFStringEncodingUTF8) : nullptr;
  ZRTileDumpPath(tile, nameString, pathString);
  if (nameString) CFRelease(nameString);
  if (pathString) CFRelease(pathString);
}
