/*
 * Keeps an image's pixels in one block and copies rectangles between it and callers' buffers. The
 * block is either taken from a process-wide pool by AllocateBuffer or lent through SetLentBuffer,
 * and mOwnsBuffer records which, deciding whether it may be resized and whether the destructor
 * gives it back. Read and Write settle empty rectangles their own way and then share Transfer,
 * which checks the request, plans the pixel conversion and applies it at the computed address.
 * Allocation, geometry changes, lending and transfers all take the record's mutex, so the buffer
 * and the fields describing it change together.
 */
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
  // A lent block must not reach the pool, which would hand it to another image while its lender
  // still holds it. For an owned block, mSize has to be its real size, since the pool is told
  // nothing else about it.
  if (mOwnsBuffer) BufferPool().Give(mBuffer, static_cast<size_t>(mSize));
  mBuffer = nullptr;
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
    // The record is reference counted, so a failed one is released, not deleted; out is still null
    // from the top of the function.
    image->Release();
    return result;
  }
  out = image;
  return 0;
}

int32_t CImageRecMemory::AllocateBuffer() {
  StMutexLocker lock(mMutex);
  // A record without a buffer becomes an owner here, so the lent-buffer refusal below is reached
  // only when a lent block is in place.
  if (!mBuffer) mOwnsBuffer = true;
  if (!mOwnsBuffer) {
    ZR_LOG_EVENT(kZRLentBufferErr);
    return kZRLentBufferErr;
  }
  int64_t needed = 0;
  // The product is formed only for a positive height and row size; otherwise needed stays 0 and
  // the buffer is given up below. For example, 100 rows of 4096 bytes need 409600 bytes.
  if (mBounds.height >= 1 && mRowBytes >= 1 && __builtin_mul_overflow(static_cast<int64_t>(mBounds.height), mRowBytes, &needed)) {
    // More bytes than the address space holds: no memory, not a wrapped small size.
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  if (needed == 0) {
    BufferPool().Give(mBuffer, static_cast<size_t>(mSize));
    mBuffer = nullptr;
    mSize = 0;
    return 0;
  }
  // The size alone decides: a new geometry with the same byte count keeps the block and its
  // contents as they are.
  if (needed == mSize && mBuffer) return 0;
  // A new buffer from the pool; an existing one grows or shrinks in place, keeping its
  // leading bytes.
  void* grown = mBuffer ? std::realloc(mBuffer, static_cast<size_t>(needed)) : BufferPool().Take(static_cast<size_t>(needed));
  // When realloc fails the old block stays valid, and mBuffer and mSize are not yet changed, so
  // the record still describes it correctly.
  if (!grown) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  mBuffer = static_cast<uint8_t*>(grown);
  mSize = needed;
  return 0;
}

int32_t CImageRecMemory::AdjustBounds(const ZRRect& newBounds, int32_t lo, int32_t hi) {
  StMutexLocker lock(mMutex);
  if (mBuffer && !mOwnsBuffer) {
    ZR_LOG_EVENT(kZRLentBufferErr);
    return kZRLentBufferErr;
  }
  // Saved before the base class call, which may already have changed these fields by the time it
  // reports a failure.
  const ZRRect oldBounds = mBounds;
  const int32_t oldLo = mLoPlane, oldHi = mHiPlane;
  const int64_t oldColBytes = mColBytes, oldRowBytes = mRowBytes;
  const int32_t result = CImageRec::AdjustBounds(newBounds, lo, hi);
  if (result != 0) {
    // The buffer did not change: neither does the geometry that describes it.
    mBounds = oldBounds;
    mLoPlane = oldLo;
    mHiPlane = oldHi;
    mColBytes = oldColBytes;
    mRowBytes = oldRowBytes;
  }
  return result;
}

int32_t CImageRecMemory::SetLentBuffer(void* lent) {
  StMutexLocker lock(mMutex);
  // An existing buffer, owned or lent, is never replaced, so no owned block is lost by lending
  // over it.
  if (!lent || mBuffer) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mBuffer = static_cast<uint8_t*>(lent);
  // This flag keeps the destructor from giving the caller's block to the pool and makes
  // AllocateBuffer and AdjustBounds refuse to touch it.
  mOwnsBuffer = false;
  return 0;
}

int32_t CImageRecMemory::Transfer(bool read, const ZRRect& rect, int32_t lo, int32_t hi, uint8_t* data,
                                  int64_t bufferRowBytes, ZRImageIOFlags flags) {
  StMutexLocker lock(mMutex);
  // Rectangles often come from files: one outside the bounds would address memory outside
  // the buffer, so it is refused rather than trusted.
  if (!data || !mBuffer || !ContainsRect(rect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CImagePixelTransfer plan;
  // Planning comes before any pixel is touched, so a refused depth or plane range leaves both
  // buffers unchanged.
  const int32_t result = plan.Plan(read, mDepth, mPlaneBytes, mColBytes, mHiPlane, lo, hi, flags);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  // Zero or a negative stride means tightly packed rows: 100 pixels of 4 bytes give 400.
  if (bufferRowBytes <= 0) bufferRowBytes = rect.width * plan.GetBufferPixelBytes();
  // The bounds need not start at 0,0, so the origin is subtracted, in 64 bits so that the
  // difference cannot overflow. With origin (10,4), 400-byte rows and 4-byte pixels, the pixel at
  // (12,5) lies at 1 * 400 + 2 * 4 = 408.
  uint8_t* first = static_cast<uint8_t*>(LockBuffer()) + (static_cast<int64_t>(rect.y) - mBounds.y) * mRowBytes +
                   (static_cast<int64_t>(rect.x) - mBounds.x) * mColBytes;
  plan.Apply(first, mRowBytes, data, bufferRowBytes, rect.width, rect.height);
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
  // Tested before anything else, so an empty write succeeds even with a null buffer or a record
  // without pixels.
  if (rect.width < 1 || rect.height < 1) return 0;
  return Transfer(false, rect, lo, hi, const_cast<uint8_t*>(in), bufferRowBytes, flags);
}
