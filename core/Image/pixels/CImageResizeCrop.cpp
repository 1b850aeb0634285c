/*
 * Makes new images from a rectangle of an image or from all of it at another size. Both paths
 * create the target record first, blit into it, and hand it out only once every step has
 * succeeded; a failure releases it and leaves the output null. A crop keeps pixels at their own
 * size and fills what the source does not cover, while a scaled copy may turn out to be the source
 * image itself.
 */
#include "CImageResizeCrop.h"

#include "CImageBlit.h"
#include "CImageBlitScratch.h"
#include "CImageConvertCreate.h"
#include "CImageFill.h"
#include "ZRErrors.h"
#include "ZRGeometry.h"
#include "ZRLog.h"

#include <algorithm>
#include <cstdlib>

int32_t CImageResizeCrop::CreateCrop(CImageRec* image, const ZRRect& rect, CImageRec*& out) {
  out = nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = image->GetNumPlanes();
  CImageRec* crop = nullptr;
  int32_t result = image->CreateInstance(ZRRect{0, 0, rect.width, rect.height}, image->GetDepth(), planes,
                                         image->GetColorSpaceType(), image->GetTransparency(), true, crop);
  if (result != 0) return result;
  // The part of the rectangle inside the image, at its offset from the rectangle.
  const ZRRect& bounds = image->GetBounds();
  const int64_t left = std::max(rect.x, bounds.x);
  const int64_t top = std::max(rect.y, bounds.y);
  const int64_t right =
      std::min(static_cast<int64_t>(rect.x) + rect.width, static_cast<int64_t>(bounds.x) + bounds.width);
  const int64_t bottom =
      std::min(static_cast<int64_t>(rect.y) + rect.height, static_cast<int64_t>(bounds.y) + bounds.height);
  const bool inside = right > left && bottom > top;
  // Meaningful only when `inside` is true; otherwise the width or height can be zero or negative,
  // so the tests below check `inside` first.
  const ZRRect part{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                    static_cast<int32_t>(bottom - top)};
  // A rectangle inside the image has every pixel copied over: filling it first would only
  // write the whole image twice.
  if (!inside || part.width != rect.width || part.height != rect.height) {
    CImageBlitScratch valueMemory;
    // At least one float is reserved, so the request is never for zero bytes.
    if (!valueMemory.Reserve(sizeof(float) * static_cast<int64_t>(std::max(planes, 1)))) {
      ZR_LOG_EVENT(kZRAllocationErr);
      crop->Release();
      return kZRAllocationErr;
    }
    auto* values = valueMemory.As<float>();
    for (int32_t plane = 0; plane < planes; ++plane) values[plane] = plane == 0 ? 1.0f : 0.0f;
    result = CImageFill::FillColor(crop, values, 0, -1);
  }
  // With no overlap the filled crop is the whole result, and it still counts as success.
  if (result == 0 && inside) {
    const ZRRect at{static_cast<int32_t>(left - rect.x), static_cast<int32_t>(top - rect.y), part.width, part.height};
    result = CImageBlit::Blit(image, part, crop, at, 0, kZRBlitModeBilinear, nullptr);
  }
  if (result != 0) {
    crop->Release();
    return result;
  }
  out = crop;
  return 0;
}

ZRRect CImageResizeCrop::ScaledBounds(const ZRRect& bounds, float scale) {
  const ZRRectF scaled =
      ZRRectFMake(static_cast<float>(bounds.x) * scale, static_cast<float>(bounds.y) * scale,
                  static_cast<float>(bounds.width) * scale, static_cast<float>(bounds.height) * scale);
  ZRRect result = ZRRectFToZRRect(scaled);
  if (result.width == 0) result.width = 1;
  if (result.height == 0) result.height = 1;
  // Runs after the clamp to 1, and both directions must be close. 100 x 100 at 0.995 truncates to
  // 99 x 99 and goes back to 100 x 100; 2 x 2 at 0.5 gives 1 x 1 and also stays 2 x 2. The origin
  // is not restored, so it may move while the size stays.
  if (std::abs(static_cast<int64_t>(result.width) - bounds.width) <= 1 &&
      std::abs(static_cast<int64_t>(result.height) - bounds.height) <= 1) {
    result.width = bounds.width;
    result.height = bounds.height;
  }
  return result;
}

int32_t CImageResizeCrop::CreateScaledImage(CImageRec* image, int32_t unused, ZRBlitMode mode, float scale,
                                            CImageRec*& out) {
  out = nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect bounds = image->GetBounds();
  // The scaled fields must be integers: a scale that is not a positive number, or one
  // that takes a field past 32 bits, has no bounds to make.
  const double largest =
      static_cast<double>(std::max({std::abs(static_cast<int64_t>(bounds.x)), std::abs(static_cast<int64_t>(bounds.y)),
                                    static_cast<int64_t>(bounds.width), static_cast<int64_t>(bounds.height)})) *
      scale;
  // Written as negated comparisons so that NaN fails them too. The limit is the largest
  // single-precision value below 2^31, so products rounded to float still fit a 32-bit integer.
  if (!(scale > 0.0f) || !(largest < 2147483520.0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect scaled = ScaledBounds(bounds, scale);
  // The origin counts as well: an image at x = 10 scaled by 0.995 moves to 9 and gets a new record
  // even if its size is kept.
  if (scaled.x == bounds.x && scaled.y == bounds.y && scaled.width == bounds.width && scaled.height == bounds.height) {
    // The extra reference lets the caller release the result the same way in both cases, but here
    // changes to it are changes to the source image.
    image->AddRef();
    out = image;
    return 0;
  }
  CImageRec* copy = nullptr;
  int32_t result = CImageConvertCreate::CreateLike(image, scaled, copy);
  if (result != 0) return result;
  result = CImageBlit::Blit(image, bounds, copy, scaled, unused, mode, nullptr);
  if (result != 0) {
    copy->Release();
    return result;
  }
  out = copy;
  return 0;
}
