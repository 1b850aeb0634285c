// ZRCoreFilterBlendingOptions: lays a bundle's result (input 0) over the image the bundle
// started from (input 1; without it, over input 0 itself) with "BlendingOptionsBlendMode"
// at "BlendingOptionsOpacity", only where "BlendingOptionsApplyType" selects the
// starting image's pixels, less where they are protected, and through a mask (input 2,
// its first channel) when there is one.
//
// Apply types: 0 all; 1 highlights, 2 midtones, 3 shadows (by luminosity); 4 reds,
// 5 greens, 6 blues, 7 magentas, 8 cyans, 9 yellows (by colour range); 10 flesh colours;
// 11 vivid colours; 12 neutrals; 13 the colour "BlendingOptionsApplyColor". Stored
// values outside these act as 0. "BlendingOptionsApplyRange" (0 .. 1, 0.5 as designed)
// narrows or widens the selection. "BlendingOptionsProtectHighlights" and "...Shadows"
// (0 .. 100) and "...ProtectSkin" (0 .. 1) hold the start image's bright, dark and skin
// pixels back.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreFilterBlendingOptions : public ZRCoreFilter {
 public:
  static constexpr int32_t kBlendingOptionsApplyTypeAll = 0;
  static constexpr int32_t kBlendingOptionsApplyTypeCustomColor = 13;

  explicit ZRCoreFilterBlendingOptions(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

  // How much the apply type selects a start colour (0 .. 1), for the filter's values.
  float selection(const float rgb[3]) const;

 protected:
  ~ZRCoreFilterBlendingOptions() override = default;
};
