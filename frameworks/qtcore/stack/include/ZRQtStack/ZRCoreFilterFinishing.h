// The finishing looks. Each hands out its input itself at its default values.
//
// ZRCoreFilterGlow: a blur of the photo reaching "GlowRadius", cut by "GlowStyle" (0 .. 7
//   keep less and less of the darker tones), warmed and saturated by "GlowWarmth" and
//   "GlowSaturation", laid on in "GlowBlendMode" by "GlowAmount".
// ZRCoreFilterGrunge: raised detail, a glow, brightness, saturation and grain, laid over
//   the photo by "GrungeAmount".
// ZRCoreFilterTexturizer and ZRCoreFilterBorders: a picture of the texture or border
//   collection, named by category and name (ZRCoreFilterAssets), laid over the whole photo
//   (the reference rectangle): textures repeat at "TexturizerScale" of the photo's longer
//   side and blend by "TexturizerMode" (0 overlay, 1 multiply, 2 screen, 3 soft light);
//   borders stretch over the photo (thickness grows them inwards, fit keeps their shape)
//   and lie over it by their transparency in "BordersMode" (0 normal, 1 multiply,
//   2 screen, 3 overlay, 4 soft light, 5 hard light, 6 darken, 7 lighten, 8 difference).
//   Both: opacity, brightness, saturation, hue, invert, colorize, quarter turns and flips
//   of the picture. A name the collection does not list renders nothing (logged once).
// ZRCoreFilterLensFlare: light added about the sun position ("LensFlareSunPosition",
//   fractions of the photo that may lie beyond it): style 0 a sun spot with
//   "LensFlareAmount1" rays, style 1 a flare whose ghosts (and rings, "...ShowRings") lie
//   on the line from the sun through the camera position ("...CameraPosition"), sized by
//   "...EffectSize" and as bright as "...Intensity"; "...BloomAmount" brightens the
//   brightest highlights and "...ShadowFadeAmount" lifts the shadows. It only adds light.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

class ZRQTSTACK_EXPORT ZRCoreFilterGlow : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterGlow(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterGlow() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterGrunge : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterGrunge(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterGrunge() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterTexturizer : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterTexturizer(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterTexturizer() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterBorders : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBorders(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterBorders() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterLensFlare : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterLensFlare(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterLensFlare() override = default;
};
