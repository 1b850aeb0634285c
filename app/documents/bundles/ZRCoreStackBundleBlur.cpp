/*
 * Runs the switched-on blurs through PCSwitchableBundle and may add a final Gaussian pass to what
 * they return. The members are addressed by index, so the constructor's list and the accessors in
 * the header must agree. smoothing() picks the radius and createFiltersImage() decides from it
 * whether the extra pass runs.
 */
#include "ZRCoreStackBundleBlur.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

// A name's place in this list is the index the accessors pass to member(): ZRCoreFilterRadialBlur
// stands third, so radialBlurStackItem() asks for 2. Reordering the list means renumbering the
// accessors.
ZRCoreStackBundleBlur::ZRCoreStackBundleBlur()
    : PCSwitchableBundle(QStringList{"ZRCoreFilterGaussianBlur", "ZRCoreFilterMotionBlur", "ZRCoreFilterRadialBlur",
                                     "ZRCoreFilterSurfaceBlur", "ZRCoreFilterBoxBlur"},
                         QVector<int>{0, 1, 2, 3, 4}) {}

void ZRCoreStackBundleBlur::initDefaults() {
  setGaussianBlurFilterEnabled(true);
  setMotionBlurFilterEnabled(false);
  setRadialBlurFilterEnabled(false);
  setSurfaceBlurFilterEnabled(false);
  setBoxBlurFilterEnabled(false);
}

void ZRCoreStackBundleBlur::setRadialBlurCenterPoint(float x, float y) {
  if (ZRCoreStackItem* item = radialBlurStackItem()) {
    item->setParamFloat(CFSTR(ZRPARAM_RadialBlurCenterX), x);
    item->setParamFloat(CFSTR(ZRPARAM_RadialBlurCenterY), y);
  }
}

// Motion blur wins even when its own value is 0: with motion on at 0 and radial on at 5 the result
// is 0, and no extra pass runs.
int32_t ZRCoreStackBundleBlur::smoothing() const {
  if (isMotionBlurFilterEnabled()) return motionBlurStackItem()->paramInt(CFSTR(ZRPARAM_MotionBlurSmoothing));
  if (isRadialBlurFilterEnabled()) return radialBlurStackItem()->paramInt(CFSTR(ZRPARAM_RadialBlurSmoothing));
  return 0;
}

// On success the caller owns one reference to `out`; on failure `out` stays null.
int32_t ZRCoreStackBundleBlur::createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                                  ZRCoreImage*& out) {
  out = nullptr;
  ZRCoreImage* result = nullptr;
  int32_t code = PCSwitchableBundle::createFiltersImage(params, image, result);
  if (code != kZRNoErr) return PC_LOGGED(code);
  const int32_t radius = smoothing();
  if (radius >= 1 && result) {
    ZRCoreFilter* gaussian = nullptr;
    code = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterGaussianBlur"), gaussian);
    if (code != kZRNoErr) {
      result->Release();
      return PC_LOGGED(code);
    }
    gaussian->setScale(params.completeScaleFactor());
    gaussian->setParamInt(CFSTR(ZRPARAM_GaussianBlurRadius), radius);
    gaussian->setInputImage(0, result);
    ZRCoreImage* smoothed = nullptr;
    code = gaussian->createOutputImage(smoothed);
    // The filter lets go of its input before the reference held here is dropped.
    gaussian->setInputImage(0, nullptr);
    gaussian->Release();
    result->Release();
    if (code != kZRNoErr) return PC_LOGGED(code);
    result = smoothed;
  }
  // With no image produced, the input itself is returned. The added reference lets the caller
  // release `out` the same way in both cases.
  if (!result) {
    result = image;
    result->AddRef();
  }
  out = result;
  return kZRNoErr;
}
