// The detail filters. Each hands out its input itself at its default values. Radii are
// full-size pixels (multiplied by the render scale); every kernel's reach is held to the
// engine's cap whatever the values, and each grows its request by that reach, so tiles
// join without seams. Detail is measured on the luminosity, so sharpening adds no colour
// fringes.
//
// ZRCoreFilterSharpenHighPass: the detail finer than a blur reaching "...Radius" laid over
//   the image in overlay by "...Amount".
// ZRCoreFilterSharpenProgressive: fine detail (a quarter of "...Radius") and coarser detail
//   (the whole radius) mixed by "...Detail", added by "...Amount"; "...Smoothing" spares
//   the faintest differences (noise).
// ZRCoreFilterUnsharpMask: the difference from a Gaussian of "UnsharpMaskRadius" (its
//   standard deviation) added by twice "...Strength" where it passes "...Threshold".
// ZRCoreFilterNoiseReduction: luminosity smoothed by an edge-preserving filter
//   ("...LumaAmount" widens it), "...DetailAmount" of the removed detail given back,
//   colour noise blurred away by "...ColorAmount". "NoiseReductionShowLumaOnly" shows the
//   result's luminosity and "NoiseReductionShowEdgesOnly" the edges the filter keeps, as
//   grey, only while set.
// ZRCoreFilterPortraitEnhancer: within the skin tones ("...SkinColor", widened by
//   "...SkinRange"): smoothing, lifted blemishes, less shine and evener colour by their
//   amounts. "PortraitEnhancerShowSkin" shows the skin mask as grey while set.
// ZRCoreFilterDynamicContrast: contrast of small, medium and large detail, then the
//   highlights, shadows, whites, blacks and vibrance of the develop stage.
// ZRCoreFilterHDRLook: large-scale tones compressed, detail and clarity raised, then
//   highlights, shadows and vibrance, a glow and a grunge of desaturated detail.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreFilterSharpenHighPass : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterSharpenHighPass(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterSharpenHighPass() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterSharpenProgressive : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterSharpenProgressive(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterSharpenProgressive() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterUnsharpMask : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterUnsharpMask(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterUnsharpMask() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterNoiseReduction : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterNoiseReduction(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterNoiseReduction() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterPortraitEnhancer : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterPortraitEnhancer(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterPortraitEnhancer() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterDynamicContrast : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterDynamicContrast(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterDynamicContrast() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterHDRLook : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterHDRLook(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterHDRLook() override = default;
};
