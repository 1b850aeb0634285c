// ZRCoreViewZoomStopMgr: the magnifications the zoom-in and zoom-out steps stop at, and the
// magnification of each entry of a zoom menu. Magnification 1 is 100 %; 0 means fit.
#pragma once

#include <ZRQtView/ZRCoreViewTypes.h>
#include <ZRQtView/ZRQtViewExport.h>

#include <QVector>

class ZRQTVIEW_EXPORT ZRCoreViewZoomStopMgr {
 public:
  // The smallest and largest magnification a view shows.
  static constexpr float kMinMag = 0.02f;
  static constexpr float kMaxMag = 4.0f;

  static ZRCoreViewZoomStopMgr* sharedInstance();

  // The stops, ascending.
  const QVector<float>& stops() const { return mStops; }
  // The magnification of a zoom-menu entry; 0 for fit and for an unknown mode.
  float magForViewMode(ZRCoreViewMode mode) const;
  // The first stop above `mag` (the largest stop from there on); the first stop below it
  // (the smallest stop from there on). Magnifications that differ from a stop by less
  // than one part in a thousand count as that stop.
  float nextZoomInMag(float mag) const;
  float nextZoomOutMag(float mag) const;

 private:
  ZRCoreViewZoomStopMgr();
  QVector<float> mStops;
};
