// Loading a photo into a stack controller (loadImage) and the parameters it takes.
#include <ZRQtCore/ZRCoreStackCtrlr.h>
#include <ZRQtCore/ZRCoreStackImageParams.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRLayer.h>

#include <CoreFoundation/CFArray.h>

ZRCoreStackImageParams::~ZRCoreStackImageParams() { setDoc(nullptr); }

// The parameters own one reference to the document. The new document is retained before the old
// one is released, so one kept alive only through the old document survives the swap.
void ZRCoreStackImageParams::setDoc(__ZRDoc* doc) {
  if (doc == mDoc) return;
  if (doc) ZRDocRetain(doc);
  if (mDoc) ZRDocRelease(mDoc);
  mDoc = doc;
}

// The error returns all come before the first setter, so a failed load leaves the controller with
// the photo it had.
int32_t ZRCoreStackCtrlr::loadImage(ZRCoreStackImageParams* params) {
  __ZRDoc* doc = params ? params->doc() : nullptr;
  if (!doc) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  __ZRImage* image = ZRDocGetCompositeImage(doc);
  if (!image && ZRDocGetLayerCount(doc) > 0) {
    // Layers are top first: the top layer stands for a document without a composite.
    auto* top = static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(ZRDocGetLayers(doc), 0)));
    image = top ? ZRLayerGetImage(top) : nullptr;
  }
  if (!image) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  __ZRColorProfile* profile = ZRDocGetColorProfile(doc);
  // A missing or invalid profile does not fail the load; null is passed on in its place.
  setColorProfile(profile && ZRColorProfileIsValid(profile) ? profile : nullptr);
  setBaseImage(image);
  const ZRRect bounds = ZRImageGetBounds(image);
  setOrigImageRectAt100(ZRRectF{float(bounds.x), float(bounds.y), float(bounds.width), float(bounds.height)});
  setProxyMag(1.0f);
  CImageDocRawData* raw = nullptr;
  // Having no raw data is not an error: null then replaces whatever an earlier photo left in
  // mSourceRawData.
  if (ZRDocGetRawData(doc, &raw) != kZRNoErr) raw = nullptr;
  if (raw != mSourceRawData) {
    if (raw) ZRDocRawDataRetain(raw);
    if (mSourceRawData) ZRDocRawDataRelease(mSourceRawData);
    mSourceRawData = raw;
  }
  return kZRNoErr;
}
