/*
 * Renders a core image into new pixels and converts their colours if asked. The setters supply the
 * inputs; createPixels copies the format of the base pixels and the extent of the image into
 * members, and render passes these on to a context made for that one call. The inputs stay held
 * afterwards, so the object can render again.
 */
#include "PCRenderImage.h"

#include "PCBundleSupport.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

#include <exception>

PCRenderImage::~PCRenderImage() {
  if (mImage) mImage->Release();
  if (mBasePixels) ZRImageRelease(mBasePixels);
  if (mProgress) ZRProgressRelease(mProgress);
  if (mProfile) ZRColorProfileRelease(mProfile);
}

void PCRenderImage::setImage(ZRCoreImage* image) {
  // Setting the same object again leaves its reference count untouched.
  if (image == mImage) return;
  if (image) image->AddRef();
  if (mImage) mImage->Release();
  mImage = image;
}

void PCRenderImage::setBasePixels(__ZRImage* pixels) {
  if (pixels == mBasePixels) return;
  if (pixels) ZRImageRetain(pixels);
  if (mBasePixels) ZRImageRelease(mBasePixels);
  mBasePixels = pixels;
}

void PCRenderImage::setProgress(__ZRProgress* progress) {
  if (progress == mProgress) return;
  if (progress) ZRProgressRetain(progress);
  if (mProgress) ZRProgressRelease(mProgress);
  mProgress = progress;
}

void PCRenderImage::setProfile(__ZRColorProfile* profile) {
  if (profile == mProfile) return;
  if (profile) ZRColorProfileRetain(profile);
  if (mProfile) ZRColorProfileRelease(mProfile);
  mProfile = profile;
}

int32_t PCRenderImage::createPixels(__ZRImage*& image) {
  image = nullptr;
  try {
    if (!mBasePixels || !mImage) return PC_LOGGED(kZRInvalidDataErr);
    // The base pixels give only their format; their content is not read here.
    mBitDepth = ZRImageGetDepth(mBasePixels);
    mTransparency = ZRImageGetTransparency(mBasePixels) ? 1 : 0;
    mPlaneCount = ZRImageGetNumPlanes(mBasePixels);
    mPixelRect = mImage->extent();
    int32_t result = render(image);
    if (result != kZRNoErr) return PC_LOGGED(result);
    // An extent may start elsewhere, say at (-20, -10). The move comes before the conversion,
    // whose bounds are read from the moved image.
    ZRImageAdjustOrigin(image, ZRPoint{0, 0});
    if (mProfile) {
      // The stack works in ProPhoto RGB with gamma 2.2.
      __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
      // Source and destination are the same image, so the conversion overwrites the rendered
      // pixels.
      result = working ? ZRColorProfileConvertProfile(working, mProfile, image, image, ZRImageGetBounds(image), 2)
                       : kZRObjectNotObtainedErr;
      if (working) ZRColorProfileRelease(working);
      if (result != kZRNoErr) return PC_LOGGED(result);
    }
    return kZRNoErr;
  } catch (const std::exception&) {
    // Exceptions stop here and do not reach the calling thread's loop; pixels made so far are
    // released, so the caller has nothing to free.
    if (image) ZRImageRelease(image);
    image = nullptr;
    return -1;
  } catch (...) {
    if (image) ZRImageRelease(image);
    image = nullptr;
    return -1;
  }
}

int32_t PCRenderImage::render(__ZRImage*& image) {
  ZRCoreContext context;
  context.setThreadCount(mThreadCount);
  context.setDepth(mBitDepth);
  // More than three planes also switch transparency on: a base with 4 planes and no transparency
  // count still renders with it.
  context.setTransparency(mTransparency != 0 || mPlaneCount > 3);
  context.setProgress(mProgress);
  return context.render(mImage, mPixelRect, image);
}
