/*
 * Mask step that passes the mask built so far to zrrender::createInvertMaskImage and returns the
 * result for the next step.
 */
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include "render/ZRCoreMaskImages.h"

#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRErrors.h>

const char* const ZRCoreStackMaskBundleInvert::kMaskBundleClassID = "mask_bundle_id_invert";

ZRCoreStackMaskBundleInvert::ZRCoreStackMaskBundleInvert() { setClassID(QString::fromLatin1(kMaskBundleClassID)); }
ZRCoreStackMaskBundleInvert::~ZRCoreStackMaskBundleInvert() = default;

// The parameters are not used. out is cleared first, so a missing mask leaves the caller with
// null.
int32_t ZRCoreStackMaskBundleInvert::createBrushImage(const ZRCoreStackCreateImageParams&, ZRCoreImage* mask,
                                                      ZRCoreImage*& out) {
  out = nullptr;
  if (!mask) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  out = zrrender::createInvertMaskImage(mask);
  return kZRNoErr;
}
