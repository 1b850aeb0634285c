/*
 * Builds a placeholder image through the inherited Initialize and hands it out only when that
 * succeeds; on either failure the caller gets an error code and a null out.
 */
#include "CImageRecSolidFill.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <new>

int32_t CImageRecSolidFill::CreateInstance(const ZRRect& newBounds, int32_t newDepth, int32_t planes,
                                           ZRColorSpaceType space, int32_t transparent, bool allocate,
                                           CImageRec*& out) {
  out = nullptr;
  auto* image = new (std::nothrow) CImageRecSolidFill();
  if (!image) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result =
      image->Initialize(newBounds, newDepth, planes, space, transparent, kZRImageDataSourceSolidFill, allocate);
  if (result != 0) {
    // out is still null here, so this reference would otherwise leak.
    image->Release();
    return result;
  }
  out = image;
  return 0;
}
