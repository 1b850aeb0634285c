// A pool of ready-made tiled images of one parameter set.
#include "ImagePool.h"

#include "ZRErrors.h"
#include "ZRImage.h"
#include "ZRLog.h"

#include <new>

ImagePool::~ImagePool() { dropImages(); }

void ImagePool::dropImages() {
  for (__ZRImage* image : mImages) image->Release();
  mImages.clear();
}

int32_t ImagePool::createImage(__ZRImage*& out) const {
  out = nullptr;
  return ZRImageCreateWithParams2(mBounds, mDepth, mPlanes, mColorSpace, mTransparency, kZRImageDataSourceTiledDefault,
                                  &out);
}

int32_t ImagePool::update(int32_t count, const ZRRect& newBounds, int32_t newDepth, int32_t newPlanes,
                          ZRColorSpaceType newColorSpace, int32_t newTransparency) {
  if (!ZRRectEqual(newBounds, mBounds) || newDepth != mDepth || newPlanes != mPlanes || newColorSpace != mColorSpace ||
      newTransparency != mTransparency) {
    mBounds = newBounds;
    mDepth = newDepth;
    mPlanes = newPlanes;
    mColorSpace = newColorSpace;
    mTransparency = newTransparency;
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
        mImages.push_back(image);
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
  if (mImages.empty()) return createImage(out);
  __ZRImage* image = mImages.front();
  mImages.erase(mImages.begin());
  image->SetKeepResident(0);  // the pool's reference goes to the caller
  out = image;
  return kZRNoErr;
}
