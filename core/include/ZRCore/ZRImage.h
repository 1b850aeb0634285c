// The ZRImage flat interface: the boundary of the image store. Every other library and
// program handles images only through these functions and the opaque handle __ZRImage,
// which is the image record itself (CImageRec, see CImageRec.h for the kinds and their
// locking; the tiles behind native tile access are __ZRTile, see ZRTile.h).
//
// Ownership: functions named Create (and the Copy forms) hand out one reference owned by
// the caller (+1, release with ZRImageRelease); ZRImageRetain / ZRImageRelease count. Image
// handles passed in are borrowed for the call; a function that keeps one says so.
//
// Null arguments: a null image handle (or a null required pointer) is reported with
// ZR_LOG_EVENT(1005) and answered with the neutral value each function names (1005 for
// functions that return a result code). Failures found below (records, blits, the image
// manager) were logged where they were found and are passed up unchanged.
//
// Results: 0, 1002 memory, 1005 bad argument (also a rectangle outside an image's bounds
// where no clipping is promised), 1006 malformed data, 1007 cancelled through a progress,
// 1020 unsupported depth, 1025 not supported by this kind of image, -1 a native tile
// outside the grid, -108 no memory for pixels, and the stream's and store's own codes.
//
// Threads: every function may be called from any thread; an image's own locks serialise
// access to it (CImageRec.h). A caller that holds a native tile gives it back
// (ZRTileReleaseUse) before asking for another tile.
#pragma once

#include "CBaseProgress.h"
#include "CBaseStream.h"
#include "CColorProfileTypes.h"
#include "CImageBlitModes.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// The parameters an image is made with; filled by ZRImageGetCreateParams, taken by
// ZRImageCreateWithParams3.
struct ZRImageCreateParams {
  ZRRect bounds;
  int32_t depth;         // bits per sample: 8, 16 or 32 (float)
  int32_t planes;
  ZRColorSpaceType colorSpace;
  int32_t transparency;  // non-zero: the last plane is alpha
  ZRImageDataSourceType dataSourceType;
};

// ---- Creation and conversion (each new image +1 in *out; null there on failure) ---------

// The kind by data-source value: 0 and 2 a tiled image (reporting 2), 1 a memory image
// with its own buffer, 3 a solid-fill placeholder. 1005 for a null out, a value outside
// 0 .. 3, or an empty size; -108 without memory.
ZRCORE_EXPORT int32_t ZRImageCreateWithParams2(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace,
                                 int32_t transparency, ZRImageDataSourceType dataSourceType, __ZRImage** out);
// A tiled image, colour space 0, no transparency.
ZRCORE_EXPORT int32_t ZRImageCreateWithParams(ZRRect bounds, int32_t depth, int32_t planes, __ZRImage** out);
// ZRImageCreateWithParams2 with the record's fields (params borrowed).
ZRCORE_EXPORT int32_t ZRImageCreateWithParams3(const ZRImageCreateParams* params, __ZRImage** out);
// Fills *params from the image (planes = colBytes / planeBytes).
ZRCORE_EXPORT int32_t ZRImageGetCreateParams(__ZRImage* image, ZRImageCreateParams* params);
// +1: a memory image with no geometry, to be initialised or used as a holder.
ZRCORE_EXPORT __ZRImage* ZRImageCreate();
// A memory image over the caller's pixels (borrowed, not copied, not freed: the caller
// keeps them alive for the image's life), rows at width * planes * depth / 8 bytes.
// 1005 for a null buffer or out.
ZRCORE_EXPORT int32_t ZRImageCreateMemory(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace,
                            int32_t transparency, void* pixels, __ZRImage** out);
// A tiled image read from the image save format. A null out reads nothing and gives 0.
ZRCORE_EXPORT int32_t ZRImageCreateFromStream(__ZRStream* stream, __ZRImage** out);
// Writes a tiled image in the image save format; 1025 for the other kinds. A null image
// is logged and gives 1005 (nothing written).
ZRCORE_EXPORT int32_t ZRImageSaveToStream(__ZRImage* image, __ZRStream* stream);
// A deep copy of the same kind.
ZRCORE_EXPORT int32_t ZRImageCreateCopy(__ZRImage* image, __ZRImage** out);
// A new image of rect's size at (0, 0), filled with (1, 0, 0, ...), holding the part of
// rect inside the image at that part's offset from rect's origin.
ZRCORE_EXPORT int32_t ZRImageCreateCrop(__ZRImage* image, ZRRect rect, __ZRImage** out);
// A new image like this one with bounds = rect, holding the image's pixels of rect
// (bilinear blit: a plain copy where rect lies inside).
ZRCORE_EXPORT int32_t ZRImageCreateSubImageFromImage(__ZRImage* image, ZRRect rect, __ZRImage** out);
// A copy with `count` more planes, every added sample at its maximum.
ZRCORE_EXPORT int32_t ZRImageCreateCopyAddingChannels(__ZRImage* image, int32_t count, __ZRImage** out);
// A memory image of the same pixels: the image itself (retained) when it is one already.
ZRCORE_EXPORT int32_t ZRImageCreateMemImageFromImage(__ZRImage* image, __ZRImage** out);
// A one-plane gray memory image of plane 0 (the image itself, retained, below 2 planes).
ZRCORE_EXPORT int32_t ZRImageCreateMaskImageFromImage(__ZRImage* image, __ZRImage** out);
// A 4-plane RGBA image whose every plane is plane 0 of the image.
ZRCORE_EXPORT int32_t ZRImageCreateRGBMaskImage(__ZRImage* image, __ZRImage** out);
// A new array (+1 in *mips, handed out also on failure) retaining the image at index 0
// and its mip levels 1, 2, ... down to the first empty size.
ZRCORE_EXPORT int32_t ZRImageCreateMips(__ZRImage* image, CFArrayRef* mips);
// The image scaled by 1 / 2^level (each side at least 1), bilinear.
ZRCORE_EXPORT int32_t ZRImageCreateOneMip(__ZRImage* image, int32_t level, __ZRImage** out);
// ZRImageCreateScaledImage2 with 1 and blit mode 2.
ZRCORE_EXPORT int32_t ZRImageCreateScaledImage(__ZRImage* image, __ZRImage** out, float scale);
// The image scaled by `scale` (a size within one pixel of the old one keeps it: then
// *out is the image itself, retained). `unused` is passed on and not read.
ZRCORE_EXPORT int32_t ZRImageCreateScaledImage2(__ZRImage* image, int32_t unused, ZRBlitMode mode, __ZRImage** out, float scale);
// 8 <-> 16 bits (the same depth: the image itself, retained; other pairs 1020). On a
// failure *out may hold the new image: the caller releases it.
ZRCORE_EXPORT int32_t ZRImageConvertToDepth(__ZRImage* image, int32_t depth, __ZRImage** out);
// To `depth` with four planes and transparency (RGB and RGBA sources); same failure rule.
ZRCORE_EXPORT int32_t ZRImageConvertToDepthWithTransparency(__ZRImage* image, int32_t depth, __ZRImage** out);
// Right-angle turns into a new image of the given kind at the source's origin; on a
// failure *out may hold the new image: the caller releases it.
ZRCORE_EXPORT int32_t ZRImageRotate90CW(__ZRImage* image, ZRImageDataSourceType dataSourceType, __ZRImage** out);
ZRCORE_EXPORT int32_t ZRImageRotate90CCW(__ZRImage* image, ZRImageDataSourceType dataSourceType, __ZRImage** out);
ZRCORE_EXPORT int32_t ZRImageRotate180(__ZRImage* image, ZRImageDataSourceType dataSourceType, __ZRImage** out);

// ---- Reference counting ----------------------------------------------------------------

// The same handle, one more reference; null (logged) for null.
ZRCORE_EXPORT __ZRImage* ZRImageRetain(__ZRImage* image);
// One reference less; the image is destroyed with its last one.
ZRCORE_EXPORT void ZRImageRelease(__ZRImage* image);

// ---- Attributes (getters read the field; setters store it, recomputing nothing) --------

ZRCORE_EXPORT ZRRect ZRImageGetBounds(__ZRImage* image);  // null: (0, 0, 0, 0)
ZRCORE_EXPORT int32_t ZRImageGetWidth(__ZRImage* image);   // null: 0 (likewise below unless said)
ZRCORE_EXPORT int32_t ZRImageGetHeight(__ZRImage* image);
ZRCORE_EXPORT int32_t ZRImageGetDepth(__ZRImage* image);
ZRCORE_EXPORT int32_t ZRImageGetNumPlanes(__ZRImage* image);  // colBytes / planeBytes; 0 for a bitmap
ZRCORE_EXPORT int32_t ZRImageGetPlaneBytes(__ZRImage* image);
ZRCORE_EXPORT void ZRImageSetPlaneBytes(__ZRImage* image, int32_t bytes);  // also depth = 8 * bytes
ZRCORE_EXPORT int64_t ZRImageGetColBytes(__ZRImage* image);
ZRCORE_EXPORT int64_t ZRImageGetRowBytes(__ZRImage* image);
ZRCORE_EXPORT int32_t ZRImageGetSize(__ZRImage* image);  // the low 32 bits of the memory kind's buffer size
ZRCORE_EXPORT int32_t ZRImageGetLoPlane(__ZRImage* image);
ZRCORE_EXPORT int32_t ZRImageGetHiPlane(__ZRImage* image);
ZRCORE_EXPORT int32_t ZRImageGetPadding(__ZRImage* image);  // the 16-bit value, sign-extended
ZRCORE_EXPORT void ZRImageSetPadding(__ZRImage* image, int16_t padding);
ZRCORE_EXPORT double ZRImageGetRate(__ZRImage* image);
ZRCORE_EXPORT void ZRImageSetRate(__ZRImage* image, double rate);
ZRCORE_EXPORT ZRImageType ZRImageGetType(__ZRImage* image);
ZRCORE_EXPORT void ZRImageSetType(__ZRImage* image, ZRImageType type);
ZRCORE_EXPORT ZRColorSpaceType ZRImageGetColorSpaceType(__ZRImage* image);
ZRCORE_EXPORT void ZRImageSetColorSpaceType(__ZRImage* image, ZRColorSpaceType colorSpace);
ZRCORE_EXPORT int32_t ZRImageGetTransparency(__ZRImage* image);  // null: 1005
ZRCORE_EXPORT void ZRImageSetTransparency(__ZRImage* image, int32_t transparency);
ZRCORE_EXPORT ZRImageDataSourceType ZRImageGetDataSourceType(__ZRImage* image);
ZRCORE_EXPORT int32_t ZRImageGetID(__ZRImage* image);  // null: -1
ZRCORE_EXPORT void ZRImageSetID(__ZRImage* image, int32_t id);
ZRCORE_EXPORT int32_t ZRImageGetInternalID(__ZRImage* image);  // null: -1
ZRCORE_EXPORT void* ZRImageGetRefCon(__ZRImage* image);        // null: null
ZRCORE_EXPORT void ZRImageSetRefCon(__ZRImage* image, void* refCon);  // kept, never dereferenced
ZRCORE_EXPORT int32_t ZRImageGetRefCon2(__ZRImage* image);     // null: -1
ZRCORE_EXPORT void ZRImageSetRefCon2(__ZRImage* image, int32_t refCon2);
ZRCORE_EXPORT int32_t ZRImageGetMipLevel(__ZRImage* image);
ZRCORE_EXPORT void ZRImageSetMipLevel(__ZRImage* image, int32_t level);
ZRCORE_EXPORT void ZRImageSetName(__ZRImage* image, CFStringRef name);  // retained by the image
// The profile the image's samples are in (lent; null: none said, which readers take as
// sRGB). The copies, crops, scaled copies, mip levels, depth conversions and turns made
// from an image carry its profile; masks do not. Set it before the image is shared.
ZRCORE_EXPORT __ZRColorProfile* ZRImageGetColorProfile(__ZRImage* image);  // null: null
ZRCORE_EXPORT void ZRImageSetColorProfile(__ZRImage* image, __ZRColorProfile* profile);  // retained

// ---- Pixel access ------------------------------------------------------------------------
// Rectangles are in image coordinates; planes lo .. hi (hi -1: the last plane); buffer row
// bytes <= 0 mean packed rows; flags are ZRImageIOFlags (CImagePixelTransfer.h).

// The rectangle is clipped to the bounds; a clip that changed it is logged ("Bounds check
// failure - r ...") with the stack; an empty clip reads nothing and gives 0; otherwise the
// clipped rectangle is read into the buffer (borrowed) from its start. 1005 for a null
// buffer.
ZRCORE_EXPORT int32_t ZRImageRead2(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, void* buffer, int32_t rowBytes,
                     ZRImageIOFlags flags);
// As ZRImageRead2, writing, flags 0.
ZRCORE_EXPORT int32_t ZRImageWrite(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, const void* buffer, int32_t rowBytes);
// Not clipped: the rectangle must lie inside the bounds (else 1005 from the image).
ZRCORE_EXPORT int32_t ZRImageWrite2(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, const void* buffer, int32_t rowBytes,
                      ZRImageIOFlags flags);
ZRCORE_EXPORT int32_t ZRImageRead(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, void* buffer, int32_t rowBytes);
// The tile's rectangle (tile borrowed) read into, or written from, its memory packed: all
// planes without flags, or planes lo .. hi with flags. Reading gives a tile without a
// layout this image's pixel size and (re)allocates its memory.
ZRCORE_EXPORT int32_t ZRImageGetImageTile(__ZRImage* image, __ZRTile* tile);
ZRCORE_EXPORT int32_t ZRImageSetImageTile(__ZRImage* image, __ZRTile* tile);
ZRCORE_EXPORT int32_t ZRImageGetImageTile2(__ZRImage* image, __ZRTile* tile, int32_t lo, int32_t hi, ZRImageIOFlags flags);
ZRCORE_EXPORT int32_t ZRImageSetImageTile2(__ZRImage* image, __ZRTile* tile, int32_t lo, int32_t hi, ZRImageIOFlags flags);
// Blits rect of the image into the destination (borrowed) at the same rectangle.
ZRCORE_EXPORT int32_t ZRImageGetImage(__ZRImage* image, ZRRect rect, __ZRImage* destination);
// The contiguous buffer of a memory image (lent), null for the other kinds. No lock is
// taken: a caller writing through it must not run alongside reads and writes.
ZRCORE_EXPORT void* ZRImageLockBuffer(__ZRImage* image);
ZRCORE_EXPORT void ZRImageUnlockBuffer(__ZRImage* image);
// The native tile (row, col) of a tiled image in *tile, lent and locked for the caller,
// who gives it back with ZRTileReleaseUse and never releases it. Memory and solid-fill
// images: 1025 and null; outside the grid -1 and null.
ZRCORE_EXPORT int32_t ZRImageGetNativeTile(__ZRImage* image, int32_t row, int32_t col, __ZRTile** tile);
ZRCORE_EXPORT int32_t ZRImageGetNativeTile2(__ZRImage* image, int32_t row, int32_t col, ZRImageNativeTileFlags flags,
                              __ZRTile** tile);
ZRCORE_EXPORT bool ZRImageGetTileLoaded(__ZRImage* image, int32_t row, int32_t col);  // true for untiled kinds
// True when native tile (0, 0) could be had (it is loaded to find out and given back).
ZRCORE_EXPORT bool ZRImageIsTileBacked(__ZRImage* image);
ZRCORE_EXPORT bool ZRImageTileInUse(__ZRImage* image);
// True when the image reported a failure (false on success).
ZRCORE_EXPORT bool ZRImageSetKeepResident(__ZRImage* image, int32_t flag);
ZRCORE_EXPORT int32_t ZRImagePurge(__ZRImage* image);

// ---- Operations ----------------------------------------------------------------------------

// Source rect of `source` into destination rect of `destination` (both borrowed; same
// depth and planes): copied at equal sizes, else stretched by `mode`. Each rectangle is
// clipped to its image (logged).
ZRCORE_EXPORT int32_t ZRImageBlit(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                    ZRBlitMode mode);
// With a progress (borrowed, may be null): its non-zero answer (1007 cancel) ends the blit.
ZRCORE_EXPORT int32_t ZRImageBlit2(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                     ZRBlitMode mode, __ZRProgress* progress);
// `unused` is passed on and not read.
ZRCORE_EXPORT int32_t ZRImageBlit3(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                     int32_t unused, ZRBlitMode mode, __ZRProgress* progress);
// New bounds in place; the pixels kept at their coordinates (0), centred (1) or dropped
// with only the bounds changed (2).
ZRCORE_EXPORT int32_t ZRImageResize(__ZRImage* image, ZRRect bounds, ZRResizeMode mode);
// Every byte of every pixel set to the low byte of `value`.
ZRCORE_EXPORT int32_t ZRImageFill(__ZRImage* image, int32_t value);
// Planes lo .. hi get values[0 .. hi - lo] (0 .. 1, borrowed) scaled to the depth.
ZRCORE_EXPORT int32_t ZRImageFillColor(__ZRImage* image, const float* values, int32_t lo, int32_t hi);
// White, with a clear alpha in the fourth plane of RGB images.
ZRCORE_EXPORT int32_t ZRImageFillTransparent(__ZRImage* image);
// Squares of `size` pixels, white at the top-left, black next to it.
ZRCORE_EXPORT int32_t ZRImageFillCheckerboard(__ZRImage* image, int32_t size);
// Each pixel laid over white by its alpha; alpha becomes opaque. Nothing without
// transparency.
ZRCORE_EXPORT int32_t ZRImageConvertToPremultipliedAlpha(__ZRImage* image);
// The colours ZRImageConvertToPremultipliedAlpha would give, written into `destination`
// (the same size and depth, one plane fewer) with the image left as it is: a photo
// flattened over white without a premultiplied copy of it. 1005 when the image has no
// transparency or the destination another layout.
ZRCORE_EXPORT int32_t ZRImageCopyOverWhite(__ZRImage* image, __ZRImage* destination);
// 16-bit samples from the 0 .. 32768 range to 0 .. 65535 and back (other depths unchanged).
ZRCORE_EXPORT void ZRImageConvert8000ToFFFF(__ZRImage* image);
ZRCORE_EXPORT void ZRImageConvertFFFFTo8000(__ZRImage* image);
// A 16-bit 4-plane image made a mask: planes 1 and 2 take plane 0, plane 3 is opaque.
// 1006 for other layouts.
ZRCORE_EXPORT int32_t ZRImageConvertToMask(__ZRImage* image);
// Same bounds, depth, planes and pixels; false when either is null.
ZRCORE_EXPORT bool ZRImageEqual(__ZRImage* image, __ZRImage* other);
// Moves the origin; the pixels stay.
ZRCORE_EXPORT void ZRImageAdjustOrigin(__ZRImage* image, ZRPoint origin);
// New bounds and plane range (a tiled image of another size or planes loses its pixels).
ZRCORE_EXPORT int32_t ZRImageAdjustBounds(__ZRImage* image, ZRRect bounds, int32_t lo, int32_t hi);

// ---- The image manager and its cache (process-wide) --------------------------------------
// Set at start-up before tiles are purged: the store type, the cache folder, then a budget.

ZRCORE_EXPORT void ZRImageSetCacheMemPercent(double percent);
// The byte count truncated to a 64-bit integer (NaN and values beyond it held at the ends).
ZRCORE_EXPORT void ZRImageSetCacheMemAbsolute(double bytes);
ZRCORE_EXPORT void ZRImageSetCacheFolderPath(CFURLRef folder);  // borrowed; the manager keeps its own
ZRCORE_EXPORT void ZRImageSetTileStoreType(int32_t storeType);  // effective when the store is first made
ZRCORE_EXPORT int32_t ZRImageShutdown();                        // once, at exit
// Deletes the store folders ("ZRImageCache-<pid>") that ended processes of this user left
// in the cache folder, with the tile scratch files in them; once, at start-up. Folders of
// running processes, of other users and links are left alone.
ZRCORE_EXPORT void ZRImageSweepEndedStores();
// Gives the system back the memory of freed tiles that is kept for the next images' tiles:
// for a program about to make memory of another kind where it freed images.
ZRCORE_EXPORT void ZRImageReturnKeptMemory();
// The bytes of pixels the image store can hold: its memory budget and what this user may
// still write under its cache folder. A reader refuses a picture beyond it before it makes
// any of it.
ZRCORE_EXPORT int64_t ZRImageGetStoreCapacity();
ZRCORE_EXPORT void ZRImageDumpCacheInfo();
ZRCORE_EXPORT int32_t ZRImageGetDumpPurgeInfo();
ZRCORE_EXPORT void ZRImageSetDumpPurgeInfo(int32_t flag);
// `value` is handed back in each message. 1002 when ten listeners are registered.
ZRCORE_EXPORT int32_t ZRImageRegisterMsgListener(ZRImageMsgListener listener, void* value);
ZRCORE_EXPORT int32_t ZRImageUnRegisterMsgListener(ZRImageMsgListener listener);
// The images in the class-wide registry (CImageRec::AddImage).
ZRCORE_EXPORT int32_t ZRImageGetTotalImages();
ZRCORE_EXPORT void ZRImageDumpImageReport();

// ---- Diagnostics ---------------------------------------------------------------------------
// Raw pixel dumps into a folder (arguments borrowed; failures are not reported).

ZRCORE_EXPORT void ZRImageDump(__ZRImage* image, CFStringRef name, CFURLRef folder);
ZRCORE_EXPORT void ZRImageDumpPath(__ZRImage* image, CFStringRef name, CFStringRef folderPath);
ZRCORE_EXPORT void ZRImageDumpPathUTF8(__ZRImage* image, const char* name, const char* folderPath);  // either may be null
ZRCORE_EXPORT void ZRImageDumpCoherenceStateTileMap(__ZRImage* image);
