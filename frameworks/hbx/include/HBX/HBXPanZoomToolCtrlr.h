// HBXPanZoomToolCtrlr: the interface of the pan-and-zoom tool of the core view, through which
// modules zoom the view without knowing the tool's class (a module makes the tool current,
// then asks it for ZoomIn or ZoomOut). Magnification 0 is fit; zoom centres are relative
// image coordinates (0 .. 1 across the photo). Every operation is the implementing tool's.
// Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXToolCtrlrBase.h>

#include <ZRCore/ZRGeometry.h>

class HBX_EXPORT HBXPanZoomToolCtrlr : public HBXToolCtrlrBase {
  Q_OBJECT

 public:
  // Where the view stands: at fit, at 100 %, at any other magnification.
  enum PanZoomState : int32_t { kAtFit = 0, kAt100 = 1, kOtherMag = 2 };

  explicit HBXPanZoomToolCtrlr(QObject* parent = nullptr);
  ~HBXPanZoomToolCtrlr() override;

  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  virtual void ZoomToMag(float mag) = 0;
  virtual void SetZoomCenter(ZRPointF center) = 0;
  virtual ZRPointF ZoomCenter() const = 0;
  virtual void IgnoreEmptyMarquee(bool ignore) = 0;
  virtual void setZoomPanState(PanZoomState state) = 0;
};
