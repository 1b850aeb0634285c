/*
 * Keeps a list of brush strokes next to the filter's ordinary parameters and draws them as an
 * image. Strokes are held at full size: drawing and measuring work on scaled copies, while saving,
 * loading and rotating use the stored ones. Strokes come in through addStroke or loadInfo, which
 * share the limit kMaxStrokes, and rotate rewrites them in place.
 */
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>

#include "../ZRCoreStackCF.h"
#include "../render/ZRCoreMaskImages.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QPointF>

namespace {

CFStringRef keyStrokes() { return CFSTR("strokes"); }

QVector<zrrender::ScaledStroke> scaled(const QVector<ZRCoreStackStroke>& strokes, double scale) {
  QVector<zrrender::ScaledStroke> all;
  all.reserve(strokes.size());
  for (const ZRCoreStackStroke& stroke : strokes) all.append(zrrender::scaleStroke(stroke, scale));
  return all;
}

}  // namespace

// At the limit a new stroke is refused with an error and the list stays as it was, whereas
// loadInfo cuts a longer stored list short and still succeeds.
int32_t ZRCoreFilterRadialGradientStroke::addStroke(const ZRCoreStackStroke& stroke) {
  if (mStrokes.size() >= kMaxStrokes) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mStrokes.append(stroke);
  return kZRNoErr;
}

ZRRect ZRCoreFilterRadialGradientStroke::strokeExtent(float scale) const {
  return zrrender::strokesExtent(scaled(mStrokes, scale));
}

// The caller owns the returned dictionary and has to release it.
CFDictionaryRef ZRCoreFilterRadialGradientStroke::createInfo() const {
  CFMutableDictionaryRef info = createParamsDictionary();
  CFMutableArrayRef strokes = zrstack::createArray();
  for (const ZRCoreStackStroke& stroke : mStrokes) {
    CFDictionaryRef strokeInfo = stroke.createInfo();
    CFArrayAppendValue(strokes, strokeInfo);
    // The array holds its own reference to the entry, so the one from createInfo is given up here;
    // without this each saved stroke would leak.
    CFRelease(strokeInfo);
  }
  zrstack::setOwned(info, keyStrokes(), strokes);
  return info;
}

// Parameters and strokes are first read into locals and adopted together at the end, so a bad
// stroke halfway through leaves mStrokes untouched.
int32_t ZRCoreFilterRadialGradientStroke::loadInfo(CFDictionaryRef info) {
  if (!info) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QVector<ZRCoreFilterParamValue> values;
  int32_t result = stageParamsDictionary(info, values);
  if (result != kZRNoErr) return result;
  CFArrayRef strokes = nullptr;
  result = zrstack::readArray(info, keyStrokes(), strokes);
  // Just the malformed code stops the load. With any other result and no array, read stays empty
  // and the filter ends up with no strokes.
  if (result == kZRMalformedData1Err) return result;
  QVector<ZRCoreStackStroke> read;
  if (strokes) {
    // Stored data: strokes beyond the limit are left unread.
    const CFIndex count = std::min<CFIndex>(CFArrayGetCount(strokes), kMaxStrokes);
    read.reserve(static_cast<int>(count));
    for (CFIndex i = 0; i < count; ++i) {
      CFTypeRef strokeInfo = CFArrayGetValueAtIndex(strokes, i);
      if (!zrstack::isDictionary(strokeInfo)) return kZRMalformedData1Err;
      ZRCoreStackStroke stroke;
      result = stroke.loadInfo(static_cast<CFDictionaryRef>(strokeInfo));
      if (result != kZRNoErr) return result;
      read.append(stroke);
    }
  }
  adoptValues(values);
  mStrokes = read;
  return kZRNoErr;
}

void ZRCoreFilterRadialGradientStroke::rotate(const QMatrix4x4& matrix) {
  for (ZRCoreStackStroke& stroke : mStrokes) {
    // The stroke is rebuilt from its params and re-added elements; positions go through the
    // matrix, all else is carried over.
    ZRCoreStackStroke turned(stroke.params());
    for (StrokeElement element : stroke.elements()) {
      const QPointF p = matrix.map(QPointF(element.position.x, element.position.y));
      element.position = {static_cast<float>(p.x()), static_cast<float>(p.y())};
      turned.addElement(element);
    }
    stroke = turned;
  }
}

int32_t ZRCoreFilterRadialGradientStroke::createOutputImage(ZRCoreImage*& out) const {
  out = zrrender::createStrokeImage(scaled(mStrokes, scale()));
  return kZRNoErr;
}

// The cast is unchecked, so copy must already be an object of this class.
void ZRCoreFilterRadialGradientStroke::copyStateInto(ZRCoreFilter& copy) const {
  static_cast<ZRCoreFilterRadialGradientStroke&>(copy).mStrokes = mStrokes;
}
