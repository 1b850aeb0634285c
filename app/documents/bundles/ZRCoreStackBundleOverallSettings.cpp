/*
 * Blends the image it is given with the develop group's result, which it finds by walking up the
 * stack tree. The blend runs through the filter of item 0, whose blend mode is set again after
 * each successful initialisation or reset. Rendering depends on the develop group already having
 * an output for the requested image type, since nothing here renders one.
 */
#include "ZRCoreStackBundleOverallSettings.h"

#include "PCBundleSupport.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

namespace {
// The custom-colour apply type of the blending options (the last of 0 .. 13).
constexpr int32_t kBlendingOptionsApplyTypeCustomColor = 13;
// 'norm', read big-endian.
constexpr int32_t kBlendModeNormal = ('n' << 24) | ('o' << 16) | ('r' << 8) | 'm';
}  // namespace

// Yields null unless item 0 really carries a blending-options filter; initDefaults then does
// nothing, and createFiltersImage reports an error.
ZRCoreFilter* ZRCoreStackBundleOverallSettings::stackItemBlendFilter() const {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterBlendingOptions") ? item->filter() : nullptr;
}

void ZRCoreStackBundleOverallSettings::initDefaults() {
  if (ZRCoreFilter* filter = stackItemBlendFilter()) filter->setParamInt(CFSTR(ZRPARAM_BlendingOptionsBlendMode), kBlendModeNormal);
}

void ZRCoreStackBundleOverallSettings::setBlendingOptionsApplyColor(const ZRColor& color) {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  if (!item) return;
  item->setParamZRVec3F(CFSTR(ZRPARAM_BlendingOptionsApplyColor), pcbundle::vecFromColor(color));
  item->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType), kBlendingOptionsApplyTypeCustomColor);
}

ZRCoreImage* ZRCoreStackBundleOverallSettings::developImage(const QString& imageType) const {
  // Two steps up: the bundle's parent is its group, and the group's parent holds the sibling
  // groups searched below. A bundle not yet placed in a full tree gets null.
  ZRCoreStackNode* group = parent();
  ZRCoreStackNode* root = group ? group->parent() : nullptr;
  if (!root) return nullptr;
  for (int32_t i = 0; i < root->childCount(); ++i) {
    auto* develop = dynamic_cast<ZRCoreStackGroup*>(root->nodeAtIndex(i));
    if (develop && develop->classID() == QLatin1String("group_develop")) return develop->outputImage(imageType);
  }
  return nullptr;
}

int32_t ZRCoreStackBundleOverallSettings::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = ZRCoreStackBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  initDefaults();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleOverallSettings::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  resetMask();
  // Follows the base reset, so the normal blend mode is the last one written.
  initDefaults();
  return kZRNoErr;
}

void ZRCoreStackBundleOverallSettings::invalidateBrushImage() {
  ZRCoreStackBundle::invalidateBrushImage();
  // The base class call covers the brush image; the rendered effect is dropped as well, so the
  // next render does not reuse it.
  invalidateEffectImage();
}

int32_t ZRCoreStackBundleOverallSettings::createFiltersImage(const ZRCoreStackCreateImageParams& params,
                                                             ZRCoreImage* image, ZRCoreImage*& out) {
  out = nullptr;
  ZRCoreFilter* filter = stackItemBlendFilter();
  ZRCoreImage* develop = developImage(params.imageType);
  // The develop image is lent, so neither this early return nor the end of the method releases it.
  if (!filter || !develop || !image) return PC_LOGGED(kZRNotFoundErr);
  filter->setInputImage(0, image);
  filter->setInputImage(1, develop);
  filter->setScale(params.completeScaleFactor());
  const int32_t result = filter->createOutputImage(out);
  // The inputs are cleared whether or not the render worked, so the filter does not hold on to
  // images between renders.
  filter->setInputImage(0, nullptr);
  filter->setInputImage(1, nullptr);
  return PC_LOGGED(result);
}
