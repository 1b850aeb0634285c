// ZRCoreFilterRAWBase and ZRCoreFilterRAWDecodeStage2: the develop stage, the first
// filter of every develop stack. It takes the photo's pixels (input 0) in the working
// space and renders, in this order: lens distortion ("RAWDecodeDistortionKey", -1 .. 1:
// positive straightens barrel distortion), colour fringe reduction along high-contrast
// edges ("RAWDecodeDefringePurpleKey", "RAWDecodeDefringeGreenKey", 0 .. 1), white
// balance, lens vignette ("RAWDecodeVignetteKey", "RAWDecodeVignetteMidPointKey"),
// exposure, the tone curve (dehaze, blacks, whites, shadows, highlights, contrast,
// brightness), clarity, saturation, then the details: noise reduction and sharpening,
// left out while "RAWDecodeEnableDetails" is off. The lens steps (distortion, fringes,
// vignette) render only while "RAWDecodeEnableLensCorrect" is on.
//
// White balance (ours): the photo's as-shot balance is neutral. Relative temperature
// and tint ("ColorEnhancerTemp", "ColorEnhancerTint", -4 .. 4) move from it in steps of
// 50 mired and of 37.5 tint units; with "RAWDecodeUseKelvinKey" the absolute kelvin
// temperature and tint ("RAWDecodeTempKelvinKey", "RAWDecodeTintKelvinKey") are taken
// instead, relative to the as-shot kelvin values of the photo: for a raw photo the
// correlated colour temperature and tint of the light its camera balanced for, otherwise
// kTempKelvinDef and kTintKelvinDef. A kelvin tint unit is 1/3000 of a CIE 1960 uv unit
// off the Planckian locus, positive for a greener light. With "RAWDecodePickKey" the picked colour
// ("RAWDecodPickColorKey") is made neutral.
//
// A raw photo: with its development data set (setRawDataRef) and a record that carries
// linear camera RGB, the stage takes its colour from that instead of input 0's samples
// (input 0 still gives the frame's geometry at the render's magnification): the camera's
// as-shot white balance and colour matrix take it into the working space, where the
// steps above follow as for any photo.
#pragma once

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRDocument/ZRDocTypes.h>

class ZRQTSTACK_EXPORT ZRCoreFilterRAWBase : public ZRCoreFilter {
 public:
  explicit ZRCoreFilterRAWBase(const ZRCoreFilterInfo* info) : ZRCoreFilter(info) {}

  static const float kTempKelvinMin;  // 2000
  static const float kTempKelvinMax;  // 50000
  static const float kTempKelvinDef;  // 5500, the as-shot temperature of photos without one
  static const float kTempTintDef;    // 0, relative tint at as shot
  static const float kTintKelvinDef;  // 0, the as-shot kelvin tint of photos without one

  // Kelvin temperature and tint from relative ones and back, for a photo shot at
  // (asShotKelvin, asShotTint). Kelvin results are held to kTempKelvinMin ..
  // kTempKelvinMax; relative ones are not held (the caller's table clamps them).
  static void relativeToKelvinTempertureTint(float temperature, float tint, float asShotKelvin, float asShotTint,
                                             float& kelvin, float& kelvinTint);
  static void relativeTempTintFromKelvinTempTint(float kelvin, float kelvinTint, float asShotKelvin, float asShotTint,
                                                 float& temperature, float& tint);

  // The photo's as-shot kelvin values: a raw photo's from its camera (set with its
  // development data), defaults above otherwise. Kelvin is held to the kelvin range, the
  // tint to that of "RAWDecodeTintKelvinKey".
  float asShotKelvin() const { return mAsShotKelvin; }
  float asShotTint() const { return mAsShotTint; }
  void setAsShot(float kelvin, float tint);
  // The kelvin fields written from the relative ones (after a relative change), and the
  // relative ones from the kelvin fields (after a kelvin change).
  void convertToKelvin();
  void updateTempTintKelvin();
  // Whether the kelvin fields are the ones in use.
  bool tempTintKelvinSet() const;

  // The raw photo's development data (retained; null for a photo that is not raw). Sets
  // the as-shot kelvin values from the record's camera balance and matrix; a record
  // without a usable matrix or balance, and null, give the defaults.
  void setRawDataRef(CImageDocRawData* rawData);
  CImageDocRawData* rawDataRef() const { return mRawData; }

 protected:
  ~ZRCoreFilterRAWBase() override;

 private:
  CImageDocRawData* mRawData = nullptr;
  float mAsShotKelvin = kTempKelvinDef;
  float mAsShotTint = kTintKelvinDef;
};

class ZRQTSTACK_EXPORT ZRCoreFilterRAWDecodeStage2 : public ZRCoreFilterRAWBase {
 public:
  explicit ZRCoreFilterRAWDecodeStage2(const ZRCoreFilterInfo* info) : ZRCoreFilterRAWBase(info) {}
  int32_t createOutputImage(ZRCoreImage*& out) const override;
  // Auto tone and auto colour of the develop stage: the tone enhancer's and the colour
  // enhancer's analyses of the image, whose keys the stage shares.
  int32_t createAutoValues(int32_t function, ZRCoreImage* image, CFMutableDictionaryRef& values) const override;

 protected:
  ~ZRCoreFilterRAWDecodeStage2() override = default;

 private:
  // The detail stage over the developed image (replaced in place, +1): noise reduction,
  // sharpening and the detail views.
  int32_t addDetail(ZRCoreImage*& image) const;
};
