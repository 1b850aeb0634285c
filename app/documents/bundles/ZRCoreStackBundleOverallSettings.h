// ZRCoreStackBundleOverallSettings ("bundle_overall_settings", the one bundle of
// "group_overall_settings"): blends the whole effects result over the develop result
// through its blending-options item (blend mode "norm" unless the user picks another).
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>

#include <ZRCore/ZRColor.h>

class ZRCoreStackBundleOverallSettings : public ZRCoreStackBundle {
 public:
  ZRCoreFilter* stackItemBlendFilter() const;
  void initDefaults();
  void setBlendingOptionsApplyColor(const ZRColor& color);
  // The develop group's result of the last render of the image type (lent), or null.
  ZRCoreImage* developImage(const QString& imageType) const;

  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info) override;
  int32_t reset() override;
  void invalidateBrushImage() override;
  bool applyBrush() const override { return false; }
  // 1016 without the blend filter or a develop result of the image type.
  int32_t createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                             ZRCoreImage*& out) override;
};
