#include "KLImageDataProvider.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtPixels/ZRCoreStackMips.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <utility>

KLImageDataProvider::~KLImageDataProvider() { setImage(nullptr); }

void KLImageDataProvider::setImage(__ZRImage* image, __ZRColorProfile* profile) {
  if (image != nullptr) ZRImageRetain(image);
  if (mImage != nullptr) ZRImageRelease(mImage);
  mImage = image;
  if (image != nullptr && profile != nullptr) ZRColorProfileRetain(profile);
  if (mProfile != nullptr) ZRColorProfileRelease(mProfile);
  mProfile = image != nullptr ? profile : nullptr;
  if (mMips != nullptr) mMips->Release();
  mMips = image != nullptr ? new ZRCoreStackMips(image) : nullptr;
}

void KLImageDataProvider::setOriginalRect(const ZRRectF& rect) {
  mRect = rect;
  if (mImage == nullptr || rect.height <= 0) return;
  const ZRRect bounds = ZRImageGetBounds(mImage);
  if (bounds.height <= 0) return;
  const float imageAspect = static_cast<float>(bounds.width) / static_cast<float>(bounds.height);
  const float rectAspect = rect.width / rect.height;
  if ((imageAspect > 1.0f && rectAspect < 1.0f) || (imageAspect < 1.0f && rectAspect > 1.0f))
    std::swap(mRect.width, mRect.height);
}

int32_t KLImageDataProvider::createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) {
  image = nullptr;
  if (mMips == nullptr) return kZRObjectNotObtainedErr;
  const ZRRect bounds = ZRImageGetBounds(mImage);
  // The magnification is the photo's (its original rectangle's); the picture may be smaller
  // than the photo (a preview of a bigger one), so it is read at the magnification that
  // covers as many pixels of the view: the photo's, times the photo's pixels per picture
  // pixel.
  const float photoPerPicture = bounds.width > 0 && mRect.width > 0 ? mRect.width / static_cast<float>(bounds.width) : 1.0f;
  const int32_t result = ZRCoreImage::createWithMips(mMips, params.magnification * photoPerPicture, mProfile, image);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}
