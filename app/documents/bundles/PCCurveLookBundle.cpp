/*
 * Keeps a filter's curve table in step with the curves the bundle stores. Each archive and reset
 * override runs the ZRCoreStackBundle part first and goes on to the ZRCoreStackBundleCurvesData
 * part only when that succeeded. Where the stored curves change (reset, loadInfo, reloadInfo),
 * pushCurves then reads them back and passes them to updateCurves, which combines them into one
 * table for the filter that curvesFilter() lends.
 */
#include "PCCurveLookBundle.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterLooks.h>

#include <ZRCore/ZRErrors.h>

#include <typeinfo>

void PCCurveLookBundle::updateCurves(ZRBezierCurve* composite, ZRBezierCurve* red, ZRBezierCurve* green,
                                     ZRBezierCurve* blue) {
  ZRCoreFilter* filter = curvesFilter();
  // Without a filter nothing is built or invalidated; the stored curves are untouched and reach a
  // filter at the next push.
  if (!filter) return;
  float table[kTableSize][3];
  // The order differs from the parameters: the colours take indexes 0 to 2 and the composite comes
  // last.
  ZRBezierCurve* const curves[4] = {red, green, blue, composite};
  getCombinedCurvesData(curves, table);
  filter->setCurveTable(1, tableBytes(table));
  // A look renders from the curves it is handed (the table above is what the archive and
  // comparisons see): without this the pane's curve styles never reached the pixels.
  if (auto* look = dynamic_cast<ZRCoreFilterCurveLook*>(filter)) look->updateCurves(table);
  invalidateEffectImage();
}

void PCCurveLookBundle::pushCurves() {
  updateCurves(getCurve(kZRBezierCurveComposite), getCurve(kZRBezierCurveRed), getCurve(kZRBezierCurveGreen),
               getCurve(kZRBezierCurveBlue));
}

int32_t PCCurveLookBundle::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackBundleCurvesData::reset();
  pushCurves();
  return kZRNoErr;
}

int32_t PCCurveLookBundle::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return ZRCoreStackBundleCurvesData::createInfo(delegate, info);
}

int32_t PCCurveLookBundle::createInfoUndo(CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfoUndo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return ZRCoreStackBundleCurvesData::createInfoUndo(info);
}

int32_t PCCurveLookBundle::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackBundleCurvesData::loadInfo(info);
  // The push must follow the load, because it reads the stored curves; before it, the filter would
  // get the previous ones.
  pushCurves();
  return kZRNoErr;
}

int32_t PCCurveLookBundle::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackBundleCurvesData::reloadInfo(info);
  pushCurves();
  return kZRNoErr;
}

int32_t PCCurveLookBundle::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = ZRCoreStackBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return ZRCoreStackBundleCurvesData::initWithBundleInfo(info);
}

bool PCCurveLookBundle::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const PCCurveLookBundle*>(&other);
  // The cast accepts any class derived from this one, so the typeid test is what keeps a Vintage
  // bundle from equalling a Cross Process one with the same curves.
  return that && typeid(*this) == typeid(other) && ZRCoreStackBundle::isEqual(other) && curvesEqual(*that);
}
