// The ZRTile flat interface: the tile object (CImageTile, see CImageTile.h) behind the
// opaque handle __ZRTile. Tiles are free-standing rectangles of pixels (scratch tiles and
// the tiles that cross processes as transfer dictionaries) or the native tiles of tiled
// images (ZRImageGetNativeTile), which stay owned by their image.
//
// Every function takes a valid tile handle first; handles are not checked for null.
// Functions named Create hand out one reference (+1, release with ZRTileRelease); data
// objects and pointers named Get are lent.
//
// The transfer dictionary (a property-list dictionary, integers as numbers):
//   "tile_width", "tile_height", "tile_x", "tile_y"  the tile's rectangle
//   "depth"      bits per sample          "rowbytes"  bytes per row
//   "colbytes"   bytes per pixel          "raw"       data object of the pixels, present
//                                                     only when the memory is a data object
//   "--content--" an object carried along: read when present, never written.
// The plane count is not part of it: a tile made from one has 0 planes until
// ZRTileSetNumPlanes.
//
// Threads: a free-standing tile belongs to one thread at a time. A native tile is used
// only between ZRImageGetNativeTile and ZRTileReleaseUse (its use lock); its memory may
// be purged and freed by the image manager at any other time.
#pragma once

#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// +1: an empty tile (memory kind data object, no memory).
ZRCORE_EXPORT __ZRTile* ZRTileCreate();
// +1: a tile from a transfer dictionary (borrowed), which usually comes from another
// process: every field is checked before anything is made. The "raw" data object becomes
// the tile's memory, shared and not copied (retained by the tile). Null, with the event
// logged, for a null dictionary (1005) or a malformed one (1006): a value missing or not
// an integer, a width or height below 1, a rectangle beyond the 32-bit range, a depth
// other than 8, 16 or 32, "colbytes" not a whole number of 1 to 64 samples, "rowbytes"
// other than width * colbytes, "raw" not a data object or not exactly rowbytes * height
// bytes, or a size beyond 2^31 - 1 bytes.
ZRCORE_EXPORT __ZRTile* ZRTileCreateWithInfo(CFDictionaryRef info);
// +1: a tile of that rectangle and layout (colbytes = depth / 8 * planes, rowbytes =
// colbytes * width); with `allocate` its memory is made, a data object of rowbytes *
// height zeroed bytes. Null when that memory cannot be had.
ZRCORE_EXPORT __ZRTile* ZRTileCreateWithParams(int32_t x, int32_t y, int32_t width, int32_t height, int32_t planes, int32_t depth,
                                 bool allocate);
// Gives the tile rowbytes * height bytes of memory of its kind (nothing when that much is
// allocated already); -108 when no memory could be had.
ZRCORE_EXPORT int32_t ZRTileRealloc(__ZRTile* tile);
// +1: an immutable transfer dictionary of the tile; "raw" shares the tile's data object.
ZRCORE_EXPORT CFDictionaryRef ZRTileGetInfoCopy(__ZRTile* tile);

// The tile's data object (lent), or null when its memory is of another kind.
ZRCORE_EXPORT CFDataRef ZRTileGetData(__ZRTile* tile);
// Retains the new data object (may be null) as the tile's memory and releases the old.
ZRCORE_EXPORT void ZRTileSetData(__ZRTile* tile, CFDataRef data);
// The pixels (lent), or null without memory. The memory of a tile made from a transfer
// dictionary is the received data object: read it, do not write through this pointer.
ZRCORE_EXPORT void* ZRTileGetDataPtr(__ZRTile* tile);

// The rectangle and the layout; setting them does not touch the memory (call
// ZRTileRealloc after changing the height or the row bytes).
ZRCORE_EXPORT void ZRTileSetBounds(__ZRTile* tile, int32_t x, int32_t y, int32_t width, int32_t height);
ZRCORE_EXPORT ZRRect ZRTileGetBounds(__ZRTile* tile);
ZRCORE_EXPORT int32_t ZRTileGetWidth(__ZRTile* tile);
ZRCORE_EXPORT int32_t ZRTileGetHeight(__ZRTile* tile);
ZRCORE_EXPORT int32_t ZRTileGetX(__ZRTile* tile);
ZRCORE_EXPORT void ZRTileSetX(__ZRTile* tile, int32_t x);
ZRCORE_EXPORT int32_t ZRTileGetY(__ZRTile* tile);
ZRCORE_EXPORT void ZRTileSetY(__ZRTile* tile, int32_t y);
ZRCORE_EXPORT int32_t ZRTileGetDepth(__ZRTile* tile);
ZRCORE_EXPORT void ZRTileSetDepth(__ZRTile* tile, int32_t depth);
ZRCORE_EXPORT int32_t ZRTileGetRowBytes(__ZRTile* tile);
ZRCORE_EXPORT void ZRTileSetRowBytes(__ZRTile* tile, int32_t rowBytes);
ZRCORE_EXPORT int32_t ZRTileGetColBytes(__ZRTile* tile);
ZRCORE_EXPORT void ZRTileSetColBytes(__ZRTile* tile, int32_t colBytes);
ZRCORE_EXPORT int32_t ZRTileGetNumPlanes(__ZRTile* tile);
ZRCORE_EXPORT void ZRTileSetNumPlanes(__ZRTile* tile, int32_t planes);

// The reference count after the change.
ZRCORE_EXPORT int32_t ZRTileRetain(__ZRTile* tile);
ZRCORE_EXPORT int32_t ZRTileRelease(__ZRTile* tile);

// The tile's use lock (a spin lock, not re-entrant). ZRTileReleaseUse also ends the use
// that ZRImageGetNativeTile began.
ZRCORE_EXPORT void ZRTileAcquireUse(__ZRTile* tile);
ZRCORE_EXPORT void ZRTileReleaseUse(__ZRTile* tile);
ZRCORE_EXPORT int32_t ZRTileGetLock(__ZRTile* tile);  // the lock word: non-zero while held

// Setting the dirty flag sets the coherence state 'dbMr', the texture-dirty flag 'tiMr';
// clearing either leaves the state. Each setter returns the flag or value it set.
ZRCORE_EXPORT bool ZRTileGetDirty(__ZRTile* tile);
ZRCORE_EXPORT bool ZRTileSetDirty(__ZRTile* tile, bool dirty);
ZRCORE_EXPORT bool ZRTileIsTextureDirty(__ZRTile* tile);
ZRCORE_EXPORT bool ZRTileSetTextureDirty(__ZRTile* tile, bool dirty);
ZRCORE_EXPORT int32_t ZRTileGetTextureID(__ZRTile* tile);
ZRCORE_EXPORT int32_t ZRTileSetTextureID(__ZRTile* tile, int32_t textureID);
ZRCORE_EXPORT uint32_t ZRTileGetCoherenceState(__ZRTile* tile);
ZRCORE_EXPORT uint32_t ZRTileSetCoherenceState(__ZRTile* tile, uint32_t state);

// Raw pixel dumps into a folder (arguments borrowed; failures are not reported).
ZRCORE_EXPORT void ZRTileDump(__ZRTile* tile, CFStringRef name, CFURLRef folder);
ZRCORE_EXPORT void ZRTileDumpPath(__ZRTile* tile, CFStringRef name, CFStringRef folderPath);
ZRCORE_EXPORT void ZRTileDumpPathUTF8(__ZRTile* tile, const char* name, const char* folderPath);  // either may be null
