// The black-and-white filters.
//
// ZRCoreFilterBlackAndWhiteColorResponse moves the luminosity of six colour ranges (red,
// yellow, green, aqua, blue, magenta; "BlackAndWhiteColorResponseRed" .. "...Magenta",
// -1 .. 1) by up to half the colour's chroma, keeping the colour; the conversion that
// follows turns that luminosity into grey. "...Index" only names the range a pane's
// target tool last used.
//
// ZRCoreFilterBlackAndWhiteChannelMixer moves the luminosity as a coloured lens in front
// of black-and-white film would: "BlackAndWhiteChannelMixerFilter" 1 .. 360 is the
// lens's hue (360 red), 0 no lens.
//
// ZRCoreFilterBlackAndWhite turns the image grey by its luminosity
// ("BlackAndWhiteConversion"), applies the tone keys ("...Brightness", "...Contrast",
// "...Hilites", "...Shadows" as the develop curve, "...Blacks", "...Whites" as the tone
// enhancer's levels), local contrast ("...Detail"), the toner (highlight and shadow
// colours with their amounts, "...TonerBalance" moving the split between them,
// "...TonerPreserve" keeping each pixel's luminosity) and grain ("...GrainAmount",
// "...GrainSize"; a "...GrainTile" that names a file of the grain folder gives the
// grain its pattern, see ZRCoreFilterFilmGrain).
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFDictionary.h>

class ZRQTSTACK_EXPORT ZRCoreFilterBlackAndWhiteColorResponse : public ZRCoreFilter {
 public:
  // The bundles' automatic adjustment: the analysis below over the whole image.
  int32_t createAutoValues(int32_t function, ZRCoreImage* image, CFMutableDictionaryRef& values) const override;
  explicit ZRCoreFilterBlackAndWhiteColorResponse(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

  // +1 in `values`: colour responses that pull apart the greys of the colour ranges the
  // image holds (a range darker than the image's mean grey gets darker, a lighter one
  // lighter, in proportion to how much of the image it covers); finite and in range, all
  // 0 for an image without colour. The six keys "BlackAndWhiteColorResponseRed" ..
  // "...Magenta". 0; 1005 for a null image; codes of the image store.
  static int32_t createAutoColorResponseValues(__ZRImage* image, CFDictionaryRef& values);

 protected:
  ~ZRCoreFilterBlackAndWhiteColorResponse() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterBlackAndWhiteChannelMixer : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBlackAndWhiteChannelMixer(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;

 protected:
  ~ZRCoreFilterBlackAndWhiteChannelMixer() override = default;
};

class ZRQTSTACK_EXPORT ZRCoreFilterBlackAndWhite : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterBlackAndWhite(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;
  // Writes "BlackAndWhiteGrainTile".
  void setGrainTile(const QString& name);

 protected:
  ~ZRCoreFilterBlackAndWhite() override = default;
};
