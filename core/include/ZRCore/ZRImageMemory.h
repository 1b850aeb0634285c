// What an image's pixels hold of the process's memory, for caches that keep images within
// a budget: width x height x sample size says too little where a small picture lies in
// whole tiles.
#pragma once

#include <ZRCore/ZRCoreExport.h>
#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

// The bytes of pixel memory the image holds now: the buffer of a memory image it owns, the
// blocks of a tiled image's tiles that are loaded (a tile purged to disk holds none); 0 for
// a solid fill, a lent buffer and null.
ZRCORE_EXPORT int64_t ZRImageGetAllocatedBytes(__ZRImage* image);
