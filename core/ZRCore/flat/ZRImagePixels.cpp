// Pixel access through the flat interface: rectangle reads and writes (the clipping
// forms and the plain ones), tiles as scratch rectangles, direct buffers and native
// tiles. The records check rectangles against their bounds themselves; the clipping
// forms clip first and say so in the log.
#include "ZRImage.h"

#include "CImageBlit.h"
#include "CImageRectClip.h"
#include "CImageRec.h"
#include "CImageTile.h"
#include "ZRImageInternal.h"
#include "ZRInterfaceExceptions.h"
#include "ZRProcess.h"

#include <algorithm>

namespace {

// Clips `rect` for a read or write: true with the clipped rectangle when something is
// left to move. A clip that changed the rectangle is logged with the stack, since the
// caller asked for pixels the image does not have.
bool ClipForTransfer(__ZRImage* image, const ZRRect& rect, ZRRect& clipped) {
  // An empty request leaves before the clip, so it is neither logged nor given a stack dump;
  // `clipped` is then unset and must not be read.
  if (rect.width == 0 || rect.height == 0) return false;  // nothing asked for
  const ZRRect bounds = image->GetBounds();
  clipped = CImageClipRectToBounds(rect, bounds);
  // For an image 100 wide starting at x 0, a request at x 90 with width 20 clips to width 10,
  // differs from `rect` and is logged; one wholly inside passes silently.
  if (!ZRRectEqual(clipped, rect)) {
    ZRLog(CFSTR("Bounds check failure - r x:%d y:%d w:%d h:%d bounds x:%d y:%d w:%d h:%d"), rect.x, rect.y,
          rect.width, rect.height, bounds.x, bounds.y, bounds.width, bounds.height);
    ZRProcessDumpStack("ZRImage", 20);
  }
  // A rectangle wholly outside has nothing left after the clip: it is logged above, then answered
  // with false.
  return clipped.width > 0 && clipped.height > 0;
}

}  // namespace

// The clipping read. Clipping does not follow the numbers in the names: ZRImageRead2 and
// ZRImageWrite clip, while ZRImageRead and ZRImageWrite2 hand the rectangle on as given.
int32_t ZRImageRead2(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, void* buffer, int32_t rowBytes,
                     ZRImageIOFlags flags) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(buffer, kZRBadArgumentErr);
  ZRRect clipped;
  // Nothing to move counts as success: the answer is 0 and the buffer is left untouched, so a
  // caller cannot tell from the result that pixels were missing.
  if (!ClipForTransfer(image, rect, clipped)) return 0;
  return image->Read(clipped, lo, hi, static_cast<uint8_t*>(buffer), rowBytes, flags);
} ZR_CATCH_RESULT

int32_t ZRImageWrite(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, const void* buffer, int32_t rowBytes) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(buffer, kZRBadArgumentErr);
  ZRRect clipped;
  if (!ClipForTransfer(image, rect, clipped)) return 0;
  // This form takes no flags and sends 0; a caller that needs flags has ZRImageWrite2, which does
  // not clip.
  return image->Write(clipped, lo, hi, static_cast<const uint8_t*>(buffer), rowBytes, 0);
} ZR_CATCH_RESULT

int32_t ZRImageWrite2(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, const void* buffer, int32_t rowBytes,
                      ZRImageIOFlags flags) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(buffer, kZRBadArgumentErr);
  // The rectangle goes on unclipped, so an out-of-bounds request is judged by the record's own
  // check, whose result is returned, and is not trimmed to a partial write here.
  return image->Write(rect, lo, hi, static_cast<const uint8_t*>(buffer), rowBytes, flags);
} ZR_CATCH_RESULT

int32_t ZRImageRead(__ZRImage* image, ZRRect rect, int32_t lo, int32_t hi, void* buffer, int32_t rowBytes) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(buffer, kZRBadArgumentErr);
  return image->Read(rect, lo, hi, static_cast<uint8_t*>(buffer), rowBytes, 0);
} ZR_CATCH_RESULT

int32_t ZRImageGetImageTile(__ZRImage* image, __ZRTile* tile) try {
  const ZRLibraryCall call;
  // Supplies 0 and -1 for lo and hi and no flags. The null checks are left to
  // ZRImageGetImageTile2, so a null is logged once; ZRImageSetImageTile works the same way with
  // the same values.
  return ZRImageGetImageTile2(image, tile, 0, -1, 0);
} ZR_CATCH_RESULT

int32_t ZRImageSetImageTile(__ZRImage* image, __ZRTile* tile) try {
  const ZRLibraryCall call;
  return ZRImageSetImageTile2(image, tile, 0, -1, 0);
} ZR_CATCH_RESULT

int32_t ZRImageGetImageTile2(__ZRImage* image, __ZRTile* tile, int32_t lo, int32_t hi, ZRImageIOFlags flags) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(tile, kZRBadArgumentErr);
  return image->GetImageTile(*tile, lo, hi, flags);
} ZR_CATCH_RESULT

int32_t ZRImageSetImageTile2(__ZRImage* image, __ZRTile* tile, int32_t lo, int32_t hi, ZRImageIOFlags flags) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(tile, kZRBadArgumentErr);
  return image->SetImageTile(*tile, lo, hi, flags);
} ZR_CATCH_RESULT

int32_t ZRImageGetImage(__ZRImage* image, ZRRect rect, __ZRImage* destination) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(destination, kZRBadArgumentErr);
  return CImageBlit::GetImage(image, rect, destination);
} ZR_CATCH_RESULT

void* ZRImageLockBuffer(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, nullptr);
  return image->LockBuffer();
} ZR_CATCH_RETURN(nullptr)

void ZRImageUnlockBuffer(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->UnlockBuffer();
} ZR_CATCH_VOID

int32_t ZRImageGetNativeTile(__ZRImage* image, int32_t row, int32_t col, __ZRTile** tile) try {
  const ZRLibraryCall call;
  return ZRImageGetNativeTile2(image, row, col, 0, tile);
} ZR_CATCH_RESULT

int32_t ZRImageGetNativeTile2(__ZRImage* image, int32_t row, int32_t col, ZRImageNativeTileFlags flags,
                              __ZRTile** tile) try {
  const ZRLibraryCall call;
  // `tile` is tested before `image` because it is cleared next: from there on a failure, even an
  // exception, leaves the caller with null and not an old pointer.
  ZR_IMAGE_REQUIRE(tile, kZRBadArgumentErr);
  *tile = nullptr;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  // GetNativeTile fills a CImageTile pointer, which a __ZRTile** cannot receive directly, hence
  // the local and the copy afterwards.
  CImageTile* native = nullptr;
  const int32_t result = image->GetNativeTile(row, col, flags, native);
  *tile = native;
  return result;
} ZR_CATCH_RESULT

bool ZRImageGetTileLoaded(__ZRImage* image, int32_t row, int32_t col) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, false);
  return image->GetTileLoaded(row, col);
} ZR_CATCH_RETURN(false)

bool ZRImageIsTileBacked(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, false);
  CImageTile* tile = nullptr;
  // Asks for the tile at row 0, column 0 as a probe: a failure or no tile reads as not tile
  // backed, and nothing is logged here.
  if (image->GetNativeTile(0, 0, 0, tile) != 0 || !tile) return false;
  // The probe's tile came with a use; it is given back at once, or the question itself would leave
  // that use behind.
  tile->ReleaseUse();
  return true;
} ZR_CATCH_RETURN(false)

bool ZRImageTileInUse(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, false);
  return image->TileInUse();
} ZR_CATCH_RETURN(false)

bool ZRImageSetKeepResident(__ZRImage* image, int32_t flag) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, false);
  // False has three sources: a 0 from the record, a null image and a caught exception.
  return image->SetKeepResident(flag) != 0;
} ZR_CATCH_RETURN(false)

int32_t ZRImagePurge(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return image->Purge();
} ZR_CATCH_RESULT
