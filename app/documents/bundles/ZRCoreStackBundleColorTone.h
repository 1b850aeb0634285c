// ZRCoreStackBundleColorTone ("bundle_color_tone", permanent in the develop group): the
// raw development of the photo (item 0, the raw develop filter) and the global tone and
// colour settings of the Tone & Color pane; item 1 (colour enhancer) only ever holds
// neutral values. It owns auto tone and auto colour, the white-balance presets
// (PCWhiteBalance), the choice between kelvin and relative temperature units (kelvin only
// for raw photos), the picked white balance, the lens identification the lens
// correction uses, three preview-only display modes, and the tests of whether the
// develop settings are still at their defaults. Its children Lens Correction and Details
// keep their values in item 0.
//
// Fresh settings: a photo opened without stored settings starts in relative units; with
// the fresh-settings flag set, the next configuration switches a raw photo to kelvin and
// clears the flag.
#pragma once

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>

#include <ZRDocument/ZRDocTypes.h>

#include <CoreFoundation/CFDictionary.h>

#include <QStringList>

struct ZRLumexLensData;
class ZRCoreFilterColorEnhancer;
class ZRCoreFilterRAWDecodeStage2;

class ZRCoreStackBundleColorTone : public ZRCoreStackBundle, public IZRCoreStackBundleTranform {
 public:
  static QStringList sStandardKeys;
  static QStringList sDetailKeys;
  static QStringList sLensKeys;
  // Builds the three key lists; the model registration calls it once.
  static void initStatics();

  ZRCoreStackBundleColorTone();
  ~ZRCoreStackBundleColorTone() override;

  ZRCoreStackItem* rawStackItem() const { return stackItemAtIndex(0); }
  ZRCoreFilterRAWDecodeStage2* rawFilter() const;
  ZRCoreStackItem* colorStackItem() const { return stackItemAtIndex(1); }
  ZRCoreFilterColorEnhancer* colorFilter() const;
  // A photo is raw when the raw filter has the photo's raw development data.
  bool isRaw() const { return !isNonRaw(); }
  bool isNonRaw() const;
  bool hasRawProxy() const;

  // Hands the document's raw data and source images to the raw filter: 0; the raw data's
  // code when it is given but holds no record.
  int32_t configure(ZRCoreImage* image, ZRCoreImage* secondImage, CImageDocRawData* rawData);
  bool freshSettings() const { return mFreshSettings; }
  void setFreshSettings(bool fresh) { mFreshSettings = fresh; }

  int32_t setAutoTone(bool on);
  bool autoTone() const { return mAutoTone; }
  void setAutoToneValues(CFDictionaryRef values);
  // The values auto tone and auto colour applied (lent), or null before they were made.
  CFDictionaryRef autoToneValues() const { return mAutoToneValues; }
  CFDictionaryRef autoColorValues() const { return mAutoColorValues; }
  int32_t updateAutoToneValues();
  int32_t setAutoColor(bool on);
  bool autoColor() const { return mAutoColor; }
  void setAutoColorValues(CFDictionaryRef values);
  int32_t updateAutoColorValues();

  void setWhiteBalance(int32_t mode);
  int32_t whiteBalance() const { return mWhiteBalance; }
  void updateWhiteBalanceValues();
  void setWhiteBalanceValues(CFDictionaryRef values);
  CFDictionaryRef whiteBalanceValues() const { return mWhiteBalanceValues; }  // lent, or null

  bool useKelvin() const;
  void setUseKelvin(bool on);
  float temperature(bool kelvin) const;
  float tint(bool kelvin) const;
  void setTemperature(bool kelvin, float value);
  void setTint(bool kelvin, float value);
  void updateTempTintKelvin();

  void setCustomWB(bool on);
  void setCustomWB(ZRVec3F color);
  void setCustomWBColor(ZRVec3F color);
  bool customWB() const;

  void setLensData(const ZRLumexLensData* lensData);
  void updateLensData();

  bool setShowLumaOnly(bool on);
  bool setShowChromaOnly(bool on);
  bool setShowEdgesOnly(bool on);

  float blacks() const;
  void setBlacks(float value);
  float whites() const;
  void setWhites(float value);
  float exposure() const;
  void setExposure(float value);
  float contrast() const;
  void setContrast(float value);
  float shadows() const;
  void setShadows(float value);
  float hilites() const;
  void setHilites(float value);

  bool isDefaultStandard() const;
  bool isDefaultDetail() const;
  bool isDefaultLensCorrect() const;
  void resetInverseTransform();

  int32_t reset() override;
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) override;
  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  void childChanged(ZRCoreStackNode* node, CFStringRef key) override;
  int32_t didConfigure() override;
  bool autoAdjust() const override { return mAutoTone || mAutoColor; }
  int32_t reloadInfo(CFDictionaryRef info) override;
  int32_t resetName(const QString& name) override;
  bool isDefault() const override;
  bool isEqual(const ZRCoreStackNode& other) const override;
  bool canDisable() const override { return false; }
  int32_t resetStackItemKey(ZRCoreStackItem* item, CFStringRef key) override;
  int32_t prepareToCreateImage() override;
  int32_t createTransformedImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                 ZRCoreImage*& out) override;

 private:
  void readFlags(CFDictionaryRef info);
  int32_t applyToRaw(CFDictionaryRef values);
  // The kelvin pair of the relative pair (0, 0): the photo as shot.
  void asShotKelvin(float& kelvin, float& kelvinTint) const;
  bool setPreviewSwitch(CFStringRef key, bool on);

  bool mAutoTone = false;
  CFDictionaryRef mAutoToneValues = nullptr;  // retained
  int32_t mWhiteBalance = 0;
  CFDictionaryRef mWhiteBalanceValues = nullptr;  // retained
  bool mAutoColor = false;
  CFDictionaryRef mAutoColorValues = nullptr;  // retained
  QStringList mLensKeySet;  // sorted
  bool mFreshSettings = false;
};
