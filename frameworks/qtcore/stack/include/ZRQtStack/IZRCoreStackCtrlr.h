// IZRCoreStackCtrlr: the part of a stack controller that filters and tools see. The
// controller (ZRCoreStackCtrlr) implements it; the geometry operations map nothing in the
// base (a stack without geometry bundles), subclasses that crop, rotate or correct lenses
// map through their bundles.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/ZRGeometry.h>

#include <QString>

#include <stdint.h>

class ZRQTSTACK_EXPORT IZRCoreStackCtrlr {
 public:
  virtual ~IZRCoreStackCtrlr();

  // The photo's rectangle at 100 %, before and after the stack's geometry.
  virtual ZRRectF origImageRectAt100() const = 0;
  virtual ZRRectF filteredImageRectAt100() const = 0;
  // The model id (keys the retouch and refine caches).
  virtual QString modelID() const = 0;
  // The magnification of the proxy the stack renders from (1 for a full-size photo).
  virtual float proxyMag() const = 0;
  // The version of the settings archives the controller writes.
  virtual int32_t settingsVersion() const = 0;

  // Points of the unprocessed photo to the developed one and back (identity here).
  virtual ZRPointF mapPointForward(ZRPointF point) const = 0;
  virtual ZRPointF mapPointBackward(ZRPointF point) const = 0;
  virtual int32_t mapPointsForward(int32_t count, ZRPointF* points) const = 0;
  virtual int32_t mapPointsBackward(int32_t count, ZRPointF* points) const = 0;
  virtual float rotationAngleForward() const = 0;
  virtual float scalingFactorForward() const = 0;
};
