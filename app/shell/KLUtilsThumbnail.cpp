// KLUtils::CreateThumbnailImage: the small pictures of layers and masks in the layer list.
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZREffects/ZREffects.h>

#include <algorithm>

// Fits the whole image into `size` with its proportions kept. The thumbnail is set only at the
// very end, so after a failure it is null and the caller has nothing to release; after success the
// new image is the caller's.
int32_t KLUtils::CreateThumbnailImage(ZRSize size, __ZRImage* image, __ZRImage*& thumbnail, bool checkerboard) {
  thumbnail = nullptr;
  const int32_t width = ZRImageGetWidth(image), height = ZRImageGetHeight(image);
  if (!image || size.width <= 0 || size.height <= 0 || width <= 0 || height <= 0) return kZRBadArgumentErr;
  // The smaller ratio decides, so both sides fit: 400 x 200 in 64 x 64 gives 0.16 and a picture of
  // 64 x 32. A small image is scaled up in the same way.
  const double scale = std::min(double(size.width) / width, double(size.height) / height);
  // Rounded to the nearest pixel but at least 1, as a very narrow image would otherwise come out
  // with a side of 0.
  const int32_t w = std::max(1, static_cast<int32_t>(width * scale + 0.5));
  const int32_t h = std::max(1, static_cast<int32_t>(height * scale + 0.5));
  // Centred in the requested size: the 64 x 32 picture lies at x 0, y 16.
  const ZRRect bounds{(size.width - w) / 2, (size.height - h) / 2, w, h};
  __ZRImage* out = nullptr;
  int32_t result = ZRImageCreateWithParams2(bounds, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                            ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image),
                                            kZRImageDataSourceMemory, &out);
  if (result != kZRNoErr) return result;
  // The blit works in each image's own coordinates; the origin is put back afterwards.
  ZRImageAdjustOrigin(out, ZRPoint{0, 0});
  result = ZRImageBlit(image, ZRImageGetBounds(image), out, ZRRect{0, 0, w, h}, kZRBlitModeBilinear2);
  // An image without transparency would hide the board, so it is skipped. The board has the format
  // of the image, and the blend writes its result back into `out`, so the board is released
  // whatever the outcome.
  if (result == kZRNoErr && checkerboard && ZRImageGetTransparency(image)) {
    __ZRImage* board = nullptr;
    result = ZRImageCreateWithParams2(ZRRect{0, 0, w, h}, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                      ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image),
                                      kZRImageDataSourceMemory, &board);
    if (result == kZRNoErr) result = ZRImageFillCheckerboard(board, 5);
    if (result == kZRNoErr)
      result = ZREffectsBlendImagesWithOpacitiesAndMasks(out, nullptr, board, nullptr, out, ZRFourCharCode("norm"),
                                                         1.0f, 1.0f, ZRRect{0, 0, w, h});
    if (board) ZRImageRelease(board);
  }
  if (result != kZRNoErr) {
    ZRImageRelease(out);
    return result;
  }
  ZRImageAdjustOrigin(out, ZRPoint{bounds.x, bounds.y});
  thumbnail = out;
  return kZRNoErr;
}
