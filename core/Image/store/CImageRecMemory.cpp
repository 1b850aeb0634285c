#include "CImageRecMemory.h"

#include "CImageBlockCache.h"
#include "CImagePixelTransfer.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstdlib>
#include <new>

namespace {

CImageBlockCache& BufferPool() {
  // Never destroyed: images released by static destructors at exit may still give back.
  static CImageBlockCache* const pool = new CImageBlockCache(
      CImageRecMemory::kPoolMinBytes, CImageRecMemory::kPoolMaxBlocks, CImageRecMemory::kPoolMaxBytes, true);
  return *pool;
}

}  // namespace

CImageRecMemory::~CImageRecMemory() {
  if (ownsBuffer) BufferPool().Give(buffer, static_cast<size_t>(size));
  buffer = nullptr;
}

void CImageRecMemory::TrimBufferPool() { BufferPool().Trim(); }

size_t CImageRecMemory::GetPooledBufferBytes() { return BufferPool().GetCachedBytes(); }

int32_t CImageRecMemory::CreateInstance(const ZRRect& newBounds, int32_t newDepth, int32_t planes,
                                        ZRColorSpaceType space, int32_t transparent, bool allocate,
                                        CImageRec*& out) {
  out = nullptr;
  auto* image = new (std::nothrow) CImageRecMemory();
  if (!image) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result =
      image->Initialize(newBounds, newDepth, planes, space, transparent, kZRImageDataSourceMemory, allocate);
  if (result != 0) {
    image->Release();
    return result;
  }
  out = image;
  return 0;
}

int32_t CImageRecMemory::AllocateBuffer() {
  StMutexLocker lock(mutex);
  if (!buffer) ownsBuffer = true;
  if (!ownsBuffer) {
    ZR_LOG_EVENT(kZRLentBufferErr);
    return kZRLentBufferErr;
  }
  int64_t needed = 0;
  if (bounds.height >= 1 && rowBytes >= 1 && __builtin_mul_overflow(static_cast<int64_t>(bounds.height), rowBytes, &needed)) {
    // More bytes than the address space holds: no memory, not a wrapped small size.
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  if (needed == 0) {
    BufferPool().Give(buffer, static_cast<size_t>(size));
    buffer = nullptr;
    size = 0;
    return 0;
  }
  if (needed == size && buffer) return 0;
  // A new buffer from the pool; an existing one grows or shrinks in place, keeping its
  // leading bytes.
  void* grown = buffer ? std::realloc(buffer, static_cast<size_t>(needed)) : BufferPool().Take(static_cast<size_t>(needed));
  if (!grown) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  buffer = static_cast<uint8_t*>(grown);
  size = needed;
  return 0;
}

int32_t CImageRecMemory::AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi) {
  StMutexLocker lock(mutex);
  if (buffer && !ownsBuffer) {
    ZR_LOG_EVENT(kZRLentBufferErr);
    return kZRLentBufferErr;
  }
  const ZRRect oldBounds = bounds;
  const int32_t oldLo = loPlane, oldHi = hiPlane;
  const int64_t oldColBytes = colBytes, oldRowBytes = rowBytes;
  const int32_t result = CImageRec::AdjustBounds(newBounds, lo, hi);
  if (result != 0) {
    // The buffer did not change: neither does the geometry that describes it.
    bounds = oldBounds;
    loPlane = oldLo;
    hiPlane = oldHi;
    colBytes = oldColBytes;
    rowBytes = oldRowBytes;
  }
  return result;
}

int32_t CImageRecMemory::SetLentBuffer(void* lent) {
  StMutexLocker lock(mutex);
  if (!lent || buffer) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  buffer = static_cast<uint8_t*>(lent);
  ownsBuffer = false;
  return 0;
}

int32_t CImageRecMemory::Transfer(bool read, const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* data,
                                  int64_t bufferRowBytes, ZRImageIOFlags flags) {
  StMutexLocker lock(mutex);
  // Rectangles often come from files: one outside the bounds would address memory outside
  // the buffer, so it is refused rather than trusted.
  if (!data || !buffer || !ContainsRect(rect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CImagePixelTransfer plan;
  const int32_t result = plan.Plan(read, depth, planeBytes, colBytes, hiPlane, lo, hi, flags);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  if (bufferRowBytes <= 0) bufferRowBytes = rect.width * plan.GetBufferPixelBytes();
  uint8_t* first = static_cast<uint8_t*>(LockBuffer()) + (static_cast<int64_t>(rect.y) - bounds.y) * rowBytes +
                   (static_cast<int64_t>(rect.x) - bounds.x) * colBytes;
  plan.Apply(first, rowBytes, data, bufferRowBytes, rect.width, rect.height);
  UnlockBuffer();
  return 0;
}

int32_t CImageRecMemory::Read(const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* out, int64_t bufferRowBytes,
                              ZRImageIOFlags flags) {
  if (rect.width < 1 || rect.height < 1) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return Transfer(true, rect, lo, hi, out, bufferRowBytes, flags);
}

int32_t CImageRecMemory::Write(const ZRRect& rect, int32_t lo, int32_t hi, const uint8_t* in,
                               int64_t bufferRowBytes, ZRImageIOFlags flags) {
  if (rect.width < 1 || rect.height < 1) return 0;
  return Transfer(false, rect, lo, hi, const_cast<uint8_t*>(in), bufferRowBytes, flags);
}
