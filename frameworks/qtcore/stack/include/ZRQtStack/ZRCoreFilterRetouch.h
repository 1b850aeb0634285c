// The retouch filters: blemish removal (ZRCoreFilterBlemish), cloning (ZRCoreFilterClone)
// and content-aware erase (ZRCoreFilterInpaint). Input 0 is the picture, input 1 the
// mask of the retouch (a stroke image, ZRCoreFilterRadialGradientStroke); the output is
// the picture with the covered pixels retouched by the effects engine's retouch kernels,
// the same pixels ZREffectsBlemishBrush, ZREffectsCloneBrushChromaWithMapping and
// ZREffectsInpaint make. Without a mask, or with a mask of empty extent, the output is
// input 0 itself.
//
// Sizes and offsets are in render pixels: the retouch bundle scales them to the render
// (texture size x scale, offset x scale) before it asks for the output.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

// "kBlemishFilterTextureSize", "kBlemishFilterOpacity".
class ZRQTSTACK_EXPORT ZRCoreFilterBlemish : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBlemish(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterBlemish() override = default;
};

// "kCloneFilterOffset" (the source lies at the pixel plus the offset), "kCloneFilterOpacity".
// A source that reaches outside input 0 is clipped: those pixels keep their value.
class ZRQTSTACK_EXPORT ZRCoreFilterClone : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterClone(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterClone() override = default;
};

// The render fails with 1005 when the mask leaves no pixel around the hole to fill from.
class ZRQTSTACK_EXPORT ZRCoreFilterInpaint : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterInpaint(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterInpaint() override = default;
};
