// Operations on whole images through the flat interface: blits, fills, comparison and
// changes of origin and bounds. The work is the image store's (CImageBlit, CImageFill,
// CImageFillCheckerboard and the records); this file checks the handles.
#include "ZRImage.h"

#include "CImageBlit.h"
#include "CImageFill.h"
#include "CImageFillCheckerboard.h"
#include "CImageRec.h"
#include "ZRImageInternal.h"

int32_t ZRImageBlit(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                    ZRBlitMode mode) {
  return ZRImageBlit3(source, sourceRect, destination, destinationRect, 0, mode, nullptr);
}

int32_t ZRImageBlit2(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                     ZRBlitMode mode, __ZRProgress* progress) {
  return ZRImageBlit3(source, sourceRect, destination, destinationRect, 0, mode, progress);
}

int32_t ZRImageBlit3(__ZRImage* source, ZRRect sourceRect, __ZRImage* destination, ZRRect destinationRect,
                     int32_t unused, ZRBlitMode mode, __ZRProgress* progress) {
  ZR_IMAGE_REQUIRE(source, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(destination, kZRBadArgumentErr);
  return CImageBlit::Blit(source, sourceRect, destination, destinationRect, unused, mode, progress);
}

int32_t ZRImageFill(__ZRImage* image, int32_t value) {
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return image->Fill(static_cast<uint8_t>(value & 0xFF));
}

int32_t ZRImageFillColor(__ZRImage* image, const float* values, int32_t lo, int32_t hi) {
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  ZR_IMAGE_REQUIRE(values, kZRBadArgumentErr);
  return CImageFill::FillColor(image, values, lo, hi);
}

int32_t ZRImageFillTransparent(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return CImageFill::FillTransparent(image);
}

int32_t ZRImageFillCheckerboard(__ZRImage* image, int32_t size) {
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return CImageFillCheckerboard::FillCheckerboard(image, size, 0.0f, 0.0f, 0.0f);
}

bool ZRImageEqual(__ZRImage* image, __ZRImage* other) {
  ZR_IMAGE_REQUIRE(image, false);
  ZR_IMAGE_REQUIRE(other, false);
  return image->Equal(other);
}

void ZRImageAdjustOrigin(__ZRImage* image, ZRPoint origin) {
  ZR_IMAGE_REQUIRE(image, );
  image->AdjustOrigin(origin);
}

int32_t ZRImageAdjustBounds(__ZRImage* image, ZRRect bounds, int32_t lo, int32_t hi) {
  ZR_IMAGE_REQUIRE(image, kZRBadArgumentErr);
  return image->AdjustBounds(bounds, lo, hi);
}
