// KEFilterDataToneEnhancer: the legacy Tone Enhancer record ("Tone Enhancer",
// "filterToneEnhancer"): brightness, contrast, shadows, highlights, clarity and compression
// (0; compression is not stored until set) and local contrast (20), integers; auto contrast
// (true); blacks and whites in stored level units as in KEFilterDataClarity; the channel
// selected for editing (0 .. 3); and four curves of its own (composite, red, green, blue),
// stored under "curveComposite", "curveRed", "curveGreen", "curveBlue". Version key
// "toneEnhancerVersion".
//
// Besides the dictionary it keeps a default curve, four black points (stored blacks / 255)
// and four white points (1 - stored whites / 255), and two flags: blacks initialised and
// blacks overridden (auto contrast on clears both; a loaded layer with auto contrast off
// sets the second).
//
// A channel outside 0 .. 3 is refused wherever one comes in (setChannel, setValue of
// "channel", a curve whose id names no channel); a stored one reads as 0; the curve
// accessors answer null for one. Stored curves are read by KECurves::loadCurve.
//
// Compared: local contrast, auto contrast, then (only while this record's auto contrast is
// off) blacks and whites as sliders, brightness, contrast, shadows and highlights; then
// clarity, compression, the four curves and the blending options.
#pragma once

#include "KECurves.h"
#include "KEFilterData.h"

class KEFilterDataToneEnhancer : public KEFilterData {
 public:
  static constexpr int32_t kVersion = 8;

  explicit KEFilterDataToneEnhancer(CFStringRef key);
  ~KEFilterDataToneEnhancer() override;

  void setBrightness(int32_t value);
  void setContrast(int32_t value);
  void setAutoContrast(bool value);
  void setBlacks(int32_t slider);
  void setWhites(int32_t slider);
  void setShadows(int32_t value);
  void setHighlights(int32_t value);
  void setLocalContrast(int32_t value);
  void setClarity(int32_t value);
  void setCompression(int32_t value);
  void setChannel(CurvesChannelType channel);
  int32_t brightness() const;
  int32_t contrast() const;
  bool autoContrast() const;
  int32_t blacks() const;
  int32_t whites() const;
  int32_t shadows() const;
  int32_t highlights() const;
  int32_t localContrast() const;
  int32_t clarity() const;
  int32_t compression() const;
  CurvesChannelType channel() const;

  // Copies the whole curve into the record's curve of the channel.
  void setCurve(CurvesChannelType channel, const ZRBezierCurve* curve);
  // The record's curve (lent), or null for a channel outside 0 .. 3.
  ZRBezierCurve* curve(CurvesChannelType channel) const;
  const KECurveList& curves() const { return mCurves; }
  void setDefaultCurve(const ZRBezierCurve& curve) { mDefaultCurve = curve; }
  ZRBezierCurve* defaultCurve() { return &mDefaultCurve; }

  void setBlacksInitialized(bool initialized) { mBlacksInitialized = initialized; }
  bool blacksInitialized() const { return mBlacksInitialized; }
  void setBlacksOverriden(bool overridden) { mBlacksOverridden = overridden; }
  bool blacksOverriden() const { return mBlacksOverridden; }
  const float* getBlackPoints() const { return mBlackPoints; }
  const float* getWhitePoints() const { return mWhitePoints; }

  int32_t getRGBCurves(KECurveTable out) const { return KECurves::getRGBCurves(mCurves, out); }
  int32_t getCompositeCurves(KECurveTable out) const { return KECurves::getCompositeCurves(mCurves, out); }

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;

 private:
  KECurveList mCurves = {};  // owned, one reference each
  ZRBezierCurve mDefaultCurve;
  float mBlackPoints[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float mWhitePoints[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool mBlacksInitialized = false;
  bool mBlacksOverridden = false;
};
