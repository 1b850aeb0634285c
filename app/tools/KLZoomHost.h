// KLZoomHost: what the pan and zoom options bar asks of the module that shows the current
// document: its magnification and zoom stop, and the zooms the bar's controls choose. The
// Layers controller implements it and the Layers module passes it to the bar it makes.
// Main thread only.
#pragma once

#include <HBX/HBXForward.h>

class KLZoomHost {
 public:
  virtual float currentZoom() const = 0;
  virtual ZRPreviewZoomStop currentZoomStop() const = 0;
  // The named stop nearest a magnification (1.0 is 100 %).
  virtual ZRPreviewZoomStop zoomStopFromMag(float magnification) const = 0;
  virtual void zoomToStop(ZRPreviewZoomStop stop) = 0;
  virtual void zoomTo(float magnification) = 0;
  virtual void zoomFit() = 0;
  virtual void zoomFill() = 0;

 protected:
  ~KLZoomHost() = default;
};
