// ZRCoreFilterToneEnhancer and ZRCoreFilterColorEnhancer: the tone and colour enhancers.
//
// The tone enhancer renders "ToneEnhancerExposure" (stops), "...Contrast",
// "...Brightness", "...Hilites", "...Shadows" (the develop curve), then levels:
// "...Blacks" moves the black point (-1 takes 0.4 to black, +1 lifts black 0.4 of the
// way up) and "...Whites" the white point (+1 takes 0.6 to white, -1 lowers white to
// 1 / 1.4); "...Compression" (0 .. 2) lifts shadows and holds highlights,
// (1 + k) v / (1 + k v) with k = 1.5 c; then the two curve tables (set 1, the composite
// for every channel, then set 2, one curve per channel); "...Clarity" (local contrast
// over 25 full-size pixels) and "...Detail" (the same over 3).
//
// The colour enhancer renders "ColorEnhancerTemp" and "...Tint" (relative white balance,
// gains in linear light), the nine colour ranges (red, orange, yellow, green, aqua, blue,
// purple, magenta and skin tones; "...Hue" turns a range by up to 30 degrees, "...Sat"
// scales its saturation, "...Brightness" its value by up to a stop up or down; each
// pixel takes the ranges by its membership, greys none; "...Range" -1 .. 1 narrows or
// widens every range), "...Saturation" and "...Vibrance" ("...ProtectSkin" keeps
// vibrance off skin tones), and the purity of highlights and shadows ("...Hilites",
// "...Shadows": colour taken out of the brightest and darkest tones).
//
// At default values (and identity curves) each hands out its input itself.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFDictionary.h>

#include <memory>

class ZRQTSTACK_EXPORT ZRCoreFilterToneEnhancer : public ZRCoreFilter {
 public:
  // The bundles' automatic adjustment: the analysis below over the whole image.
  int32_t createAutoValues(int32_t function, ZRCoreImage* image, CFMutableDictionaryRef& values) const override;
  // The size of a curve table: 256 entries of red, green and blue floats.
  static constexpr int32_t kCurvesDataSize = 256 * 3 * 4;

  explicit ZRCoreFilterToneEnhancer(const ZRCoreFilterInfo* info);
  int32_t createOutputImage(ZRCoreImage*& out) const override;
  // The curve tables of the curves pane: set 1 the composite curve in all three
  // channels, set 2 the red, green and blue curves (kCurveTableBytes each).
  // The tables are kept (curveTable, copies) and rendered; an empty one is the identity.
  int32_t setCurves1(const QByteArray& table);
  int32_t setCurves2(const QByteArray& table);

  // The composite curves (set 1) and the per-channel curves (set 2): kCurvesDataSize
  // bytes of 256 (red, green, blue) floats, entry i the output for input i / 255. Lookups
  // hold their input to 0 .. 1. 0; 1005 for null data or another size (nothing changes).
  int32_t setCurves1(const void* data, int32_t size);
  int32_t setCurves2(const void* data, int32_t size);

  // +1 in `values`: the automatic tone of a gamma-corrected image (the stack's automatic
  // mip, working-space samples): levels that take the darkest and brightest half percent
  // of the luminosity to black and white, and a brightness that brings the median to
  // the middle; every value finite and inside the parameter's range (a flat, black or
  // white image gets the neutral values). Keys "ToneEnhancerExposure", "...Contrast",
  // "...Brightness", "...Shadows", "...Hilites", "...Whites", "...Blacks". 0; 1005 for a
  // null image; codes of the image store.
  static int32_t createAutoToneValues(__ZRImage* image, CFDictionaryRef& values);

 protected:
  ~ZRCoreFilterToneEnhancer() override;
  void copyStateInto(ZRCoreFilter& copy) const override;

 private:
  struct Curves;
  std::unique_ptr<Curves> mCurves;
};

class ZRQTSTACK_EXPORT ZRCoreFilterColorEnhancer : public ZRCoreFilter {
 public:
  // The bundles' automatic adjustment: the analysis below over the whole image.
  int32_t createAutoValues(int32_t function, ZRCoreImage* image, CFMutableDictionaryRef& values) const override;
  explicit ZRCoreFilterColorEnhancer(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

  // The range values of temperature and tint (the parameters' own limits), which the
  // grey dropper hands to ZREffectsTemperatureAndTintForGrayWithRanges.
  float rangeMinimum() const;
  float rangeMaximum() const;

  // +1 in `values`: the automatic colour of a gamma-corrected image: the temperature and
  // tint that make the mean of its unclipped mid tones neutral ("ColorEnhancerTemp",
  // "ColorEnhancerTint"), finite and in range; 0, 0 when nothing can be measured (a
  // black, white or grey image). 0; 1005 for a null image; codes of the image store.
  static int32_t createAutoColorValues(__ZRImage* image, CFDictionaryRef& values);

 protected:
  ~ZRCoreFilterColorEnhancer() override = default;
};
