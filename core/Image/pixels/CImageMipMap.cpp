/*
 * Makes reduced copies of an image, each blitted straight from the full-size original, so
 * filtering losses do not add up from level to level. One size calculation serves both uses:
 * clamped to 1 it sizes a single mip, unclamped it tells the chain where to end. The single-level
 * call gives its caller a reference, which the chain call hands over to its array.
 */
#include "CImageMipMap.h"

#include "CImageBlit.h"
#include "CImageConvertCreate.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

void CImageMipMap::GetMipSize(int32_t width, int32_t height, int32_t level, bool atLeastOne, int32_t& mipWidth,
                              int32_t& mipHeight) {
  const float magnification = ZRUtilsLevelToMag(level);
  const float scaledWidth = static_cast<float>(width) * magnification;
  const float scaledHeight = static_cast<float>(height) * magnification;
  // Adding 0.5 before truncating rounds halves up: a side of 5 at level 1 gives 2.5 + 0.5 = 3.
  mipWidth = static_cast<int32_t>(static_cast<double>(scaledWidth) + 0.5);
  mipHeight = static_cast<int32_t>(static_cast<double>(scaledHeight) + 0.5);
  if (atLeastOne) {
    if (mipWidth == 0) mipWidth = 1;
    if (mipHeight == 0) mipHeight = 1;
  }
}

int32_t CImageMipMap::CreateOneMip(CImageRec* image, int32_t level, CImageRec*& out) {
  out = nullptr;
  // Levels below 0 would be enlargements; levels far past the chain would overflow the
  // magnification. Neither is a mip.
  if (!image || level < 0 || level > 126) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect bounds = image->GetBounds();
  int32_t width = 0, height = 0;
  GetMipSize(bounds.width, bounds.height, level, true, width, height);
  CImageRec* mip = nullptr;
  int32_t result = CImageConvertCreate::CreateLike(image, ZRRect{0, 0, width, height}, mip);
  if (result != 0) return result;
  result = CImageBlit::Blit(image, bounds, mip, mip->GetBounds(), 0, kZRBlitModeBilinear2, nullptr);
  if (result != 0) {
    mip->Release();
    return result;
  }
  out = mip;
  return 0;
}

int32_t CImageMipMap::CreateMips(CImageRec* image, CFMutableArrayRef& out) {
  out = nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CFMutableArrayRef levels = CFArrayCreateMutable(kCFAllocatorDefault, 0, ZRUtilsGetArrayCallbacks());
  if (!levels) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  CFArrayAppendValue(levels, image);
  // Set before the loop, so an early return still leaves the caller the levels made so far.
  out = levels;
  const ZRRect bounds = image->GetBounds();
  for (int32_t level = 1; level <= kMaxLevel; ++level) {
    int32_t width = 0, height = 0;
    // Zero must be let through here, since CreateOneMip clamps to 1 and would never end the chain.
    // For 8 x 2 the levels are 4 x 1 and 2 x 1; level 3 comes to 1 x 0 and stops it.
    GetMipSize(bounds.width, bounds.height, level, false, width, height);
    if (width == 0 || height == 0) break;
    CImageRec* mip = nullptr;
    const int32_t result = CreateOneMip(image, level, mip);
    if (result != 0) return result;
    CFArrayAppendValue(levels, mip);
    // The array keeps its own reference; without this release the mip would leak.
    mip->Release();
  }
  return 0;
}
