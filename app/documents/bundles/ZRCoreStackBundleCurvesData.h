// ZRCoreStackBundleCurvesData: the second base of the bundles whose panes edit tone
// curves point by point (Tone Enhancer, Lens Flare, Vintage, Cross Process). It owns four
// curves (composite, red, green, blue) and the selected channel, archives them beside the
// bundle's parameters ("curves_channel" and one curve dictionary per channel key),
// compares them, and turns them into the 256-entry lookup tables the bundle hands to its
// filter. The curves are not filter parameters: the pane stores a finished curve with
// setCurve and pushes tables with the bundle's updateCurves.
#pragma once

#include <ZRCore/ZRBezierCurve.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <stdint.h>

class IZRCoreStackCreateArchiveDelegate;
class ZRCoreStackBundle;
class ZRCoreStackBundleInfo;

class ZRCoreStackBundleCurvesData {
 public:
  // Composite, red, green, blue.
  static const CFStringRef kCurvesChannelKeys[4];
  static const CFStringRef kCurvesChannelKey;  // "curves_channel"
  static constexpr int32_t kTableSize = 256;

  explicit ZRCoreStackBundleCurvesData(ZRCoreStackBundle* bundle);
  virtual ~ZRCoreStackBundleCurvesData();
  ZRCoreStackBundleCurvesData(const ZRCoreStackBundleCurvesData&) = delete;
  ZRCoreStackBundleCurvesData& operator=(const ZRCoreStackBundleCurvesData&) = delete;

  // Retains the new curve and releases the old; a type outside 0 .. 3 is ignored.
  void setCurve(ZRBezierCurveType type, ZRBezierCurve* curve);
  ZRBezierCurve* getCurve(ZRBezierCurveType type) const;  // lent, or null
  ZRBezierCurveType selectedChannel() const { return mSelectedChannel; }
  void setSelectedChannel(ZRBezierCurveType channel);

  int32_t initWithBundleInfo(ZRCoreStackBundleInfo* info);
  int32_t createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info);
  int32_t createInfoUndo(CFMutableDictionaryRef& info);
  // An archive that lacks a channel keeps that channel's current curve.
  int32_t loadInfo(CFDictionaryRef info);
  int32_t reloadInfo(CFDictionaryRef info);
  // Channel 0 and four straight lines.
  int32_t reset();
  bool curvesEqual(const ZRCoreStackBundleCurvesData& other) const;

  // +1: a new curve (id 0, 210 samples, 11 slots) restored from a curve dictionary.
  static ZRBezierCurve* curveCreateFromData(CFDictionaryRef data);
  static ZRBezierCurve* createDefaultCurve();
  // 256 values of the curve (its samples taken as 1 − s, y grows down on screen).
  static void getCurveData(const ZRBezierCurve* curve, float table[kTableSize]);
  // Entry i is (first[i], second[i], third[i]) of the first three curves given.
  static void getRGBCurvesData(ZRBezierCurve* const curves[3], float table[kTableSize][3]);
  // curves[3] is the composite; each colour is the composite followed by its own curve.
  static void getCombinedCurvesData(ZRBezierCurve* const curves[4], float table[kTableSize][3]);
  static bool areCurvesEqual(const ZRBezierCurve* a, const ZRBezierCurve* b);
  // The filter's form of an RGB table.
  static QByteArray tableBytes(const float table[kTableSize][3]);

 protected:
  ZRCoreStackBundle* curvesBundle() const { return mBundle; }

 private:
  void writeCurves(CFMutableDictionaryRef info);

  QMap<QString, ZRBezierCurveType> mChannelTypes;
  ZRCoreStackBundle* mBundle;  // the owner
  ZRBezierCurveType mSelectedChannel = kZRBezierCurveComposite;
  ZRBezierCurve* mCurves[4] = {nullptr, nullptr, nullptr, nullptr};  // retained
};
