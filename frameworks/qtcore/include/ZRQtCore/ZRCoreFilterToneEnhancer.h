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
  // The curve tables of the curves pane: set 1 the composite curve in all three
  // channels, set 2 the red, green and blue curves (kCurveTableBytes each).
  int32_t setCurves1(const QByteArray& table) { return setCurveTable(1, table); }
  int32_t setCurves2(const QByteArray& table) { return setCurveTable(2, table); }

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
