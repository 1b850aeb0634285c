// The colour looks. Each hands out its input itself at its default values.
//
// ZRCoreFilterVibrance: "VibranceAmount", saturation that moves muted colours most.
// ZRCoreFilterSplitTone: highlight and shadow colours laid on in "SplitToneBlendMode" by
//   their amounts; "SplitToneBalance" moves the split, "SplitToneBlendStyle" 0 .. 5
//   widens the tones each colour reaches.
// ZRCoreFilterVignette: "VignetteBrightness" darkens (below 0) or lightens the edges
//   about "VignetteCenter"; "...Midpoint" is where the change starts, "...Feather" how
//   softly, "...Roundness" -1 follows the frame's shape and 1 is a circle;
//   "...BlendMode" 1 exposure, 2 towards black or white, 3 multiply or screen.
// ZRCoreFilterProtectColors: takes a processed image (input 1) back towards the image it
//   came from (input 0) in dark tones, light tones and skin tones by the three amounts.
// ZRCoreFilterPhoto: a photo filter: "PhotoColor1" (and "PhotoColor2" for gradients:
//   "PhotoGradientType" 0 one colour, 1 linear, 2 radial, 4 reflected) laid on by
//   "PhotoBlendMode" 0 (lens filter keeping luminosity), 1 multiply, 2 overlay, 3 screen,
//   then "PhotoSaturationAmount" and "PhotoPolarizeAmount" (deeper blues and aquas).
// ZRCoreFilterCrossProcess and ZRCoreFilterVintage: a curve look (their own curves until
//   a bundle hands others with updateCurves) mixed in by the amount, with brightness,
//   contrast and saturation (cross process) or saturation and grain (vintage).
// ZRCoreFilterAntique: an aged print: desaturated, hazy, toned in the highlight and
//   shadow colours, with grain.
// ZRCoreFilterBleachBypass: the colour image laid over its own grey in overlay, half the
//   colour, with brightness, contrast, detail, saturation and a tint.
// ZRCoreFilterSunshine: warmer light, lifted shadows and a glow in the highlights.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <memory>

class ZRQTSTACK_EXPORT ZRCoreFilterVibrance : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterVibrance(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterVibrance() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterSplitTone : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterSplitTone(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterSplitTone() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterVignette : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterVignette(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterVignette() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterProtectColors : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterProtectColors(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterProtectColors() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterPhoto : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterPhoto(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterPhoto() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterAntique : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterAntique(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterAntique() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterBleachBypass : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBleachBypass(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterBleachBypass() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterSunshine : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterSunshine(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterSunshine() override = default;
};

// A look driven by curve tables.
class ZRQTSTACK_EXPORT ZRCoreFilterCurveLook : public ZRCoreFilter {
 public:
  // The combined curves: 256 entries of (red, green, blue), entry i the output for input
  // i / 255. Curves that change nothing give the look its own curves back. 0; 1005 for
  // null (nothing changes).
  int32_t updateCurves(const float (*table)[3]);

 protected:
  explicit ZRCoreFilterCurveLook(const ZRCoreFilterInfo* info);
  ~ZRCoreFilterCurveLook() override;
  void copyStateInto(ZRCoreFilter& copy) const override;
  // The curves handed, or the look's own.
  struct Table;
  std::shared_ptr<const Table> curves() const { return mCurves; }
  // Set by each look's constructor: its own curves, and the ones it renders with.
  void setOwnCurves(std::shared_ptr<const Table> own) { mCurves = mOwnCurves = std::move(own); }
  std::shared_ptr<const Table> mCurves;
  std::shared_ptr<const Table> mOwnCurves;
};

class ZRQTSTACK_EXPORT ZRCoreFilterCrossProcess : public ZRCoreFilterCurveLook {
 public:
  explicit ZRCoreFilterCrossProcess(const ZRCoreFilterInfo* info);
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterCrossProcess() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterVintage : public ZRCoreFilterCurveLook {
 public:
  explicit ZRCoreFilterVintage(const ZRCoreFilterInfo* info);
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterVintage() override = default;
};
