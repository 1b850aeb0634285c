// The ZRImagePool flat interface over ImagePool (handle __ZRImagePool, the object
// itself): tiled images of one parameter set made, kept resident and filled with 255 in
// advance, and handed out one at a time. A null pool or out pointer is logged and
// answered with 1005 (or nothing, for Release). A pool is used by one thread at a time.
#pragma once

#include "ImagePool.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <stdint.h>

// +1: an empty pool, every parameter zero.
ZRCORE_EXPORT __ZRImagePool* ZRImagePoolCreate();
// Count + 1; the same handle.
ZRCORE_EXPORT __ZRImagePool* ZRImagePoolRetain(__ZRImagePool* pool);
// Count - 1; the last release releases the waiting images.
ZRCORE_EXPORT void ZRImagePoolRelease(__ZRImagePool* pool);

// Takes the parameters (a change drops the waiting images) and refills the pool to
// `count` images; the first failure ends the refill with its result (ImagePool::update).
ZRCORE_EXPORT int32_t ZRImagePoolUpdate(__ZRImagePool* pool, int32_t count, ZRRect bounds, int32_t depth, int32_t planes,
                          ZRColorSpaceType colorSpace, int32_t transparency);
// The oldest waiting image (+1 in *out), no longer resident; or, with none waiting, a new
// tiled image of the pool's parameters and the creation's result (ImagePool::acquire).
// *out is null on failure.
ZRCORE_EXPORT int32_t ZRImagePoolAcquire(__ZRImagePool* pool, __ZRImage** out);
