// PCCurveLookBundle: the shared part of Lens Flare, Vintage and Cross Process, whose
// curves reach one filter as a combined table (each colour: the composite curve, then the
// colour's own). The curves are archived beside the parameters, compared, reset with the
// bundle, and pushed to the filter whenever they are loaded or restored by undo, so what
// renders always matches what is stored.
#pragma once

#include "ZRCoreStackBundleCurvesData.h"

#include <ZRQtStack/ZRCoreStackBundle.h>

class PCCurveLookBundle : public ZRCoreStackBundle, public ZRCoreStackBundleCurvesData {
 public:
  PCCurveLookBundle() : ZRCoreStackBundleCurvesData(this) {}

  // Builds the combined table of (red, green, blue, composite) and hands it to the
  // filter's curve table 1; invalidates the effect.
  void updateCurves(ZRBezierCurve* composite, ZRBezierCurve* red, ZRBezierCurve* green, ZRBezierCurve* blue);
  // The stored curves to the filter.
  void pushCurves();

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  int32_t createInfoUndo(CFMutableDictionaryRef& info) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  bool isEqual(const ZRCoreStackNode& other) const override;

 protected:
  // The filter that renders the curves (lent), or null.
  virtual ZRCoreFilter* curvesFilter() const = 0;
};
