/*
 * Runs the bundle's enabled items as a chain, each taking the previous output, and finishes with a
 * blend of the chain's result and the untouched input. The render loop carries one owned reference
 * from step to step and hands the last one to the caller. The setters write item parameters, and
 * the preview setters report whether anything changed.
 */
#include "ZRCoreStackBundleNoiseReduction.h"

#include "PCBundleSupport.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

namespace {
const QLatin1String kBlendingOptionsClass("ZRCoreFilterBlendingOptions");
}

void ZRCoreStackBundleNoiseReduction::setBlendApplyColor(const ZRColor& color) {
  ZRCoreStackItem* item = blendingOptionsStackItem();
  if (!item) return;
  item->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType), 13);
  item->setParamZRVec3F(CFSTR(ZRPARAM_BlendingOptionsApplyColor), ZRVec3FMake(color.redF(), color.greenF(), color.blueF()));
}

// True means the stored value really changed; a missing item or an equal value gives false, so a
// caller can tell whether there is something to redraw.
bool ZRCoreStackBundleNoiseReduction::setPreviewSwitch(CFStringRef key, bool on) {
  ZRCoreStackItem* item = noiseReductionStackItem();
  if (!item || item->paramBool(key) == on) return false;
  item->setParamBool(key, on);
  return true;
}

bool ZRCoreStackBundleNoiseReduction::setShowLumaOnly(bool on) {
  return setPreviewSwitch(CFSTR(ZRPARAM_NoiseReductionShowLumaOnly), on);
}

bool ZRCoreStackBundleNoiseReduction::setShowEdgesOnly(bool on) {
  return setPreviewSwitch(CFSTR(ZRPARAM_NoiseReductionShowEdgesOnly), on);
}

bool ZRCoreStackBundleNoiseReduction::isEqual(const ZRCoreStackNode& other) const {
  return dynamic_cast<const ZRCoreStackBundleNoiseReduction*>(&other) && ZRCoreStackBundle::isEqual(other);
}

int32_t ZRCoreStackBundleNoiseReduction::createFiltersImage(const ZRCoreStackCreateImageParams& params,
                                                            ZRCoreImage* image, ZRCoreImage*& out) {
  out = nullptr;
  int32_t result = prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!image) return PC_LOGGED(kZRBadArgumentErr);
  const float scale = params.completeScaleFactor();
  ZRCoreImage* current = image;
  // The loop releases `current` after each step, so the borrowed input needs a reference of its
  // own. With no enabled item, that reference goes out with the input image as the result.
  current->AddRef();
  ZRCoreFilter* blend = nullptr;
  for (int32_t i = 0; i < stackItemCount(); ++i) {
    ZRCoreStackItem* item = stackItemAtIndex(i);
    if (!item || !item->isEnabled()) continue;
    ZRCoreFilter* filter = item->filter();
    if (filter->className() == kBlendingOptionsClass) {
      // The first blend ends the chain: what follows it is not rendered.
      blend = filter;
      break;
    }
    filter->setInputImage(0, current);
    filter->setScale(scale);
    ZRCoreImage* next = nullptr;
    result = filter->createOutputImage(next);
    // Input and reference are let go before the result is checked, so the error return has nothing
    // left to release.
    filter->setInputImage(0, nullptr);
    current->Release();
    if (result != kZRNoErr) return PC_LOGGED(result);
    current = next;
  }
  if (blend) {
    blend->setInputImage(0, current);
    // Slot 0 takes the processed image and slot 1 the bundle's original input; swapping them would
    // exchange the two sides of the blend.
    blend->setInputImage(1, image);
    blend->setScale(scale);
    ZRCoreImage* next = nullptr;
    result = blend->createOutputImage(next);
    blend->setInputImage(0, nullptr);
    blend->setInputImage(1, nullptr);
    current->Release();
    if (result != kZRNoErr) return PC_LOGGED(result);
    current = next;
  }
  out = current;
  return kZRNoErr;
}
