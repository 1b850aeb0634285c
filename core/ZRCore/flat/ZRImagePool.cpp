// The ZRImagePool functions.
#include "ZRImagePool.h"

#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

#include <new>

__ZRImagePool* ZRImagePoolCreate() try {
  const ZRLibraryCall call;
  // With nothrow a failed allocation of the pool itself gives null and is logged as
  // kZRAllocationErr; an exception from its constructor still reaches the handler below.
  auto* pool = new (std::nothrow) ImagePool();
  if (!pool) ZR_LOG_EVENT(kZRAllocationErr);
  return pool;
} ZR_CATCH_RETURN(nullptr)

__ZRImagePool* ZRImagePoolRetain(__ZRImagePool* pool) {
  if (!pool) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  // The same pointer goes back to the caller, and each successful retain needs a
  // ZRImagePoolRelease to match.
  pool->AddRef();
  return pool;
}

void ZRImagePoolRelease(__ZRImagePool* pool) {
  if (!pool) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  pool->Release();
}

int32_t ZRImagePoolUpdate(__ZRImagePool* pool, int32_t count, ZRRect bounds, int32_t depth, int32_t planes,
                          ZRColorSpaceType colorSpace, int32_t transparency) try {
  const ZRLibraryCall call;
  if (!pool) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return pool->update(count, bounds, depth, planes, colorSpace, transparency);
} ZR_CATCH_RESULT

int32_t ZRImagePoolAcquire(__ZRImagePool* pool, __ZRImage** out) try {
  const ZRLibraryCall call;
  // Cleared before the checks, so a null pool also leaves the caller with a null image rather than
  // a stale pointer.
  if (out) *out = nullptr;
  if (!pool || !out) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return pool->acquire(*out);
} ZR_CATCH_RESULT
