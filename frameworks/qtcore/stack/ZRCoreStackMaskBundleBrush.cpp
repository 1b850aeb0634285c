/*
 * Holds a list of painted strokes, archives them and draws them into a mask. A stroke is opened by
 * beginStroke and grows through addToStroke, which works on the last stroke in the list. The
 * strokes are stored unscaled; createBrushImage makes scaled copies for the render at hand and
 * leaves the stored ones alone. The same stroke limit holds for painting and for loading.
 */
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include "render/ZRCoreMaskImages.h"

#include <ZRCore/ZRLog.h>

#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>

const char* const ZRCoreStackMaskBundleBrush::kMaskBundleClassID = "mask_bundle_id_brush";

ZRCoreStackMaskBundleBrush::ZRCoreStackMaskBundleBrush() { setClassID(QString::fromLatin1(kMaskBundleClassID)); }
ZRCoreStackMaskBundleBrush::~ZRCoreStackMaskBundleBrush() = default;

int32_t ZRCoreStackMaskBundleBrush::beginStroke(const ZRCoreFilterBrushMaskParams& params, const StrokeElement& element) {
  // The test comes before the append, so the list can reach kMaxStrokes but not pass it. loadInfo
  // accepts exactly that many, so a full list can be read back.
  if (mStrokes.size() >= kMaxStrokes) return kZRBadArgumentErr;
  ZRCoreStackStroke stroke(params);
  stroke.addElement(element);
  mStrokes.append(stroke);
  return kZRNoErr;
}

// Needs an earlier beginStroke: with no stroke in the list, or when the stroke refuses the
// element, the caller gets kZRBadArgumentErr.
int32_t ZRCoreStackMaskBundleBrush::addToStroke(const StrokeElement& element) {
  if (mStrokes.isEmpty() || !mStrokes.last().addElement(element)) return kZRBadArgumentErr;
  return kZRNoErr;
}

void ZRCoreStackMaskBundleBrush::removeAllStrokes() { mStrokes.clear(); }

int32_t ZRCoreStackMaskBundleBrush::reset() {
  mStrokes.clear();
  return ZRCoreStackMaskBundle::reset();
}

int32_t ZRCoreStackMaskBundleBrush::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackMaskBundle::createInfo(delegate, info);
  // When the delegate refuses strokes the result is still kZRNoErr, and the dictionary goes out
  // without a stroke entry. loadInfo takes such an archive as valid.
  if (result != kZRNoErr || (delegate && !delegate->shouldAllowBrushStrokes(this))) return result;
  CFMutableArrayRef strokes = zrstack::createArray();
  for (const ZRCoreStackStroke& stroke : mStrokes) {
    CFDictionaryRef strokeInfo = stroke.createInfo();
    CFArrayAppendValue(strokes, strokeInfo);
    // The array has to keep its own reference; this gives back the one from the stroke's
    // createInfo.
    CFRelease(strokeInfo);
  }
  zrstack::setOwned(info, zrstack::kKeyStroke(), strokes);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskBundleBrush::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  int32_t result = ZRCoreStackMaskBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  CFArrayRef strokes = nullptr;
  result = zrstack::readArray(info, zrstack::kKeyStroke(), strokes);
  if (result == kZRNotFoundErr) return kZRNoErr;
  if (result != kZRNoErr || CFArrayGetCount(strokes) > kMaxStrokes) return kZRMalformedData1Err;
  // Strokes are gathered in a local list and assigned at the end, so a bad entry halfway leaves
  // the bundle's present strokes in place.
  QVector<ZRCoreStackStroke> read;
  for (CFIndex i = 0; i < CFArrayGetCount(strokes); ++i) {
    CFTypeRef strokeInfo = CFArrayGetValueAtIndex(strokes, i);
    if (!zrstack::isDictionary(strokeInfo)) return kZRMalformedData1Err;
    ZRCoreStackStroke stroke;
    result = stroke.loadInfo(static_cast<CFDictionaryRef>(strokeInfo));
    if (result != kZRNoErr) return result;
    read.append(stroke);
  }
  mStrokes = read;
  return kZRNoErr;
}

bool ZRCoreStackMaskBundleBrush::isEqual(const ZRCoreStackNode& other) const {
  // The base comparison must run first and turn away other kinds of node, as the static_cast does
  // not check the type.
  return ZRCoreStackMaskBundle::isEqual(other) && static_cast<const ZRCoreStackMaskBundleBrush&>(other).mStrokes == mStrokes;
}

int32_t ZRCoreStackMaskBundleBrush::createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask,
                                                     ZRCoreImage*& out) {
  out = nullptr;
  if (!mask) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QVector<zrrender::ScaledStroke> scaled;
  scaled.reserve(mStrokes.size());
  for (const ZRCoreStackStroke& stroke : mStrokes) {
    // The factor comes from the render parameters, so the strokes follow the size being rendered
    // and one bundle can serve several sizes.
    scaled.append(zrrender::scaleStroke(stroke, params.completeScaleFactor()));
  }
  out = zrrender::createBrushMaskImage(mask, scaled);
  return kZRNoErr;
}
