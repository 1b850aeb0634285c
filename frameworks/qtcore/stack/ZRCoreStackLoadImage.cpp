// Loading a stack's photo from a decoded document or a picture (ZRCoreStackImageParams).
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>

#include <algorithm>
#include <cmath>
#include <utility>

ZRCoreStackImageParams::~ZRCoreStackImageParams() {
  setDoc(nullptr);
  setBaseImage(nullptr);
  setColorProfile(nullptr);
}

void ZRCoreStackImageParams::setDoc(__ZRDoc* doc) {
  if (doc == mDoc) return;
  if (doc) ZRDocRetain(doc);
  if (mDoc) ZRDocRelease(mDoc);
  mDoc = doc;
}

void ZRCoreStackImageParams::setBaseImage(__ZRImage* image) {
  if (image == mBaseImage) return;
  if (image) ZRImageRetain(image);
  if (mBaseImage) ZRImageRelease(mBaseImage);
  mBaseImage = image;
}

void ZRCoreStackImageParams::setColorProfile(__ZRColorProfile* profile) {
  if (profile == mColorProfile) return;
  if (profile) ZRColorProfileRetain(profile);
  if (mColorProfile) ZRColorProfileRelease(mColorProfile);
  mColorProfile = profile;
}

namespace {

bool hasPixels(__ZRImage* image) {
  if (!image) return false;
  const ZRRect bounds = ZRImageGetBounds(image);
  return bounds.width > 0 && bounds.height > 0;
}

}  // namespace

int32_t ZRCoreStackCtrlr::loadImage(ZRCoreStackImageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  __ZRDoc* doc = params->doc();
  __ZRImage* image = params->baseImage();
  // The best picture the document holds; a document made without pixels may carry an
  // empty composite, which stands for nothing.
  if (!image && doc) {
    for (__ZRImage* candidate : {ZRDocGetBestPreview(doc), ZRDocGetFullSizePreview(doc),
                                 ZRDocGetIntermediatePreview(doc), ZRDocGetThumbnail(doc)}) {
      if (hasPixels(candidate)) {
        image = candidate;
        break;
      }
    }
  }
  if (!hasPixels(image)) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  const ZRRect pixels = ZRImageGetBounds(image);
  __ZRColorProfile* profile = params->colorProfile();
  __ZRColorProfile* standard = nullptr;
  if (!profile && doc) {
    profile = ZRDocGetColorProfile(doc);
    // A document made without a profile (the preview service's pictures) carries an empty
    // one: its pictures hold display values, which are sRGB.
    if (!profile || !ZRColorProfileIsValid(profile)) profile = standard = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  }
  if (profile && !ZRColorProfileIsValid(profile)) profile = nullptr;
  ZRRectF rect = params->bounds();
  if ((rect.width <= 0 || rect.height <= 0) && doc) {
    const ZRRect bounds = ZRDocGetBounds(doc);
    rect = ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)};
  }
  if (rect.width <= 0 || rect.height <= 0)
    rect = ZRRectF{0, 0, static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
  // The catalogue may give the photo's size as the sensor records it while the picture is
  // turned upright: the rectangle follows the picture.
  const bool pictureTall = pixels.height > pixels.width;
  const bool rectTall = rect.height > rect.width;
  if (pictureTall != rectTall && pixels.height != pixels.width && rect.height != rect.width)
    std::swap(rect.width, rect.height);
  setOrigImageRectAt100(rect);
  setColorProfile(profile);
  if (standard) ZRColorProfileRelease(standard);
  setBaseImage(image);
  // A preview never stands for more than the photo's own pixels.
  setProxyMag(std::min(1.0f, static_cast<float>(pixels.width) / rect.width));
  if (model() && model()->photoWidth() <= 0)
    model()->setPhotoSize(static_cast<int32_t>(std::lround(rect.width)), static_cast<int32_t>(std::lround(rect.height)));
  CImageDocRawData* raw = nullptr;
  if (!doc || ZRDocGetRawData(doc, &raw) != kZRNoErr) raw = nullptr;
  if (raw != mSourceRawData) {
    if (raw) ZRDocRawDataRetain(raw);
    if (mSourceRawData) ZRDocRawDataRelease(mSourceRawData);
    mSourceRawData = raw;
  }
  return kZRNoErr;
}
