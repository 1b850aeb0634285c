// A pool of ready-made tiled images of one parameter set.
#include "ImagePool.h"

#include "ZRErrors.h"
#include "ZRImage.h"
#include "ZRLog.h"

#include <new>

ImagePool::~ImagePool() { dropImages(); }

void ImagePool::dropImages() {
  for (__ZRImage* image : images) image->Release();
  images.clear();
}

int32_t ImagePool::createImage(__ZRImage*& out) const {
  out = nullptr;
  return ZRImageCreateWithParams2(bounds, depth, planes, colorSpace, transparency, kZRImageDataSourceTiledDefault,
                                  &out);
}

int32_t ImagePool::update(int32_t count, const ZRRect& newBounds, int32_t newDepth, int32_t newPlanes,
                          ZRColorSpaceType newColorSpace, int32_t newTransparency) {
  if (!ZRRectEqual(newBounds, bounds) || newDepth != depth || newPlanes != planes || newColorSpace != colorSpace ||
      newTransparency != transparency) {
    bounds = newBounds;
    depth = newDepth;
    planes = newPlanes;
    colorSpace = newColorSpace;
    transparency = newTransparency;
    dropImages();
  }
  while (waitingCount() < count) {
    __ZRImage* image = nullptr;
    int32_t result = createImage(image);
    if (result != kZRNoErr) return result;
    // A pooled image promises memory for every tile and every byte 255: one that could
    // not get either is not kept. The record's own call gives the failure's code, where
    // ZRImageSetKeepResident only tells that there was one.
    result = image->SetKeepResident(1);
    if (result == kZRNoErr) result = ZRImageFill(image, 255);
    if (result == kZRNoErr) {
      try {
        images.push_back(image);
        continue;
      } catch (const std::bad_alloc&) {
        result = kZRAllocationErr;
        ZR_LOG_EVENT(result);
      }
    }
    image->Release();
    return result;
  }
  return kZRNoErr;
}

int32_t ImagePool::acquire(__ZRImage*& out) {
  out = nullptr;
  if (images.empty()) return createImage(out);
  __ZRImage* image = images.front();
  images.erase(images.begin());
  image->SetKeepResident(0);  // the pool's reference goes to the caller
  out = image;
  return kZRNoErr;
}
