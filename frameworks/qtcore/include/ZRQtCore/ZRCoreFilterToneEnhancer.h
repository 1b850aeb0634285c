// ZRCoreFilterToneEnhancer (basic tone) and ZRCoreFilterColorEnhancer (basic colour):
// the enhancers of the render engine's first filter group. The tone enhancer renders
// "ToneEnhancerExposure" (stops), "...Contrast", "...Brightness", "...Hilites",
// "...Shadows", "...Whites", "...Blacks" (the curve of the develop stage) and
// "...Clarity" (local contrast over 25 full-size pixels); the colour enhancer renders
// "ColorEnhancerTemp" and "...Tint" (relative white balance), "...Saturation" and
// "...Vibrance". At default values each hands out its input itself.
#pragma once

#include <ZRQtCore/ZRCoreFilter.h>
#include <ZRQtCore/ZRQtCoreExport.h>

class ZRQTCORE_EXPORT ZRCoreFilterToneEnhancer : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterToneEnhancer(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterToneEnhancer() override = default;
};

class ZRQTCORE_EXPORT ZRCoreFilterColorEnhancer : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterColorEnhancer(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterColorEnhancer() override = default;
};
