// Operations on whole images through the flat interface: blits, fills, comparison and
// changes of origin and bounds. The work is the image store's (CImageBlit, CImageFill,
// CImageFillCheckerboard and the records); this file checks the handles.
#include "ZRImage.h"

#include "CImageBlit.h"
#include "CImageFill.h"
#include "CImageFillCheckerboard.h"
#include "CImageRec.h"
#include "ZRImageInternal.h"
#include "ZRInterfaceExceptions.h"

// The shortest form of the blit: it fills in 0 and a null progress and leaves the null checks to
// ZRImageBlit3, so a bad handle is logged once, there, and the result comes back unchanged.
int32_t ZRImageBlit(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                    ZRBlitMode mode) try {
  const ZRLibraryCall call;
  // An exception inside ZRImageBlit3 passes through its handler, because this call is still open
  // on the thread, and is answered by the handler here.
  return ZRImageBlit3(source, sourceRect, destination, destinationRect, 0, mode, nullptr);
} ZR_CATCH_RESULT

int32_t ZRImageBlit2(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                     ZRBlitMode mode, __ZRProgress* progress) try {
  const ZRLibraryCall call;
  return ZRImageBlit3(source, sourceRect, destination, destinationRect, 0, mode, progress);
} ZR_CATCH_RESULT

int32_t ZRImageBlit3(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                     int32_t unused, ZRBlitMode mode, __ZRProgress* progress) try {
  const ZRLibraryCall call;
  // Checked in this order and left at the first null, so two null handles give one log entry.
  ZR_IMAGE_REQUIRE(source, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(destination, kZRBadArgumentErr);
  return CImageBlit::Blit(source, sourceRect, destination, destinationRect, unused, mode, progress);
} ZR_CATCH_RESULT

int32_t ZRImageFill(__ZRImage* image, int32_t value) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  // Keeps the low byte only: 255 and -1 both fill with 255, and 256 fills with 0.
  return image->Fill(static_cast<uint8_t>(value & 0xFF));
} ZR_CATCH_RESULT

int32_t ZRImageFillColor(__ZRImage* image, const float* values, int32_t lo, int32_t hi) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(values, kZRBadArgumentErr);
  return CImageFill::FillColor(image, values, lo, hi);
} ZR_CATCH_RESULT

int32_t ZRImageFillTransparent(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return CImageFill::FillTransparent(image);
} ZR_CATCH_RESULT

int32_t ZRImageFillCheckerboard(__ZRImage* image, int32_t size) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  // The three float arguments are fixed at 0 here; the caller chooses only the size, which goes on
  // unchecked.
  return CImageFillCheckerboard::FillCheckerboard(image, size, 0.0f, 0.0f, 0.0f);
} ZR_CATCH_RESULT

bool ZRImageEqual(__ZRImage* image, __ZRImage* other) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, false);
  // False also answers a null handle, so two null images do not compare equal, and a caught
  // exception reads as a difference.
  ZR_IMAGE_REQUIRE(other, false);
  return image->Equal(other);
} ZR_CATCH_RETURN(false)

void ZRImageAdjustOrigin(__ZRImage* image, ZRPoint origin) try {
  const ZRLibraryCall call;
  // The empty second argument makes the macro end in a bare return, so the caller learns of a null
  // image from the log alone.
  ZR_IMAGE_REQUIRE(image, );
  image->AdjustOrigin(origin);
} ZR_CATCH_VOID

int32_t ZRImageAdjustBounds(__ZRImage* image, ZRRect bounds, int32_t lo, int32_t hi) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return image->AdjustBounds(bounds, lo, hi);
} ZR_CATCH_RESULT
