// The ZRImagePool functions.
#include "ZRImagePool.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <new>

__ZRImagePool* ZRImagePoolCreate() {
  auto* pool = new (std::nothrow) ImagePool();
  if (!pool) ZR_LOG_EVENT(kZRAllocationErr);
  return pool;
}

__ZRImagePool* ZRImagePoolRetain(__ZRImagePool* pool) {
  if (!pool) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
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
                          ZRColorSpaceType colorSpace, int32_t transparency) {
  if (!pool) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return pool->update(count, bounds, depth, planes, colorSpace, transparency);
}

int32_t ZRImagePoolAcquire(__ZRImagePool* pool, __ZRImage** out) {
  if (out) *out = nullptr;
  if (!pool || !out) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return pool->acquire(*out);
}
