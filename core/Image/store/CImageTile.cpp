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
const CFStringRef kKeyContent = CFSTR("--content--");

}  // namespace

CImageTile::CImageTile() = default;

CImageTile::CImageTile(int32_t tileX, int32_t tileY, int32_t tileWidth, int32_t tileHeight, int32_t planes,
                       int32_t tileDepth)
    : numPlanes(planes), x(tileX), y(tileY), width(tileWidth), height(tileHeight), depth(tileDepth) {
  colBytes = (depth / 8) * planes;
  rowBytes = colBytes * width;
}

CImageTile::CImageTile(CFDictionaryRef info) {
  width = ZRUtilsCFDictionaryGetValueInt(info, kKeyWidth);
  height = ZRUtilsCFDictionaryGetValueInt(info, kKeyHeight);
  x = ZRUtilsCFDictionaryGetValueInt(info, kKeyX);
  y = ZRUtilsCFDictionaryGetValueInt(info, kKeyY);
  depth = ZRUtilsCFDictionaryGetValueInt(info, kKeyDepth);
  rowBytes = ZRUtilsCFDictionaryGetValueInt(info, kKeyRowBytes);
  colBytes = ZRUtilsCFDictionaryGetValueInt(info, kKeyColBytes);
  if (!info) return;
  if (CFTypeRef carried = CFDictionaryGetValue(info, kKeyContent)) content = CFRetain(carried);
  CFTypeRef raw = CFDictionaryGetValue(info, kKeyRaw);
  if (raw && CFGetTypeID(raw) == CFDataGetTypeID()) SetData(static_cast<CFDataRef>(raw));
}

CImageTile::~CImageTile() {
  Free();
  parent = nullptr;
}

void CImageTile::GiveBackMemory() {
  switch (memKind) {
    case kMemoryData:
      break;  // the data object is released below
    case kMemoryHeap:
      CImageTileHeap::Give(pixels, static_cast<size_t>(allocSize));
      break;
    case kMemoryVirtual:
      if (pixels) ZRProcessFreeVirtualMemory(pixels, static_cast<size_t>(allocSize));
      break;
    case kMemoryPool:
      if (pixels) CMemPool::GetSharedInstance()->ReleaseBlock(pixels);
      break;
    default:
      break;  // an unknown kind never got memory
  }
  if (data) CFRelease(data);
  data = nullptr;
  pixels = nullptr;
  allocSize = 0;
}

int32_t CImageTile::Realloc() {
  const int64_t needed = static_cast<int64_t>(rowBytes) * height;
  if (needed == allocSize) return 0;
  if (needed < 0 || needed > INT32_MAX) {
    // The layout fields are 32-bit: a size beyond them cannot be described, let alone had.
    GiveBackMemory();
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  const size_t size = static_cast<size_t>(needed);
  switch (memKind) {
    case kMemoryData: {
      GiveBackMemory();
      CFMutableDataRef block = CFDataCreateMutable(nullptr, 0);
      CFDataSetLength(block, static_cast<CFIndex>(size));
      data = block;
      break;
    }
    case kMemoryHeap:
      GiveBackMemory();
      if (size > 0) {
        pixels = static_cast<uint8_t*>(CImageTileHeap::Take(size));
        if (!pixels) {
          ZR_LOG_EVENT(kZRNoMemoryErr);
          return kZRNoMemoryErr;
        }
      }
      break;
    case kMemoryVirtual:
      GiveBackMemory();
      if (size > 0) {
        pixels = static_cast<uint8_t*>(ZRProcessAllocateVirtualMemory(size));
        if (!pixels) {
          ZR_LOG_EVENT(kZRNoMemoryErr);
          return kZRNoMemoryErr;
        }
      }
      break;
    case kMemoryPool:
      GiveBackMemory();
      if (size > 0) {
        pixels = static_cast<uint8_t*>(CMemPool::GetSharedInstance()->GetBlock(static_cast<uint32_t>(size)));
        if (!pixels) {
          ZR_LOG_EVENT(kZRNoMemoryErr);
          return kZRNoMemoryErr;
        }
      }
      break;
    default:
      break;  // an unknown kind only records the size
  }
  allocSize = static_cast<int32_t>(size);
  return 0;
}

int32_t CImageTile::ReallocZeroed() {
  const int64_t needed = static_cast<int64_t>(rowBytes) * height;
  if (memKind == kMemoryHeap && needed > 0 && needed <= INT32_MAX && needed != allocSize) {
    GiveBackMemory();
    pixels = static_cast<uint8_t*>(CImageTileHeap::TakeZeroed(static_cast<size_t>(needed)));
    if (!pixels) {
      ZR_LOG_EVENT(kZRNoMemoryErr);
      return kZRNoMemoryErr;
    }
    allocSize = static_cast<int32_t>(needed);
    return 0;
  }
  const int32_t result = Realloc();
  if (result == 0 && GetDataPtr() && allocSize > 0) std::memset(GetDataPtr(), 0, static_cast<size_t>(allocSize));
  return result;
}

int32_t CImageTile::Init() {
  data = nullptr;
  content = nullptr;
  pixels = nullptr;
  allocSize = numPlanes = x = y = width = height = depth = rowBytes = colBytes = 0;
  storeSlot = -1;
  textureDirty = dirty = materialised = false;
  parent = nullptr;
  memKind = kMemoryData;
  row = col = -1;
  time = textureID = 0;
  SetCoherenceState(kZRCoherenceNotAccessed);
  return 0;
}

void CImageTile::Free() {
  GiveBackMemory();
  if (content) CFRelease(content);
  content = nullptr;
  SetCoherenceState(kZRCoherenceNotAccessed);
}

void CImageTile::SetData(CFDataRef newData) {
  // The data object becomes the tile's memory: memory of another kind is given back first
  // so that it is neither leaked nor freed as the wrong kind later.
  if (memKind != kMemoryData) {
    GiveBackMemory();
    memKind = kMemoryData;
  }
  if (newData) CFRetain(newData);
  if (data) CFRelease(data);
  data = newData;
  pixels = nullptr;
  // Set memory is not the tile's own allocation: the next Realloc makes a fresh object of
  // the layout's size (a received object may be immutable or of another length).
  allocSize = 0;
}

uint8_t* CImageTile::GetDataPtr() {
  if (pixels) return pixels;
  if (!data) return nullptr;
  // Received data may be immutable: its bytes are then only read (written into an image).
  uint8_t* bytes = CFDataGetMutableBytePtr(const_cast<CFMutableDataRef>(data));
  if (!bytes) bytes = const_cast<uint8_t*>(CFDataGetBytePtr(data));
  pixels = bytes;
  return pixels;
}

int64_t CImageTile::GetMemorySize() const {
  if (data) return CFDataGetLength(data);
  return pixels ? allocSize : 0;
}

void CImageTile::SetBounds(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight) {
  x = newX;
  y = newY;
  width = newWidth;
  height = newHeight;
}

void CImageTile::SetDirty(bool flag) {
  dirty = flag;
  if (flag) SetCoherenceState(kZRCoherenceRAMNewest);
}

void CImageTile::SetTextureDirty(bool flag) {
  textureDirty = flag;
  if (flag) SetCoherenceState(kZRCoherenceVRAMNewest);
}

CFMutableDictionaryRef CImageTile::GetInfoCopy() const {
  CFMutableDictionaryRef info =
      CFDictionaryCreateMutable(nullptr, 16, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (!info) return nullptr;
  ZRUtilsCFDictionarySetValueInt(info, kKeyWidth, width);
  ZRUtilsCFDictionarySetValueInt(info, kKeyHeight, height);
  ZRUtilsCFDictionarySetValueInt(info, kKeyX, x);
  ZRUtilsCFDictionarySetValueInt(info, kKeyY, y);
  ZRUtilsCFDictionarySetValueInt(info, kKeyDepth, depth);
  ZRUtilsCFDictionarySetValueInt(info, kKeyRowBytes, rowBytes);
  ZRUtilsCFDictionarySetValueInt(info, kKeyColBytes, colBytes);
  if (memKind == kMemoryData && data) CFDictionarySetValue(info, kKeyRaw, data);
  return info;
}

void CImageTile::Dump(CFStringRef name, CFURLRef folder) {
  const char* colourWord = numPlanes == 4 ? "CMYK" : numPlanes == 3 ? "RGB" : numPlanes == 1 ? "GRAY" : "";
  CFURLRef url = CImageDumpCreateFileURL(name, colourWord, width, height, depth, folder);
  __ZRStream* stream = CImageDumpOpenStream(url);
  if (url) CFRelease(url);
  if (!stream) return;
  const uint8_t* bytes = GetDataPtr();
  const int64_t count = std::min<int64_t>(allocSize, GetMemorySize());
  if (bytes && count > 0) ZRStreamWrite(stream, bytes, static_cast<size_t>(count));
  ZRStreamRelease(stream);
}
